/*
 * Mirrors the lamp and held flags of the selection buttons. A notice is answered with requests for
 * the flags it concerns, and the answers come back through OnMacro, which stores and notifies only
 * real changes. SetPressed merely sends, so a press shows once the engine reports it.
 */
#include "proxy/dashboards/PrxDashboardSelection.h"

#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/dashboards/DashboardRequests.h"
#include "utils/argument/Argument.h"

namespace {

constexpr int32_t kType = EObjectType::DashboardSelection;
constexpr int32_t kCommandLit = 488;
constexpr int32_t kCommandPressed = 489;
constexpr int32_t kCommandPress = 490;

} // namespace

CPrxDashboardSelection::CPrxDashboardSelection(CProxy* hub)
    : m_hub(hub)
{
}

void CPrxDashboardSelection::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != kType)
        return;
    // Meaningful only for the two flag commands; in a notice the same value is a notification
    // number, so the range check waits for their branch.
    const int32_t button = static_cast<int32_t>(macro.GetValue().GetUnsigned());
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        CMacroBatch requests;
        dashboardrequests::AddFlagRequests(requests, kType, macro.GetValue().GetUnsigned(), kButtonCount);
        dashboardrequests::Send(m_hub, requests);
        break;
    }
    case kCommandLit:
    case kCommandPressed: {
        if (!IsButton(button))
            break;
        const bool lit = macro.GetCommand() == kCommandLit;
        // A held flag for button 2 goes to m_pressed[2] and notifies 702; a lamp goes to m_lit[2]
        // and notifies 602.
        bool& stored = (lit ? m_lit : m_pressed)[static_cast<size_t>(button)];
        const bool flag = macro.GetValue2().GetBool();
        if (stored == flag)
            break;
        stored = flag;
        Notify(static_cast<uint32_t>((lit ? 600 : 700) + button));
        break;
    }
    default:
        break;
    }
}

void CPrxDashboardSelection::SetPressed(int32_t button, bool state)
{
    dashboardrequests::SendPair(m_hub, kType, kCommandPress, button, CArgument::CArgumentOfBool(state));
}
