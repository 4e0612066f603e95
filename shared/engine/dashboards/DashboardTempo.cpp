/*
 * Answers tempo macros and keeps a copy of the beat clock's state, emitting differences to the
 * panels and raising triggers for show control. Control runs both ways: macros and presses drive
 * the clock found in Connect, and the clock calls Refresh, which copies its state back through the
 * setters here. Their comparison with the stored value is what ends that round trip. Without a
 * clock, queries are still answered from the stored copy.
 */
#include "engine/dashboards/DashboardTempo.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/dashboards/DashboardTrigger.h"
#include "engine/dashboards/TempoClock.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"

#include <cmath>

namespace {

constexpr int32_t kTap = 0;
constexpr int32_t kBreak = 1;
// A Notify value is one of these bases plus the element number: 601 says that the lit state of
// Break changed, 700 that Tap was pressed or released.
constexpr uint32_t kNotifyLit = 600;
constexpr uint32_t kNotifyPressed = 700;
constexpr uint32_t kNotifyLevel = 900;
constexpr int32_t kLevelPrimair = 27;
constexpr int32_t kBpmTrigger = 36;
constexpr int32_t kTapTrigger = 77;
// Break raises two kinds of trigger: this one when the button goes down or up, the next when its
// lit state changes.
constexpr int32_t kBreakTrigger = 78;
constexpr int32_t kBreakOnTrigger = 79;

} // namespace

CDashboardTempo::CDashboardTempo(CEngine* engine)
    : CEnginePart(engine, EObjectType::DashboardTempo)
    , m_engine(engine)
{
}

void CDashboardTempo::Connect()
{
    m_clock = m_engine ? TempoClockOf(*m_engine) : nullptr;
}

void CDashboardTempo::Disconnect()
{
    // From here on Refresh does nothing, and a press is still stored and reported but drives no
    // clock.
    m_clock = nullptr;
}

void CDashboardTempo::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != EObjectType::DashboardTempo)
        return;
    const int32_t first = static_cast<int32_t>(macro.GetValue().GetUnsigned());
    CMacroBatch replies;
    // For values of the whole section: the answer carries the value alone.
    auto replyFirst = [&](const CArgument& value) {
        CMacro answer = macro;
        answer.ClearValues();
        answer.SetValue(value);
        replies.Add(answer);
    };
    // For values of one element: the first value, the element number, stays in the answer so that
    // the asker can tell which element is meant.
    auto replySecond = [&](const CArgument& value) {
        CMacro answer = macro;
        answer.SetValue2(value);
        replies.Add(answer);
    };
    switch (macro.GetCommand()) {
    case ECommand::GetBpm:
        replyFirst(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_bpm)));
        break;
    case ECommand::ccSetBpm:
        // The stored tempo is left alone here; it changes when the clock reports its new tempo
        // through Refresh.
        if (m_clock)
            m_clock->SetBpm(macro.GetValue().GetUnsigned());
        break;
    case kCommandFollow:
        replyFirst(CArgument::CArgumentOfBool(m_followMidi));
        break;
    case ECommand::GetLevel:
        replySecond(CArgument::CArgumentOfFloat(GetLevel(first)));
        break;
    case ECommand::SetLevel:
        SetLevel(first, macro.GetValue2().GetFloat());
        break;
    case ECommand::ccGetIndex:
        replyFirst(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_step)));
        break;
    case kCommandLit:
        replySecond(CArgument::CArgumentOfBool(IsLit(first)));
        break;
    case kCommandPressed:
        replySecond(CArgument::CArgumentOfBool(IsPressed(first)));
        break;
    case kCommandPress:
        SetPressed(first, macro.GetValue2().GetBool());
        break;
    default:
        break;
    }
    if (replies.GetCount() > 0)
        SendBatch(replies);
}

void CDashboardTempo::SetPressed(int32_t element, bool state)
{
    // A repeated report of the same state ends here, so it neither taps twice nor restarts the
    // timer.
    if (!IsElement(element) || IsPressed(element) == state)
        return;
    CBaseDashboardTempo::SetPressed(element, state);
    // Also started on release, but Tick counts it only while Tap is held, and the next press sets
    // it to the full second again.
    m_timers[static_cast<size_t>(element)].Start();
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(kNotifyPressed + static_cast<uint32_t>(element)));
    if (state && m_clock) {
        if (element == kBreak) {
            m_clock->SetBreak(!m_clock->GetBreak());
        } else {
            SetFollowMidi(false);
            m_clock->Tap();
        }
    }
    RaiseDashboardTrigger(m_engine, DashboardSource::kTempo, element == kTap ? kTapTrigger : kBreakTrigger,
                          CArgument::CArgumentOfBool(state));
}

void CDashboardTempo::Tick(double seconds)
{
    // Break has no long press.
    if (IsPressed(kTap) && m_timers[kTap].CountDown(seconds))
        SetFollowMidi(!m_followMidi);
}

void CDashboardTempo::Refresh()
{
    if (!m_clock)
        return;
    SetLit(0, m_clock->IsFlashing());
    SetLit(1, m_clock->GetBreak());
    SetBpm(m_clock->GetBpm());
    SetFollowMidi(m_clock->GetMidiFollow());
    SetStep(m_clock->GetStep());
}

void CDashboardTempo::SetLit(int32_t element, bool lit)
{
    if (!IsElement(element) || IsLit(element) == lit)
        return;
    m_lit[static_cast<size_t>(element)] = lit;
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(kNotifyLit + static_cast<uint32_t>(element)));
    // The flashing of Tap is told to the panels only and raises no trigger.
    if (element == kBreak)
        RaiseDashboardTrigger(m_engine, DashboardSource::kTempo, kBreakOnTrigger, CArgument::CArgumentOfBool(lit));
}

void CDashboardTempo::SetBpm(int32_t bpm)
{
    if (m_bpm == bpm)
        return;
    m_bpm = bpm;
    Emit(ECommand::GetBpm, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(bpm)));
    RaiseDashboardTrigger(m_engine, DashboardSource::kTempo, kBpmTrigger,
                          CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(bpm)));
}

void CDashboardTempo::SetStep(int32_t step)
{
    // Stored before the beat is compared, so GetStep and the index query are up to date between
    // beats too.
    m_step = step;
    const int32_t beat = BeatOfStep(static_cast<uint32_t>(step));
    if (beat == m_beat)
        return;
    m_beat = beat;
    Emit(ECommand::ccGetIndex, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(step)));
}

void CDashboardTempo::SetFollowMidi(bool follow)
{
    if (m_followMidi == follow)
        return;
    m_followMidi = follow;
    // When the change came from Refresh, this hands the clock the value it already has.
    if (m_clock)
        m_clock->SetMidiFollow(follow);
    Emit(kCommandFollow, CArgument::CArgumentOfBool(follow));
}

void CDashboardTempo::SetLevel(int32_t element, float level)
{
    // NaN equals nothing, not even itself, so without its own test it would pass the comparison
    // and be reported again on each call.
    if (element != 0 || std::isnan(level) || level == m_level)
        return;
    m_level = level;
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(kNotifyLevel));
    RaiseDashboardTrigger(m_engine, DashboardSource::kTempo, kLevelPrimair, CArgument::CArgumentOfFloat(level));
}
