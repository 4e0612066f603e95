#include "engine/midi/MidiManager.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/midi/MidiDevice.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "linux/MidiBackend.h"
#include "utils/argument/Argument.h"
#include "utils/log/LogMessage.h"
#include "utils/midi/MidiEvent.h"
#include "utils/text/CompareNoCase.h"
#include "utils/time/Clock.h"

#include <cstdio>

namespace {

const char* const kLogSource = "MidiManager";
constexpr int32_t kGetInputLogCount = 6;
constexpr int32_t kGetOutputLogCount = 7;
constexpr int32_t kInputEvent = 47;
constexpr int32_t kOutputEvent = 48;
constexpr int32_t kGetInputLogEvent = 91;
constexpr int32_t kGetOutputLogEvent = 92;
constexpr int32_t kClearLogs = 356;

bool IsValidUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        int follow = 0;
        uint32_t least = 0;
        if (byte < 0x80) {
            ++i;
            continue;
        }
        if ((byte & 0xE0) == 0xC0) {
            follow = 1;
            least = 0x80;
        } else if ((byte & 0xF0) == 0xE0) {
            follow = 2;
            least = 0x800;
        } else if ((byte & 0xF8) == 0xF0) {
            follow = 3;
            least = 0x10000;
        } else {
            return false;
        }
        if (i + static_cast<size_t>(follow) >= text.size())
            return false;
        uint32_t code = byte & (0x3F >> follow);
        for (int k = 1; k <= follow; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += static_cast<size_t>(follow) + 1;
    }
    return true;
}

} // namespace

CMidiManager::CMidiManager(CEngine* engine, CMidiBackend* backend)
    : CEnginePart(engine, EObjectType::MidiManager)
    , m_engine(engine)
    , m_backend(backend)
{
}

CMidiManager::~CMidiManager()
{
    Shutdown();
    if (m_backend)
        m_backend->Terminate();
}

std::string CMidiManager::PortNameToUtf8(const std::string& name)
{
    if (IsValidUtf8(name))
        return name;
    std::string converted;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            converted += c;
        } else {
            converted += static_cast<char>(0xC0 + byte / 64);
            converted += static_cast<char>(0x80 + byte % 64);
        }
    }
    return converted;
}

void CMidiManager::Init()
{
    Refresh();
}

void CMidiManager::Refresh()
{
    while (!m_devices.empty())
        m_devices.pop_back();
    if (m_backend) {
        m_backend->Terminate();
        m_backend->Initialise();
    }
    UpdateDeviceLists();
    AddDevice();
    AddDevice();
}

void CMidiManager::Shutdown()
{
    while (!m_devices.empty())
        m_devices.pop_back();
}

CMidiDevice* CMidiManager::AddDevice()
{
    if (m_devices.size() >= kDeviceCount)
        return nullptr;
    m_devices.push_back(
        std::make_unique<CMidiDevice>(this, m_engine, m_backend, static_cast<int32_t>(m_devices.size())));
    Notify(kNotifyList);
    return m_devices.back().get();
}

CMidiDevice* CMidiManager::GetDevice(size_t index) const
{
    return index < m_devices.size() ? m_devices[index].get() : nullptr;
}

void CMidiManager::UpdateDeviceLists()
{
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    const int count = m_backend ? m_backend->CountDevices() : 0;
    for (int device = 0; device < count; ++device) {
        CMidiBackend::DeviceInfo info;
        if (!m_backend->GetDevice(device, info))
            continue;
        if (info.input)
            inputs.push_back(PortNameToUtf8(info.name));
        if (info.output)
            outputs.push_back(PortNameToUtf8(info.name));
    }
    if (inputs != m_inputs) {
        m_inputs = std::move(inputs);
        Notify(kNotifyInputs);
    }
    if (outputs != m_outputs) {
        m_outputs = std::move(outputs);
        Notify(kNotifyOutputs);
    }
}

int CMidiManager::FindDevice(const std::string& name, bool input)
{
    if (name.empty() || !m_backend)
        return -1;
    const int count = m_backend->CountDevices();
    for (int device = 0; device < count; ++device) {
        CMidiBackend::DeviceInfo info;
        if (!m_backend->GetDevice(device, info) || !(input ? info.input : info.output))
            continue;
        if (CompareNoCase(PortNameToUtf8(info.name), name) == 0)
            return device;
    }
    return -1;
}

int CMidiManager::FindInputDevice(const std::string& name)
{
    return FindDevice(name, true);
}

int CMidiManager::FindOutputDevice(const std::string& name)
{
    return FindDevice(name, false);
}

void CMidiManager::Tick(double period)
{
    for (auto& device : m_devices)
        device->Tick(period);
    if (m_receivingCountdown > 0.0) {
        m_receivingCountdown -= period;
        if (m_receivingCountdown <= 0.0) {
            m_receiving = false;
            Notify(kNotifyReceiving);
        }
    }
}

void CMidiManager::MarkReceiving()
{
    m_receivingCountdown = kReceivingTime;
    if (!m_receiving) {
        m_receiving = true;
        Notify(kNotifyReceiving);
    }
}

void CMidiManager::Log(std::deque<CMidiEvent>& log, const CMidiEvent& event, int32_t eventCommand,
                       int32_t countCommand)
{
    const size_t before = log.size();
    log.push_front(event);
    Emit(eventCommand, CArgument::CArgumentOfMidiMessage(event));
    if (log.size() > kLogSize)
        log.pop_back();
    if (log.size() != before)
        Emit(countCommand, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(log.size())));
}

void CMidiManager::LogInput(const CMidiEvent& event)
{
    Log(m_inputLog, event, kInputEvent, kGetInputLogCount);
}

void CMidiManager::LogOutput(const CMidiEvent& event)
{
    Log(m_outputLog, event, kOutputEvent, kGetOutputLogCount);
}

void CMidiManager::ClearLogs()
{
    m_inputLog.clear();
    m_outputLog.clear();
    Emit(kGetInputLogCount, CArgument::CArgumentOfUnsigned(0));
    Emit(kGetOutputLogCount, CArgument::CArgumentOfUnsigned(0));
}

void CMidiManager::SendEvent(int32_t index, const CMidiEvent& event)
{
    if (index < 0 || static_cast<size_t>(index) >= m_devices.size())
        return;
    CMidiEvent stamped = event;
    const CClock* clock = m_engine ? m_engine->GetProcessClock() : nullptr;
    stamped.SetTime(clock ? clock->GetTime() : CTime());
    m_devices[static_cast<size_t>(index)]->Send(stamped);
    char value[16];
    std::snprintf(value, sizeof value, "0x%02X", static_cast<unsigned>(stamped.GetValue()));
    LogMessage(kLogSource, stamped.GetKey().ToText() + " = " + value, 3);
}

void CMidiManager::Notify(uint32_t id)
{
    CMacro macro(EObjectType::MidiManager, ECommand::Notify);
    macro.SetValue(CArgument::CArgumentOfUnsigned(id));
    CMacroBatch batch;
    batch.Add(macro);
    SendBatch(batch);
}

void CMidiManager::OnMacro(const CMacro& macro)
{
    const int32_t index = macro.GetIndex0();
    CMacroBatch replies;
    auto reply = [&](const CArgument& value) {
        CMacro answer = macro;
        answer.SetValue(value);
        replies.Add(answer);
    };
    auto names = [&](const std::vector<std::string>& list) {
        if (index >= 0 && static_cast<size_t>(index) < list.size())
            reply(CArgument::CArgumentOfString(list[static_cast<size_t>(index)]));
    };
    switch (macro.GetObjectType()) {
    case EObjectType::MidiDevice:
        if (CMidiDevice* device = index >= 0 ? GetDevice(static_cast<size_t>(index)) : nullptr)
            device->OnMacro(macro);
        return;
    case EObjectType::MidiInput:
        names(m_inputs);
        break;
    case EObjectType::MidiOutput:
        names(m_outputs);
        break;
    case EObjectType::MidiManager:
        switch (macro.GetCommand()) {
        case ECommand::GetCount:
            reply(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_devices.size())));
            break;
        case ECommand::GetCountInput:
            reply(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_inputs.size())));
            break;
        case ECommand::GetCountOutput:
            reply(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_outputs.size())));
            break;
        case ECommand::GetCountMap:
            // The map library is not part of the program yet: only "None".
            reply(CArgument::CArgumentOfUnsigned(1));
            break;
        case kGetInputLogCount:
            reply(CArgument::CArgumentOfUnsigned(GetInputLogCount()));
            break;
        case kGetOutputLogCount:
            reply(CArgument::CArgumentOfUnsigned(GetOutputLogCount()));
            break;
        case ECommand::Refresh:
            Refresh();
            break;
        case kGetInputLogEvent:
            reply(CArgument::CArgumentOfMidiMessage(GetInputLogEvent(static_cast<uint32_t>(index))));
            break;
        case kGetOutputLogEvent:
            reply(CArgument::CArgumentOfMidiMessage(GetOutputLogEvent(static_cast<uint32_t>(index))));
            break;
        case ECommand::GetReceiving:
            reply(CArgument::CArgumentOfBool(m_receiving));
            break;
        case kClearLogs:
            ClearLogs();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    if (replies.GetCount() > 0)
        SendBatch(replies);
}
