#pragma once
#include "gui/Area2.h"
#include "proxy/WatchSet.h"
#include "utils/geometry/Rect.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>

class CPrxMatrix;
class CProxyStagorin;

// The matrix's current image, one square block per cell, as large as the
// page allows (at most 1024 pixels high) and framed in the text colour. It
// has no controls: it follows the matrix proxy and redraws with every new
// image. An empty matrix shows the black page only.
//
// User-interface thread only.
class CViewMatrix : public CArea2
{
public:
    static constexpr std::int32_t kMaxPictureHeight = 1024;
    static constexpr std::int32_t kMaxPictureSide = 4096;
    // Matrix notifications that change only the picture's place or nothing.
    static constexpr std::uint32_t kNotifyMatrixRefresh = 40;
    static constexpr std::uint32_t kNotifyMatrixQuiet = 1300;

    CViewMatrix(CArea2* parent, CProxyStagorin* hub);
    ~CViewMatrix() override;

    // Where the picture lies in the view.
    const CRect& GetPictureRect() const { return m_picture; }
    const CWatchSet& GetWatchSet() const { return m_watch; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void Layout() override;
    void Draw(CBaseImage& view) override;
    void OnVisibilityChanged() override;

private:
    void ObserveMembers();

    CPrxMatrix* m_matrix;
    CRect m_picture;
    // The image scaled to the picture, kept between frames so that a frame
    // that brings no new size reuses its pixels.
    CQuorvixImage m_scaled;
    CWatchSet m_watch{CWatchSet::kDefaultLimit};
};
