/*
 * Imitates a MIDI library in memory with named ports and numbered streams. Feed fills a port's
 * waiting queue, which Poll and Read empty through an input stream; WriteShort records through an
 * output stream what TakeWritten later hands over. Opening a device needs Initialise first and
 * yields the handle that the stream calls look up. The public calls that touch ports or streams
 * take the one lock, and the private helpers rely on it being held.
 */
#include "linux/MidiLoopback.h"

namespace {

constexpr int kNoError = 0;
constexpr int kHostError = -10000;
constexpr int kInvalidDeviceId = -9999;
constexpr int kBadPtr = -9995;

} // namespace

int CMidiLoopback::AddPort(const std::string& name, bool input, bool output)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Port port;
    port.info.name = name;
    port.info.input = input;
    port.info.output = output;
    m_ports.push_back(std::move(port));
    return static_cast<int>(m_ports.size()) - 1;
}

// Called with the lock held. If two ports share a name, the one added first is found. The pointer
// leads into the vector, so it must not be kept past the lock: AddPort may move the ports.
CMidiLoopback::Port* CMidiLoopback::Named(const std::string& name)
{
    for (Port& port : m_ports)
        if (port.info.name == name)
            return &port;
    return nullptr;
}

void CMidiLoopback::Feed(const std::string& name, const std::vector<uint32_t>& messages)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Port* port = Named(name);
    if (!port)
        return;
    // Messages past the 32nd are still queued here and merely raise the flag; Read does the
    // trimming. Feeding works whether or not a stream is open on the port.
    for (uint32_t message : messages) {
        port->waiting.push_back(message);
        if (port->waiting.size() > static_cast<size_t>(kInputBufferSize))
            port->overflowed = true;
    }
}

std::vector<uint32_t> CMidiLoopback::TakeWritten(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Port* port = Named(name);
    if (!port)
        return {};
    std::vector<uint32_t> written;
    // The swap hands over the recorded messages and leaves the port's record empty in one step
    // under the lock, so a message written meanwhile lands in the next batch.
    written.swap(port->written);
    return written;
}

bool CMidiLoopback::IsOpen(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A stream in either direction counts as open.
    for (const auto& [handle, stream] : m_streams)
        if (m_ports[static_cast<size_t>(stream.device)].info.name == name)
            return true;
    return false;
}

int CMidiLoopback::GetInitialiseCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_initialised;
}

int CMidiLoopback::GetTerminateCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_terminated;
}

int CMidiLoopback::Initialise()
{
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_initialised;
    m_open = true;
    return kNoError;
}

int CMidiLoopback::Terminate()
{
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_terminated;
    // Streams are dropped, but the ports stay with their waiting and written messages, ready for
    // another Initialise.
    m_streams.clear();
    m_open = false;
    return kNoError;
}

int CMidiLoopback::CountDevices()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_open ? static_cast<int>(m_ports.size()) : 0;
}

bool CMidiLoopback::GetDevice(int device, DeviceInfo& info)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_open || device < 0 || device >= static_cast<int>(m_ports.size()))
        return false;
    info = m_ports[static_cast<size_t>(device)].info;
    return true;
}

int CMidiLoopback::OpenInput(int device)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_open)
        return kHostError;
    if (device < 0 || device >= static_cast<int>(m_ports.size()) || !m_ports[static_cast<size_t>(device)].info.input)
        return kInvalidDeviceId;
    // Handles count up from 1 and are not reset by Close or Terminate, so an old handle cannot
    // reach a stream opened later.
    m_streams[m_next] = Stream{device, true};
    return m_next++;
}

int CMidiLoopback::OpenOutput(int device)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_open)
        return kHostError;
    if (device < 0 || device >= static_cast<int>(m_ports.size()) || !m_ports[static_cast<size_t>(device)].info.output)
        return kInvalidDeviceId;
    m_streams[m_next] = Stream{device, false};
    return m_next++;
}

void CMidiLoopback::Close(int stream)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_streams.erase(stream);
}

// Called with the lock held; the mutex is not recursive, so locking again here would be an error.
// A handle used in the wrong direction is treated like an unknown one.
CMidiLoopback::Port* CMidiLoopback::PortOf(int stream, bool input)
{
    const auto found = m_streams.find(stream);
    if (found == m_streams.end() || found->second.input != input)
        return nullptr;
    // The index stays valid because ports are added at the end and not removed.
    return &m_ports[static_cast<size_t>(found->second.device)];
}

int CMidiLoopback::Poll(int stream)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Port* port = PortOf(stream, true);
    if (!port)
        return kBadPtr;
    return port->waiting.empty() && !port->overflowed ? 0 : 1;
}

int CMidiLoopback::Read(int stream, uint32_t* messages, int count)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Port* port = PortOf(stream, true);
    // Bad arguments are turned away before the overflow flag is touched, so the overflow is still
    // reported to the next proper read.
    if (!port || !messages || count <= 0)
        return kBadPtr;
    if (port->overflowed) {
        // What did not fit in the library's buffer is lost.
        port->overflowed = false;
        // The newest messages go. After 40 were fed, 8 are taken off the back, this call delivers
        // none, and the next read starts with the oldest of the 32 left.
        while (port->waiting.size() > static_cast<size_t>(kInputBufferSize))
            port->waiting.pop_back();
        return kBufferOverflow;
    }
    int read = 0;
    // Stops at the smallest of the three limits: asking for 10 with 4 waiting returns 4, and an
    // empty queue returns 0, which is not an error.
    while (read < count && read < kInputBufferSize && !port->waiting.empty()) {
        messages[read++] = port->waiting.front();
        port->waiting.pop_front();
    }
    return read;
}

int CMidiLoopback::WriteShort(int stream, uint32_t message)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Port* port = PortOf(stream, false);
    if (!port)
        return kBadPtr;
    port->written.push_back(message);
    return kNoError;
}

std::string CMidiLoopback::GetErrorText(int error)
{
    switch (error) {
    case kNoError:
        return "";
    case kHostError:
        return "PortMidi: `Host error'";
    case kBufferOverflow:
        return "PortMidi: `Buffer overflow'";
    case kInvalidDeviceId:
        return "PortMidi: `Invalid device ID'";
    case kBadPtr:
        return "PortMidi: `Bad pointer'";
    default:
        return "PortMidi: `Illegal error number'";
    }
}
