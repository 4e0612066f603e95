/*
 * Offers the trigger types that belong to one actionlist source. Rows are positions in m_types,
 * not type numbers, so SetChosen searches for the row of a type and GetChosen looks the type up
 * again. m_types is only a view, so the numbers behind it must outlive the dialog.
 */
#include "gui/windows/actions/DialogActionTriggerType.h"

#include "utils/actions/ActionNames.h"
#include "utils/actions/ActionTriggerTypes.h"

#include <algorithm>

CDialogActionTriggerType::CDialogActionTriggerType(CArea2* parent, std::int32_t source)
    : CDialogActionChooser(parent, 600, 300, "CDialogActionTriggerType", "Select Trigger Type", "TRIGGER TYPE", "",
                           std::int32_t(ActionTriggerTypesOfSource(source).size()),
                           ActionTriggerTypesOfSource(source).empty() ? -1 : 0)
    , m_types(ActionTriggerTypesOfSource(source))
{
    // The base constructor ran before m_types was set and could not reach this class's overrides;
    // here both are in place.
    SetChosenRow(GetChosenRow());
}

void CDialogActionTriggerType::SetChosen(std::int32_t type)
{
    const auto found = std::find(m_types.begin(), m_types.end(), type);
    // In a list of 4, 7 and 9, type 7 chooses row 1, while type 5 is not found and chooses none.
    SetChosenRow(found == m_types.end() ? -1 : std::int32_t(found - m_types.begin()));
    CentreChosen();
}

std::int32_t CDialogActionTriggerType::GetChosen() const
{
    const std::int32_t row = GetChosenRow();
    return row >= 0 && row < std::int32_t(m_types.size()) ? m_types[std::size_t(row)] : kActionTriggerTypeUnknown;
}

std::string CDialogActionTriggerType::RowText(std::int32_t row) const
{
    return row >= 0 && row < std::int32_t(m_types.size()) ? ActionTriggerTypeName(m_types[std::size_t(row)])
                                                          : std::string();
}
