#pragma once
#include "proxy/Subject.h"
#include "utils/midi/BaseMidiManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMacro;
class CMacroBatch;
class CObserver;
class CProxy;
class CPrxMidiDevice;
class CPrxMidiInput;
class CPrxMidiLabelled;
class CPrxMidiMap;
class CPrxMidiOutput;
class CWatchSet;

// The user interface's mirror of the MIDI manager: one mirror per engine
// device, per selectable input and output and per map of the library, and
// its own copy of the receiving flag and the two logs. The lists follow the
// engine's counts (surplus mirrors go from the front, new ones are
// appended), each mirror then asks for its data at its position.
//
// Observers hear 3, 256, 257 and 122 when the device, input, output or map
// list grew or shrank, 134 when the receiving flag changed, 271 and 272
// when an input or output log entry was replaced, 273 and 274 when a log
// changed otherwise.
//
// User-interface thread only.
class CPrxMidiManager : public CSubject, public CBaseMidiManager
{
public:
    static constexpr uint32_t kNotifyDevices = 3;
    static constexpr uint32_t kNotifyMaps = 122;
    static constexpr uint32_t kNotifyReceiving = 134;
    static constexpr uint32_t kNotifyInputs = 256;
    static constexpr uint32_t kNotifyOutputs = 257;
    static constexpr uint32_t kNotifyInputEntry = 271;
    static constexpr uint32_t kNotifyOutputEntry = 272;
    static constexpr uint32_t kNotifyInputLog = 273;
    static constexpr uint32_t kNotifyOutputLog = 274;

    explicit CPrxMidiManager(CProxy* hub);
    ~CPrxMidiManager() override;

    // Every macro of the MIDI object types: the manager's own, or those of
    // the mirror at the macro's index 0.
    void Receive(const CMacro& macro);
    void OnMacro(const CMacro& macro);

    CPrxMidiDevice* GetDevice(size_t index) const;
    CPrxMidiInput* GetInput(size_t index) const;
    CPrxMidiOutput* GetOutput(size_t index) const;
    CPrxMidiMap* GetMap(size_t index) const;
    size_t GetDeviceCount() const { return m_devices.size(); }
    size_t GetInputCount() const { return m_inputs.size(); }
    size_t GetOutputCount() const { return m_outputs.size(); }
    size_t GetMapCount() const { return m_maps.size(); }
    int32_t GetDeviceIndex(const CPrxMidiDevice* device) const;
    int32_t GetInputIndex(const CPrxMidiInput* input) const;
    int32_t GetOutputIndex(const CPrxMidiOutput* output) const;
    int32_t GetMapIndex(const CPrxMidiMap* map) const;
    // The position of an input, output or map mirror in its list.
    int32_t GetLabelledIndex(const CPrxMidiLabelled* item) const;

    // The first whose label equals the text after upper-casing both.
    CPrxMidiInput* FindInput(const std::string& label) const;
    CPrxMidiOutput* FindOutput(const std::string& label) const;
    CPrxMidiMap* FindMap(const std::string& label) const;

    // The observer stops observing what the set holds, then observes every
    // mirror of the list while the set has room.
    void ObserveInputs(CObserver* observer, CWatchSet& set) const;
    void ObserveOutputs(CObserver* observer, CWatchSet& set) const;
    void ObserveMaps(CObserver* observer, CWatchSet& set) const;

    void Refresh();
    void ClearLogs();
    // Sends a batch to the engine through the hub.
    void Send(const CMacroBatch& batch);

private:
    template <typename Item>
    bool Resize(std::vector<std::unique_ptr<Item>>& list, size_t count);
    template <typename Item>
    void AskEach(const std::vector<std::unique_ptr<Item>>& list, int32_t objectType);
    void ResizeLog(std::deque<CMidiEvent>& log, size_t count, int32_t askCommand, uint32_t notification);
    void PutFirst(std::deque<CMidiEvent>& log, const CMidiEvent& event, uint32_t notification);
    void Replace(std::deque<CMidiEvent>& log, int32_t index, const CMidiEvent& event, uint32_t notification);

    CProxy* m_hub;
    std::vector<std::unique_ptr<CPrxMidiDevice>> m_devices;
    std::vector<std::unique_ptr<CPrxMidiInput>> m_inputs;
    std::vector<std::unique_ptr<CPrxMidiOutput>> m_outputs;
    std::vector<std::unique_ptr<CPrxMidiMap>> m_maps;
};
