#pragma once
#include <cstdint>
#include <string>

// The MIDI ports of the computer as the MIDI devices use them: the few calls
// of PortMidi they need, behind an interface, so that a loopback layer can
// stand in where the machine has no MIDI ports. Device numbers run from 0
// to the count less one, in the library's order; a stream is a small
// positive handle. Errors are PortMidi's numbers (negative).
class CMidiBackend
{
public:
    static constexpr int kBufferOverflow = -9996;
    static constexpr int kInputBufferSize = 32;

    struct DeviceInfo
    {
        // The name as the library gives it (bytes, not converted).
        std::string name;
        bool input = false;
        bool output = false;
    };

    virtual ~CMidiBackend() = default;

    virtual int Initialise() = 0;
    virtual int Terminate() = 0;
    virtual int CountDevices() = 0;
    // False for a number outside the list.
    virtual bool GetDevice(int device, DeviceInfo& info) = 0;
    // Input with a buffer of 32 events; output with one event and latency
    // 0, so that messages leave at once. A handle above 0, or an error.
    virtual int OpenInput(int device) = 0;
    virtual int OpenOutput(int device) = 0;
    virtual void Close(int stream) = 0;
    // 1 when events wait, 0 when none, or an error.
    virtual int Poll(int stream) = 0;
    // Up to count messages (status in the low byte, then the two data
    // bytes); how many were read, or an error.
    virtual int Read(int stream, uint32_t* messages, int count) = 0;
    // One short message at once; 0 or an error.
    virtual int WriteShort(int stream, uint32_t message) = 0;
    // The library's own text for an error.
    virtual std::string GetErrorText(int error) = 0;
};
