/*
 * Declares the PortMidi form of the MIDI backend, in which open streams are known to callers by
 * number.
 */
#pragma once
#include "linux/MidiBackend.h"

#include <map>

// The MIDI ports of the computer through libportmidi. One per process:
// PortMidi itself is process-wide.
class CPortMidiBackend final : public CMidiBackend
{
public:
    ~CPortMidiBackend() override;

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
    void* Stream(int stream) const;

    // Open streams by handle, closed by Close or Terminate; untyped so that this header does not
    // need portmidi.h.
    std::map<int, void*> m_streams;
    int m_next = 1;
    bool m_initialised = false;
};
