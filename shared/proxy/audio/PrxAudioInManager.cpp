/*
 * Keeps the audio input mirror in step with the engine by question and reply. A notification leads
 * to requests, and the replies come back through OnMacro under the same command numbers, where a
 * differing value is stored before observers are told. The setters only send an undoable request
 * and leave the stored state alone, so it changes when a reply arrives.
 */
#include "proxy/audio/PrxAudioInManager.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Proxy.h"
#include "utils/argument/Argument.h"

#include <algorithm>

namespace {

constexpr std::int32_t kType = EObjectType::AudioInManager;
constexpr std::int32_t kDeviceCommand = 424;
constexpr std::int32_t kSetDevice = 504;
// A device list longer than this is not believed.
constexpr std::uint32_t kMaxDevices = 4096;

} // namespace

CPrxAudioInManager::CPrxAudioInManager(CProxy* hub)
    : m_hub(hub)
{
}

std::string CPrxAudioInManager::GetDeviceText(std::uint32_t index) const
{
    return index < m_devices.size() ? m_devices[index] : std::string();
}

// Each request is a copy of the notification with only its command replaced, so its type, indices
// and value travel along.
void CPrxAudioInManager::Ask(const CMacro& macro, const std::vector<std::int32_t>& commands)
{
    if (!m_hub || commands.empty())
        return;
    CMacroBatch batch;
    for (std::int32_t command : commands) {
        CMacro ask = macro;
        ask.SetCommand(command);
        batch.Add(ask);
    }
    m_hub->Send(batch);
}

void CPrxAudioInManager::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != kType)
        return;
    const CArgument& value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        switch (value.GetUnsigned()) {
        case kNotifyList:
            Ask(macro, {ECommand::GetCount});
            break;
        case kNotifyEnabled:
            Ask(macro, {ECommand::ccGetEnabled});
            break;
        case kNotifyDeviceChange:
        case kNotifyDevice:
            Ask(macro, {kDeviceCommand});
            break;
        default:
            Ask(macro, {ECommand::GetCount, ECommand::ccGetEnabled, kDeviceCommand});
            break;
        }
        break;
    case ECommand::GetCount: {
        // The cap bounds both the resize and the number of label requests: a reported 10000 is
        // treated as 4096.
        const std::uint32_t count = std::min(value.GetUnsigned(), kMaxDevices);
        const bool changed = count != m_devices.size();
        // Resizing keeps the texts already known. Going from 2 to 3 devices leaves texts 0 and 1
        // in place and adds an empty text 2 until its reply arrives.
        m_devices.resize(count);
        if (m_hub && count > 0) {
            CMacroBatch batch;
            for (std::uint32_t i = 0; i < count; ++i) {
                // Sent even when the count is unchanged, so a device renamed in a list of equal
                // length is still noticed.
                CMacro ask(kType, ECommand::GetLabel);
                ask.SetIndex0(static_cast<std::int32_t>(i));
                batch.Add(ask);
            }
            m_hub->Send(batch);
        }
        if (changed)
            Notify(kNotifyList);
        break;
    }
    case ECommand::GetLabel: {
        const std::int32_t index = macro.GetIndex0();
        // A label may answer a request made before the list shrank; an index outside the present
        // list is dropped.
        if (index < 0 || static_cast<std::size_t>(index) >= m_devices.size())
            break;
        if (m_devices[static_cast<std::size_t>(index)] != value.GetString()) {
            m_devices[static_cast<std::size_t>(index)] = value.GetString();
            Notify(kNotifyList);
        }
        break;
    }
    case kDeviceCommand:
        // This reply carries the device in index 0, whereas SetDevice sends it as the value.
        if (macro.GetIndex0() != m_device) {
            m_device = macro.GetIndex0();
            Notify(kNotifyDevice);
        }
        break;
    case ECommand::ccGetEnabled:
        if (value.GetBool() != m_enabled) {
            m_enabled = value.GetBool();
            Notify(kNotifyEnabled);
        }
        break;
    default:
        break;
    }
}

void CPrxAudioInManager::SetEnabled(bool enabled)
{
    if (enabled == m_enabled || !m_hub)
        return;
    CMacro forward(kType, ECommand::ccSetEnabled);
    forward.SetValue(CArgument::CArgumentOfBool(enabled));
    CMacro back(kType, ECommand::ccSetEnabled);
    // The undo macro takes the mirror's present state, so it must be built before any reply
    // changes m_enabled.
    back.SetValue(CArgument::CArgumentOfBool(m_enabled));
    CMacroBatch batch;
    batch.Add(forward);
    batch.AddUndo(back);
    m_hub->Send(batch);
}

void CPrxAudioInManager::SetDevice(std::int32_t device)
{
    if (device == m_device || !m_hub)
        return;
    CMacro forward(kType, kSetDevice);
    // The device number travels as a float, which holds whole numbers exactly up to 16777216.
    forward.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(device)));
    CMacro back(kType, kSetDevice);
    back.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(m_device)));
    CMacroBatch batch;
    batch.Add(forward);
    batch.AddUndo(back);
    m_hub->Send(batch);
}
