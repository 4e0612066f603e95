/*
 * Paints one dashboard cell as a tinted panel with a label and child tiles, and reports presses to
 * the grid. The flags set the text colour in UpdateState, and the text colour tints the cached
 * panel, so a change of flag ends in a rebuilt picture. Draw copies that panel and then picks a
 * label colour that can be read on it. The grid's notifications run from OnNotify through
 * OnGridNotify to the virtual Refresh, where a derived block can read its item.
 */
#include "gui/windows/operator/Block.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/windows/operator/BlockLayout.h"
#include "proxy/dashboards/PrxDashboardGrid.h"
#include "utils/colour/ColourContrast.h"
#include "utils/text/Utf8Text.h"

#include <algorithm>

namespace {

const CColourRgba kEmpty(48, 48, 48, 255);
// An empty cell's mark: 5:1 on the empty band, dimmer than a used label.
const CColourRgba kEmptyMark(160, 160, 160, 255);
constexpr double kLeastLabelContrast = 4.5;

} // namespace

CBlock::CBlock(CArea2* parent, CProxyStagorin* hub, std::int32_t cell, const CColourRgba& accent,
               const std::string& label, CPrxDashboardGrid* grid)
    : CArea2(parent, false, 117, 92)
    , m_hub(hub)
    , m_grid(grid)
    , m_cell(cell)
    , m_label(label)
    , m_accent(accent)
{
    SetFontSize(9);
    // Within the constructor this virtual call runs CBlock's own version, even for a derived
    // block. Both flags are still false, so the block starts in the empty colour.
    UpdateState();
}

void CBlock::SetLabel(const std::string& text)
{
    if (text == m_label)
        return;
    m_label = text;
    Invalidate();
}

void CBlock::SetOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    UpdateState();
}

void CBlock::SetActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    UpdateState();
}

std::int64_t CBlock::GetNumber() const
{
    // Widened before the multiplication, so the product is formed in 64 bits. Page 2, cell 5 gives
    // 2 x 64 + 5 = 133; without a grid the page counts as 0.
    const std::int64_t page = m_grid ? std::int64_t(m_grid->GetPage()) : 0;
    return page * CBaseDashboardGrid::GetCellsPerPage() + m_cell;
}

void CBlock::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (subject && subject == m_grid)
        OnGridNotify(notification);
}

void CBlock::OnGridNotify(std::uint32_t notification)
{
    // OnVisibilityChanged sends 0 itself to force a fresh read.
    if (notification == 0 || notification == kNotifyPage)
        Refresh();
}

void CBlock::UpdateState()
{
    CColourRgba colour = kEmpty;
    // The on flag has no effect on the colour while the block is inactive.
    if (m_active)
        colour = m_on ? m_accent : m_accent.Scaled(0.5f);
    SetTextColour(colour);
    // LabelColour starts from the dim colour, so a used block's label takes the background colour
    // where that reads well enough.
    SetDimColour(GetBackgroundColour());
}

void CBlock::SetTextColour(const CColourRgba& colour)
{
    if (colour == GetTextColour())
        return;
    StoreTextColour(colour);
    // The panel is drawn in the text colour and must be made anew; the dim colour touches just the
    // label, so SetDimColour gets by with a repaint.
    RebuildPanel();
    Invalidate();
}

void CBlock::SetDimColour(const CColourRgba& colour)
{
    if (colour == GetDimColour())
        return;
    StoreDimColour(colour);
    Invalidate();
}

void CBlock::OnPointerDown(const CPoint&, int, bool&)
{
    // Not handled: the window holding the block follows the press as well.
    if (m_grid)
        m_grid->SetPressed(m_cell, true);
}

void CBlock::OnPointerMove(const CPoint& point)
{
    ForwardPointerMoveToParent(point);
}

void CBlock::OnPointerUp(const CPoint&, bool&)
{
    if (m_grid)
        m_grid->SetPressed(m_cell, false);
}

void CBlock::OnVisibilityChanged()
{
    if (!m_grid)
        return;
    if (IsVisible()) {
        Observe(m_grid);
        // Changes made while the block was hidden went unseen, so showing it acts as if the grid
        // had sent a full refresh.
        OnNotify(m_grid, 0);
    } else {
        Unobserve(m_grid);
    }
}

// The top edge moves down in steps as the block grows, and the height leaves 2 pixels free at the
// bottom. A block of 117 x 92 gives x 2, y 25, width 113 and height 65.
CRect CBlock::GetContentRect() const
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    std::int32_t y = 13;
    std::int32_t height = h - 15;
    if (h >= 91) {
        y = 25;
        height = h - 27;
    } else if (h >= 61) {
        y = 21;
        height = h - 23;
    } else if (h >= 51) {
        y = 16;
        height = h - 18;
    }
    if (w >= 41)
        return CRect(2, y, w - 4, height);
    return CRect(3, y, w - 6, height);
}

void CBlock::ApplyFontSize()
{
    const std::int32_t size = GetHeight() < 76 ? 9 : 10;
    if (size != GetFontSize())
        SetFontSize(size);
}

void CBlock::Layout()
{
    ApplyFontSize();
    RebuildPanel();
    LayoutChildren();
}

void CBlock::LayoutChildren()
{
    std::vector<CArea2*> children;
    children.reserve(std::size_t(GetChildCount()));
    for (int i = 0; i < GetChildCount(); ++i)
        children.push_back(GetChild(i));
    block_layout::LayoutGrid(children, GetContentRect());
}

void CBlock::RebuildPanel()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    if (w <= 0 || h <= 0)
        return;
    if (HoldsNoImages()) {
        // An empty panel makes PaintsOwnBackground false, so DrawPanel fills in the background
        // colour instead.
        m_panel = CQuorvixImage();
        return;
    }
    if (m_panel.GetWidth() != w || m_panel.GetHeight() != h)
        m_panel.Resize(std::uint32_t(w), std::uint32_t(h), true);
    // Wipes the old tint first; with no glyph manager the panel stays transparent.
    m_panel.Fill(CColourRgba(0, 0, 0, 0), false);
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager())
        glyphs->DrawImage(m_panel, "display", "block_fixture", w, h, GetTextColour(), 32);
}

void CBlock::ReleaseImages()
{
    CArea2::ReleaseImages();
    m_panel = CQuorvixImage();
}

std::size_t CBlock::GetImageBytes() const
{
    return CArea2::GetImageBytes() + BytesOf(m_panel);
}

std::string CBlock::FittedLabel(const std::string& text, std::int32_t room) const
{
    std::string label = text;
    std::int32_t width = 0;
    std::int32_t height = 0;
    MeasureText(label, width, height);
    // Shortens step by step and measures again. When nothing more can be taken out the loop ends,
    // so the result may still be wider than the room.
    while (width > room) {
        if (!ShortenTextInMiddle(label))
            break;
        MeasureText(label, width, height);
    }
    return label;
}

CColourRgba CBlock::LabelColour(std::int32_t y) const
{
    if (!m_active)
        return kEmptyMark;
    CColourRgba band = CColourRgba(0, 0, 0, 255);
    // Samples the middle column, with the row clamped into the panel; without a panel the band
    // counts as black.
    if (m_panel.GetWidth() > 0 && m_panel.GetHeight() > 0) {
        const CColourRgba pixel = m_panel.GetPixelXY(
            m_panel.GetWidth() / 2, std::uint32_t(std::clamp<std::int32_t>(y, 0, std::int32_t(m_panel.GetHeight()) - 1)));
        band = BlendedOver(pixel, band);
    }
    return ReadableOn(GetDimColour(), band, kLeastLabelContrast);
}

bool CBlock::PaintsOwnBackground() const
{
    return GetWidth() > 0 && GetHeight() > 0 && m_panel.GetWidth() >= GetWidth() && m_panel.GetHeight() >= GetHeight();
}

void CBlock::DrawPanel(CBaseImage& view) const
{
    if (!PaintsOwnBackground()) {
        view.FillRows(GetBackgroundColour(), false);
        view.CopyImageAt(CPoint(0, 0), m_panel, false);
        return;
    }
    // The panel covers the block here, so no background fill is needed beneath it.
    for (const CRect& rect : GetUncoveredRects(view))
        view.CopyImageInRect(CPoint(0, 0), m_panel, rect);
}

void CBlock::Draw(CBaseImage& view)
{
    DrawPanel(view);
    const std::string label = FittedLabel(m_label, GetWidth() - 6);
    const std::int32_t y = GetHeight() > 60 ? 3 : 0;
    // The colour is sampled 5 rows below the label's top: row 8 in a block taller than 60,
    // otherwise row 5.
    DrawText(view, label, LabelColour(y + 5), CPoint(3, y), 0, 0);
}
