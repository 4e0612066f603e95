#pragma once
#include "engine/EnginePart.h"
#include "engine/timecode/MidiQuarterFrame.h"
#include "utils/midi/BaseMidiDevice.h"
#include "utils/midi/MidiByteParser.h"

#include <cstdint>
#include <string>
#include <vector>

class CEngine;
class CMacro;
class CMidiBackend;
class CMidiEvent;
class CMidiManager;

// One of the engine's two MIDI devices (object type MidiDevice): an input,
// an output and a map, each chosen by name and kept in the options record of
// its index. Its input is read every tick, each PortMidi message parsed on
// its own by its length (a controller's bytes as a stream, running status
// kept per input); every message raises the "MIDI" events, feeds the beat
// clock (0xF8) or the quarter-frame decoder (0xF1) and goes into the
// manager's input log.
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

    int32_t GetIndex() const { return m_index; }
    bool HasInputStream() const { return m_inputStream > 0; }
    bool HasOutputStream() const { return m_outputStream > 0; }

private:
    void HandleMessage(const CMidiMessage& message);
    void RaiseTriggers(const CMidiEvent& event);
    void StoreRecord();

    CMidiManager* m_manager;
    CEngine* m_engine;
    CMidiBackend* m_backend;
    int32_t m_index;
    int m_inputStream = 0;
    int m_outputStream = 0;
    CMidiByteParser m_parser;
    CMidiQuarterFrame m_quarterFrame;
};
