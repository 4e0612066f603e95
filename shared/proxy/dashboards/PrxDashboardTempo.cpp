/*
 * Mirrors tempo, MIDI follow, beat, level and the element flags of the tempo section. A notice
 * reaches OnMacro, Requests turns its number into questions, and the answers return through
 * OnMacro, which stores a changed value and then notifies. SetPressed and SetBpm only send; the
 * stored state waits for the engine's answer.
 */
#include "proxy/dashboards/PrxDashboardTempo.h"

#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/dashboards/DashboardRequests.h"
#include "utils/argument/Argument.h"

#include <cmath>

namespace {

constexpr int32_t kType = EObjectType::DashboardTempo;
constexpr int32_t kCommandFollow = 119;
constexpr int32_t kCommandLit = 488;
constexpr int32_t kCommandPressed = 489;
constexpr int32_t kCommandPress = 490;

} // namespace

CPrxDashboardTempo::CPrxDashboardTempo(CProxy* hub)
    : m_hub(hub)
{
}

// Maps a notification number to the requests for what it announces: 128 asks for the tempo, 45 for
// the follow flag, 900 for level 0. Numbers that match no branch add nothing.
void CPrxDashboardTempo::Requests(uint32_t n)
{
    CMacroBatch requests;
    // Tested before 600, because level numbers would pass that test too and be taken for flags.
    if (n >= 900) {
        dashboardrequests::Add(requests, kType, ECommand::GetLevel, static_cast<int32_t>(n - 900));
    } else if (n >= 600) {
        dashboardrequests::AddFlagRequests(requests, kType, n, kElementCount);
    } else if (n == 0) {
        dashboardrequests::AddPlain(requests, kType, ECommand::GetBpm);
        dashboardrequests::AddPlain(requests, kType, kCommandFollow);
        dashboardrequests::AddPlain(requests, kType, ECommand::ccGetIndex);
        dashboardrequests::AddFlagRequests(requests, kType, 0, kElementCount);
    } else if (n == kNotifyFollow) {
        dashboardrequests::AddPlain(requests, kType, kCommandFollow);
    } else if (n == kNotifyBeat) {
        // The engine is asked for its step; OnMacro works out the beat from the answer.
        dashboardrequests::AddPlain(requests, kType, ECommand::ccGetIndex);
    } else if (n == kNotifyBpm) {
        dashboardrequests::AddPlain(requests, kType, ECommand::GetBpm);
    }
    dashboardrequests::Send(m_hub, requests);
}

void CPrxDashboardTempo::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != kType)
        return;
    const CArgument first = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        Requests(first.GetUnsigned());
        break;
    case ECommand::GetBpm: {
        const auto bpm = static_cast<int32_t>(first.GetUnsigned());
        if (bpm != m_bpm) {
            m_bpm = bpm;
            Notify(kNotifyBpm);
        }
        break;
    }
    case kCommandFollow:
        if (first.GetBool() != m_followMidi) {
            m_followMidi = first.GetBool();
            Notify(kNotifyFollow);
        }
        break;
    case ECommand::ccGetIndex: {
        // The engine tells the step; the mirror keeps the beat it falls on.
        const int32_t beat = BeatOfStep(first.GetUnsigned());
        // Steps that fall on the beat already stored are silent, so observers hear a change of
        // beat and not each step.
        if (beat != m_beat) {
            m_beat = beat;
            Notify(kNotifyBeat);
        }
        break;
    }
    case ECommand::GetLevel: {
        const float level = macro.GetValue2().GetFloat();
        // Only level 0 is kept here. A NaN is dropped because it equals nothing, itself included,
        // and would otherwise be stored and notified each time it arrives.
        if (first.GetUnsigned() != 0 || std::isnan(level) || level == m_level)
            break;
        m_level = level;
        Notify(kNotifyLevel);
        break;
    }
    case kCommandLit:
    case kCommandPressed: {
        const auto element = static_cast<int32_t>(first.GetUnsigned());
        if (!IsElement(element))
            break;
        const bool lit = macro.GetCommand() == kCommandLit;
        // Lamp and held flag differ only in array and base: a lit macro for element 1 writes
        // m_lit[1] and notifies 601, a pressed one m_pressed[1] and 701.
        bool& stored = (lit ? m_lit : m_pressed)[static_cast<size_t>(element)];
        const bool flag = macro.GetValue2().GetBool();
        if (stored == flag)
            break;
        stored = flag;
        Notify(static_cast<uint32_t>((lit ? 600 : 700) + element));
        break;
    }
    default:
        break;
    }
}

void CPrxDashboardTempo::SetPressed(int32_t element, bool state)
{
    dashboardrequests::SendPair(m_hub, kType, kCommandPress, element, CArgument::CArgumentOfBool(state));
}

// The tempo travels in the argument that carries an element number in other requests. m_bpm is
// left as it is until a GetBpm macro brings the new tempo.
void CPrxDashboardTempo::SetBpm(uint32_t bpm)
{
    CMacroBatch batch;
    dashboardrequests::Add(batch, kType, ECommand::ccSetBpm, static_cast<int32_t>(bpm));
    dashboardrequests::Send(m_hub, batch);
}
