#pragma once
#include "linux/MidiBackend.h"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// MIDI ports of our own, for machines whose kernel has no sound support (no
// ALSA sequencer, so PortMidi lists no port): named virtual ports, each an
// input, an output or both. What a port's input delivers is filled in by
// its owner as the 32-bit messages PortMidi hands over (status in the low
// byte); a read takes at most 32, and more than 32 waiting since the last
// read is the library's buffer overflow: the read reports it once and the
// rest waits. Every message written to an output is recorded in order.
//
// Any thread: the engine's thread reads and writes while a test feeds the
// ports and takes what was written; each call holds the layer's lock.
class CMidiLoopback final : public CMidiBackend
{
public:
    // A new port; its number is its place in the list.
    int AddPort(const std::string& name, bool input, bool output);
    // Messages arriving at the port's input.
    void Feed(const std::string& name, const std::vector<uint32_t>& messages);
    // Everything written to the port's output so far, and emptied.
    std::vector<uint32_t> TakeWritten(const std::string& name);
    // How often Initialise and Terminate were called.
    int GetInitialiseCount() const;
    int GetTerminateCount() const;
    bool IsOpen(const std::string& name) const;

    int Initialise() override;
    int Terminate() override;
    int CountDevices() override;
    bool GetDevice(int device, DeviceInfo& info) override;
    int OpenInput(int device) override;
    int OpenOutput(int device) override;
    void Close(int stream) override;
    int Poll(int stream) override;
    int Read(int stream, uint32_t* messages, int count) override;
    int WriteShort(int stream, uint32_t message) override;
    std::string GetErrorText(int error) override;

private:
    struct Port
    {
        DeviceInfo info;
        std::deque<uint32_t> waiting;
        std::vector<uint32_t> written;
        bool overflowed = false;
    };
    struct Stream
    {
        int device;
        bool input;
    };
    Port* PortOf(int stream, bool input);
    Port* Named(const std::string& name);

    mutable std::mutex m_lock;
    std::vector<Port> m_ports;
    std::map<int, Stream> m_streams;
    int m_next = 1;
    int m_initialised = 0;
    int m_terminated = 0;
    bool m_open = false;
};
