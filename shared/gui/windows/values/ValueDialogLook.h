#pragma once
#include <cstdint>
#include <string>

class CArea2;

// What the value dialogs share beyond the small dialogs' look.
namespace value_dialog_look {

// A grid column title: translated and upper-cased (letters a to z also when
// no translation is installed).
std::string ColumnTitle(const std::string& text);

// Whether the gobo dialog edits the feature's values: the three gobo wheels.
bool EditsGobo(std::uint32_t feature);

// A dialog that picks from a grid: the caption bar keeps its width down the
// left edge, Ok and Cancel take the last two of six slots of a 100-pixel
// column on the right, and the grid fills the height between them, 4 pixels
// from each.
void LayOutPickList(CArea2& dialog, CArea2* captionBar, CArea2* grid, CArea2* ok, CArea2* cancel);

} // namespace value_dialog_look
