#pragma once
#include "engine/EnginePart.h"
#include "utils/midi/BaseMidiManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CEngine;
class CMacro;
class CMidiBackend;
class CMidiDevice;
class CMidiEvent;

// Everything MIDI on the engine side (object type MidiManager): the two
// devices, the lists of the inputs and outputs that can be chosen, the
// receiving flag and the logs of the last 20 received and sent events. It
// answers the macros of the MIDI object types and sends the MIDI output
// task's events. Port names are shown as UTF-8: a name the library gives
// that is not valid UTF-8 is taken as ISO 8859-1 and converted.
//
// Engine thread only.
class CMidiManager : public CEnginePart, public CBaseMidiManager
{
public:
    static constexpr uint32_t kNotifyList = 3;
    static constexpr uint32_t kNotifyMaps = 122;
    static constexpr uint32_t kNotifyReceiving = 134;
    static constexpr uint32_t kNotifyInputs = 256;
    static constexpr uint32_t kNotifyOutputs = 257;
    static constexpr double kReceivingTime = 0.3;
    static constexpr size_t kDeviceCount = 2;

    // The backend is not owned; it outlives the manager.
    CMidiManager(CEngine* engine, CMidiBackend* backend);
    ~CMidiManager() override;

    void Init();
    void Refresh();
    void Shutdown();
    void Tick(double period);
    void OnMacro(const CMacro& macro) override;
    using CEnginePart::Notify;
    void Notify(uint32_t id);

    CMidiDevice* AddDevice();
    CMidiDevice* GetDevice(size_t index) const;
    size_t GetDeviceCount() const { return m_devices.size(); }
    void UpdateDeviceLists();
    const std::vector<std::string>& GetInputNames() const { return m_inputs; }
    const std::vector<std::string>& GetOutputNames() const { return m_outputs; }
    // The library's number of the first port with input (output) whose
    // shown name equals the name, letter case aside; -1 when none.
    int FindInputDevice(const std::string& name);
    int FindOutputDevice(const std::string& name);

    void MarkReceiving();
    void LogInput(const CMidiEvent& event);
    void LogOutput(const CMidiEvent& event);
    void ClearLogs();
    // Sends through device index, time-stamped now, and logs it.
    void SendEvent(int32_t index, const CMidiEvent& event);

    // A port name as shown: kept when it is valid UTF-8, else read as ISO
    // 8859-1 and converted.
    static std::string PortNameToUtf8(const std::string& name);

private:
    int FindDevice(const std::string& name, bool input);
    void Log(std::deque<CMidiEvent>& log, const CMidiEvent& event, int32_t eventCommand, int32_t countCommand);

    CEngine* m_engine;
    CMidiBackend* m_backend;
    std::vector<std::string> m_inputs;
    std::vector<std::string> m_outputs;
    double m_receivingCountdown = 0.0;
    std::vector<std::unique_ptr<CMidiDevice>> m_devices;
};
