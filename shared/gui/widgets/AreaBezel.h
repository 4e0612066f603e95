#pragma once
#include "gui/Area2.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>

// A buffered area framed by a bezel of eight skin images (four corners,
// four borders) on opaque black; the base of framed displays, which draw
// their content inside GetContentRect after the bezel.
class CAreaBezel : public CArea2
{
public:
    CAreaBezel(CArea2* parent, std::int32_t width, std::int32_t height);

    void Layout() override;
    void ReleaseImages() override;
    std::size_t GetImageBytes() const override;
    void Draw(CBaseImage& target) override;
    // The client rectangle inset by the width of the top-left corner.
    CRect GetContentRect() const override;

    const CQuorvixImage& GetBezelImage() const { return m_bezel; }

private:
    CQuorvixImage m_bezel;
};
