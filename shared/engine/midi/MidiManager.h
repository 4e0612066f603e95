#pragma once
#include "engine/EnginePart.h"
#include "utils/midi/BaseMidiManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CActionTrigger;
class CArgument;
class CEngine;
class CIpAddress;
class CMacro;
class CMidiBackend;
class CMidiDevice;
class CMidiEvent;
class CMidiMap;
class CVersionNumber;
class CVessaLink;

// Everything MIDI on the engine side (object type MidiManager): the two
// devices, the lists of the inputs and outputs that can be chosen, the
// receiving flag and the logs of the last 20 received and sent events. It
// answers the macros of the MIDI object types and sends the MIDI output
// task's events. It holds the MIDI map library: the maps of "Midimaps/User"
// and "Midimaps/Factory" in the data folder, the factory folder filled again
// from the resources' "midimaps" when the program is newer; the maps' lists
// see every input event of the system after the show's own lists. The
// MIDI ports of connected controllers (through the controller link, when
// there is one) are listed after the computer's. Port names are shown as UTF-8: a name the library gives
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

    // The backend is not owned; it outlives the manager. With an engine
    // whose host names a data folder, the map library is opened there.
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

    // Bytes from the MIDI port of the controller with the address: to the
    // first device whose input names that address, else dropped.
    void RouteControllerMidi(const CIpAddress& address, const uint8_t* bytes, size_t count);
    // Every device's map lists of the source kind receive the event.
    void DispatchTrigger(int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value);
    // Whether a device's map holds a list of the source kind.
    bool Listens(int32_t sourceKind) const;
    // The controllers, while the controller manager offers them.
    CVessaLink* GetControllers() const { return m_controllers; }

    // The map library: the library folder ("Midimaps"), the resources'
    // folder of factory maps and the running program's version. Refreshes
    // the factory folder when it is older than the program, then loads.
    void OpenLibrary(const std::string& folder, const std::string& source, const CVersionNumber& version);
    void LoadMaps();
    void RefreshFactoryMaps(const CVersionNumber& version);
    // Appends the maps of one file; false when it could not be read.
    bool LoadMapFile(const std::string& path, bool user);
    // The first map whose shown name equals the name exactly; null when none.
    CMidiMap* FindMap(const std::string& shownName) const;
    int32_t GetMapIndex(const CMidiMap* map) const;
    size_t GetMapCount() const { return m_maps.size(); }
    CMidiMap* GetMap(size_t index) const;

    // A port name as shown: kept when it is valid UTF-8, else read as ISO
    // 8859-1 and converted.
    static std::string PortNameToUtf8(const std::string& name);

private:
    int FindDevice(const std::string& name, bool input);
    void Log(std::deque<CMidiEvent>& log, const CMidiEvent& event, int32_t eventCommand, int32_t countCommand);

    void ResetMaps();

    CEngine* m_engine;
    CMidiBackend* m_backend;
    CVessaLink* m_controllers = nullptr;
    std::string m_mapsFolder;
    std::string m_sourceFolder;
    std::vector<std::unique_ptr<CMidiMap>> m_maps;
    std::vector<std::string> m_inputs;
    std::vector<std::string> m_outputs;
    double m_receivingCountdown = 0.0;
    std::vector<std::unique_ptr<CMidiDevice>> m_devices;
};
