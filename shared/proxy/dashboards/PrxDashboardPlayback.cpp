/*
 * Mirrors one playback of a bank: its label, play state, levels, button flags and cue information.
 * Macros reach it through the owning bank, which has already picked it by index 0, so OnMacro
 * checks neither object type nor index. Notifications become requests, and answers are stored and
 * announced when they differ. Outgoing commands carry the playback's position in the bank, looked
 * up at the time of sending.
 */
#include "proxy/dashboards/PrxDashboardPlayback.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/dashboards/DashboardRequests.h"
#include "proxy/dashboards/PrxDashboardBank.h"
#include "utils/argument/Argument.h"

namespace {

// The query numbers serve in both directions: 488 goes out as a request for a lamp and comes back
// as the answer with the lamp's state as second value.
constexpr int32_t kCommandGetLabel = 15;
constexpr int32_t kCommandGetState = 62;
constexpr int32_t kCommandGetLevel = 137;
constexpr int32_t kCommandSetLevel = 138;
constexpr int32_t kCommandGetIndex = 186;
constexpr int32_t kCommandCueNumber = 230;
constexpr int32_t kCommandLit = 488;
constexpr int32_t kCommandPressed = 489;
constexpr int32_t kCommandPress = 490;

} // namespace

// The bank pointer is not owned. The bank creates this object and destroys it with itself, so the
// pointer stays valid for the playback's lifetime.
CPrxDashboardPlayback::CPrxDashboardPlayback(CPrxDashboardBank* bank, CProxy* hub, int32_t kind)
    : CBaseDashboardPlayback(kind)
    , m_bank(bank)
    , m_hub(hub)
{
}

int32_t CPrxDashboardPlayback::ObjectType() const
{
    return GetKind() == 0 ? EObjectType::DashboardPlaybackFader : EObjectType::DashboardPlaybackButton;
}

// Asks the bank on each call instead of storing a number. The result is -1 without a bank.
int32_t CPrxDashboardPlayback::GetPosition() const
{
    return m_bank ? m_bank->IndexOf(this) : -1;
}

void CPrxDashboardPlayback::OnMacro(const CMacro& macro)
{
    const uint32_t first = macro.GetValue().GetUnsigned();
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        CMacroBatch requests;
        // The request is a copy of the notification, so index 0 still names this playback and the
        // engine's answer finds its way back through the bank. A macro built afresh would lose
        // that index.
        auto ask = [&](int32_t command, const CArgument* value) {
            CMacro request = macro;
            request.SetCommand(command);
            if (value)
                request.SetValue(*value);
            requests.Add(request);
        };
        auto askElement = [&](int32_t command, uint32_t element) {
            const CArgument value = CArgument::CArgumentOfUnsigned(element);
            ask(command, &value);
        };
        // Each range is closed at both ends, so other numbers leave the batch empty and nothing is
        // sent. For example, 902 asks for level 2.
        if (first >= 900 && first <= 903) {
            askElement(kCommandGetLevel, first - 900);
        } else if (first >= 700 && first <= 703) {
            askElement(kCommandPressed, first - 700);
        } else if (first >= 600 && first <= 603) {
            askElement(kCommandLit, first - 600);
        } else if (first == kNotifyLabel) {
            ask(kCommandGetLabel, nullptr);
        } else if (first == kNotifyState) {
            ask(kCommandGetState, nullptr);
        } else if (first == 0) {
            ask(kCommandGetLabel, nullptr);
            for (uint32_t button = 0; button < kButtonCount; ++button) {
                askElement(kCommandLit, button);
                askElement(kCommandPressed, button);
            }
            ask(kCommandGetState, nullptr);
        }
        dashboardrequests::Send(m_hub, requests);
        break;
    }
    // The cue count, the cue index and the cue number are taken as they arrive; no notification
    // handled above requests them.
    case ECommand::GetCount:
        if (static_cast<int32_t>(first) != m_cueCount) {
            m_cueCount = static_cast<int32_t>(first);
            Notify(kNotifyList);
        }
        break;
    case kCommandGetLabel:
        if (macro.GetValue().GetString() != m_label) {
            m_label = macro.GetValue().GetString();
            Notify(kNotifyLabel);
        }
        break;
    case kCommandGetState:
        // The play state is held as a plain integer, so the typed value is cast before both the
        // comparison and the store.
        if (static_cast<int32_t>(macro.GetValue().GetPlayState()) != m_state) {
            m_state = static_cast<int32_t>(macro.GetValue().GetPlayState());
            Notify(kNotifyState);
        }
        break;
    case kCommandGetLevel:
        // IsLevel has to come first, as it guards the array access in the second half of the
        // condition. The level number is the first value and the level itself the second.
        if (IsLevel(static_cast<int32_t>(first)) && m_levels[first] != macro.GetValue2().GetFloat()) {
            m_levels[first] = macro.GetValue2().GetFloat();
            Notify(900 + first);
        }
        break;
    case kCommandGetIndex:
        if (static_cast<int32_t>(first) != m_cueIndex) {
            m_cueIndex = static_cast<int32_t>(first);
            Notify(kNotifyIndex);
        }
        break;
    case kCommandCueNumber: {
        const CCueNumber number = macro.GetValue().GetCueNumber();
        // Major and minor are compared separately, so a step from 1.1 to 1.2 counts as a change.
        if (number.GetMajor() != m_cueNumber.GetMajor() || number.GetMinor() != m_cueNumber.GetMinor()) {
            m_cueNumber = number;
            Notify(kNotifyCueNumber);
        }
        break;
    }
    case kCommandLit:
    case kCommandPressed: {
        if (!IsButton(static_cast<int32_t>(first)))
            break;
        const bool lit = macro.GetCommand() == kCommandLit;
        // One branch serves both flags by binding to the element of the matching array. A 489 for
        // button 3 updates m_pressed[3] and notifies 703.
        bool& stored = (lit ? m_lit : m_pressed)[first];
        if (stored == macro.GetValue2().GetBool())
            break;
        stored = macro.GetValue2().GetBool();
        Notify((lit ? 600 : 700) + first);
        break;
    }
    default:
        break;
    }
}

// Built by hand instead of with SendPair, which sets no index. Pressing button 1 on the bank's
// third playback sends index 0 as 2, then the values 1 and true.
void CPrxDashboardPlayback::SetPressed(int32_t button, bool state)
{
    CMacro macro(ObjectType(), kCommandPress);
    macro.SetIndex0(GetPosition());
    macro.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(button)));
    macro.SetValue2(CArgument::CArgumentOfBool(state));
    CMacroBatch batch;
    batch.Add(macro);
    dashboardrequests::Send(m_hub, batch);
}

// The stored level is left alone until the engine reports it with 137, so observers hear about the
// move from that answer and not from this call.
void CPrxDashboardPlayback::SetLevel(int32_t level, float value)
{
    CMacro macro(ObjectType(), kCommandSetLevel);
    macro.SetIndex0(GetPosition());
    macro.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(level)));
    macro.SetValue2(CArgument::CArgumentOfFloat(value));
    CMacroBatch batch;
    batch.Add(macro);
    dashboardrequests::Send(m_hub, batch);
}
