/*
 * Converts between an action and a single text made of its list's label and its own. SetChosenText
 * looks the two parts up in turn and GetChosenText joins them in the same form.
 */
#include "gui/windows/actions/DialogAction.h"

#include "gui/widgets/AreaGrid.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxActionManager.h"
#include "proxy/actions/PrxActionlist.h"

CDialogAction::CDialogAction(CArea2* parent, CProxyStagorin* hub)
    : CDialogActionlist(parent, hub, "CDialogAction", "Select Action", true)
{
}

void CDialogAction::SetChosenText(const std::string& text)
{
    // Cleared first, so a failed lookup leaves no earlier choice behind.
    m_list = nullptr;
    m_action = nullptr;
    const std::size_t split = text.find(" - ");
    if (split != std::string::npos && m_manager) {
        m_list = m_manager->FindActionlist(text.substr(0, split));
        if (m_list) {
            m_listGrid->ScrollToRow(m_list->GetIndex(), true);
            // The 3 skips the separator: "Main - Go" looks for "Go" in the list "Main".
            m_action = m_list->FindAction(text.substr(split + 3));
            if (m_action)
                m_actionGrid->ScrollToRow(m_action->GetIndex(), true);
        }
    }
    UpdateControls();
}

std::string CDialogAction::GetChosenText() const
{
    if (!m_action || !m_action->GetActionlist())
        return std::string();
    return m_action->GetActionlist()->GetLabel() + " - " + m_action->GetLabel();
}
