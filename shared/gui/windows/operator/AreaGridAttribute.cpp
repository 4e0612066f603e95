/*
 * Draws a grid of fixtures against attributes without holding any of the values. DrawHeader asks
 * the column callback which feature a column stands for and paints its icon; DrawCell asks the
 * cell callback for feature, value, highlight, personality and number and paints them as a small
 * tile. Column 0 is left to the base grid. Column widths follow from the grid's width, the icon
 * size and the column count, so they are worked out again when the layout or the count changes.
 */
#include "gui/windows/operator/AreaGridAttribute.h"

#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AttributeDrawing.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/personality/PrxPersReference.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <algorithm>

namespace {

constexpr std::int32_t kNarrowWidth = 20;
const CColourRgba kNumberGreen(0, 255, 0, 255);

} // namespace

CAreaGridAttribute::CAreaGridAttribute(CArea2* parent, CProxyStagorin* hub, bool showSelection)
    : CAreaGridSmart<CPrxFixtureSub>(parent, showSelection)
    , m_hub(hub)
{
    SetFixedColumns(false);
}

void CAreaGridAttribute::SetColumnFeatureCallback(void* owner, ColumnFeatureCallback function)
{
    m_featureOwner = owner;
    m_feature = function;
}

void CAreaGridAttribute::SetAttributeCellCallback(void* owner, AttributeCellCallback function)
{
    m_cellOwner = owner;
    m_cell = function;
}

// The ranges include both ends; a feature not listed, negative ones too, counts as wide.
bool CAreaGridAttribute::IsNarrowFeature(std::int32_t feature)
{
    switch (feature) {
    case 2:
    case 3:
    case 6:
    case 28:
    case 30:
    case 39:
    case 40:
    case 45:
        return true;
    default:
        return (feature >= 8 && feature <= 13) || (feature >= 20 && feature <= 26) ||
               (feature >= 32 && feature <= 34);
    }
}

void CAreaGridAttribute::ApplyColumnWidths()
{
    const std::int32_t w = GetWidth();
    // At 500 or less the column widths stay as they were.
    if (w <= 500)
        return;
    const std::int32_t g = GetIconSize();
    const auto n = std::int32_t(GetColumnCount());
    for (std::int32_t c = 1; c < n; ++c)
        SetColumnWidth(std::uint32_t(c), g - 1);
    // Column 0 takes the remainder. With width 800, icon size 40 and 11 columns, the ten attribute
    // columns get 39 each and column 0 gets 800 - 4 - 40 - 390 = 366.
    SetColumnWidth(0, w - 4 - g - (g - 1) * (n - 1));
}

void CAreaGridAttribute::SetColumnCount(std::uint32_t count)
{
    // Clamping before the comparison means a request for 0 counts as 1, and an oversized request
    // at the maximum changes nothing.
    count = std::clamp<std::uint32_t>(count, 1, kMaximumColumns);
    if (count == GetColumnCount())
        return;
    CAreaGrid::SetColumnCount(count);
    // Has to follow the new count, which the width calculation reads.
    ApplyColumnWidths();
    Invalidate();
}

void CAreaGridAttribute::Layout()
{
    CAreaGridSmart<CPrxFixtureSub>::Layout();
    ApplyColumnWidths();
}

void CAreaGridAttribute::DrawHeader(CBaseImage& image)
{
    const std::int32_t g = GetIconSize();
    const auto n = std::int32_t(GetColumnCount());
    // Used just for fixed columns, which the constructor turns off; the test avoids a division by
    // zero.
    const std::int32_t each = n > 0 ? (GetWidth() - 6 - g) / n : 0;
    std::int32_t x = 2;
    // Lives outside the loop, so a callback that writes nothing leaves the previous column's
    // feature in place.
    std::int32_t feature = 0;
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t left = HasFixedColumns() ? i * each : x;
        if (i == 0) {
            const std::string title = GetHeaderTitle(0);
            if (!title.empty())
                DrawText(image, title, GetDimColour(), CPoint(left + 9, g / 2 + 2), 0, 2);
        } else {
            if (m_feature)
                m_feature(m_featureOwner, this, i, feature);
            // The icon's side is g - 3 as an unsigned number, so g must be greater than 3.
            if (glyphs && g > 3) {
                const CQuorvixImage glyph = glyphs->GetImage("attribute", FeatureName(std::uint32_t(feature)), 32);
                if (glyph.GetPixelCount() > 0) {
                    CQuorvixImage icon{std::uint32_t(g - 3), std::uint32_t(g - 3)};
                    icon.ScaleImageFrom(glyph, true);
                    image.CopyImageAt(CPoint(left + 3, 4), icon, false);
                }
            }
        }
        // Adding up the real widths keeps the icons over their columns although column 0 has a
        // different width.
        x += GetColumnWidth(std::uint32_t(i));
    }
}

void CAreaGridAttribute::DrawCell(std::int32_t column, std::int32_t row, CQuorvixImage& image)
{
    if (column == 0) {
        CAreaGridSmart<CPrxFixtureSub>::DrawCell(column, row, image);
        return;
    }
    if (!m_cell || image.GetWidth() == 0)
        return;
    std::int32_t feature = 0;
    CArgument value;
    bool highlighted = false;
    CPrxPersReference personality;
    // A number above 0 takes precedence over the value; with the default -1 the value is drawn,
    // and a value of unknown kind leaves the tile black.
    std::int32_t number = -1;
    m_cell(m_cellOwner, this, column, row, feature, value, highlighted, personality, number);
    const std::int32_t w = image.GetWidth();
    const std::int32_t h = image.GetHeight();
    image.Fill(highlighted ? GetHighlightColour() : GetBackgroundColour(), false);
    const CRect selection = GetSelection();
    // The outline starts at pixel 1 and the tile is inset by 2, so the tile copied in last does
    // not cover it.
    if (IsShowingSelection() && selection.Contains(CPoint(column, row)))
        image.DrawRectOutline(GetTextColour(), CRect(1, 1, w - 2, h - 2));
    // The tile's sides are w - 4 and h - 4 as unsigned numbers, so smaller cells must stop here.
    if (w <= 4 || h <= 4)
        return;
    CQuorvixImage tile{std::uint32_t(w - 4), std::uint32_t(h - 4)};
    tile.Fill(CColourRgba(0, 0, 0, 255), false);
    if (number > 0) {
        const std::string text = std::to_string(number);
        const CPoint centre(tile.GetWidth() / 2, tile.GetHeight() / 2);
        DrawTextWithFont(tile, text, kNumberGreen, "Arial", 12, centre, 2, 2);
        DrawText(tile, text, kNumberGreen, centre, 2, 2);
    } else if (value.GetKind() != ArgumentKind::Unknown) {
        // In a cell 40 wide the tile shrinks from 36 to 20 and is copied in at x = 10; in a cell
        // 20 wide it stays at 16.
        if (IsNarrowFeature(feature))
            tile.Resize(std::uint32_t(std::min(kNarrowWidth, w - 4)), tile.GetHeight(), false);
        // A highlighted cell swaps the two colours along with its background.
        const CColourRgba first = highlighted ? GetBackgroundColour() : GetTextColour();
        const CColourRgba second = highlighted ? GetTextColour() : GetBackgroundColour();
        DrawAttributeValue(std::uint32_t(feature), value, first, second, personality, tile,
                           m_hub ? m_hub->GetGoboManager() : nullptr);
    }
    image.CopyImageAt(CPoint(w / 2 - tile.GetWidth() / 2, h / 2 - tile.GetHeight() / 2), tile, false);
}
