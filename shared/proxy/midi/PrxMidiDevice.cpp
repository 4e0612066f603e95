/*
 * Carries a MIDI device's three names between the user interface and the engine. The setters go
 * through Change, which sends a request and its undo through the manager and stores nothing.
 * OnMacro handles the way back: a notification leads to get requests, and an answer with a
 * different name is stored and passed on to observers.
 */
#include "proxy/midi/PrxMidiDevice.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/midi/PrxMidiManager.h"
#include "utils/argument/Argument.h"

namespace {
constexpr int32_t kGetInput = 534;
constexpr int32_t kSetInput = 535;
constexpr int32_t kGetOutput = 536;
constexpr int32_t kSetOutput = 537;
constexpr int32_t kGetMap = 538;
constexpr int32_t kSetMap = 539;
constexpr uint32_t kNotifyItem = 4;
constexpr uint32_t kNotifyRelease = 6;
} // namespace

CPrxMidiDevice::CPrxMidiDevice(CPrxMidiManager* manager)
    : m_manager(manager)
{
}

// Choosing the current name again sends nothing, so no empty undo step arises. The undo is a copy
// of the request with the old name as its value.
void CPrxMidiDevice::Change(int32_t command, const std::string& from, const std::string& to)
{
    if (from == to || !m_manager)
        return;
    CMacro forward(EObjectType::MidiDevice, command);
    forward.SetIndex0(m_manager->GetDeviceIndex(this));
    forward.SetValue(CArgument::CArgumentOfString(to));
    CMacro back = forward;
    back.SetValue(CArgument::CArgumentOfString(from));
    CMacroBatch batch;
    batch.Add(forward);
    batch.AddUndo(back);
    m_manager->Send(batch);
}

void CPrxMidiDevice::SetInput(const std::string& name)
{
    Change(kSetInput, GetInput(), name);
}

void CPrxMidiDevice::SetOutput(const std::string& name)
{
    Change(kSetOutput, GetOutput(), name);
}

void CPrxMidiDevice::SetMap(const std::string& name)
{
    Change(kSetMap, GetMap(), name);
}

void CPrxMidiDevice::OnMacro(const CMacro& macro)
{
    const std::string text = macro.GetValue().GetString();
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        const uint32_t id = macro.GetValue().GetUnsigned();
        if (id == kNotifyItem || id == kNotifyRelease || !m_manager)
            return;
        CMacroBatch batch;
        // Copying the notification keeps its address. The empty argument replaces the notification
        // id, which would otherwise travel along as the request's value.
        auto ask = [&](int32_t command) {
            CMacro request = macro;
            request.SetCommand(command);
            request.SetValue(CArgument());
            batch.Add(request);
        };
        if (id == kNotifyInput) {
            ask(kGetInput);
        } else if (id == kNotifyOutput) {
            ask(kGetOutput);
        } else if (id == kNotifyMap) {
            ask(kGetMap);
        } else {
            // A notification that names none of the three fields may concern each of them, so all
            // are fetched.
            ask(kGetInput);
            ask(kGetOutput);
            ask(kGetMap);
        }
        m_manager->Send(batch);
        break;
    }
    case kGetInput:
        if (text != GetInput()) {
            // The qualified call stores the name in the base. This class's own SetInput would send
            // the engine's answer back to it as a new change.
            CBaseMidiDevice::SetInput(text);
            Notify(kNotifyInput);
        }
        break;
    case kGetOutput:
        if (text != GetOutput()) {
            CBaseMidiDevice::SetOutput(text);
            Notify(kNotifyOutput);
        }
        break;
    case kGetMap:
        if (text != GetMap()) {
            CBaseMidiDevice::SetMap(text);
            Notify(kNotifyMap);
        }
        break;
    default:
        break;
    }
}
