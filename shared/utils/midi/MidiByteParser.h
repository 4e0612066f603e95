#pragma once
#include <cstdint>
#include <functional>

// One MIDI message as the parser hands it on: a status byte and up to two
// data bytes (0 where the message has fewer).
struct CMidiMessage
{
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

// Turns the bytes of one MIDI input into whole messages, each taken by its
// own length: one data byte for program change, channel pressure, time code
// quarter frames (0xF1) and song select, none for real-time bytes and tune
// request, two for the rest. Real-time bytes (0xF8 and above) come out the
// moment they arrive, also inside another message, and leave everything as
// it was; a quarter frame keeps the running status of the channel messages.
// Data bytes with no status in force are skipped, as is system exclusive.
// Each input keeps its own parser, so its running status is its own.
class CMidiByteParser
{
public:
    using Sink = std::function<void(const CMidiMessage&)>;

    // One byte of a byte stream (a controller's MIDI port).
    void Feed(uint8_t byte, const Sink& sink);
    // One 32-bit message as PortMidi delivers it (status in the low byte):
    // its own message, whatever a message before it left unfinished.
    void FeedWord(uint32_t word, const Sink& sink);
    void Reset();

    // The data bytes a status byte takes; -1 for system exclusive.
    static int DataLength(uint8_t status);
    uint8_t GetRunningStatus() const { return m_running; }

private:
    uint8_t m_running = 0; // below 0x80: none in force
    uint8_t m_current = 0; // the status of the message being gathered, 0: none
    uint8_t m_data[2] = {0, 0};
    int m_count = 0;
    int m_needed = 0;
    bool m_sysex = false;
};
