/*
 * Mirrors the state, progress and settings of the engine's dumper. Answers pass from OnMacro
 * through Take, which stores and notifies a change, while a NOTIFY_UNKNOWN notice makes AskAll
 * request values again. The public setters and commands all go through SendCommand and leave the
 * mirrored fields alone until the engine reports back.
 */
#include "proxy/dumper/PrxDumper.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/dumper/Dumper.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Proxy.h"
#include "utils/argument/Argument.h"

CPrxDumper::CPrxDumper(CProxy* hub)
    : m_hub(hub)
{
}

// Field and value share one type T, so callers must cast the value to the field's exact type. The
// field is written before the notification, so an observer that reads it when told finds the new
// value.
template <typename T>
void CPrxDumper::Take(T& field, T value, uint32_t notification)
{
    // Floats that are no number never compare equal: stored and told.
    if (field == value)
        return;
    field = value;
    Notify(notification);
}

void CPrxDumper::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != EObjectType::Dumper)
        return;
    const CArgument& value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        if (value.GetUnsigned() == NOTIFY_UNKNOWN)
            AskAll();
        break;
    case ECommand::GetState:
        Take(m_state, static_cast<int32_t>(value.GetUnsigned()), NOTIFY_STATE);
        break;
    case ECommand::ccGetIndex:
        Take(m_playback, static_cast<int32_t>(value.GetUnsigned()), NOTIFY_INDEX);
        break;
    case ECommand::ccGetType:
        Take(m_bankKind, static_cast<int32_t>(value.GetUnsigned()), kNotifyBankKind);
        break;
    // Capture and upload progress share one notification, so an observer has to read both to see
    // which moved. The playback index and the recording share NOTIFY_INDEX in the same way.
    case CDumper::kGetCaptureProgress:
        Take(m_captureProgress, value.GetFloat(), NOTIFY_PROGRESS);
        break;
    case CDumper::kGetUploadProgress:
        Take(m_uploadProgress, value.GetFloat(), NOTIFY_PROGRESS);
        break;
    case CDumper::kGetFrameRate:
        Take(m_frameRate, value.GetUnsigned(), kNotifyFrameRate);
        break;
    case CDumper::kGetIsolate:
        Take(m_isolate, value.GetBool(), kNotifyIsolate);
        break;
    case CDumper::kGetRecording:
        Take(m_recording, static_cast<int32_t>(value.GetUnsigned()), NOTIFY_INDEX);
        break;
    default:
        break;
    }
}

// Sends all questions in one batch; without a hub there is nobody to ask and the fields stay as
// they are.
void CPrxDumper::AskAll()
{
    if (!m_hub)
        return;
    CMacroBatch batch;
    for (int32_t command : {CDumper::kGetCaptureProgress, CDumper::kGetUploadProgress,
                            static_cast<int32_t>(ECommand::ccGetIndex), CDumper::kGetRecording,
                            CDumper::kGetFrameRate, CDumper::kGetIsolate})
        batch.Add(CMacro(EObjectType::Dumper, command));
    m_hub->Send(batch);
}

// A null value sends the bare command. That differs from a value of 0 or false: SetIsolate(false)
// sends an explicit false.
void CPrxDumper::SendCommand(int32_t command, const CArgument* value)
{
    if (!m_hub)
        return;
    CMacro macro(EObjectType::Dumper, command);
    if (value)
        macro.SetValue(*value);
    CMacroBatch batch;
    batch.Add(macro);
    m_hub->Send(batch);
}

void CPrxDumper::Cancel()
{
    SendCommand(CDumper::kCancel, nullptr);
}

void CPrxDumper::StartCapture()
{
    SendCommand(CDumper::kStartCapture, nullptr);
}

void CPrxDumper::SetFrameRate(uint32_t rate)
{
    const CArgument value = CArgument::CArgumentOfUnsigned(rate);
    SendCommand(CDumper::kSetFrameRate, &value);
}

void CPrxDumper::SetIsolate(bool isolate)
{
    const CArgument value = CArgument::CArgumentOfBool(isolate);
    SendCommand(CDumper::kSetIsolate, &value);
}
