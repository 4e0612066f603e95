/*
 * Draws a zoomable map of the matrix inside a frame, with a zoom label, a hover label and two
 * scrollbars. The map keeps zoom and scroll offset and renders into its own image, which Draw
 * copies to the content rectangle; the pointer handlers subtract that rectangle's corner before
 * asking the map about a point. Offsets travel both ways: OnScroll writes the bar positions into
 * the map, and SyncScrollbars writes the map's extents back to the bars. Subjects are observed
 * when the area is shown and dropped when it is hidden, and OnNotify chooses between a full
 * resync, a new set of watched members and a plain redraw.
 */
#include "gui/windows/matrixlayout/MatrixMapper.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaScrollbar.h"
#include "proxy/matrix/PrxMatrix.h"
#include "proxy/matrix/PrxMatrixMember.h"
#include "proxy/matrix/PrxSelectionMatrixMember.h"

#include <algorithm>
#include <cstdio>

namespace {

// The matrix's answer to a refresh that changes nothing the map shows.
constexpr uint32_t kNotifyMatrixQuiet = 1300;
// Treated like a change of width or height: bar ranges, layout and picture are all renewed.
constexpr uint32_t kNotifyMatrixRefresh = 40;

} // namespace

// Matrix and selection may be null, and the methods here test for that before using them. Nothing
// is observed yet; that waits for OnVisibilityChanged.
CMatrixMapper::CMatrixMapper(CArea2* parent, CPrxMatrix* matrix, CPrxSelectionMatrixMember* selection)
    : CArea2(parent, false, 200, 40)
    , m_map(std::make_unique<CMatrixMap>(matrix, selection))
    , m_matrix(matrix)
    , m_selection(selection)
{
    SetName("CMatrixMapper");
    m_horizontal = CAreaScrollbar::CreateInto(this, false);
    m_vertical = CAreaScrollbar::CreateInto(this, false);
    // Both bars share one callback, which reads both positions instead of asking which bar moved.
    m_horizontal->SetOnChange(this, &CMatrixMapper::OnScroll);
    m_vertical->SetOnChange(this, &CMatrixMapper::OnScroll);
    AddChild(m_horizontal);
    AddChild(m_vertical);
}

CMatrixMapper::~CMatrixMapper()
{
    m_members.Clear(this);
    m_fixtures.Clear(this);
}

void CMatrixMapper::ZoomIn()
{
    m_map->ZoomIn();
}

void CMatrixMapper::ZoomOut()
{
    m_map->ZoomOut();
}

// Zoom runs from 1 to kMaxZoom. CViewLayout asks this pair after a zoom click to enable or grey
// its plus and minus buttons.
bool CMatrixMapper::CanZoomIn() const
{
    return m_map->GetZoom() < CMatrixMap::kMaxZoom;
}

bool CMatrixMapper::CanZoomOut() const
{
    return m_map->GetZoom() > 1;
}

CRect CMatrixMapper::GetContentRect() const
{
    // An area of 400 by 300 gives 6, 14, 388, 281. Drawing and pointer handling both start from
    // this corner, so changing it in one place keeps a press on the cell that is seen there. The
    // strip under the scrollbars is still inside; Layout takes it off the map's own size.
    return CRect(6, 14, GetWidth() - 12, GetHeight() - 19);
}

// ---------------------------------------------------------------------------
// Layout and drawing

void CMatrixMapper::Layout()
{
    const int32_t w = GetWidth();
    const int32_t h = GetHeight();
    // Emptied first, so that a size too small, a missing glyph manager or an area holding no
    // images leaves a panel that Draw skips.
    m_panel = CQuorvixImage();
    if (w > 0 && h > 4 && !HoldsNoImages()) {
        if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager())
            glyphs->GetPanelImage(m_panel, w, h - 4, false, false);
        if (m_panel.GetPixelCount() > 0)
            m_panel.Fill(GetTextColour(), true);
    }
    // At a width of 400 the vertical bar starts at 365 and the horizontal one ends at 367, so they
    // share two pixels in the corner. Lengths are clamped because a small area would make them
    // negative.
    m_vertical->SetRect(CRect(w - kScrollbarThickness, 4, kScrollbarThickness, std::max(h - 4, 0)));
    m_horizontal->SetRect(CRect(0, h - kScrollbarThickness, std::max(w - 33, 0), kScrollbarThickness));
    if (m_matrix) {
        // The map gets the content size less the bars: 400 by 300 leaves 353 by 246.
        m_map->SetWidth(std::max(w - 12 - kScrollbarThickness, 0));
        m_map->SetHeight(std::max(h - 19 - kScrollbarThickness, 0));
    }
}

void CMatrixMapper::SetTextColour(const CColourRgba& colour)
{
    CArea2::SetTextColour(colour);
    // The panel image is filled with the text colour when it is built, so a new colour needs a new
    // panel.
    Layout();
}

void CMatrixMapper::DrawLabel(CBaseImage& view, const std::string& text, bool fromRight)
{
    int32_t width = 0;
    int32_t height = 0;
    MeasureText(text, width, height);
    if (width == 0)
        return;
    // The right label ends 38 pixels before the edge, clear of the vertical bar: at a width of
    // 400, text 30 wide gets a box from 330 to 362, and the bar starts at 365.
    const int32_t x = fromRight ? GetWidth() - 38 - (width + 2) : 8;
    const CRect box(x, 0, width + 2, height + 2);
    view.FillRect(GetBackgroundColour(), box);
    DrawText(view, text, GetTextColour(), CPoint(box.GetX() + box.GetWidth() / 2, box.GetY() + box.GetHeight() / 2),
             2, 2);
    if (IsEnabled())
        return;
    // The disabled look: every second pixel of the box in the background.
    for (int32_t y = 0; y < box.GetHeight(); ++y)
        for (int32_t dx = (y % 2); dx < box.GetWidth(); dx += 2) {
            // In a narrow area the right label's box can start left of zero, so px is tested while
            // still signed, before the casts. Rows start at 0 and need only the upper bound.
            const int32_t px = box.GetX() + dx;
            if (px >= 0 && px < view.GetWidth() && y < view.GetHeight())
                view.SetPixelXY(static_cast<uint32_t>(px), static_cast<uint32_t>(y), GetBackgroundColour());
        }
}

void CMatrixMapper::Draw(CBaseImage& view)
{
    // The panel goes first because the labels paint their background boxes over its top edge;
    // drawn later, it would cover them.
    if (m_panel.GetPixelCount() > 0)
        view.CopyImageAt(CPoint(0, 4), m_panel, false);
    char zoom[32];
    std::snprintf(zoom, sizeof zoom, "%ux ZOOM", m_map->GetZoom());
    DrawLabel(view, zoom, false);
    if (!m_hover.empty())
        DrawLabel(view, m_hover, true);
    m_map->Render(false);
    const CRect content = GetContentRect();
    m_map->CopyTo(view, CPoint(content.GetX(), content.GetY()));
}

// ---------------------------------------------------------------------------
// The pointer

void CMatrixMapper::OnPointerDown(const CPoint& point, int button, bool& handled)
{
    // The press counts as handled even when there is no matrix to act on.
    handled = true;
    if (!m_matrix)
        return;
    const CRect content = GetContentRect();
    if (content.Contains(point)) {
        // The map expects points relative to the content corner: a press at 26, 34 arrives as 20,
        // 20.
        m_map->SelectAt(point.GetX() - content.GetX(), point.GetY() - content.GetY());
        return;
    }
    if (m_selection)
        m_selection->Clear();
}

void CMatrixMapper::OnPointerMove(const CPoint& point)
{
    std::string hover;
    const CRect content = GetContentRect();
    if (m_matrix && content.Contains(point)) {
        const CPoint cell = m_map->CellAtPoint(CPoint(point.GetX() - content.GetX(), point.GetY() - content.GetY()));
        // Cells count from 1. On a matrix of 10 by 5 the last label is 10:5, and a point over
        // column 11 leaves the text empty.
        if (cell.GetX() >= 1 && cell.GetX() <= m_matrix->GetWidth() && cell.GetY() >= 1 &&
            cell.GetY() <= m_matrix->GetHeight())
            hover = std::to_string(cell.GetX()) + ":" + std::to_string(cell.GetY());
    }
    // Moving within one cell yields the same text and costs no redraw.
    if (hover == m_hover)
        return;
    m_hover = hover;
    Invalidate();
}

void CMatrixMapper::OnWheel(const CPoint& point, int amount, bool& handled)
{
    handled = true;
    if (!m_vertical->IsEnabled())
        return;
    // One step for each notch, with the sign giving the direction: an amount of -3 makes three
    // steps of -1.
    for (int notch = 0; notch < std::abs(amount); ++notch)
        m_vertical->Step(amount > 0 ? 1.0f : -1.0f);
}

// ---------------------------------------------------------------------------
// Scrolling

void CMatrixMapper::SyncScrollbars()
{
    // The enabled state is passed on even without a matrix; the ranges need one.
    m_horizontal->SetEnabled(IsEnabled());
    m_vertical->SetEnabled(IsEnabled());
    if (!m_matrix)
        return;
    // Total, visible part and position, in cells. Negative values are raised to 0 before the cast,
    // since -1 would become 4294967295.
    m_horizontal->SetRange(static_cast<uint32_t>(std::max(m_matrix->GetWidth(), 0)),
                           static_cast<uint32_t>(m_map->GetColumnCount()),
                           static_cast<uint32_t>(std::max(m_map->GetScrollX(), 0)));
    m_vertical->SetRange(static_cast<uint32_t>(std::max(m_matrix->GetHeight(), 0)),
                         static_cast<uint32_t>(m_map->GetRowCount()),
                         static_cast<uint32_t>(std::max(m_map->GetScrollY(), 0)));
}

void CMatrixMapper::OnScroll(void* owner, CAreaScrollbar* bar)
{
    auto* self = static_cast<CMatrixMapper*>(owner);
    if (!self->IsEnabled())
        return;
    const auto x = static_cast<int32_t>(self->m_horizontal->GetPosition());
    const auto y = static_cast<int32_t>(self->m_vertical->GetPosition());
    // Has to be worked out before the setters run, because afterwards the map may already hold the
    // new offsets.
    const bool moved = x != self->m_map->GetScrollX() || y != self->m_map->GetScrollY();
    self->m_map->SetScrollX(x);
    self->m_map->SetScrollY(y);
    self->Invalidate();
    // A bar lowering its position reports it from inside the next sync;
    // only a real move needs the other bar brought in line.
    if (moved)
        self->SyncScrollbars();
}

// ---------------------------------------------------------------------------
// Notifications

void CMatrixMapper::ObserveMembers()
{
    if (!m_matrix)
        return;
    // Fills both watch sets from the matrix: the members themselves, and the fixtures they stand
    // for.
    m_matrix->ObserveMembers(this, &m_members);
    m_matrix->ObserveMemberFixtures(this, &m_fixtures);
}

void CMatrixMapper::OnNotify(CSubject* subject, uint32_t notification)
{
    if (!subject)
        return;
    // Subjects are told apart by address, single ones first and then the two sets.
    if (subject == m_selection) {
        if (notification != NOTIFY_RELEASE)
            Invalidate();
        return;
    }
    if (subject == m_matrix) {
        if (notification == NOTIFY_MODIFIED || notification == NOTIFY_RELEASE || notification == kNotifyMatrixQuiet)
            return;
        if (notification == kNotifyMatrixRefresh || notification == CPrxMatrix::kNotifyWidth ||
            notification == CPrxMatrix::kNotifyHeight) {
            SyncScrollbars();
            Layout();
            Invalidate();
            return;
        }
        // The picture of the matrix's colours is not what the map shows.
        if (notification == CPrxMatrix::kNotifyImage)
            return;
        // Other matrix notifications are taken as a possible change of membership, so both sets
        // are filled again before the redraw.
        ObserveMembers();
        Invalidate();
        return;
    }
    // ZoomIn and ZoomOut touch nothing but the map, so its own notification is what brings the
    // bars in line.
    if (subject == m_map.get()) {
        SyncScrollbars();
        Invalidate();
        return;
    }
    if (m_members.Contains(subject)) {
        if (notification == NOTIFY_RELEASE) {
            // A released member leaves the set at once, so no pointer to it stays behind.
            m_members.Remove(this, subject);
            return;
        }
        // The member now stands for another fixture, so the fixture set has to be renewed or
        // changes to the new one would go unseen.
        if (notification == CPrxMatrixMember::kNotifyFixture && m_matrix)
            m_matrix->ObserveMemberFixtures(this, &m_fixtures);
        Invalidate();
        return;
    }
    if (m_fixtures.Contains(subject)) {
        if (notification == NOTIFY_RELEASE)
            m_fixtures.Remove(this, subject);
        else if (notification == NOTIFY_PERSONALITY)
            Invalidate();
    }
}

void CMatrixMapper::ReleaseImages()
{
    CArea2::ReleaseImages();
    // Draw does without the panel until the next Layout builds it again.
    m_panel = CQuorvixImage();
}

std::size_t CMatrixMapper::GetImageBytes() const
{
    return CArea2::GetImageBytes() + BytesOf(m_panel);
}

void CMatrixMapper::OnVisibilityChanged()
{
    if (IsVisible()) {
        // m_watching makes repeated calls harmless: subjects are observed once per showing and
        // dropped once per hiding.
        if (m_watching)
            return;
        m_watching = true;
        if (m_matrix)
            Observe(m_matrix);
        if (m_selection)
            Observe(m_selection);
        Observe(m_map.get());
        // The sets were emptied on hiding, so members added or removed meanwhile are picked up
        // here.
        ObserveMembers();
        SyncScrollbars();
        Invalidate();
        Layout();
        return;
    }
    if (!m_watching)
        return;
    m_watching = false;
    if (m_matrix)
        Unobserve(m_matrix);
    if (m_selection)
        Unobserve(m_selection);
    Unobserve(m_map.get());
    m_members.Clear(this);
    m_fixtures.Clear(this);
}
