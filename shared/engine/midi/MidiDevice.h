#pragma once
#include "engine/EnginePart.h"
#include "engine/timecode/MidiQuarterFrame.h"
#include "utils/midi/BaseMidiDevice.h"
#include "utils/midi/MidiByteParser.h"
#include "utils/net/IpAddress.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CActionlist;
class CActionTrigger;
class CArgument;
class CEngine;
class CMacro;
class CMidiBackend;
class CMidiEvent;
class CMidiManager;
class TiXmlElement;

// One of the engine's two MIDI devices (object type MidiDevice): an input,
// an output and a map, each chosen by name and kept in the options record of
// its index. Its input is read every tick, each PortMidi message parsed on
// its own by its length (a controller's bytes as a stream, running status
// kept per input); every message raises the "MIDI" events, feeds the beat
// clock (0xF8) or the quarter-frame decoder (0xF1) and goes into the
// manager's input log. An input or output named by the dotted address of a
// connected controller with a MIDI port uses that port when no port of the
// computer has the name. The selected map fills the device with actionlists
// of its own, which see every input event of their source kind.
//
// Engine thread only.
class CMidiDevice : public CEnginePart, public CBaseMidiDevice
{
public:
    static constexpr int32_t kMidiSource = 3;
    static constexpr uint32_t kNotifyInput = 256;
    static constexpr uint32_t kNotifyOutput = 257;
    static constexpr uint32_t kNotifyMap = 122;

    CMidiDevice(CMidiManager* manager, CEngine* engine, CMidiBackend* backend, int32_t index);
    ~CMidiDevice() override;

    void SetInput(const std::string& name) override;
    void SetOutput(const std::string& name) override;
    void SetMap(const std::string& name) override;
    void OnMacro(const CMacro& macro) override;
    using CEnginePart::Notify;
    void Notify(uint32_t id);

    void Tick(double period);
    // Bytes from the MIDI port of the input's controller.
    void ReceiveControllerBytes(const uint8_t* bytes, size_t count);
    // One PortMidi message, as the read loop hands it over.
    void ReceiveWord(uint32_t word);
    // Sends one event: data bytes and index held to 0..127, a key on every
    // channel (-1) refused with a log line; false when nothing was sent.
    bool Send(const CMidiEvent& event);

    // Both controller ports looked up again from the names.
    void ResolveControllerPorts();

    // The map's actionlists.
    void DispatchTrigger(int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value);
    bool Listens(int32_t sourceKind) const;
    void ClearActionlists();
    // A MIDI list for kind 3, a plain one for other kinds; no parent part.
    CActionlist* AddActionlist(int32_t sourceKind);
    // One "actionlist" element of a map; one of no known source is skipped.
    void ReadActionlist(const TiXmlElement& element);
    size_t GetActionlistCount() const { return m_actionlists.size(); }
    CActionlist* GetActionlist(size_t index) const;

    int32_t GetIndex() const { return m_index; }
    bool HasInputController() const { return m_hasInputController; }
    bool HasOutputController() const { return m_hasOutputController; }
    bool HasInputStream() const { return m_inputStream > 0; }
    bool HasOutputStream() const { return m_outputStream > 0; }

private:
    void HandleMessage(const CMidiMessage& message);
    void RaiseTriggers(const CMidiEvent& event);
    void StoreRecord();
    bool ResolveController(const std::string& name, CIpAddress& address) const;

    CMidiManager* m_manager;
    CEngine* m_engine;
    CMidiBackend* m_backend;
    int32_t m_index;
    int m_inputStream = 0;
    int m_outputStream = 0;
    CMidiByteParser m_parser;
    CMidiQuarterFrame m_quarterFrame;
    CIpAddress m_inputController;
    CIpAddress m_outputController;
    bool m_hasInputController = false;
    bool m_hasOutputController = false;
    std::vector<std::unique_ptr<CActionlist>> m_actionlists;
};
