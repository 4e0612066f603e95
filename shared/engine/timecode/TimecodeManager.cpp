/*
 * Moves time codes from a source to the engine's triggers and to a report batch. Input and
 * SetRateTypeFromSource leave their values in pending fields under m_mutex; Tick takes them, or
 * advances m_clockMicros when the internal source is selected, and passes the resulting code to
 * Fire. Fire drops a code equal to the last one, otherwise stores it, raises the trigger and calls
 * Report. OnMacro turns incoming commands into calls of the same methods, so a command and a
 * direct call meet the same guards.
 */
#include "engine/timecode/TimecodeManager.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/options/Options.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/argument/Argument.h"
#include "utils/time/TimecodeFrames.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kRestart = 152;
constexpr int32_t kPause = 153;
constexpr int32_t kStart = 492;
constexpr int32_t kStartPause = 493;
constexpr int32_t kSetSource = 506;

// The options' numbers: 0 Internal, 1 SMPTE, 2 MTC, 3 OSC, 4 Art-Net.
constexpr uint32_t kOptionOsc = 3;
constexpr uint32_t kOptionArtNet = 4;

} // namespace

CTimecodeManager::CTimecodeManager(CEngine* engine)
    : CEnginePart(engine, EObjectType::TimecodeManager)
    , m_engine(engine)
{
    m_rateType = kDefaultInternalRate;
}

uint32_t CTimecodeManager::ToOptionSource(int32_t source)
{
    return source == kArtNet ? kOptionArtNet : static_cast<uint32_t>(source);
}

// Options 3 and 4 both become kArtNet, whose own number is 3; 0 to 2 carry over unchanged, and 5
// or more falls back to kInternal.
int32_t CTimecodeManager::FromOptionSource(uint32_t option)
{
    if (option == kOptionOsc || option == kOptionArtNet)
        return kArtNet;
    return option < static_cast<uint32_t>(kArtNet) ? static_cast<int32_t>(option) : kInternal;
}

void CTimecodeManager::Init(COptions* options)
{
    m_options = options;
    if (m_options)
        SetSource(FromOptionSource(m_options->GetTimecodeSource()));
}

void CTimecodeManager::ReleaseOptions()
{
    m_options = nullptr;
}

void CTimecodeManager::Input(int32_t source, const CTimecode& timecode)
{
    // The test and the store share one lock with the switch in SetSource, so a code from the
    // former source can't slip in after the pending flags are cleared.
    std::lock_guard lock(m_mutex);
    if (source != m_selected.load())
        return;
    m_pending = timecode;
    m_hasPending = true;
}

void CTimecodeManager::InputFromController(const void*, int32_t source, const CTimecode& timecode)
{
    Input(source, timecode);
}

void CTimecodeManager::SetRateTypeFromSource(int32_t source, int32_t rateType)
{
    if (rateType < 0 || rateType >= kRateTypeCount)
        return;
    std::lock_guard lock(m_mutex);
    if (source != m_selected.load())
        return;
    m_pendingRate = rateType;
    m_hasPendingRate = true;
}

void CTimecodeManager::SetSource(int32_t source)
{
    if (source < 0 || source >= kSourceCount || source == m_source)
        return;
    {
        // m_source is read without the lock by the engine thread, while m_selected is the copy
        // that input threads compare with. Dropping both pending flags here keeps a code or rate
        // of the old source from playing under the new one.
        std::lock_guard lock(m_mutex);
        m_source = source;
        m_selected.store(source);
        m_hasPending = false;
        m_hasPendingRate = false;
    }
    if (m_options)
        m_options->SetTimecodeSource(ToOptionSource(source));
    Report(kNotifySource);
}

CTimecode CTimecodeManager::GetInternalTimecode() const
{
    // The label is computed from the whole elapsed time on each call, so a changed rate type
    // relabels the same moment instead of resetting the clock.
    return TimecodeFromFrameCount(FramesInMicroseconds(m_clockMicros, m_rateType), m_rateType);
}

void CTimecodeManager::Tick(double period)
{
    if (m_source == kInternal) {
        // Only a running clock counts, and a period that is zero, negative or not finite adds
        // nothing; 0.04 seconds adds 40000 microseconds.
        if (m_running && std::isfinite(period) && period > 0.0)
            m_clockMicros += std::llround(period * 1e6);
        // This runs while the clock stands still too, which is how a Stop, Restart or new rate
        // type reaches the output; Fire drops repeats.
        Fire(GetInternalTimecode());
        return;
    }
    CTimecode code;
    bool hasCode = false;
    int32_t rate = 0;
    bool hasRate = false;
    {
        // Copying and clearing in one locked step leaves a code that arrives afterwards for the
        // next tick.
        std::lock_guard lock(m_mutex);
        hasCode = m_hasPending;
        code = m_pending;
        m_hasPending = false;
        hasRate = m_hasPendingRate;
        rate = m_pendingRate;
        m_hasPendingRate = false;
    }
    if (hasRate && rate != m_rateType) {
        m_rateType = rate;
        Report(kNotifyType);
    }
    if (hasCode)
        Fire(code);
}

void CTimecodeManager::Start()
{
    if (m_source != kInternal)
        return;
    m_running = true;
    Report(kNotifyEnabled);
}

void CTimecodeManager::StartPause()
{
    if (m_source != kInternal)
        return;
    m_running = !m_running;
    Report(kNotifyEnabled);
}

// There is no source test here: switching the source leaves m_running as it is, so a clock left
// running can still be paused under an external source.
void CTimecodeManager::Pause()
{
    if (!m_running)
        return;
    m_running = false;
    Report(kNotifyEnabled);
}

void CTimecodeManager::Stop()
{
    if (m_source != kInternal)
        return;
    Pause();
    m_clockMicros = 0;
}

void CTimecodeManager::Restart()
{
    if (m_source != kInternal)
        return;
    m_clockMicros = 0;
    if (!m_running) {
        m_running = true;
        Report(kNotifyEnabled);
    }
}

void CTimecodeManager::SetInternalRateType(int32_t rateType)
{
    if (m_source != kInternal || rateType < 0 || rateType >= kRateTypeCount || rateType == m_rateType)
        return;
    m_rateType = rateType;
    Report(kNotifyType);
}

void CTimecodeManager::Fire(const CTimecode& timecode)
{
    if (timecode.Equals(m_timecode))
        return;
    // Stored before the trigger is raised, so actions that ask GetTimecode during it see the new
    // code.
    m_timecode = timecode;
    if (m_engine) {
        CActionTrigger trigger(kTimecodeTrigger, 0);
        trigger.SetValue(CArgument::CArgumentOfTimecode(timecode));
        m_engine->RaiseTrigger(kTimecodeSourceKind, trigger, CArgument::CArgumentOfTimecode(timecode), 0);
    }
    Report(kNotifyTime);
}

void CTimecodeManager::Report(uint32_t kind)
{
    CMacro macro(EObjectType::TimecodeManager, ECommand::Notify);
    switch (kind) {
    case kNotifyTime:
        macro = CMacro(EObjectType::TimecodeManager, ECommand::ccGetTime);
        macro.SetValue(CArgument::CArgumentOfTimecode(m_timecode));
        break;
    case kNotifySource:
        macro = CMacro(EObjectType::TimecodeManager, ECommand::ccGetSource);
        macro.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_source)));
        break;
    case kNotifyEnabled:
        macro = CMacro(EObjectType::TimecodeManager, ECommand::ccGetEnabled);
        macro.SetValue(CArgument::CArgumentOfBool(m_running));
        break;
    case kNotifyType:
        macro = CMacro(EObjectType::TimecodeManager, ECommand::ccGetType);
        macro.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_rateType)));
        break;
    default:
        macro.SetValue(CArgument::CArgumentOfUnsigned(kind));
        break;
    }
    CMacroBatch batch;
    batch.Add(macro);
    SendBatch(batch);
}

void CTimecodeManager::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != EObjectType::TimecodeManager)
        return;
    switch (macro.GetCommand()) {
    case ECommand::ccSetMode:
        // The cap comes before the cast so that a huge number can't turn negative: 4294967295
        // becomes 1000, which the range check then rejects.
        SetInternalRateType(static_cast<int32_t>(std::min<uint32_t>(macro.GetValue().GetUnsigned(), 1000u)));
        break;
    case kRestart:
        Restart();
        break;
    case kPause:
        Pause();
        break;
    case ECommand::ccStop:
        Stop();
        break;
    case ECommand::ccGetType:
        Report(kNotifyType);
        break;
    case ECommand::ccGetTime:
        Report(kNotifyTime);
        break;
    case ECommand::ccSetTime: {
        // The code fires whichever source is selected, and the internal clock keeps its count.
        CTimecode code(macro.GetValue().GetTime());
        code.SetRateType(3);
        Fire(code);
        break;
    }
    case kStart:
        Start();
        break;
    case kStartPause:
        StartPause();
        break;
    case ECommand::ccGetEnabled:
        Report(kNotifyEnabled);
        break;
    case ECommand::ccGetSource:
        Report(kNotifySource);
        break;
    case kSetSource:
        SetSource(static_cast<int32_t>(std::min<uint32_t>(macro.GetValue().GetUnsigned(), 1000u)));
        break;
    default:
        break;
    }
}
