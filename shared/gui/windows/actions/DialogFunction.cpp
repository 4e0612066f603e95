/*
 * Lists the functions a task kind and feature offer and turns the chosen row back into a function
 * number; m_functions is a view, so the table behind it must outlive the dialog.
 */
#include "gui/windows/actions/DialogFunction.h"

#include "gui/AreaServices.h"
#include "utils/actions/ActionTaskVocabulary.h"

#include <algorithm>

namespace {

// Gives the first position of value, or -1 when it is absent: in {4, 7, 9}, 7 gives 1 and 5 gives
// -1.
std::int32_t RowOf(std::span<const std::int32_t> list, std::int32_t value)
{
    const auto found = std::find(list.begin(), list.end(), value);
    return found == list.end() ? -1 : std::int32_t(found - list.begin());
}

} // namespace

// The base is built before m_functions, so its arguments ask for the list again instead of reading
// the member.
CDialogFunction::CDialogFunction(CArea2* parent, std::int32_t kind, std::int32_t feature, std::int32_t function)
    : CDialogActionChooser(parent, 600, 300, "CDialogFunction", "Select Function",
                           CAreaServices::Translate("Functions", true), "",
                           std::int32_t(ActionTaskFunctionsOf(kind, feature).size()),
                           RowOf(ActionTaskFunctionsOf(kind, feature), function))
    , m_functions(ActionTaskFunctionsOf(kind, feature))
{
    CentreChosen();
}

std::int32_t CDialogFunction::GetChosen() const
{
    const std::int32_t row = GetChosenRow();
    return row >= 0 && row < std::int32_t(m_functions.size()) ? m_functions[std::size_t(row)]
                                                              : kActionTaskFunctionUnknown;
}

std::string CDialogFunction::RowText(std::int32_t row) const
{
    return row >= 0 && row < std::int32_t(m_functions.size()) ? ActionTaskFunctionName(m_functions[std::size_t(row)])
                                                              : std::string();
}
