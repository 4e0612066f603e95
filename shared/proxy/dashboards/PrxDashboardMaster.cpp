/*
 * Mirrors the level, the blackout state and the button's held flag of the grand master. OnMacro
 * answers a notification with requests and stores the values that come back, notifying observers
 * when they differ. Setters only send, so a fader drawn from this mirror moves when the engine
 * reports the new level.
 */
#include "proxy/dashboards/PrxDashboardMaster.h"

#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/dashboards/DashboardRequests.h"
#include "utils/argument/Argument.h"

#include <cmath>

namespace {

constexpr int32_t kType = EObjectType::DashboardMaster;
constexpr int32_t kCommandLit = 488;
constexpr int32_t kCommandPressed = 489;
constexpr int32_t kCommandPress = 490;

} // namespace

CPrxDashboardMaster::CPrxDashboardMaster(CProxy* hub)
    : m_hub(hub)
{
}

void CPrxDashboardMaster::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != kType)
        return;
    const int32_t entry = static_cast<int32_t>(macro.GetValue().GetUnsigned());
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        CMacroBatch requests;
        const uint32_t n = macro.GetValue().GetUnsigned();
        // Tested from the highest range down, because each test has only a lower bound. 900 asks
        // for the level of entry 0, and 700 for its held flag.
        if (n >= 900)
            dashboardrequests::Add(requests, kType, ECommand::GetLevel, static_cast<int32_t>(n - 900));
        else if (n >= 700)
            dashboardrequests::Add(requests, kType, kCommandPressed, static_cast<int32_t>(n - 700));
        else if (n >= 600)
            dashboardrequests::Add(requests, kType, kCommandLit, static_cast<int32_t>(n - 600));
        else if (n == 0) {
            dashboardrequests::Add(requests, kType, kCommandLit, 0);
            dashboardrequests::Add(requests, kType, kCommandPressed, 0);
        }
        dashboardrequests::Send(m_hub, requests);
        break;
    }
    case ECommand::GetLevel: {
        const float level = macro.GetValue2().GetFloat();
        // Only entry 0 is mirrored, so answers for others are dropped. A NaN never equals the
        // stored level and is therefore stored and announced each time.
        if (entry != 0 || (level == m_level && !std::isnan(level)))
            break;
        m_level = level;
        Notify(900);
        break;
    }
    case kCommandLit: {
        const bool on = macro.GetValue2().GetBool();
        if (entry != 0 || on == m_on)
            break;
        m_on = on;
        Notify(600);
        break;
    }
    case kCommandPressed: {
        const bool pressed = macro.GetValue2().GetBool();
        if (entry != 0 || pressed == m_pressed)
            break;
        m_pressed = pressed;
        Notify(700);
        break;
    }
    default:
        break;
    }
}

void CPrxDashboardMaster::SetPressed(int32_t entry, bool state)
{
    dashboardrequests::SendPair(m_hub, kType, kCommandPress, entry, CArgument::CArgumentOfBool(state));
}

// Leaves m_level as it is; the mirror changes when a GetLevel macro brings a different value.
void CPrxDashboardMaster::SetLevel(int32_t entry, float level)
{
    dashboardrequests::SendPair(m_hub, kType, ECommand::SetLevel, entry, CArgument::CArgumentOfFloat(level));
}
