/*
 * Plays a set of network controllers over UDP, so that client code can be tested without hardware.
 * Callers register controllers and broadcast addresses first, since those calls take no lock;
 * Start then binds the sockets and launches one thread that runs Run. Run passes datagrams to
 * HandleProbe or HandleDevice, which log them, and Answer turns a command frame into state changes
 * and a reply. The controller state and the log are shared with the calling thread, so both
 * handlers and the setters and getters take m_lock, while replies are sent after it is released.
 * Stop joins the thread before the sockets are closed.
 */
#include "support/controllers/ControllerSimulator.h"

#include "support/controllers/SimCodec.h"
#include "support/controllers/SimDmx.h"
#include "support/controllers/SimSettings.h"
#include "support/controllers/SimShow.h"
#include "support/controllers/SimStorage.h"

#include <algorithm>
#include <array>
#include <arpa/inet.h>
#include <openssl/evp.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// HandleProbe compares the whole datagram with this text, so a probe with a trailing zero or line
// break gets no reply.
constexpr const char* kProbe = "quorvix_identify";

// Gives the address in host byte order, so that shifts pick out the octets: 10, 0, 0 and 5 become
// 0x0A000005. Text that is not a dotted IPv4 address gives 0, which bind takes as "all local
// addresses".
std::uint32_t ParseAddress(const std::string& text)
{
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) != 1)
        return 0;
    return ntohl(address.s_addr);
}

// Expects host byte order, as ParseAddress returns it. The longest result has 21 characters and a
// terminator, so 32 bytes are enough.
std::string AddressText(std::uint32_t address, std::uint16_t port)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", address >> 24, (address >> 16) & 255, (address >> 8) & 255,
                  address & 255, port);
    return text;
}

// Opens a UDP socket and binds it; port 0 lets the kernel choose one. The caller owns the returned
// descriptor. On failure it returns -1 and fills `error`, which a success leaves untouched, so an
// earlier message survives a later bind that works.
int BindSocket(std::uint32_t address, std::uint16_t port, std::string& error)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        error = "socket: " + std::string(std::strerror(errno));
        return -1;
    }
    // Address reuse has to be set before bind, because that is when the kernel checks for a
    // conflict.
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // Asks for 1 MiB. A single thread serves all the sockets, so datagrams wait in the kernel's
    // buffer while it is busy elsewhere. The kernel may grant less.
    const int buffer = 1 << 20;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = htonl(address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
        // The message is built before close, which may overwrite errno.
        error = "bind " + AddressText(address, port) + ": " + std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

// A negative descriptor means the socket is not open, and nothing is sent. The result of sendto is
// not looked at: as with UDP in general, a lost reply shows up at the receiver as silence.
void SendTo(int fd, const std::vector<std::uint8_t>& bytes, std::uint32_t address, std::uint16_t port)
{
    if (fd < 0)
        return;
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = htonl(address);
    sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&where), sizeof where);
}

// An address as the reply record carries it: four octets, then the port low byte first.
std::vector<std::uint8_t> Record(std::uint32_t address, std::uint16_t port = 0)
{
    // Port 8000 is 0x1F40, so the last two bytes are 0x40 and 0x1F. Without a port they are zero,
    // and the record is still six bytes long.
    return {std::uint8_t(address >> 24), std::uint8_t(address >> 16), std::uint8_t(address >> 8),
            std::uint8_t(address),       std::uint8_t(port),          std::uint8_t(port >> 8)};
}

// Two bytes a port, high byte first, for all 16 ports.
std::vector<std::uint8_t> InputValueBytes(const CControllerSimulator::SController& setup)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t value : setup.inputValues) {
        bytes.push_back(std::uint8_t(value >> 8));
        bytes.push_back(std::uint8_t(value & 0xFF));
    }
    return bytes;
}

// Text travels with a closing zero byte, so "digital" takes eight bytes.
std::vector<std::uint8_t> Text(const std::string& text)
{
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// Overwrites bytes in place, low byte first: 0x01020304 at 20 puts 4, 3, 2, 1 into bytes 20 to 23.
// The vector must already reach at + size, and size must not exceed 4, as a shift of 32 bits or
// more is undefined.
void PutLittle(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        bytes[at + i] = std::uint8_t(value >> (8 * i));
}

} // namespace

// The thread works on this object's members, so it has to be joined before they are destroyed.
CControllerSimulator::~CControllerSimulator()
{
    Stop();
}

// The returned index is the handle the other methods take as `controller`. Adding may move the
// elements of m_hosted and takes no lock, so it must not happen while the thread runs.
std::size_t CControllerSimulator::Add(const SController& controller)
{
    SHosted hosted;
    hosted.setup = controller;
    m_hosted.push_back(hosted);
    return m_hosted.size() - 1;
}

// Only notes the text; Start parses it and binds the socket, so a call after Start has no effect
// until the next one.
void CControllerSimulator::ListenForBroadcasts(const std::string& address)
{
    m_broadcastAddresses.push_back(address);
}

void CControllerSimulator::ListenForDeviceBroadcasts(const std::string& address, std::uint16_t port)
{
    m_deviceBroadcasts.push_back({address, port});
}

// Binds everything on the calling thread before the new thread starts. Once it returns true,
// datagrams already queue in the kernel, and a client may send at once without waiting for Run. If
// one of the required sockets fails, those opened so far are closed, m_error holds the reason and
// no thread exists.
bool CControllerSimulator::Start()
{
    for (SHosted& hosted : m_hosted) {
        const std::uint32_t address = ParseAddress(hosted.setup.address);
        hosted.device = BindSocket(address, hosted.setup.port, m_error);
        hosted.discovery = BindSocket(address, kDiscoveryPort, m_error);
        // Both binds are tried before the check. CloseAll then closes whichever one succeeded and
        // skips the one that is still -1.
        if (hosted.device < 0 || hosted.discovery < 0) {
            CloseAll();
            return false;
        }
        // With otherPort set, replies leave from a port the kernel picked, so the client sees an
        // answer from a port it did not write to. Run does not listen on this socket.
        if (hosted.setup.otherPort)
            hosted.other = BindSocket(address, 0, m_error);
    }
    for (const std::string& text : m_broadcastAddresses) {
        const int fd = BindSocket(ParseAddress(text), kDiscoveryPort, m_error);
        if (fd < 0) {
            CloseAll();
            return false;
        }
        m_broadcastSockets.push_back(fd);
    }
    for (const auto& [text, port] : m_deviceBroadcasts) {
        const int fd = BindSocket(ParseAddress(text), port, m_error);
        if (fd < 0) {
            CloseAll();
            return false;
        }
        m_deviceBroadcastSockets.push_back({fd, port});
    }
    // Cleared before the thread exists, since Run tests it at once. This also lets a simulator
    // that was stopped start again.
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

// The order matters: raise the flag, wait for the thread, then close. Closing first would leave
// Run reading descriptors that are gone or that the process has reused for something else. Run
// sees the flag after its current batch of events, or after a wait of at most 20 ms when idle. A
// second call finds nothing to join and nothing to close.
void CControllerSimulator::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    CloseAll();
}

// Takes no lock, so the thread must not be running. Descriptors go back to -1 and the lists are
// emptied, which keeps a repeated call from closing a number that may belong to another file by
// then.
void CControllerSimulator::CloseAll()
{
    for (SHosted& hosted : m_hosted) {
        for (int* fd : {&hosted.device, &hosted.discovery, &hosted.other})
            if (*fd >= 0) {
                close(*fd);
                *fd = -1;
            }
    }
    for (int fd : m_broadcastSockets)
        close(fd);
    m_broadcastSockets.clear();
    for (const auto& [fd, port] : m_deviceBroadcastSockets)
        close(fd);
    m_deviceBroadcastSockets.clear();
}

void CControllerSimulator::Run()
{
    // Which socket each epoll entry stands for: controller (the port for a
    // device broadcast), kind (0 device, 1 discovery, 2 probe broadcast,
    // 3 device broadcast). The kernel hands back only the sockets that are
    // ready, so a datagram costs the same with 2 controllers as with 512.
    struct SEntry
    {
        int fd;
        std::size_t controller;
        int kind;
    };
    std::vector<SEntry> entries;
    for (std::size_t i = 0; i < m_hosted.size(); ++i) {
        entries.push_back({m_hosted[i].device, i, 0});
        entries.push_back({m_hosted[i].discovery, i, 1});
    }
    for (int fd : m_broadcastSockets)
        entries.push_back({fd, 0, 2});
    for (const auto& [fd, port] : m_deviceBroadcastSockets)
        entries.push_back({fd, port, 3});

    const int ready = epoll_create1(EPOLL_CLOEXEC);
    if (ready < 0)
        return;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        epoll_event event{};
        event.events = EPOLLIN;
        // The event carries the position in `entries`, so a ready socket leads to its entry
        // without a search. The list must therefore stay unchanged while the loop runs.
        event.data.u64 = e;
        epoll_ctl(ready, EPOLL_CTL_ADD, entries[e].fd, &event);
    }
    constexpr int kEvents = 64;
    // Datagrams taken from one socket before the others get their turn.
    constexpr int kBurst = 16;
    std::array<epoll_event, kEvents> events;
    // A datagram longer than 4096 bytes is cut to that size by recvfrom.
    std::vector<std::uint8_t> buffer(4096);
    while (!m_stop) {
        // The 20 ms timeout is there for m_stop: without it an idle simulator would sleep on and
        // Stop would wait for the next datagram. On an error count is negative and the loop below
        // does not run.
        const int count = epoll_wait(ready, events.data(), kEvents, 20);
        for (int n = 0; n < count; ++n) {
            const SEntry& entry = entries[events[n].data.u64];
            // Leaving early loses nothing, because epoll reports a socket as long as data is
            // waiting. With 40 datagrams queued, one socket gives 16, 16 and 8 over three rounds,
            // and others get served in between.
            for (int burst = 0; burst < kBurst; ++burst) {
                sockaddr_in from{};
                socklen_t size = sizeof from;
                // The sockets themselves are blocking. MSG_DONTWAIT makes the read on an empty
                // queue return -1, which ends the burst instead of stalling the thread.
                const ssize_t got = recvfrom(entry.fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                             reinterpret_cast<sockaddr*>(&from), &size);
                if (got < 0)
                    break;
                const std::vector<std::uint8_t> bytes(buffer.begin(), buffer.begin() + got);
                const std::uint32_t fromAddress = ntohl(from.sin_addr.s_addr);
                const std::uint16_t fromPort = ntohs(from.sin_port);
                if (entry.kind == 0) {
                    HandleDevice(entry.controller, bytes, fromAddress, fromPort);
                } else if (entry.kind == 1) {
                    HandleProbe(entry.controller, bytes, fromAddress, fromPort);
                } else if (entry.kind == 2) {
                    // One broadcast probe is handled once per controller that hears broadcasts.
                    // Each answers from its own discovery socket, so the sender can tell them
                    // apart by source address.
                    for (std::size_t i = 0; i < m_hosted.size(); ++i)
                        if (m_hosted[i].setup.hearsBroadcasts)
                            HandleProbe(i, bytes, fromAddress, fromPort);
                } else {
                    // A device broadcast: every controller on that port takes it.
                    for (std::size_t i = 0; i < m_hosted.size(); ++i)
                        if (m_hosted[i].setup.port == entry.controller)
                            HandleDevice(i, bytes, fromAddress, fromPort);
                }
            }
        }
    }
    close(ready);
}

// Answers a discovery probe. The datagram is logged before anything is checked, so CountProbes
// also counts probes that a silent or restarting controller ignored, and datagrams that were no
// probe at all.
void CControllerSimulator::HandleProbe(std::size_t index, const std::vector<std::uint8_t>& bytes,
                                       std::uint32_t fromAddress, std::uint16_t fromPort)
{
    std::string reply;
    int fd = -1;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_received.push_back({index, true, AddressText(fromAddress, fromPort), bytes});
        SHosted& hosted = m_hosted[index];
        if (hosted.setup.silent || Restarting(hosted) || std::string(bytes.begin(), bytes.end()) != kProbe)
            return;
        // Reply and descriptor are copied out under the lock, so the send below needs no access to
        // the shared state.
        reply = DiscoveryReply(hosted);
        fd = hosted.discovery;
    }
    SendTo(fd, std::vector<std::uint8_t>(reply.begin(), reply.end()), fromAddress, fromPort);
}

// Builds the XML description of a controller. Apart from NotXml, which returns a plain line, a
// fault replaces one value and leaves the document well formed, so a client has to check the value
// itself to notice.
std::string CControllerSimulator::DiscoveryReply(const SHosted& hosted) const
{
    const SController& setup = hosted.setup;
    std::string label = setup.discoveryLabel;
    std::string ip = setup.address;
    std::string port = std::to_string(setup.port);
    switch (setup.discoveryFault) {
    case EDiscoveryFault::NotXml:
        return "quorvix_identify label=" + label;
    case EDiscoveryFault::WrongLabel:
        label = "Toaster";
        break;
    case EDiscoveryFault::ForeignIp:
        ip = "127.0.0.250";
        break;
    case EDiscoveryFault::PortZero:
        port = "0";
        break;
    case EDiscoveryFault::PortNotNumber:
        port = "sixteen";
        break;
    case EDiscoveryFault::None:
        break;
    }
    char version[16];
    // The minor number is padded to two digits: major 1 and minor 5 give "1.05", not "1.5".
    std::snprintf(version, sizeof version, "%u.%02u", setup.firmwareMajor, setup.firmwareMinor);
    return "<?xml version=\"1.0\"?>\n<quorvix_identify label=\"" + label + "\">\n  <ip>" + ip +
           "</ip>\n  <port>" + port + "</port>\n  <version>" + version + "</version>\n</quorvix_identify>\n";
}

// Logs a command datagram, lets Answer work on it and sends the result. A silent or restarting
// controller only logs it: the peer is not noted, no state changes and no reply goes out.
void CControllerSimulator::HandleDevice(std::size_t index, const std::vector<std::uint8_t>& bytes,
                                        std::uint32_t fromAddress, std::uint16_t fromPort)
{
    std::vector<std::uint8_t> reply;
    bool answer = false;
    bool text = false;
    int fd = -1;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_received.push_back({index, false, AddressText(fromAddress, fromPort), bytes});
        SHosted& hosted = m_hosted[index];
        if (hosted.setup.silent || Restarting(hosted))
            return;
        // Push has no destination of its own and sends to this peer, the last one whose datagram
        // got this far, even if that datagram turns out not to parse.
        hosted.peerAddress = fromAddress;
        hosted.peerPort = fromPort;
        reply = Answer(hosted, bytes, fromAddress, answer);
        text = hosted.setup.textDatagrams;
        fd = hosted.setup.otherPort ? hosted.other : hosted.device;
    }
    if (!answer)
        return;
    // The text goes out ahead of the real reply on the same socket, so a client has to skip a
    // datagram that is not a frame and go on waiting.
    if (text)
        SendTo(fd, {'b', 'l', 'i', 'n', 'k', 'A', 'B', 'C'}, fromAddress, fromPort);
    SendTo(fd, reply, fromAddress, fromPort);
}

// Applies one request to the controller and returns the reply frame; the caller holds m_lock.
// `reply` stays false on the paths that send nothing. The order of the steps decides what a
// special case still lets through: recording comes first, then the silent cases, outputs, forced
// answers, kept settings, the content helpers and last the switch over the controller's own state.
std::vector<std::uint8_t> CControllerSimulator::Answer(SHosted& hosted, const std::vector<std::uint8_t>& request,
                                                       std::uint32_t fromAddress, bool& reply)
{
    using simcodec::SFrame;
    SController& setup = hosted.setup;
    reply = false;
    SFrame frame;
    if (!simcodec::Parse(request, frame))
        return {};
    // DMX output is taken, never answered.
    if (frame.command == simdmx::kDmxOutput) {
        // Returns before the payload is recorded, so GetStored never shows DMX levels; they are
        // kept in hosted.dmx.
        simdmx::Receive(hosted.dmx, frame, request.size());
        return {};
    }
    // Keeps the latest payload per command for GetStored and for the gets below that look up an
    // earlier set. An empty request does not erase what was kept.
    if (!frame.payload.empty())
        hosted.stored[frame.command] = frame.payload;

    // Setters by MAC arrive as broadcasts; they carry no answer.
    if (frame.command == 236 || frame.command == 237) {
        // Six bytes of MAC, then the address with its low byte first: the bytes 5, 0, 0, 10 read
        // as 0x0A000005 and are stored as octets 10, 0, 0, 5. A broadcast reaches several
        // controllers, and the MAC comparison makes all but the one addressed ignore it.
        if (frame.payload.size() == 10 && std::equal(setup.mac.begin(), setup.mac.end(), frame.payload.begin())) {
            const std::uint32_t value = simcodec::ReadLittle32(frame.payload, 6);
            char text[20];
            std::snprintf(text, sizeof text, "%u.%u.%u.%u", value >> 24, (value >> 16) & 255, (value >> 8) & 255,
                          value & 255);
            (frame.command == 236 ? setup.address : setup.netmask) = text;
        }
        return {};
    }
    // Such a command is logged and its payload recorded, but it has no further effect, as if the
    // controller had not acted on it.
    if (setup.unanswered.count(frame.command))
        return {};
    // Chunks are numbered from 0. With a hold of 3, chunks 0 to 2 are taken, while chunk 3 and
    // later ones are dropped before AnswerFirmware sees them, so the image stops growing until the
    // hold is raised.
    if ((frame.command == 24 || frame.command == 174) && frame.index1 >= setup.uploadHold)
        return {};
    // No timer drives the clock. It is brought up to date here, before the storage answers and the
    // record of command 205 read it.
    AdvanceClock(hosted);
    simoutputs::Apply(setup.model, frame, setup.outputMask, hosted.outputs);
    // A forced answer comes after the outputs were applied but before settings and state, so the
    // request still switches outputs yet changes nothing further down. A negative index1 matches
    // any index. `times` goes down only on a match, and at 0 the normal answer returns.
    if (const auto forced = setup.forcedAnswers.find(frame.command); forced != setup.forcedAnswers.end() &&
        forced->second.times > 0 && (forced->second.index1 < 0 || forced->second.index1 == frame.index1)) {
        --forced->second.times;
        SFrame answer = frame;
        answer.payload = forced->second.payload;
        // The length field is one byte, so it is capped: a plain cast would turn 256 into 0. A
        // long-form frame keeps its fixed mark in that field instead of a size.
        if (!(answer.index3 == simcodec::kLongMark && answer.length == simcodec::kLongLength))
            answer.length = std::uint8_t(std::min<std::size_t>(answer.payload.size(), 255));
        reply = true;
        return simcodec::Build(answer);
    }

    // The settings: a set is kept, a get answers what was kept. Gets of
    // settings nothing has set answer their factory value, except those the
    // controller answers below from its state.
    if (const simsettings::SSetting* set = simsettings::BySet(frame.command)) {
        const int entry = simsettings::EntryOf(*set, frame.index1);
        // Keeps the value but does not return: the set still runs on to the code below for its
        // acknowledgement and for side effects such as the label in case 18.
        if (entry >= 0)
            hosted.settings[simsettings::Key(*set, entry)] = simsettings::ReplyOfSet(*set, frame.payload);
    }
    if (const simsettings::SSetting* get = simsettings::ByGet(frame.command)) {
        const int entry = simsettings::EntryOf(*get, frame.index1);
        const auto kept = entry >= 0 ? hosted.settings.find(simsettings::Key(*get, entry)) : hosted.settings.end();
        // While nothing was set, these four skip the factory value and fall through to the switch.
        // Once a set was kept, the kept value wins for them as well.
        const bool ownAnswer = frame.command == 17 || frame.command == 165 || frame.command == 171 ||
                               frame.command == 241;
        if (kept != hosted.settings.end() || (entry >= 0 && !ownAnswer)) {
            SFrame answer = frame;
            answer.payload = kept != hosted.settings.end() ? kept->second
                                                           : simsettings::Factory(*get, entry, setup.model);
            answer.length = std::uint8_t(std::min<std::size_t>(answer.payload.size(), 255));
            reply = true;
            return simcodec::Build(answer);
        }
    }

    SFrame answer = frame; // setters and unknown commands are acknowledged with the request itself
    // Marks replies that carry data of their own. Its one use is near the end, where wrongLengths
    // lengthens such replies but leaves acknowledgements alone.
    bool getter = true;
    std::vector<std::uint8_t>& out = answer.payload;
    // No command: the patch and cuelists answered it.
    constexpr std::uint32_t kShown = 0x10000;
    // Until one of them answers, `getter` stays as the cases below expect it.
    bool shownGetter = false;
    // The helpers are asked in turn and `shown` stops the chain at the first one that answers.
    // Show control is asked for all models, the rest only for the models in their condition, so an
    // order change could let another helper claim a command.
    bool shown = simshow::AnswerShowControl(hosted.showControl, frame, out, shownGetter);
    if (!shown && (setup.model == 2 || setup.model == 3)) {
        shown = simshow::Answer(hosted.show, frame, out, shownGetter);
    } else if (!shown && setup.model == 0) {
        bool longForm = false;
        shown = simshow::AnswerConsole(hosted.console, frame, out, shownGetter, longForm);
        if (longForm) {
            // The long form puts the size into the wider index2, because the one-byte length could
            // not hold, say, 600. The fixed marks in index3 and length tell the reader to look
            // there.
            answer.index2 = static_cast<std::uint16_t>(out.size());
            answer.index3 = simcodec::kLongMark;
            answer.length = simcodec::kLongLength;
        }
    }
    if (!shown && setup.model == 0)
        shown = simrecorder::Answer(hosted.recorder, hosted.recorderTransfers, frame, out, shownGetter);
    if (!shown && (setup.model == 6 || setup.model == 7)) {
        // The playbacks are asked only if the tracks gave no answer.
        shown = simtracks::Answer(hosted.tracks, hosted.storage, frame, out, shownGetter) ||
                simplaybacks::Answer(hosted.playbacks, frame, out, shownGetter);
    }
    if (!shown && (setup.model == 0 || (setup.model >= 6 && setup.model <= 8)))
        shown = simstorage::Answer(hosted.storage, frame, out, shownGetter);
    // An answered command is sent to kShown, a value beyond 16 bits that no command can have.
    // Otherwise the case for the same number would overwrite the answer already in `out`.
    switch (shown ? kShown : std::uint32_t(frame.command)) {
    case kShown:
        getter = shownGetter;
        break;
    case 24:
    case 25:
    case 26:
    case 27:
    case 174:
        answer.length = 0; // not the long form's mark: the answer carries what it says
        // For an upload chunk this leaves `out` empty, so the length worked out at the end is 0
        // and the copied index1 tells which chunk was taken.
        AnswerFirmware(hosted, frame, out);
        getter = false;
        break;
    case 0:
        out.assign(setup.mac.begin(), setup.mac.end());
        break;
    case 3:
        out = Record(ParseAddress(setup.netmask));
        break;
    case 5:
        out = Record(ParseAddress(setup.router));
        break;
    case 7:
        out = simcodec::Little32(setup.variant);
        break;
    case 9:
        out = {setup.firmwareMajor, setup.firmwareMinor};
        break;
    case 10:
        out = {setup.pcbMajor, setup.pcbMinor};
        break;
    case 11:
        out = simcodec::Little32(setup.serial);
        break;
    case 13:
        out = {0xEA, 0x07, 12, 15};
        break;
    case 15:
        out = {12, 0, 0};
        break;
    case 17:
        out = Text(setup.label);
        break;
    case 136:
        out = simcodec::Little32(16);
        break;
    case 165:
        // Judged for the single input that index1 names, against the set given by
        // SetAnalogueInputs.
        out = Text(setup.analogueInputs.count(frame.index1) ? "analog" : "digital");
        break;
    case 171:
        out = Text(setup.dmxPorts);
        break;
    case 179:
        out = InputValueBytes(setup);
        break;
    case 180:
        out = simcodec::Little32(setup.outputMask);
        break;
    case 204:
        out = {setup.protocolMajor, setup.protocolMinor};
        break;
    case 205:
        // Protocol 0.4 and later have the full record; 0.3 falls to the four zero bytes below,
        // while 1.0 passes through its major number.
        if (setup.protocolMajor > 0 || setup.protocolMinor >= 4) {
            // Starts out as zeros, so gaps such as bytes 28 to 31 and 52 to 53 stay zero. The
            // writes below go to fixed positions and rely on this size.
            out.assign(100, 0);
            // At most 19 bytes are copied, so byte 19 stays zero and ends the label before the
            // netmask begins at 20.
            std::memcpy(out.data(), setup.label.data(), std::min<std::size_t>(setup.label.size(), 19));
            // Here the addresses go low byte first, the reverse of the octet order that Record
            // gives in cases 3 and 5.
            PutLittle(out, 20, ParseAddress(setup.netmask), 4);
            PutLittle(out, 24, ParseAddress(setup.router), 4);
            PutLittle(out, 32, setup.variant, 4);
            PutLittle(out, 36, setup.serial, 4);
            std::copy(setup.mac.begin(), setup.mac.end(), out.begin() + 40);
            // Version pairs are minor first in this record, while cases 9, 10 and 204 send the
            // major number first.
            out[46] = setup.firmwareMinor;
            out[47] = setup.firmwareMajor;
            out[48] = setup.pcbMinor;
            out[49] = setup.pcbMajor;
            out[50] = setup.protocolMinor;
            out[51] = setup.protocolMajor;
            const std::vector<std::uint8_t> inputs = InputValueBytes(setup);
            std::copy(inputs.begin(), inputs.end(), out.begin() + 54);
            if (setup.model == 0) {
                // A Brendix1 tells its date (the year least significant
                // byte first) and time in bytes 118 to 124.
                const simstorage::SStorage& clock = hosted.storage;
                // 3725 seconds give hour 1, minute 2 and second 5. The remainder keeps the hour
                // below 24 even if a test set a larger number.
                const std::uint32_t seconds = clock.controllerSeconds % 86400;
                // Grows the record from 100 to 125 bytes; bytes 100 to 117 stay zero.
                out.resize(125, 0);
                out[118] = std::uint8_t(clock.year & 0xFF);
                out[119] = std::uint8_t(clock.year >> 8);
                out[120] = clock.month;
                out[121] = clock.day;
                out[122] = std::uint8_t(seconds / 3600);
                out[123] = std::uint8_t(seconds / 60 % 60);
                out[124] = std::uint8_t(seconds % 60);
            }
        } else {
            out = {0, 0, 0, 0};
        }
        break;
    case 218:
        out = Record(ParseAddress(setup.master));
        break;
    case 219: {
        // An empty request makes its sender the master, while one with a payload clears the master
        // to zero. Command 218 reads the result back from setup.master.
        std::uint32_t master = 0;
        if (frame.payload.empty())
            master = fromAddress;
        char text[20];
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", master >> 24, (master >> 16) & 255, (master >> 8) & 255,
                      master & 255);
        setup.master = text;
        out = Record(master);
        break;
    }
    case 234: {
        // Whether it takes its address by DHCP: what the last
        // SettingsSetDhcp (235) carried, off until one came.
        const auto set = hosted.stored.find(235);
        // A stored payload of any length other than four counts as off.
        const bool dhcp = set != hosted.stored.end() && set->second.size() == 4 &&
                          simcodec::ReadLittle32(set->second) != 0;
        out = simcodec::Little32(dhcp ? 1 : 0);
        break;
    }
    case 241:
        out = Record(0);
        break;
    case 322:
        out = Text("01:02:03:04");
        break;
    case 335:
        out = simcodec::Little32(0);
        break;
    case 342: {
        // Answers with what the last 343 carried, and with 0 until one came.
        const auto stored = hosted.stored.find(343);
        out = simcodec::Little32(stored != hosted.stored.end() ? simcodec::ReadLittle32(stored->second) : 0);
        break;
    }
    case 2:
        // The payload has the layout of Record: four octets in reading order, then two more bytes
        // that are not used here. Another size changes nothing but is still acknowledged.
        if (frame.payload.size() == 6) {
            char text[20];
            std::snprintf(text, sizeof text, "%u.%u.%u.%u", frame.payload[0], frame.payload[1], frame.payload[2],
                          frame.payload[3]);
            setup.address = text; // takes effect at the next start, as a real controller reboots into it
        }
        getter = false;
        break;
    case 18:
        setup.label = std::string(frame.payload.begin(), frame.payload.end());
        getter = false;
        break;
    case 12:
        setup.serial = simcodec::ReadLittle32(frame.payload);
        getter = false;
        break;
    default:
        // `out` began as a copy of the request's payload and is left alone, so the request comes
        // back as its own acknowledgement.
        getter = false;
        break;
    }
    // Added before the length is worked out, so a four-byte answer goes out as five bytes with a
    // length of 5. The frame agrees with itself, and the client can notice only by knowing the
    // size it expects.
    if (getter && setup.wrongLengths)
        out.push_back(0xEE);
    // Block commands count in units of 512 bytes, so 1024 bytes give a length of 2.
    if (simcodec::IsBlockCommand(answer.command))
        answer.length = std::uint8_t(out.size() / 512);
    else if (!(answer.index3 == simcodec::kLongMark && answer.length == simcodec::kLongLength))
        answer.length = std::uint8_t(std::min<std::size_t>(out.size(), 255));
    reply = true;
    return simcodec::Build(answer);
}

// Tells whether the controller is still down, and finishes the restart as a side effect: there is
// no timer, so the first call after restartEnd clears the flag and brings in the new firmware
// version. The caller holds m_lock.
bool CControllerSimulator::Restarting(SHosted& hosted)
{
    if (!hosted.restarting)
        return false;
    if (std::chrono::steady_clock::now() < hosted.restartEnd)
        return true;
    hosted.restarting = false;
    // A new version of 0.0 means none was set, and the old one stays.
    if (hosted.setup.newFirmwareMajor != 0 || hosted.setup.newFirmwareMinor != 0) {
        hosted.setup.firmwareMajor = hosted.setup.newFirmwareMajor;
        hosted.setup.firmwareMinor = hosted.setup.newFirmwareMinor;
    }
    return false;
}

// Runs the firmware upload as a sequence over several requests: 25 prepares, 24 or 174 delivers
// chunks, 26 verifies and 27 restarts. Progress is kept in hosted.upload between them. `out`
// arrives holding the request's payload, so a case has to replace or clear it to avoid echoing it.
void CControllerSimulator::AnswerFirmware(SHosted& hosted, const simcodec::SFrame& frame,
                                          std::vector<std::uint8_t>& out)
{
    SUpload& upload = hosted.upload;
    switch (frame.command) {
    case 25: {
        // Preparing: a new preparation once the last one was complete.
        if (!upload.prepared.empty() && upload.prepared.back() >= 1.0f) {
            // Image, chunk counts and verdict are dropped for the new upload; the number of
            // restarts is carried over, so it counts across uploads.
            const std::size_t restarts = upload.restarts;
            upload = SUpload{};
            upload.restarts = restarts;
        }
        const float last = upload.prepared.empty() ? 0.0f : upload.prepared.back();
        // With a prepareStep of 0.4 the answers are 0.4, 0.8 and 1.0, and a fourth request starts
        // a new preparation at 0.4. The list keeps the values reported so far.
        const float progress = std::min(1.0f, last + hosted.setup.prepareStep);
        upload.prepared.push_back(progress);
        out.resize(4);
        std::memcpy(out.data(), &progress, 4);
        break;
    }
    case 24:
    case 174: {
        // A chunk, numbered in index1; the long form carries its size in
        // index2 and is marked by index3 190 and length 239.
        const bool longForm = frame.index3 == simcodec::kLongMark && frame.length == simcodec::kLongLength;
        // Short and long chunks share one numbering, so their sum is the number due next.
        const std::size_t expected = upload.shortChunks + upload.longChunks;
        if (frame.index1 != expected) {
            // A gap and a repeat both count: once chunks 0 and 1 are in, another chunk 1 is not
            // the expected 2. The mark stays until a new preparation, so verification fails even
            // if the right chunks follow, although the chunk is still acknowledged.
            upload.outOfOrder = true;
        } else {
            const std::size_t start = upload.image.size();
            upload.image.insert(upload.image.end(), frame.payload.begin(), frame.payload.end());
            // Flips the first byte of the chunk just added, so the image differs from what was
            // sent although the chunk is acknowledged as usual. The size check skips an empty
            // chunk, which has no such byte.
            if (hosted.setup.spoilsUploads && upload.image.size() > start)
                upload.image[start] ^= 0xFF;
            ++(longForm ? upload.longChunks : upload.shortChunks);
            upload.command = frame.command;
        }
        // Acknowledged by its number alone.
        out.clear();
        break;
    }
    case 26: {
        // Verify against a byte sum of 4 bytes or a SHA-1 digest of 20.
        bool same = false;
        if (frame.payload.size() == 4) {
            std::uint32_t sum = 0;
            for (std::uint8_t byte : upload.image)
                sum += byte;
            same = simcodec::ReadLittle32(frame.payload) == sum;
            upload.byDigest = false;
        } else if (frame.payload.size() == 20) {
            unsigned char digest[EVP_MAX_MD_SIZE];
            unsigned int size = 0;
            same = EVP_Digest(upload.image.data(), upload.image.size(), digest, &size, EVP_sha1(), nullptr) == 1 &&
                   size == 20 && std::equal(frame.payload.begin(), frame.payload.end(), digest);
            upload.byDigest = true;
        }
        // A matching sum or digest is not enough: chunks out of order or an empty image fail too,
        // and an empty image would otherwise match a sum of 0.
        same = same && !upload.outOfOrder && !upload.image.empty();
        upload.verified = same ? 1 : 0;
        out = simcodec::Little32(same ? 1 : 0);
        break;
    }
    case 27:
        // Switches to the image that verified: answers, then restarts.
        if (upload.verified == 1) {
            ++upload.restarts;
            // This request still gets its answer, because HandleDevice checked for a restart
            // before calling Answer. Later ones are ignored until the time is up.
            hosted.restarting = true;
            hosted.restartEnd =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(hosted.setup.rebootMilliseconds);
        }
        out.clear();
        break;
    default:
        break;
    }
}

// Like the other setters below, it changes the state under m_lock, so a test may call it while the
// thread is answering. An index that Add did not return makes at() throw.
void CControllerSimulator::SetDmxPorts(std::size_t controller, const std::string& ports)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_hosted.at(controller).setup.dmxPorts = ports;
}

// Sets the version that Restarting brings in when a restart ends. Until then the controller goes
// on reporting the old one; SetFirmware changes it at once.
void CControllerSimulator::SetNewFirmware(std::size_t controller, std::uint8_t major, std::uint8_t minor)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_hosted.at(controller).setup.newFirmwareMajor = major;
    m_hosted.at(controller).setup.newFirmwareMinor = minor;
}

// Returns a copy made under the lock, as the other getters do, so the thread cannot change it
// while the caller looks at it.
CControllerSimulator::SUpload CControllerSimulator::GetUpload(std::size_t controller) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_hosted.at(controller).upload;
}

// Compares the time itself instead of calling Restarting, which would change the controller. The
// flag alone is not enough, because it stays set until the next request or probe clears it.
bool CControllerSimulator::IsRestarting(std::size_t controller) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const SHosted& hosted = m_hosted.at(controller);
    return hosted.restarting && std::chrono::steady_clock::now() < hosted.restartEnd;
}

void CControllerSimulator::SetInputValue(std::size_t controller, std::uint32_t port, std::uint16_t value)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_hosted.at(controller).setup.inputValues.at(port) = value;
}

void CControllerSimulator::SetOutput(std::size_t controller, std::uint32_t port, bool on)
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::uint32_t& mask = m_hosted.at(controller).setup.outputMask;
    // A port of 32 or more gives no bit and leaves the mask as it was, since shifting a 32-bit
    // value that far is undefined. Port 3 gives the value 8.
    const std::uint32_t bit = port < 32 ? 1u << port : 0u;
    mask = on ? (mask | bit) : (mask & ~bit);
}

void CControllerSimulator::SetAnalogueInputs(std::size_t controller, std::set<std::uint32_t> ports)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_hosted.at(controller).setup.analogueInputs = std::move(ports);
}

// Sends a frame nobody asked for to the last peer noted by HandleDevice. It returns false while no
// request has come in or the device socket is closed; true means only that the frame was handed
// over for sending. It always uses the device socket, even when otherPort is set.
bool CControllerSimulator::Push(std::size_t controller, std::uint16_t command, std::uint16_t index1,
                                std::vector<std::uint8_t> payload)
{
    simcodec::SFrame frame;
    frame.command = command;
    frame.index1 = index1;
    // Must be worked out before the payload is moved away. Outside block commands the byte count
    // goes into one byte, so callers keep such payloads to 255 bytes.
    frame.length = simcodec::IsBlockCommand(command) ? std::uint8_t(payload.size() / 512)
                                                     : std::uint8_t(payload.size());
    frame.payload = std::move(payload);
    int fd = -1;
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const SHosted& hosted = m_hosted.at(controller);
        fd = hosted.device;
        address = hosted.peerAddress;
        port = hosted.peerPort;
    }
    if (fd < 0 || port == 0)
        return false;
    SendTo(fd, simcodec::Build(frame), address, port);
    return true;
}

bool CControllerSimulator::PushDmxInput(std::size_t controller, std::uint16_t universe,
                                        const std::vector<std::uint8_t>& levels)
{
    std::vector<std::uint8_t> payload = levels;
    // Brings the levels to exactly 512 bytes: missing ones become 0 and surplus ones are cut off.
    payload.resize(512);
    return Push(controller, 220, universe, std::move(payload));
}

bool CControllerSimulator::PushSerialInput(std::size_t controller, const std::string& bytes)
{
    // Cut to 255 bytes, the most that the one-byte length can state.
    std::vector<std::uint8_t> payload(bytes.begin(), bytes.begin() + std::ptrdiff_t(std::min<std::size_t>(bytes.size(), 255)));
    return Push(controller, 223, 0, std::move(payload));
}

bool CControllerSimulator::PushMidiInput(std::size_t controller, const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> payload(bytes.begin(), bytes.begin() + std::ptrdiff_t(std::min<std::size_t>(bytes.size(), 255)));
    return Push(controller, 221, 0, std::move(payload));
}

bool CControllerSimulator::PushTimecode(std::size_t controller, std::uint8_t input, std::uint8_t rateType,
                                        std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds,
                                        std::uint8_t frame)
{
    // The frame number travels in tenths, low byte first: frame 29 becomes 290, or 0x0122, and is
    // sent as 0x22, 0x01.
    const std::uint16_t tenths = static_cast<std::uint16_t>(frame * 10);
    return Push(controller, 228, 0,
                {input, rateType, hours, minutes, seconds, std::uint8_t(tenths & 0xFF), std::uint8_t(tenths >> 8)});
}

simoutputs::SKept CControllerSimulator::GetOutputs(std::size_t controller) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_hosted.at(controller).outputs;
}

// Datagrams to a silent controller are still logged, so a test can check what was sent while no
// answer came back.
void CControllerSimulator::SetSilent(std::size_t controller, bool silent)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_hosted.at(controller).setup.silent = silent;
}

void CControllerSimulator::SetFirmware(std::size_t controller, std::uint8_t major, std::uint8_t minor)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_hosted.at(controller).setup.firmwareMajor = major;
    m_hosted.at(controller).setup.firmwareMinor = minor;
}

void CControllerSimulator::SetSpoilsUploads(std::size_t controller, bool spoils)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_hosted.at(controller).setup.spoilsUploads = spoils;
}

// Replaces the whole set, so passing an empty one makes the controller answer again.
void CControllerSimulator::SetUnanswered(std::size_t controller, std::set<std::uint16_t> commands)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_hosted.at(controller).setup.unanswered = std::move(commands);
}

// `chunks` is the number of the first chunk held back, so 0 holds them all. Raising it lets a
// client's repeated chunk through.
void CControllerSimulator::HoldUploads(std::size_t controller, std::size_t chunks)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_hosted.at(controller).setup.uploadHold = chunks;
}

void CControllerSimulator::SetClockRuns(std::size_t controller, bool runs)
{
    std::lock_guard<std::mutex> lock(m_lock);
    SHosted& hosted = m_hosted.at(controller);
    // Counts the time up to now under the old setting before switching. Moving the mark afterwards
    // keeps time spent stopped from being added later.
    AdvanceClock(hosted);
    hosted.setup.clockRuns = runs;
    hosted.clockMark = std::chrono::steady_clock::now();
}

// Adds the whole seconds since clockMark to the controller's clock; the caller holds m_lock. While
// the clock is stopped only the mark moves, so the pause is not caught up afterwards.
void CControllerSimulator::AdvanceClock(SHosted& hosted)
{
    const auto now = std::chrono::steady_clock::now();
    if (!hosted.setup.clockRuns) {
        hosted.clockMark = now;
        return;
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - hosted.clockMark);
    // Wraps at midnight: two seconds after 86399 the clock reads 1. The date is left as it is.
    hosted.storage.controllerSeconds =
        static_cast<std::uint32_t>((hosted.storage.controllerSeconds + seconds.count()) % 86400);
    // Moves the mark by the seconds counted, not to `now`, so the fraction is kept. Requests at
    // 0.6 s and 1.2 s add 0 and then 1 and leave 0.2 s over; with `now`, frequent requests would
    // hold the clock still.
    hosted.clockMark += seconds;
}

void CControllerSimulator::SetClocks(std::size_t controller, std::uint32_t controllerSeconds,
                                     std::uint32_t referenceSeconds)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The fresh mark keeps time that passed earlier from being added to the new value. The call to
    // at() also checks the index before the two plain accesses below use it.
    m_hosted.at(controller).clockMark = std::chrono::steady_clock::now();
    m_hosted[controller].storage.controllerSeconds = controllerSeconds;
    m_hosted[controller].storage.referenceSeconds = referenceSeconds;
}

// Does not advance the clock, so controllerSeconds is as the last request or clock setter left it.
simstorage::SStorage CControllerSimulator::GetStorage(std::size_t controller) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_hosted[controller].storage;
}

// The clock's seconds and date are part of the storage and are replaced along with it.
void CControllerSimulator::SetStorage(std::size_t controller, const simstorage::SStorage& storage)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_hosted.at(controller).storage = storage;
}

// Takes effect in answers only for models 6 and 7, as Answer asks the tracks and playbacks for no
// others.
void CControllerSimulator::SetTracks(std::size_t controller, const simtracks::STracks& tracks)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_hosted.at(controller).tracks = tracks;
}

simtracks::STracks CControllerSimulator::GetTracks(std::size_t controller) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_hosted.at(controller).tracks;
}

void CControllerSimulator::SetPlaybacks(std::size_t controller, const simplaybacks::SPlaybacks& playbacks)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_hosted.at(controller).playbacks = playbacks;
}

simplaybacks::SPlaybacks CControllerSimulator::GetPlaybacks(std::size_t controller) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_hosted.at(controller).playbacks;
}

simdmx::SReception CControllerSimulator::GetDmx(std::size_t controller) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_hosted[controller].dmx;
}

// One forced answer is held per command, so a second call replaces the first together with its
// remaining count.
void CControllerSimulator::SetForcedAnswer(std::size_t controller, std::uint16_t command, const SForcedAnswer& answer)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_hosted.at(controller).setup.forcedAnswers[command] = answer;
}

void CControllerSimulator::ClearForcedAnswers(std::size_t controller)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_hosted.at(controller).setup.forcedAnswers.clear();
}

// Returns the setup as it stands now, including what requests changed in it, such as address,
// label, serial number and master.
CControllerSimulator::SController CControllerSimulator::GetState(std::size_t controller) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_hosted.at(controller).setup;
}

// Empty payloads are not recorded, so an empty result means that no payload for this command was
// kept.
std::vector<std::uint8_t> CControllerSimulator::GetStored(std::size_t controller, std::uint16_t command) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto& stored = m_hosted.at(controller).stored;
    const auto found = stored.find(command);
    return found != stored.end() ? found->second : std::vector<std::uint8_t>();
}

// The log holds datagrams of all controllers in the order they were handled, and it grows until
// ClearReceived empties it.
std::vector<CControllerSimulator::SReceived> CControllerSimulator::GetReceived() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_received;
}

// Takes no lock of its own: GetCommands does, and locking the same std::mutex twice in one thread
// is undefined.
std::size_t CControllerSimulator::CountRequests(std::size_t controller, std::uint16_t command) const
{
    std::size_t count = 0;
    for (std::uint16_t each : GetCommands(controller))
        count += each == command;
    return count;
}

// Reads the command from the first two bytes, high byte first, so 1 and 86 give 342. Datagrams too
// short for that are skipped, while those that were ignored or did not parse as a frame are
// included.
std::vector<std::uint16_t> CControllerSimulator::GetCommands(std::size_t controller) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::uint16_t> commands;
    for (const SReceived& received : m_received)
        if (received.controller == controller && !received.discovery && received.bytes.size() >= 2)
            commands.push_back(std::uint16_t(received.bytes[0] * 256 + received.bytes[1]));
    return commands;
}

// Counts what came in for this controller by way of discovery. A broadcast probe counts once for
// each controller that hears broadcasts.
std::size_t CControllerSimulator::CountProbes(std::size_t controller) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::size_t count = 0;
    for (const SReceived& received : m_received)
        count += received.controller == controller && received.discovery;
    return count;
}

void CControllerSimulator::ClearReceived()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_received.clear();
}

// Gives all entries of the settings table a value other than the factory's, as if a client had set
// them, which lets a test see whether a reset really restores them.
void CControllerSimulator::SetSettingsAwayFromFactory(std::size_t controller)
{
    std::lock_guard<std::mutex> lock(m_lock);
    SHosted& hosted = m_hosted.at(controller);
    for (const simsettings::SSetting& setting : simsettings::Table())
        for (int entry = 0; entry < simsettings::EntryCount(setting); ++entry)
            hosted.settings[simsettings::Key(setting, entry)] =
                simsettings::AwayFromFactory(setting, entry, hosted.setup.model);
    // The label also lives in the setup, where command 205 reads it, so both copies have to change
    // together.
    const auto label = hosted.settings[simsettings::Key(*simsettings::ByGet(17), 0)];
    hosted.setup.label.assign(label.begin(), label.end());
}

// With no kept values left, gets fall back to the factory values. Erasing the stored 235 makes
// command 234 report DHCP as off again. Other recorded payloads stay, so GetStored still shows
// them.
void CControllerSimulator::ResetSettings(std::size_t controller)
{
    std::lock_guard<std::mutex> lock(m_lock);
    SHosted& hosted = m_hosted.at(controller);
    hosted.settings.clear();
    hosted.stored.erase(235);
    const auto label = simsettings::Factory(*simsettings::ByGet(17), 0, hosted.setup.model);
    hosted.setup.label.assign(label.begin(), label.end());
}

// Gives the kept value or else the factory one, and nothing for a command that is not a setting's
// get. `entry` is the position within the setting, not the index1 of a request. Unlike Answer, it
// gives the factory value for 17, 165, 171 and 241 too.
std::vector<std::uint8_t> CControllerSimulator::GetSetting(std::size_t controller, std::uint16_t get, int entry) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const SHosted& hosted = m_hosted.at(controller);
    const simsettings::SSetting* setting = simsettings::ByGet(get);
    if (!setting)
        return {};
    const auto kept = hosted.settings.find(simsettings::Key(*setting, entry));
    return kept != hosted.settings.end() ? kept->second : simsettings::Factory(*setting, entry, hosted.setup.model);
}

// Used in answers only for models 2 and 3; for others the show is kept but not asked.
void CControllerSimulator::SetShow(std::size_t controller, const simshow::SShow& show)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_hosted.at(controller).show = show;
}

simshow::SShow CControllerSimulator::GetShow(std::size_t controller) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_hosted.at(controller).show;
}

// Asked only for model 0, and there before the recorder and the storage.
void CControllerSimulator::SetConsole(std::size_t controller, const simshow::SConsole& console)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_hosted.at(controller).console = console;
}

void CControllerSimulator::SetRecorder(std::size_t controller, const simrecorder::SRecorder& recorder)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The transfers noted so far are kept apart from the recorder and are not reset here.
    m_hosted[controller].recorder = recorder;
}

simrecorder::SRecorder CControllerSimulator::GetRecorder(std::size_t controller) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_hosted[controller].recorder;
}

simrecorder::STransfers CControllerSimulator::GetRecorderTransfers(std::size_t controller) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_hosted[controller].recorderTransfers;
}

simshow::SConsole CControllerSimulator::GetConsole(std::size_t controller) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_hosted.at(controller).console;
}

// Applies whatever the model, and is asked before the other content, so commands it answers do not
// reach the rest.
void CControllerSimulator::SetShowControl(std::size_t controller, const simshow::SShowControl& showControl)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_hosted.at(controller).showControl = showControl;
}

simshow::SShowControl CControllerSimulator::GetShowControl(std::size_t controller) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_hosted.at(controller).showControl;
}
