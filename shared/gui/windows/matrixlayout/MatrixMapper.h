#pragma once
#include "gui/Area2.h"
#include "gui/windows/matrixlayout/MatrixMap.h"
#include "proxy/WatchSet.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <memory>
#include <string>

class CAreaScrollbar;
class CPrxMatrix;
class CPrxSelectionMatrixMember;

// The matrix grid on screen with the members placed on it: the map fills the
// content rectangle, two scrollbars pan over it when it is zoomed, the zoom
// level reads "%ux ZOOM" at the top left and the cell under the pointer
// "x:y" at the top right. A press on a member's cell selects that member
// alone; a press anywhere else clears the member selection.
//
// It watches the matrix, its members and their fixtures only while shown.
//
// User-interface thread only.
class CMatrixMapper : public CArea2
{
public:
    static constexpr int32_t kScrollbarThickness = 35;

    CMatrixMapper(CArea2* parent, CPrxMatrix* matrix, CPrxSelectionMatrixMember* selection);
    ~CMatrixMapper() override;

    void ZoomIn();
    void ZoomOut();
    bool CanZoomIn() const;
    bool CanZoomOut() const;

    CMatrixMap& GetMap() { return *m_map; }
    const std::string& GetHoverText() const { return m_hover; }
    CAreaScrollbar* GetHorizontalScrollbar() const { return m_horizontal; }
    CAreaScrollbar* GetVerticalScrollbar() const { return m_vertical; }
    const CWatchSet& GetMemberSet() const { return m_members; }
    const CWatchSet& GetFixtureSet() const { return m_fixtures; }

    void OnNotify(CSubject* subject, uint32_t notification) override;
    void SetTextColour(const CColourRgba& colour) override;
    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void OnPointerMove(const CPoint& point) override;
    void OnWheel(const CPoint& point, int amount, bool& handled) override;
    void Layout() override;
    void Draw(CBaseImage& view) override;
    void OnVisibilityChanged() override;
    void ReleaseImages() override;
    std::size_t GetImageBytes() const override;
    CRect GetContentRect() const override;

private:
    static void OnScroll(void* owner, CAreaScrollbar* bar);
    void SyncScrollbars();
    void ObserveMembers();
    void DrawLabel(CBaseImage& view, const std::string& text, bool fromRight);

    CQuorvixImage m_panel;
    std::unique_ptr<CMatrixMap> m_map;
    CPrxMatrix* m_matrix;
    CPrxSelectionMatrixMember* m_selection;
    CWatchSet m_members;
    CWatchSet m_fixtures;
    CAreaScrollbar* m_horizontal = nullptr;
    CAreaScrollbar* m_vertical = nullptr;
    std::string m_hover;
    bool m_watching = false;
};
