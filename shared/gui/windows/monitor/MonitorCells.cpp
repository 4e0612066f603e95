/*
 * Supplies the steps the monitor groups share, working on arrays the groups own. MakeCells fills
 * the arrays once, PlaceCells runs at each layout, and FadeAndShow runs at each tick and tells the
 * group whether it still needs ticks. Records and cells are paired by position, so entry i of both
 * belongs to channel i.
 */
#include "gui/windows/monitor/MonitorCells.h"

#include "gui/Area2.h"
#include "utils/geometry/Rect.h"

#include <algorithm>
#include <cstdio>

namespace monitor_cells {

void PlaceInGrid(const std::vector<CArea2*>& areas, const CRect& content, std::int32_t columns, std::int32_t rows)
{
    // Columns and rows must be above 0. The division drops the remainder: a width of 650 in 32
    // columns gives steps of 20 and cells 18 wide, with 10 pixels left over at the right.
    const std::int32_t stepX = std::max(0, content.GetWidth()) / columns;
    const std::int32_t stepY = std::max(0, content.GetHeight()) / rows;
    const std::int32_t width = std::max(0, stepX - 2);
    const std::int32_t height = std::max(0, stepY - 2);
    for (std::size_t i = 0; i < areas.size(); ++i) {
        // An empty entry still uses up its place, so the areas after it do not move.
        if (!areas[i])
            continue;
        const auto column = std::int32_t(i % std::size_t(columns));
        const auto row = std::int32_t(i / std::size_t(columns));
        areas[i]->SetRect(CRect(content.GetX() + column * stepX, content.GetY() + row * stepY, width, height));
    }
}

void PlaceCells(const Cells& cells, const CRect& content)
{
    PlaceInGrid(std::vector<CArea2*>(cells.begin(), cells.end()), content, kChannelColumns, kChannelRows);
}

void MakeCells(CArea2& group, Records& records, Cells& cells)
{
    for (std::uint32_t channel = 0; channel < kChannelCount; ++channel) {
        // The number takes part in the comparison of records, so it is set once here and the
        // groups then change only the other fields.
        records[channel].channel = channel;
        auto* cell = new CControlMonitor(&group, channel);
        cell->SetRecord(records[channel]);
        group.AddChild(cell);
        cells[channel] = cell;
    }
}

bool FadeAndShow(Records& records, const Cells& cells)
{
    bool fading = false;
    for (std::size_t i = 0; i < records.size(); ++i) {
        CControlMonitor::SRecord& record = records[i];
        // Cells at rest are skipped, so a level changed in the record alone reaches its cell only
        // if the highlight was raised with it.
        if (record.highlight == 0)
            continue;
        // The test keeps the unsigned value from wrapping: 3 and below go to 0. The cell still
        // gets that last record, so it ends on its resting colour.
        record.highlight = record.highlight > kFadeStep ? std::uint8_t(record.highlight - kFadeStep) : 0;
        fading = fading || record.highlight > 0;
        if (cells[i])
            cells[i]->SetRecord(record);
    }
    return fading;
}

void DrawChooserNumber(CArea2& item, CBaseImage& view, std::uint32_t number, bool selected)
{
    if (item.GetWidth() < 1 || item.GetHeight() < 1)
        return;
    char text[16];
    std::snprintf(text, sizeof text, "%02u", unsigned(number));
    const CColourRgba colour = selected ? item.GetTextColour() : CColourRgba(64, 64, 64, 255);
    const CPoint middle(item.GetWidth() / 2, item.GetHeight() / 2);
    // On a small screen the choosers' rows are lower than the font's line:
    // the number then takes the size that fits, rather than leaving its row.
    std::int32_t width = 0;
    std::int32_t height = 0;
    item.MeasureText(text, width, height);
    if (height > item.GetHeight() && item.GetFontSize() > 1) {
        const std::int32_t size = std::max<std::int32_t>(1, item.GetFontSize() * item.GetHeight() / height);
        item.DrawTextAtSize(view, text, colour, size, middle, 2, 2);
        return;
    }
    item.DrawText(view, text, colour, middle, 2, 2);
}

} // namespace monitor_cells
