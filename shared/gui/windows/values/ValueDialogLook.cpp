#include "gui/windows/values/ValueDialogLook.h"

#include "gui/AreaServices.h"
#include "utils/text/CompareNoCase.h"

namespace value_dialog_look {

std::string ColumnTitle(const std::string& text)
{
    std::string title = CAreaServices::Translate(text, true);
    for (char& c : title)
        c = UpperCaseAscii(c);
    return title;
}

} // namespace value_dialog_look
