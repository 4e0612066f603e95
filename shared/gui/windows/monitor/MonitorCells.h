#pragma once
// What the two channel groups and the two kinds of number choosers of the
// monitors share: placing cells in a grid of the group's content, fading
// the channels' highlights and drawing a chooser's number.
#include "gui/windows/monitor/ControlMonitor.h"

#include <array>
#include <cstdint>
#include <vector>

class CArea2;
class CBaseImage;
class CRect;

namespace monitor_cells {

constexpr std::uint32_t kChannelCount = 512;
constexpr std::int32_t kChannelColumns = 32;
constexpr std::int32_t kChannelRows = 16;
// What a highlight loses per frame: 255 fades out in 85 frames.
constexpr std::uint8_t kFadeStep = 3;

using Records = std::array<CControlMonitor::SRecord, kChannelCount>;
using Cells = std::array<CControlMonitor*, kChannelCount>;

// Area i goes to column i mod columns and row i div columns of the
// rectangle, each (width / columns - 2) x (height / rows - 2). A rectangle
// too small for that leaves the areas 0 pixels wide or high, never less.
void PlaceInGrid(const std::vector<CArea2*>& areas, const CRect& content, std::int32_t columns, std::int32_t rows);
void PlaceCells(const Cells& cells, const CRect& content);
// Numbers the records 0 to 511 and adds a cell for each to the group.
void MakeCells(CArea2& group, Records& records, Cells& cells);

// Every highlight above 0 loses a step; each cell then gets its record.
// Whether a highlight is still above 0.
bool FadeAndShow(Records& records, const Cells& cells);

// A chooser item's number, "%02u", centred; in the area's text colour when
// selected, else in dark grey.
void DrawChooserNumber(CArea2& item, CBaseImage& view, std::uint32_t number, bool selected);

} // namespace monitor_cells
