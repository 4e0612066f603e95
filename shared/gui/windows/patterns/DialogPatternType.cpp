/*
 * Fills the base chooser's rows with pattern type names, where the row number is the type, and
 * adds stepping by the arrow keys through SetType.
 */
#include "gui/windows/patterns/DialogPatternType.h"

#include "gui/widgets/AreaGrid.h"
#include "utils/patterns/PatternTypeNames.h"

#include <SDL.h>

#include <algorithm>

CDialogPatternType::CDialogPatternType(CArea2* parent)
    : CDialogActionChooser(parent, 600, 300, "CDialogPatternType", "Select Pattern Type", "PATTERN TYPE", "pattern",
                           kTypeCount, 0)
{
    CentreChosen();
}

void CDialogPatternType::SetType(std::int32_t type)
{
    // A type of 40 becomes 30 and -1 becomes 0. Choosing the present row again does not recentre
    // the list.
    type = std::clamp(type, 0, kTypeCount - 1);
    if (type == GetChosenRow())
        return;
    SetChosenRow(type);
    CentreChosen();
}

std::string CDialogPatternType::RowText(std::int32_t row) const
{
    return PatternTypeName(row);
}

std::string CDialogPatternType::RowIcon(std::int32_t row) const
{
    return PatternTypeName(row);
}

void CDialogPatternType::OnChosen(std::int32_t)
{
}

void CDialogPatternType::OnKeyDown(int key, bool& handled)
{
    if (key == SDLK_DOWN || key == SDLK_UP) {
        // Also handled at either end, where the row stays put, so the base never sees these keys.
        handled = true;
        const std::int32_t row = GetChosenRow() + (key == SDLK_DOWN ? 1 : -1);
        if (row >= 0 && row < kTypeCount)
            SetType(row);
        return;
    }
    CDialogActionChooser::OnKeyDown(key, handled);
}
