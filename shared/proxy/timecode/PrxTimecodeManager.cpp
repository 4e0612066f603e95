/*
 * Mirrors the engine's timecode state for the user interface and sends the user's timecode
 * commands. OnMacro takes the engine's reports, stores a value that differs and then tells the
 * observers. The commands change no mirrored field: they go to the hub as a batch, and the result
 * shows only once the engine reports it. Without a hub they do nothing.
 */
#include "proxy/timecode/PrxTimecodeManager.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Proxy.h"
#include "utils/argument/Argument.h"

namespace {

constexpr int32_t kType = EObjectType::TimecodeManager;
constexpr int32_t kStartPause = 493;
constexpr int32_t kSetSource = 506;

// Commands that need no value, such as start and stop, go out with the default empty argument.
CMacro Request(int32_t command, const CArgument& value = CArgument())
{
    CMacro macro(kType, command);
    macro.SetValue(value);
    return macro;
}

} // namespace

CPrxTimecodeManager::CPrxTimecodeManager(CProxy* hub)
    : m_hub(hub)
{
}

void CPrxTimecodeManager::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != kType)
        return;
    const CArgument& value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::ccGetType: {
        const auto rate = static_cast<int32_t>(value.GetUnsigned());
        if (rate != m_rateType) {
            m_rateType = rate;
            Notify(kNotifyType);
        }
        break;
    }
    case ECommand::ccGetTime:
        if (value.GetTimecode().Differs(m_timecode)) {
            // Stored before the notification, so that an observer reading the time when it hears
            // the change finds the new one.
            m_timecode = value.GetTimecode();
            Notify(kNotifyTime);
        }
        break;
    case ECommand::ccGetEnabled:
        if (value.GetBool() != m_running) {
            m_running = value.GetBool();
            Notify(kNotifyEnabled);
        }
        break;
    case ECommand::ccGetSource: {
        const auto source = static_cast<int32_t>(value.GetUnsigned());
        if (source != m_source) {
            m_source = source;
            Notify(kNotifySource);
        }
        break;
    }
    default:
        break;
    }
}

void CPrxTimecodeManager::SetTime(const CTimecode& timecode)
{
    if (!m_hub || timecode.Equals(m_timecode))
        return;
    CMacroBatch batch;
    batch.Add(Request(ECommand::ccSetTime, CArgument::CArgumentOfTimecode(timecode)));
    m_hub->Send(batch);
}

void CPrxTimecodeManager::SetSource(int32_t source)
{
    if (!m_hub || source == m_source)
        return;
    CMacroBatch batch;
    batch.Add(Request(kSetSource, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(source))));
    // m_source still holds the old source here, because only a report in OnMacro changes it.
    batch.AddUndo(Request(kSetSource, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_source))));
    m_hub->Send(batch);
}

// One command serves both directions. The mirrored running state is not consulted, so a mirror
// that lags behind the engine cannot pick the wrong one.
void CPrxTimecodeManager::StartPause()
{
    if (!m_hub)
        return;
    CMacroBatch batch;
    batch.Add(Request(kStartPause));
    m_hub->Send(batch);
}

void CPrxTimecodeManager::Stop()
{
    if (!m_hub)
        return;
    CMacroBatch batch;
    batch.Add(Request(ECommand::ccStop));
    m_hub->Send(batch);
}
