/*
 * Lists the task kinds by name and lets one that has a name be chosen. The constructor starts on
 * the kind kept in the options, and OnConfirm writes a changed kind back. Rows and kinds share the
 * same numbers, with kActionTaskKindUnknown standing for no choice.
 */
#include "gui/windows/actions/DialogActionTaskType.h"

#include "proxy/ProxyStagorin.h"
#include "proxy/options/PrxOptions.h"
#include "utils/actions/ActionNames.h"

CDialogActionTaskType::CDialogActionTaskType(CArea2* parent, CProxyStagorin* hub)
    : CDialogActionChooser(parent, 600, 300, "CDialogActionTaskType", "Select Task Type", "TASK TYPE", "", kRowCount,
                           -1)
    , m_options(hub ? hub->GetOptions() : nullptr)
{
    SetChosen(m_options ? std::int32_t(m_options->GetActionTaskType()) : kActionTaskKindUnknown);
}

void CDialogActionTaskType::SetChosen(std::int32_t kind)
{
    // A kind outside 0 to 41, or one without a name, turns into row -1, which is no choice.
    SetChosenRow(kind >= 0 && kind < kRowCount && Choosable(kind) ? kind : -1);
    CentreChosen();
}

std::int32_t CDialogActionTaskType::GetChosen() const
{
    const std::int32_t row = GetChosenRow();
    return row >= 0 && row < kRowCount ? row : kActionTaskKindUnknown;
}

std::string CDialogActionTaskType::RowText(std::int32_t row) const
{
    return ActionTaskKindName(row);
}

bool CDialogActionTaskType::Choosable(std::int32_t row) const
{
    return !ActionTaskKindName(row).empty();
}

void CDialogActionTaskType::OnConfirm()
{
    const std::int32_t kind = GetChosen();
    // With nothing chosen, kind is kActionTaskKindUnknown and fails the second test, so the stored
    // kind stays.
    if (m_options && kind < kActionTaskKindUnknown && std::uint32_t(kind) != m_options->GetActionTaskType())
        m_options->SetActionTaskType(std::uint32_t(kind));
}
