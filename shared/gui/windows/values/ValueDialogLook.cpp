/*
 * Small helpers for dialogs that edit or pick values: a grid title, a test on a feature number and
 * the placing of a pick list's parts.
 */
#include "gui/windows/values/ValueDialogLook.h"

#include "gui/Area2.h"
#include "gui/AreaServices.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/text/CompareNoCase.h"

namespace value_dialog_look {

std::string ColumnTitle(const std::string& text)
{
    std::string title = CAreaServices::Translate(text, true);
    // Runs on the translated text, byte by byte in place.
    for (char& c : title)
        c = UpperCaseAscii(c);
    return title;
}

bool EditsGobo(std::uint32_t feature)
{
    return feature == Feature::Gobo1 || feature == Feature::Gobo2 || feature == Feature::Gobo3;
}

void LayOutPickList(CArea2& dialog, CArea2* captionBar, CArea2* grid, CArea2* ok, CArea2* cancel)
{
    const std::int32_t w = dialog.GetWidth();
    const std::int32_t h = dialog.GetHeight();
    captionBar->SetRect(CRect(0, 0, captionBar->GetWidth(), h));
    // With a width of 500 and a caption bar 30 wide, the column starts at 400 and the grid runs
    // from 34 for 362 pixels.
    const std::int32_t column = w - 100;
    CArea2::DistributeAreas({nullptr, nullptr, nullptr, nullptr, ok, cancel}, CRect(column, 0, 100, h), 4, false);
    const std::int32_t left = captionBar->GetX() + captionBar->GetWidth() + 4;
    grid->SetRect(CRect(left, 0, column - 4 - left, h));
}

} // namespace value_dialog_look
