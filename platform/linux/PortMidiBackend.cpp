/*
 * Drives the MIDI ports through PortMidi and gives callers whole-number handles in place of the
 * library's stream pointers. Initialise must succeed before devices can be counted or opened; the
 * opening calls put streams into a table, and reading, writing and polling look them up there. A
 * handle that is not in the table gives kBadStream, and PortMidi's own error codes are passed on
 * as they are.
 */
#include "linux/PortMidiBackend.h"

#include "linux/AlsaMessages.h"

#include <portmidi.h>

namespace {

constexpr int kBadStream = pmBadPtr;

} // namespace

CPortMidiBackend::~CPortMidiBackend()
{
    Terminate();
}

int CPortMidiBackend::Initialise()
{
    // A repeated call succeeds without starting the library again; after a failure the next call
    // tries afresh.
    if (m_initialised)
        return pmNoError;
    RouteAlsaMessagesToLog();
    const PmError error = Pm_Initialize();
    m_initialised = error == pmNoError;
    return error;
}

int CPortMidiBackend::Terminate()
{
    // Streams must be closed while the library still runs, so this comes before Pm_Terminate. A
    // second call finds an empty table and returns early.
    for (auto& [handle, stream] : m_streams)
        Pm_Close(static_cast<PortMidiStream*>(stream));
    m_streams.clear();
    if (!m_initialised)
        return pmNoError;
    m_initialised = false;
    return Pm_Terminate();
}

int CPortMidiBackend::CountDevices()
{
    return m_initialised ? Pm_CountDevices() : 0;
}

bool CPortMidiBackend::GetDevice(int device, DeviceInfo& info)
{
    if (!m_initialised || device < 0 || device >= Pm_CountDevices())
        return false;
    const PmDeviceInfo* found = Pm_GetDeviceInfo(device);
    if (!found)
        return false;
    info.name = found->name ? found->name : "";
    info.input = found->input != 0;
    info.output = found->output != 0;
    return true;
}

int CPortMidiBackend::OpenInput(int device)
{
    if (!m_initialised)
        return pmHostError;
    PortMidiStream* stream = nullptr;
    const PmError error = Pm_OpenInput(&stream, device, nullptr, kInputBufferSize, nullptr, nullptr);
    if (error != pmNoError || !stream)
        return error != pmNoError ? error : pmHostError;
    // Handles count up from 1 and PortMidi's errors are negative, so the sign tells them apart.
    // Numbers are not reused after a close, so an old handle cannot reach a newer stream.
    m_streams[m_next] = stream;
    return m_next++;
}

int CPortMidiBackend::OpenOutput(int device)
{
    if (!m_initialised)
        return pmHostError;
    PortMidiStream* stream = nullptr;
    // A latency of 0 makes PortMidi ignore timestamps and send at once, which is why WriteShort
    // passes 0 as its time.
    const PmError error = Pm_OpenOutput(&stream, device, nullptr, 1, nullptr, nullptr, 0);
    if (error != pmNoError || !stream)
        return error != pmNoError ? error : pmHostError;
    m_streams[m_next] = stream;
    return m_next++;
}

void* CPortMidiBackend::Stream(int stream) const
{
    const auto found = m_streams.find(stream);
    return found == m_streams.end() ? nullptr : found->second;
}

void CPortMidiBackend::Close(int stream)
{
    if (void* found = Stream(stream)) {
        Pm_Close(static_cast<PortMidiStream*>(found));
        m_streams.erase(stream);
    }
}

int CPortMidiBackend::Poll(int stream)
{
    void* found = Stream(stream);
    return found ? Pm_Poll(static_cast<PortMidiStream*>(found)) : kBadStream;
}

int CPortMidiBackend::Read(int stream, uint32_t* messages, int count)
{
    void* found = Stream(stream);
    if (!found || !messages || count <= 0)
        return kBadStream;
    PmEvent events[kInputBufferSize];
    // Limited to the local buffer; a caller that wants more has to read again.
    const int wanted = count < kInputBufferSize ? count : kInputBufferSize;
    const int read = Pm_Read(static_cast<PortMidiStream*>(found), events, wanted);
    // A negative result is an error: the loop is skipped and the code returned. Timestamps are not
    // passed on.
    for (int i = 0; i < read; ++i)
        messages[i] = static_cast<uint32_t>(events[i].message);
    return read;
}

int CPortMidiBackend::WriteShort(int stream, uint32_t message)
{
    void* found = Stream(stream);
    return found ? Pm_WriteShort(static_cast<PortMidiStream*>(found), 0, static_cast<PmMessage>(message)) : kBadStream;
}

std::string CPortMidiBackend::GetErrorText(int error)
{
    const char* text = Pm_GetErrorText(static_cast<PmError>(error));
    return text ? text : "";
}
