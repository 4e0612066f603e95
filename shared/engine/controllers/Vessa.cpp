#include "engine/controllers/Vessa.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaIoLoop.h"
#include "engine/controllers/VessaOwner.h"
#include "engine/timecode/TimecodeManager.h"
#include "engine/vessa/VessaOutputRequests.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/argument/Argument.h"
#include "utils/digest/SHA1.h"
#include "utils/image/Base64.h"
#include "utils/log/LogMessage.h"
#include "utils/net/AddressTexts.h"
#include "utils/net/IpAddressText.h"
#include "utils/system/FileSaveJob.h"
#include "utils/system/RunAside.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/XmlLoading.h"
#include "utils/text/XmlLoadQueue.h"
#include "utils/time/Timecode.h"

#include <tinyxml.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// The device commands the driver base sends or reads.
enum EDevice : std::uint32_t
{
    kGetMac = 0,
    kSetMac = 1,
    kSetIp = 2,
    kGetSubnet = 3,
    kSetSubnet = 4,
    kGetRouter = 5,
    kSetRouter = 6,
    kGetOem = 7,
    kGetVersionFirmware = 9,
    kGetVersionPcb = 10,
    kGetPcbSerial = 11,
    kSetPcbSerial = 12,
    kGetDate = 13,
    kGetTime = 15,
    kGetLabel = 17,
    kSetLabel = 18,
    kBlink = 22,
    kUploadFirmware = 24,
    kPrepareFirmware = 25,
    kVerifyFirmware = 26,
    kUpgradeFirmware = 27,
    kShowControlGetCount = 70,
    kShowControlClear = 71,
    kRecorderGetMemories = 136,
    kGpiGetMode = 165,
    kUploadFirmware2 = 174,
    kDmxGetPorts = 171,
    kGpiGetAll = 179,
    kGpoGetAll = 180,
    kGetVersionProtocol = 204,
    kOrbisk = 205,
    kGetMaster = 218,
    kSetMaster = 219,
    kDmxInput = 220,
    kMidiInput = 221,
    kSettingsGetDhcp = 234,
    kSettingsSetDhcp = 235,
    kSetIpByMac = 236,
    kSetSubnetByMac = 237,
    kSettingsGetArtnetDestination = 241,
    kSettingsSetArtnetDestination = 242,
    kResetUnit = 296,
    kGetTimecode = 322,
    kGetIndicator = 335,
    kGetLock = 342,
    kSetLock = 343,
    kRecorderGetMode = 344,
    kRecorderSetMode = 345,
};

constexpr std::uint32_t kIdentityRecordSize = 100;
constexpr std::size_t kTimecodeReportSize = 7;
constexpr std::size_t kIdentityLabelSize = 20;
// The identity record's input values, as GpiGetAll sends them.
constexpr std::size_t kIdentityInputValues = 54;
constexpr std::size_t kIdentityInputBytes = 32;

// Show control: the source kinds of DMX input and of the general-purpose
// inputs, the trigger types and flanks the inputs raise.
constexpr std::int32_t kSourceDmxInput = 1;
constexpr std::int32_t kSourceGpi = 6;
constexpr std::int32_t kTriggerReceiving = 11;
constexpr std::int32_t kTriggerChannel = 31;
constexpr std::int32_t kTriggerBinary = 32;
constexpr std::int32_t kTriggerShortDown = 109;
constexpr std::int32_t kTriggerLongDown = 110;
constexpr std::int32_t kFlankChange = 0;
constexpr std::int32_t kFlankDown = 1;
constexpr std::int32_t kFlankUp = 2;
constexpr std::size_t kReceiveSize = CVessaMessage::kMaxDatagram;
constexpr int kWaitMilliseconds = 50;
// The worker's wait while nothing is queued: a new head is sent by the
// thread that queues it and the answer wakes the worker, so the wait only
// paces the resend of a head whose datagram was lost meanwhile.
constexpr int kIdleMilliseconds = 1000;
// The most requests waiting while the answers may be gathered: a round of
// polls; a transfer or download queues far more and goes at full speed.
constexpr std::size_t kPatientRequests = 32;
// The most replies waiting for the engine's tick. A download runs at the
// network's pace on the worker; an engine held up meanwhile (a show being
// read, a loaded machine) would otherwise gather every answer of the
// download, each in a whole message. At the limit a reply is refused as if
// lost: its request stays the head and goes again after the wait.
constexpr std::size_t kMostRepliesWaiting = 1024;

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::uint32_t Little32(const std::uint8_t* at)
{
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

// The 4-byte address of the setters by MAC and the identity record: the
// number whose most significant byte is the first octet, least significant
// byte first.
void PutReversedOctets(std::uint8_t* at, const CIpAddress& address)
{
    const std::uint32_t value = address.GetHostOrder();
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

sockaddr_in ToSocketAddress(std::uint32_t hostOrder, std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(hostOrder);
    address.sin_port = htons(port);
    return address;
}

bool SendDatagram(int socket, const CVessaMessage& message, const sockaddr_in& to)
{
    if (socket < 0)
        return false;
    std::array<std::uint8_t, CVessaMessage::kHeaderSize + CVessaMessage::kDataSize> buffer;
    const std::size_t length = message.Write(buffer.data());
    return CVessaIoLoop::Send(socket, buffer.data(), length, to, 0);
}

// Stores the value when it differs from the field; true when it did.
template <class T>
bool Replace(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

bool Replace(CIpAddress& field, const CIpAddress& value)
{
    if (IsSameIpAddress(field, value))
        return false;
    field = value;
    return true;
}

// The models whose drivers back up and restore their configuration.
bool KeepsConfigurations(std::int32_t model)
{
    return (model >= 0 && model <= 3) || (model >= 6 && model <= 9);
}

// The models whose drivers answer for their outputs.
bool ReportsOutputs(std::int32_t model)
{
    return model == 1 || model == 2 || model == 3 || model == 9;
}

CVersionNumber TwoByteVersion(const CVessaMessage& reply)
{
    if (reply.GetLength() != 2)
        return {};
    return CVersionNumber(reply.GetData()[0], reply.GetData()[1], 0);
}

} // namespace

CVessa::CVessa(CVessaOwner* owner, const CIpAddress& address, std::int32_t model)
    : CBaseVessa(model)
    , m_owner(owner)
    , m_restoreLoad(std::make_unique<CXmlLoadQueue>(CVessaDocument::kParseAsideBytes))
{
    if (m_owner)
        m_variant = m_owner->GetHost().editionVariant;
    m_address = address;
    m_socketAddress = ToSocketAddress(m_address.GetHostOrder(), m_address.GetPort());
    QueueRequest(CVessaMessage(kGetVersionProtocol));
}

CVessa::~CVessa()
{
    // The rest of an upload still being made is not wanted any more.
    DropRestoreUpload();
    StopWorker();
}

void CVessa::StopWorker()
{
    if (m_closing.exchange(true))
        return;
    if (m_workerStarted)
        CVessaIoLoop::Shared().Remove(this);
    // The socket is the I/O thread's, shared by every driver: this driver
    // only stops using it. It stays open while any driver is joined, so a
    // thread that queued a new head may have sent on it up to here.
    m_socket.store(-1);
}

CVessa* CVessa::MakeStandIn(CVessaOwner* owner, const CIpAddress& address, std::int32_t model,
                            const char* threadName)
{
    auto* vessa = new CVessa(owner, address, model);
    vessa->StartWorker(threadName);
    return vessa;
}

void CVessa::StartWorker(const char* /*threadName*/)
{
    if (m_workerStarted || m_closing.load())
        return;
    m_workerStarted = true;
    CVessaIoLoop::Shared().Add(this, m_address.GetHostOrder(), m_address.GetPort());
}

// ---------------------------------------------------------------------------
// Worker (on the controllers' I/O thread)

bool CVessa::OpenIo(int socket, double now, double& deadline)
{
    if (socket < 0)
        return false;
    // The socket allows broadcasts: the first MAC request goes to all.
    SendDatagram(socket, CVessaMessage(kGetMac), ToSocketAddress(0xFFFFFFFFu, m_address.GetPort()));
    {
        // Only the worker publishes the socket, once, under B: a thread that
        // takes it under B then sends on it after the worker began.
        std::lock_guard<CTimedMutex> lock(m_lockB);
        m_socket.store(socket);
    }
    // What was queued before the worker began goes out now, not after the
    // first wait.
    SendRequest();
    deadline = NextDeadline(now);
    return true;
}

// The head goes out when it becomes the head (sent by the thread that
// queued it into an empty queue, or here when an answer removed the one
// before), and again whenever the controller has been silent for the wait.
// A datagram that answers nothing (a late second answer, a text line) sends
// nothing: answering it would keep an extra request in flight for ever and
// every request would travel twice. Every datagram waiting is taken in one
// read; the wait starts again after each.
double CVessa::HandleIoDatagram(const std::uint8_t* bytes, std::size_t size, std::uint32_t fromAddress,
                                std::uint16_t fromPort, double now)
{
    HandleDatagram(bytes, std::min(size, kReceiveSize), fromAddress, fromPort);
    return NextDeadline(now);
}

void CVessa::HandleDatagram(const std::uint8_t* bytes, std::size_t size, std::uint32_t fromAddress,
                            std::uint16_t fromPort)
{
    bool answered = false;
    bool wake = false;
    // The head after the one answered, taken with the answer's removal.
    std::optional<CVessaQueuedRequest> next;
    if (size > 0 && fromAddress == htonl(m_address.GetHostOrder()) && fromPort == htons(m_address.GetPort())) {
        CVessaMessage reply;
        if (!reply.Read(bytes, size)) {
            // Not a message: nothing to take.
        } else if (m_incomingCount.load(std::memory_order_acquire) >= kMostRepliesWaiting) {
            // Only the worker adds replies, so the count only falls meanwhile.
            RefuseReply(reply);
            return;
        } else {
            answered = PopAnswered(reply, next);
            std::lock_guard<std::mutex> lock(m_lockA);
            m_incoming.push_back(reply);
            m_incomingCount.store(m_incoming.size(), std::memory_order_release);
            // The first reply since the engine thread took them asks for
            // its tick; those after it are taken at that tick too.
            wake = !m_repliesWaiting.exchange(true, std::memory_order_acq_rel);
        }
    }
    // After the flag, without A: a tick that found it clear is followed by another.
    if (wake)
        WakeTick();
    if (answered) {
        // The next head became the head just now: it goes at once, made
        // into a message without B.
        if (next) {
            SendToController(m_socket.load(), next->ToMessage());
            m_lastSent.store(SteadySeconds());
        }
        return;
    }
    const double lastSent = m_lastSent.load();
    if (lastSent < 0.0 || SteadySeconds() - lastSent >= kWaitMilliseconds / 1000.0)
        SendRequest();
}

void CVessa::RefuseReply(const CVessaMessage& reply)
{
    const double now = m_owner ? m_owner->GetElapsedSeconds() : SteadySeconds();
    {
        // The controller answers: the wait is the desk's own, and its head
        // is not given up for silence while the engine catches up.
        std::lock_guard<CTimedMutex> lock(m_lockB);
        if (!m_requests.empty() && m_requests.front().IsAnsweredBy(reply))
            m_headSince = now;
    }
    m_refusedReplies.fetch_add(1, std::memory_order_relaxed);
}

void CVessa::ResendHead()
{
    std::optional<CVessaQueuedRequest> head;
    {
        std::lock_guard<CTimedMutex> lock(m_lockB);
        if (!m_requests.empty())
            head.emplace(m_requests.front());
    }
    // Should the worker have sent it meanwhile, the second answer answers
    // nothing, as after any resend.
    if (head) {
        SendToController(GetSocket(), head->ToMessage());
        m_lastSent.store(SteadySeconds());
    }
}

double CVessa::HandleIoDeadline(double now)
{
    // Nothing came within the wait: the head goes again.
    SendRequest();
    return NextDeadline(now);
}

bool CVessa::IsIoPatient() const
{
    return m_pollingState.load(std::memory_order_relaxed) &&
           m_queuedCount.load(std::memory_order_relaxed) <= kPatientRequests;
}

double CVessa::NextDeadline(double now) const
{
    return now + (m_headInFlight ? kWaitMilliseconds : kIdleMilliseconds) / 1000.0;
}

void CVessa::SendRequest()
{
    // A copy of the head, which shares its bytes: the message is made
    // from it after B is let go.
    std::optional<CVessaQueuedRequest> head;
    // Declared before the lock, so freed after it is let go.
    std::list<CVessaQueuedRequest> dropped;
    bool send = false;
    bool drop = false;
    // The clock is read before lock B is taken: the host's clock may be slow
    // to read, and the engine thread waits on B.
    const double now = m_owner ? m_owner->GetElapsedSeconds() : SteadySeconds();
    {
        std::lock_guard<CTimedMutex> lock(m_lockB);
        m_headInFlight = false;
        if (m_requests.empty())
            return;
        if (m_headSince < 0.0) {
            m_headSince = now;
        } else if (now - m_headSince > kHeadTimeout) {
            // A controller that never answers a request would hold every
            // request behind it for ever.
            dropped.splice(dropped.end(), m_requests, m_requests.begin());
            m_queuedCount.store(m_requests.size(), std::memory_order_relaxed);
            m_headNumber.fetch_add(1);
            m_headSince = m_requests.empty() ? -1.0 : now;
            drop = true;
        }
        if (!m_requests.empty()) {
            head.emplace(m_requests.front());
            send = true;
            m_headInFlight = true;
        }
    }
    if (drop) {
        const std::uint32_t command = dropped.front().GetCommand();
        LogMessage(kLogSource,
                   "No answer from " + GetModelName() + " at " + FormatIpAddress(m_address) + " to " +
                       CVessaMessage::GetCommandName(command) + " (" + std::to_string(command) +
                       ") within 5 seconds: request dropped",
                   1);
    }
    if (send) {
        SendToController(m_socket.load(), head->ToMessage());
        m_lastSent.store(SteadySeconds());
    }
}

int CVessa::GetSocket() const
{
    std::lock_guard<CTimedMutex> lock(m_lockB);
    return m_socket.load();
}

std::uint64_t CVessa::PushUnderB(std::list<CVessaQueuedRequest>& node)
{
    const bool first = m_requests.empty();
    if (first)
        m_headSince = -1.0;
    m_requests.splice(m_requests.end(), node);
    m_queuedCount.store(m_requests.size(), std::memory_order_relaxed);
    return first ? m_headNumber.fetch_add(1) + 1 : 0;
}

void CVessa::SendNewHead(int socket, const CVessaMessage& head, std::uint64_t headNumber)
{
    if (headNumber == 0 || socket < 0)
        return;
    // Answered, dropped or cleared meanwhile: the worker sends what is the
    // head now. Otherwise the worker may have sent it too (after a second
    // of silence), which is the resend a lost datagram gets anyway.
    if (m_headNumber.load() != headNumber)
        return;
    SendToController(socket, head);
    m_lastSent.store(SteadySeconds());
}

bool CVessa::SendToController(int socket, const std::uint8_t* bytes, std::size_t size, int flags) const
{
    return CVessaIoLoop::Send(socket, bytes, size, m_socketAddress, flags);
}

bool CVessa::SendToController(int socket, const CVessaMessage& message) const
{
    if (socket < 0)
        return false;
    std::array<std::uint8_t, CVessaMessage::kHeaderSize + CVessaMessage::kDataSize> buffer;
    return SendToController(socket, buffer.data(), message.Write(buffer.data()), 0);
}

bool CVessa::PopAnswered(const CVessaMessage& reply, std::optional<CVessaQueuedRequest>& next)
{
    const double now = m_owner ? m_owner->GetElapsedSeconds() : SteadySeconds();
    // Declared before the lock, so freed after it is let go.
    std::list<CVessaQueuedRequest> answered;
    std::lock_guard<CTimedMutex> lock(m_lockB);
    if (m_requests.empty() || !m_requests.front().IsAnsweredBy(reply))
        return false;
    answered.splice(answered.end(), m_requests, m_requests.begin());
    m_queuedCount.store(m_requests.size(), std::memory_order_relaxed);
    m_headNumber.fetch_add(1);
    m_headSince = m_requests.empty() ? -1.0 : now;
    m_lastAnswer.store(now);
    // The new head is taken in the same hold: the caller sends it, as
    // SendRequest would, which then finds it has just become the head and
    // drops nothing.
    m_headInFlight = !m_requests.empty();
    if (m_headInFlight)
        next.emplace(m_requests.front());
    return true;
}

bool CVessa::IsConnected() const
{
    return m_socket.load() >= 0;
}

void CVessa::SendNow(const CVessaMessage& message)
{
    const std::uint32_t command = message.GetCommand();
    // Taken under B, sent without it: the socket stays open until the destructor.
    if (command == kSetIpByMac || command == kSetSubnetByMac)
        SendDatagram(GetSocket(), message, ToSocketAddress(0xFFFFFFFFu, m_address.GetPort()));
    else
        SendToController(GetSocket(), message);
}

bool CVessa::SendDatagramNow(const std::uint8_t* bytes, std::size_t size)
{
    std::lock_guard<CTimedMutex> lock(m_lockB);
    return SendToController(m_socket.load(), bytes, size, MSG_DONTWAIT);
}

// ---------------------------------------------------------------------------
// Request queue

bool CVessa::IsQueuedOnce(std::uint32_t command)
{
    return command == kGetMac || command == kGetPcbSerial || command == kGetDate || command == kGetTime ||
           command == kOrbisk;
}

void CVessa::QueueRequest(const CVessaMessage& message)
{
    QueueUnlessWaiting(message, IsQueuedOnce(message.GetCommand()));
}

void CVessa::QueuePoll(const CVessaMessage& message)
{
    QueueUnlessWaiting(message, true);
}

void CVessa::QueueUnlessWaiting(const CVessaMessage& message, bool once)
{
    // The node is made before B is taken and, when an equal one waits,
    // freed after it is let go; the datagram leaves after it too.
    std::list<CVessaQueuedRequest> node{CVessaQueuedRequest(message)};
    std::uint64_t headNumber = 0;
    int socket = -1;
    {
        std::lock_guard<CTimedMutex> lock(m_lockB);
        if (once)
            for (const CVessaQueuedRequest& queued : m_requests)
                if (queued.Equals(message))
                    return;
        headNumber = PushUnderB(node);
        socket = m_socket.load();
    }
    SendNewHead(socket, message, headNumber);
}

void CVessa::QueueRequests(const std::vector<CVessaMessage>& messages)
{
    for (const CVessaMessage& message : messages)
        if (IsRequestSupported(message))
            QueueRequest(message);
}

bool CVessa::IsRequestSupported(const CVessaMessage& message) const
{
    return IsRequestSupported(message, m_versionFirmware);
}

bool CVessa::IsRequestSupported(const CVessaMessage& message, const CVersionNumber& firmware)
{
    const std::uint32_t command = message.GetCommand();
    if (command != kRecorderGetMode && command != kRecorderSetMode)
        return true;
    return CVersionNumber::IsAtLeast(firmware, CVersionNumber(1, 24, 0));
}

void CVessa::QueuePrepared(std::list<CVessaQueuedRequest>& requests,
                           const std::vector<std::list<CVessaQueuedRequest>::iterator>& once)
{
    // The requests dropped are freed after B is let go; the datagram leaves after it too.
    std::list<CVessaQueuedRequest> dropped;
    CVessaMessage head;
    std::uint64_t headNumber = 0;
    int socket = -1;
    {
        std::lock_guard<CTimedMutex> lock(m_lockB);
        for (const auto& request : once) {
            const CVessaMessage message = request->ToMessage();
            if (std::any_of(m_requests.begin(), m_requests.end(),
                            [&](const CVessaQueuedRequest& queued) { return queued.Equals(message); }))
                dropped.splice(dropped.end(), requests, request);
        }
        if (requests.empty())
            return;
        if (m_requests.empty())
            head = requests.front().ToMessage();
        headNumber = PushUnderB(requests);
        socket = m_socket.load();
    }
    SendNewHead(socket, head, headNumber);
}

void CVessa::ClearRequests()
{
    // Freed after B is let go.
    std::list<CVessaQueuedRequest> cleared;
    std::lock_guard<CTimedMutex> lock(m_lockB);
    cleared.swap(m_requests);
    m_queuedCount.store(0, std::memory_order_relaxed);
    m_headNumber.fetch_add(1);
    m_headSince = -1.0;
}

std::size_t CVessa::GetRequestCount() const
{
    std::lock_guard<CTimedMutex> lock(m_lockB);
    return m_requests.size();
}

std::vector<CVessaMessage> CVessa::GetQueuedRequests() const
{
    // Room is made before B is taken; asked again if the queue outgrew it.
    std::vector<CVessaMessage> copy;
    for (;;) {
        copy.reserve(GetRequestCount() + 8);
        std::lock_guard<CTimedMutex> lock(m_lockB);
        if (m_requests.size() <= copy.capacity()) {
            for (const CVessaQueuedRequest& queued : m_requests)
                copy.push_back(queued.ToMessage());
            return copy;
        }
    }
}

void CVessa::ProcessReplies()
{
    // Taken out whole under A and handled without it: handling notifies
    // and queues, which must not wait on the worker. Most ticks find
    // nothing new and leave A alone; a reply handed over meanwhile waits
    // for the next tick.
    if (!m_repliesWaiting.load(std::memory_order_acquire))
        return;
    {
        std::lock_guard<std::mutex> lock(m_lockA);
        m_repliesWaiting.store(false, std::memory_order_relaxed);
        if (m_incoming.empty())
            return;
        m_handling.swap(m_incoming);
        m_incomingCount.store(0, std::memory_order_release);
    }
    // The worker refused answers while these waited: the head goes again
    // now rather than after the wait, and the controller answers it while
    // these are handled.
    if (m_handling.size() >= kMostRepliesWaiting)
        ResendHead();
    for (const CVessaMessage& reply : m_handling) {
        // In backup the replies belong to the configuration document.
        if (m_state == kBackup)
            m_document.HandleReply(reply);
        else
            HandleReply(reply);
    }
    m_handling.clear();
}

// ---------------------------------------------------------------------------
// Engine thread: tick and polls

void CVessa::Tick(float seconds)
{
    TickInputs(seconds);
    switch (m_state) {
    case kIdle:
    case kCalibration:
    case kFirmwarePrepare:
        UpdateClockFlag(seconds);
        m_slowSeconds += seconds;
        if (m_slowSeconds > 5.0f) {
            m_slowSeconds -= 5.0f;
            PollSlow();
        }
        if (IsProfessionalEdition() && std::none_of(m_portsInUse.begin(), m_portsInUse.end(), [](bool b) { return b; }) &&
            m_inputListeners == 0 && m_owner && IsMasterLocal(m_owner->GetHost().localAddresses)) {
            // Nothing of this computer uses the controller any more: let it
            // go. Once until the controller answers a master request: its
            // answer may still be on its way after the request has left the
            // queue. Unanswered, it is asked again after the head's timeout.
            const double now = m_owner->GetElapsedSeconds();
            if (m_releaseSent < 0.0 || now - m_releaseSent > kHeadTimeout) {
                CVessaMessage release(kSetMaster);
                release.SetAddressRecord(CIpAddress());
                QueuePoll(release);
                m_releaseSent = now;
            }
        }
        m_secondSeconds += seconds;
        if (m_secondSeconds > 1.0f) {
            m_secondSeconds -= 1.0f;
            PollSecond();
        }
        m_fastSeconds += seconds;
        if (m_fastSeconds > 0.5f) {
            m_fastSeconds -= 0.5f;
            PollFast();
        }
        break;
    case kBackup:
        AnimateDots(seconds);
        if (m_backupSave)
            ReportBackupSave();
        else if (IdleElapsed(seconds))
            FinishBackup();
        break;
    case kRestore:
        if (!m_restoreLoad->IsEmpty()) {
            // The file is still read aside; once it is, its upload is queued here.
            if (!m_restoreLoad->Run())
                ShowProgress(0.0f);
            break;
        }
        if (!TakeRestoreUpload()) {
            // More of the upload is still being made: the queue running
            // empty meanwhile is no end.
            ShowQueueProgress();
            m_idleTimer = 0.0f;
            break;
        }
        ShowQueueProgress();
        CheckIdle(seconds);
        break;
    case kApplyDefaults:
        ShowQueueProgress();
        CheckIdle(seconds);
        break;
    case kFirmwareUpload:
        CheckIdle(seconds);
        break;
    default:
        break;
    }
    ProcessReplies();
}

float CVessa::GetSecondsUntilDue() const
{
    if (m_state != kIdle && m_state != kCalibration && m_state != kFirmwarePrepare)
        return 0.0f;
    if (m_repliesWaiting.load(std::memory_order_acquire) || m_receivingTimer > 0.0f)
        return 0.0f;
    const std::uint32_t ports = std::min<std::uint32_t>(GetInputPortCount(), kMaxInputPorts);
    for (std::uint32_t port = 0; port < ports; ++port)
        if (m_inputValues[port] != 0 && m_holdTimers[port] >= 0.0f)
            return 0.0f;
    // The clock flag: a new reading, or a running clock's end.
    if (m_controllerTime != m_clockCopy)
        return 0.0f;
    float due = std::min({5.0f - m_slowSeconds, 1.0f - m_secondSeconds, 0.5f - m_fastSeconds});
    if (m_clockRunning) {
        if (m_clockTimer > 3.0f)
            return 0.0f;
        due = std::min(due, 3.0f - m_clockTimer);
    }
    // The release of the master is checked at every tick while it may be due.
    if (IsProfessionalEdition() && std::none_of(m_portsInUse.begin(), m_portsInUse.end(), [](bool b) { return b; }) &&
        m_inputListeners == 0 && m_owner && IsMasterLocal(m_owner->GetHost().localAddresses))
        return 0.0f;
    return std::max(due, 0.0f);
}

void CVessa::CatchUpTicks(const float* seconds, std::size_t count)
{
    // As Tick in a polling state with nothing due: no input held or
    // receiving, the clock reading unchanged, no poll's timer at its end.
    for (std::size_t i = 0; i < count; ++i) {
        const float s = seconds[i];
        if (!(m_clockTimer > 3.0f))
            m_clockTimer += s;
        m_slowSeconds += s;
        m_secondSeconds += s;
        m_fastSeconds += s;
    }
}

void CVessa::WakeTick()
{
    if (m_owner)
        m_owner->WakeForTick(this);
}

void CVessa::PollSlow()
{
    if (m_model == 13) {
        QueuePoll(CVessaMessage(kGetLabel));
        return;
    }
    if (!IsProtocolAtLeast(0, 4)) {
        for (std::uint32_t command : {kGetOem, kGetVersionFirmware, kGetVersionPcb, kGetMac, kGetSubnet, kGetRouter,
                                      kGetLabel, kGetPcbSerial, kGetVersionProtocol})
            QueuePoll(CVessaMessage(command));
        if (m_model == 0 || m_model == 6 || m_model == 7) {
            QueuePoll(CVessaMessage(kGetDate));
            QueuePoll(CVessaMessage(kRecorderGetMemories));
        }
    }
    if ((m_model == 7 && IsFirmwareAtLeast(1, 5)) || m_model == 1 || m_model == 9)
        for (std::uint32_t port = 0; port < GetInputPortCount(); ++port)
            QueuePoll(CVessaMessage(kGpiGetMode, static_cast<std::uint16_t>(port)));
    if (m_state == kCalibration) {
        const double now = m_owner ? m_owner->GetElapsedSeconds() : SteadySeconds();
        char text[32];
        std::snprintf(text, sizeof text, "(%d min)", static_cast<int>((now - m_calibrationStart) / 60.0));
        SetStatusText(text);
    }
    if (IsProfessionalEdition() &&
        (std::any_of(m_portsInUse.begin(), m_portsInUse.end(), [](bool b) { return b; }) || m_inputListeners != 0))
        QueuePoll(CVessaMessage(kSetMaster));
}

void CVessa::PollSecond()
{
    if (IsProtocolAtLeast(0, 4)) {
        if (m_model < 10 || m_model > 13)
            QueuePoll(CVessaMessage(kOrbisk));
        std::vector<std::uint32_t> commands;
        switch (m_model) {
        case 0:
            commands = {kGetTime, kGetDate, kRecorderGetMemories};
            break;
        case 6:
        case 7:
            commands = {kGetTime,         kGetDate, kRecorderGetMemories, kSettingsGetDhcp,
                        kSettingsGetArtnetDestination, kDmxGetPorts};
            break;
        case 4:
        case 5:
            commands = {kSettingsGetDhcp, kSettingsGetArtnetDestination};
            break;
        case 8:
            commands = {kSettingsGetDhcp, kSettingsGetArtnetDestination, kGpiGetAll};
            break;
        case 9:
            commands = {kSettingsGetDhcp, kSettingsGetArtnetDestination, kDmxGetPorts};
            break;
        case 1:
            commands = {kDmxGetPorts};
            break;
        default:
            break;
        }
        for (std::uint32_t command : commands)
            QueuePoll(CVessaMessage(command));
        if (((m_model == 7 || m_model == 6) && IsFirmwareAtLeast(1, 22)) || (m_model == 8 && IsFirmwareAtLeast(1, 4)) ||
            m_model == 9) {
            QueuePoll(CVessaMessage(kGetIndicator));
            QueuePoll(CVessaMessage(kGetLock));
        }
    } else if (m_model == 0 || m_model == 6 || m_model == 7) {
        QueuePoll(CVessaMessage(kGetTime));
    }
    if ((m_model == 2 && IsFirmwareAtLeast(1, 14)) || (m_model == 1 && IsFirmwareAtLeast(1, 31)) ||
        (m_model == 0 && IsFirmwareAtLeast(1, 77)))
        QueuePoll(CVessaMessage(kSettingsGetArtnetDestination));
}

void CVessa::PollFast()
{
    const bool masterHere = m_owner && IsMasterLocal(m_owner->GetHost().localAddresses);
    bool inputs = false;
    bool timecode = false;
    switch (m_model) {
    case 0:
        inputs = IsFirmwareAtLeast(1, 40);
        timecode = IsFirmwareAtLeast(1, 90);
        break;
    case 1:
        QueuePoll(CVessaMessage(kGpoGetAll));
        inputs = IsFirmwareAtLeast(1, 8);
        break;
    case 2:
    case 3:
        inputs = true;
        break;
    case 6:
        timecode = IsFirmwareAtLeast(1, 9);
        break;
    case 7:
        inputs = IsFirmwareAtLeast(1, 5);
        timecode = IsFirmwareAtLeast(1, 6);
        break;
    case 8:
        inputs = true;
        timecode = true;
        break;
    case 9:
        QueuePoll(CVessaMessage(kGpoGetAll));
        inputs = true;
        break;
    default:
        break;
    }
    if (inputs && !masterHere)
        QueuePoll(CVessaMessage(kGpiGetAll));
    if (timecode)
        QueuePoll(CVessaMessage(kGetTimecode));
}

void CVessa::UpdateClockFlag(float seconds)
{
    const bool before = m_clockRunning;
    if (m_controllerTime != m_clockCopy) {
        m_clockCopy = m_controllerTime;
        m_clockTimer = 0.0f;
        m_clockRunning = true;
    } else if (m_clockTimer > 3.0f) {
        m_clockRunning = false;
    } else {
        m_clockTimer += seconds;
    }
    if (m_clockRunning != before)
        Report(ECommand::ccGetClockRunning, CArgument::CArgumentOfBool(m_clockRunning));
}

void CVessa::ShowQueueProgress()
{
    // What is still being made counts as queued.
    const std::size_t count = GetRequestCount() + m_restoreOutstanding;
    // Nothing to write is all written.
    ShowProgress(m_progressBase == 0 ? 1.0f : 1.0f - static_cast<float>(count) / static_cast<float>(m_progressBase));
}

void CVessa::CheckIdle(float seconds)
{
    if (IdleElapsed(seconds))
        SetState(kIdle);
}

bool CVessa::IdleElapsed(float seconds)
{
    {
        std::lock_guard<CTimedMutex> lock(m_lockB);
        if (!m_requests.empty()) {
            m_idleTimer = 0.0f;
            return false;
        }
        m_idleTimer += seconds;
        if (m_idleTimer <= 1.0f)
            return false;
    }
    m_idleTimer = 0.0f;
    return true;
}

// ---------------------------------------------------------------------------
// Configuration transfers

const CVessaHost* CVessa::GetHost() const
{
    return m_owner ? &m_owner->GetHost() : nullptr;
}

void CVessa::GetDefaultMessages(std::vector<CVessaMessage>& messages)
{
    m_document.AppendDefaultMessages(messages);
}

void CVessa::BackupToFile(const std::string& path, std::int32_t mask)
{
    // The report of a file still being written for an earlier backup is given up.
    m_backupSave.reset();
    m_backupPath = path;
    m_idleTimer = 0.0f;
    SetState(kBackup);
    std::vector<CVessaMessage> messages;
    m_document.AppendRequests(mask, messages);
    QueueRequests(messages);
}

void CVessa::FinishBackup()
{
    // The text is made here, where the document lives; the file is written
    // and flushed to disk aside.
    m_backupSave = std::make_unique<CFileSaveJob>(m_backupPath, m_document.ToText());
    // Written already when no thread could be started.
    ReportBackupSave();
}

void CVessa::ReportBackupSave()
{
    if (!m_backupSave->IsDone())
        return;
    std::string reason;
    const bool saved = m_backupSave->Succeeded(&reason);
    m_backupSave.reset();
    SetState(kIdle);
    if (!saved) {
        LogMessage(kLogSource, "Backup of " + GetModelName() + " at " + FormatIpAddress(m_address) +
                                   " not saved: " + reason, 1);
        SetStatusText("Backup failed");
    }
}

struct CVessa::SRestoreUpload : std::enable_shared_from_this<CVessa::SRestoreUpload>
{
    explicit SRestoreUpload(const CVessaDocument::SFacts& controller, std::int32_t sections)
        : facts(controller)
        , document(controller)
        , mask(sections)
    {
    }

    // Uploads up to this many requests are made where the file was parsed,
    // at once; longer ones a memory at a time on a thread of their own.
    static constexpr std::size_t kMadeInPlace = 1024;

    // On the thread that parsed the file: the recorder or tracks read from
    // it (their streams decoded and checked) and their upload counted. A
    // long upload is then made on a thread of its own, a memory at a time,
    // so that the first memory's requests are on the wire while the later
    // ones are still made.
    void Prepare(const TiXmlDocument& file)
    {
        streams = mask & CVessaDocument::kStreamSections;
        read = document.ReadDocument(file, streams);
        if (!read || streams == 0) {
            Finish();
            return;
        }
        document.AppendStreamSetMessages(streams, [this](std::vector<CVessaMessage>& part) {
            total += static_cast<std::size_t>(std::count_if(part.begin(), part.end(), [this](const CVessaMessage& m) {
                return IsRequestSupported(m, facts.firmware);
            }));
            part.clear();
        });
        if (total <= kMadeInPlace)
            Run();
        else
            RunAside(shared_from_this());
    }

    // The upload made, a memory at a time.
    void Run()
    {
        document.AppendStreamSetMessages(streams, [this](std::vector<CVessaMessage>& part) { Deliver(part); });
        Finish();
    }

    void Deliver(std::vector<CVessaMessage>& part)
    {
        std::list<CVessaQueuedRequest> made;
        std::vector<std::list<CVessaQueuedRequest>::iterator> madeOnce;
        if (!stopped.load()) {
            for (const CVessaMessage& message : part) {
                if (!IsRequestSupported(message, facts.firmware))
                    continue;
                const bool single = IsQueuedOnce(message.GetCommand());
                if (single && std::any_of(made.begin(), made.end(),
                                          [&](const CVessaQueuedRequest& queued) { return queued.Equals(message); }))
                    continue;
                made.emplace_back(message);
                if (single)
                    madeOnce.push_back(std::prev(made.end()));
            }
        }
        part.clear();
        std::lock_guard<std::mutex> lock(mutex);
        ready.splice(ready.end(), made);
        once.insert(once.end(), madeOnce.begin(), madeOnce.end());
    }

    void Finish()
    {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }

    // Engine thread: the requests made since the last call, in their order,
    // and those of them queued at most once; true once all is made (the
    // document is then the engine's to take).
    bool Take(std::list<CVessaQueuedRequest>& requests, std::vector<std::list<CVessaQueuedRequest>::iterator>& single)
    {
        std::lock_guard<std::mutex> lock(mutex);
        requests.splice(requests.end(), ready);
        single.swap(once);
        once.clear();
        return finished;
    }

    const CVessaDocument::SFacts facts;
    // Read by the thread making the upload until it is finished.
    CVessaDocument document;
    const std::int32_t mask;
    std::int32_t streams = 0;
    // Written by Prepare before the parse is reported done; read after.
    bool read = false;
    std::size_t total = 0;
    // The engine gave the restore up: nothing more is made.
    std::atomic<bool> stopped{false};

    std::mutex mutex;
    // Under the mutex: made and not yet taken, and whether all is made.
    std::list<CVessaQueuedRequest> ready;
    std::vector<std::list<CVessaQueuedRequest>::iterator> once;
    bool finished = false;
};

namespace {

// What a restore leaves behind, freed on a thread of its own.
template <typename Upload>
struct SDroppedRestore
{
    std::unique_ptr<TiXmlDocument> file;
    std::shared_ptr<Upload> upload;
    void Run()
    {
        file.reset();
        upload.reset();
    }
};

} // namespace

void CVessa::RestoreConfiguration(const std::string& path, std::int32_t mask)
{
    using SDropped = SDroppedRestore<SRestoreUpload>;
    // A file still being read for an earlier restore is given up, and so
    // is the rest of its upload.
    m_restoreLoad->Clear();
    DropRestoreUpload();
    SXmlLimits limits;
    limits.maxBytes = CVessaDocument::kMaxFileBytes;
    // The facts are taken here, on the engine thread; the parse's thread
    // reads only what it was given.
    auto upload = std::make_shared<SRestoreUpload>(m_document.GetFacts(), mask);
    m_restoreLoad->AddFile(
        path, limits,
        [this, path, mask, upload](std::unique_ptr<TiXmlDocument> file, const std::string& reason) mutable {
            if (file)
                StartRestore(*file, path, mask, upload);
            else if (reason != kXmlLoadStopped)
                RefuseRestore(path, reason);
            // Stopped: the restore was given up (a cancel, a new restore), not refused.
            // The parsed file and the sections the document gave up hold
            // megabytes: they are freed aside, not on this thread.
            auto dropped = std::make_shared<SDropped>();
            dropped->file = std::move(file);
            dropped->upload = std::move(upload);
            RunAside(dropped);
        },
        [this] {
            // Reading and parsing a large file takes seconds: the engine keeps
            // ticking (and every universe's levels keep changing) meanwhile.
            SetState(kRestore);
            m_idleTimer = 0.0f;
            ShowProgress(0.0f);
        },
        [upload](const TiXmlDocument& file) { upload->Prepare(file); });
    // A small file is read, and its upload queued, right here.
    m_restoreLoad->Run();
}

void CVessa::StartRestore(const TiXmlDocument& file, const std::string& path, std::int32_t mask,
                          const std::shared_ptr<SRestoreUpload>& upload)
{
    std::string reason;
    if (!upload->read) {
        // No configuration: the selected sections are reset, as reading
        // such a file does, and nothing of it goes to the controller.
        m_document.ReadDocument(file, mask, &reason);
        RefuseRestore(path, reason);
        return;
    }
    m_document.ReadDocument(file, mask & ~CVessaDocument::kStreamSections);
    m_idleTimer = 0.0f;
    SetState(kRestore);
    std::vector<CVessaMessage> before;
    m_restoreAfter.clear();
    m_document.AppendSetMessagesAround(mask, before, m_restoreAfter);
    QueueRequests(before);
    const auto after = std::count_if(m_restoreAfter.begin(), m_restoreAfter.end(),
                                     [this](const CVessaMessage& message) { return IsRequestSupported(message); });
    m_restoreOutstanding = upload->total + static_cast<std::size_t>(after);
    m_progressBase = static_cast<std::uint32_t>(GetRequestCount() + m_restoreOutstanding);
    m_restoreUpload = upload;
    TakeRestoreUpload();
}

bool CVessa::TakeRestoreUpload()
{
    if (!m_restoreUpload)
        return true;
    std::list<CVessaQueuedRequest> requests;
    std::vector<std::list<CVessaQueuedRequest>::iterator> once;
    const bool finished = m_restoreUpload->Take(requests, once);
    m_restoreOutstanding -= std::min(m_restoreOutstanding, requests.size());
    if (!requests.empty())
        QueuePrepared(requests, once);
    if (!finished)
        return false;
    // The sections the upload was made from are the document's now; the
    // requests of the sections sent after them follow.
    m_document.TakeStreamSections(m_restoreUpload->document);
    QueueRequests(m_restoreAfter);
    DropRestoreUpload();
    return true;
}

void CVessa::DropRestoreUpload()
{
    m_restoreAfter.clear();
    m_restoreOutstanding = 0;
    if (!m_restoreUpload)
        return;
    m_restoreUpload->stopped.store(true);
    // Its sections hold megabytes: freed aside, not on this thread.
    auto dropped = std::make_shared<SDroppedRestore<SRestoreUpload>>();
    dropped->upload = std::move(m_restoreUpload);
    RunAside(dropped);
}

void CVessa::RefuseRestore(const std::string& path, const std::string& reason)
{
    // Nothing of a file that holds no configuration goes to the controller.
    LogMessage(kLogSource, "Restore of \"" + path + "\" refused for " + GetModelName() + " at " +
                               FormatIpAddress(m_address) + ": " + reason, 1);
    SetState(kIdle);
    SetStatusText("Restore refused");
}

void CVessa::CancelTransfer()
{
    if (m_state != kBackup && m_state != kRestore)
        return;
    ClearRequests();
    SetState(kIdle);
}

void CVessa::StopBackup(const std::string& reason)
{
    if (m_state != kBackup)
        return;
    ClearRequests();
    SetState(kIdle);
    LogMessage(kLogSource, "Backup of " + GetLogName() + " stopped: " + reason, 1);
    SetStatusText("Backup failed");
}

std::string CVessa::GetLogName() const
{
    return GetModelName() + " at " + FormatIpAddress(m_address);
}

void CVessa::AnimateDots(float seconds)
{
    // One accumulator per driver: two controllers in backup animate at the same pace as one.
    m_dotSeconds += seconds;
    if (m_dotSeconds <= 0.5f)
        return;
    m_dotSeconds -= 0.5f;
    SetStatusText(m_statusText.size() < 6 ? m_statusText + "." : std::string());
}

bool CVessa::IsProfessionalEdition() const
{
    const std::int32_t edition = m_owner ? m_owner->GetHost().edition : 0;
    return edition == 14 || edition == 15;
}

bool CVessa::IsFirmwareAtLeast(std::uint32_t major, std::uint32_t minor, std::uint32_t build) const
{
    return CVersionNumber::IsAtLeast(m_versionFirmware, CVersionNumber(major, minor, build));
}

bool CVessa::IsProtocolAtLeast(std::uint32_t major, std::uint32_t minor) const
{
    return CVersionNumber::IsAtLeast(m_versionProtocol, CVersionNumber(major, minor, 0));
}

std::string CVessa::GetModelName() const
{
    return GetEditionModelName(m_model, m_owner ? m_owner->GetHost().edition : 0);
}

// ---------------------------------------------------------------------------
// States and texts

void CVessa::SetState(std::int32_t state)
{
    if (state == m_state)
        return;
    // A file still being written or read belongs to the state it was started in.
    if (state != kBackup)
        m_backupSave.reset();
    if (state != kRestore) {
        m_restoreLoad->Clear();
        DropRestoreUpload();
    }
    m_state = state;
    m_pollingState.store(state == kIdle || state == kCalibration || state == kFirmwarePrepare,
                         std::memory_order_relaxed);
    WakeTick();
    if (state == kCalibration)
        m_calibrationStart = m_owner ? m_owner->GetElapsedSeconds() : SteadySeconds();
    Notify(NOTIFY_STATE);
    SetStatusText(std::string());
}

void CVessa::SetStatusText(const std::string& text)
{
    if (text == m_statusText)
        return;
    m_statusText = text;
    Notify(NOTIFY_PROGRESS);
}

void CVessa::ShowProgress(float fraction)
{
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", static_cast<double>(fraction * 100.0f));
    SetStatusText(text);
}

void CVessa::SetPortInUse(std::uint32_t port, bool inUse)
{
    if (port < CBaseVessa::GetDmxPortCount() && port < m_portsInUse.size() && m_portsInUse[port] != inUse) {
        m_portsInUse[port] = inUse;
        WakeTick();
    }
}

void CVessa::SetPortLevels(std::uint32_t port, const std::array<std::uint8_t, kDmxChannelCount>& levels)
{
    SetDmxOutput(port, levels.data());
    WakeTick();
}

const std::uint8_t* CVessa::GetDmxInput(std::uint32_t universe) const
{
    return universe == 0 ? m_dmxInput.data() : nullptr;
}

// ---------------------------------------------------------------------------
// Show-control events of the inputs

void CVessa::RaiseInput(std::int32_t sourceKind, const CIpAddress& specifier, std::int32_t type,
                        const CArgument* triggerValue, std::int32_t flank, const CArgument& value, std::int32_t depth)
{
    if (!m_owner)
        return;
    CActionTrigger trigger;
    trigger.SetSpecifier(CArgument::CArgumentOfIpAddress(specifier));
    trigger.SetType(type);
    if (triggerValue)
        trigger.SetValue(*triggerValue);
    trigger.SetFlank(flank);
    m_owner->RaiseTrigger(sourceKind, trigger, value, depth);
}

void CVessa::HandleInputValues(const std::uint8_t* payload, std::size_t length)
{
    const std::uint32_t ports = std::min<std::uint32_t>(GetInputPortCount(), kMaxInputPorts);
    bool changed = false;
    // A port whose two bytes did not both arrive keeps its value.
    for (std::uint32_t port = 0; port < ports && 2 * port + 1 < length; ++port) {
        const auto value = static_cast<std::uint16_t>((payload[2 * port] << 8) | payload[2 * port + 1]);
        if (value == m_inputValues[port])
            continue;
        HandleInputChange(port, value, 0);
        m_inputValues[port] = value;
        ReportIndexed(ECommand::ccGetInputValue, static_cast<std::int32_t>(port), CArgument::CArgumentOfUnsigned(value));
        changed = true;
    }
    if (changed)
        RaiseBinaryTrigger();
}

void CVessa::HandleInputChange(std::uint32_t port, std::uint16_t value, std::int32_t depth)
{
    if (port >= kMaxInputPorts)
        return;
    const CArgument channel = CArgument::CArgumentOfUnsigned(port + 1);
    if (port < m_portModes.size() && m_portModes[port] == 'A') {
        RaiseInput(kSourceGpi, m_address, kTriggerChannel, &channel, kFlankChange,
                   CArgument::CArgumentOfFloat(static_cast<float>(value) / 65535.0f), depth);
        return;
    }
    const CArgument pressed = CArgument::CArgumentOfBool(value != 0);
    RaiseInput(kSourceGpi, m_address, kTriggerChannel, &channel, kFlankChange, pressed, depth);
    RaiseInput(kSourceGpi, m_address, kTriggerChannel, &channel, value != 0 ? kFlankDown : kFlankUp, pressed, depth);
    if (value != 0)
        return;
    // Only a release is a short press: raising the inputs again sends the
    // present values, and a port that rests raises no ShortDown.
    float& held = m_holdTimers[port];
    if (m_inputValues[port] != 0 && held >= 0.0f && held < 1.0f)
        RaiseInput(kSourceGpi, m_address, kTriggerShortDown, &channel, kFlankChange, CArgument::CArgumentOfBool(true),
                   depth);
    held = 0.0f;
}

void CVessa::RaiseBinaryTrigger()
{
    std::uint32_t mask = 0;
    const std::uint32_t ports = std::min<std::uint32_t>(GetInputPortCount(), kMaxInputPorts);
    for (std::uint32_t port = 0; port < ports; ++port)
        if ((port >= m_portModes.size() || m_portModes[port] != 'A') && m_inputValues[port] != 0)
            mask |= 1u << port;
    const CArgument value = CArgument::CArgumentOfUnsigned(mask);
    RaiseInput(kSourceGpi, m_address, kTriggerBinary, &value, kFlankChange, value, 0);
}

std::uint32_t CVessa::RaiseInputTriggers(std::int32_t depth)
{
    const std::uint32_t ports = std::min<std::uint32_t>(GetInputPortCount(), kMaxInputPorts);
    for (std::uint32_t port = 0; port < ports; ++port)
        HandleInputChange(port, m_inputValues[port], depth);
    return ports;
}

void CVessa::HandleDmxInput(const CVessaMessage& message)
{
    const std::uint32_t universe = message.GetIndex1() < GetDmxInputCount() ? message.GetIndex1() : 0;
    CIpAddress specifier = m_address;
    specifier.SetPort(static_cast<std::uint16_t>(universe));
    // The driver's own buffer of that universe.
    auto* levels = const_cast<std::uint8_t*>(GetDmxInput(universe));
    const std::uint32_t channels = levels && message.GetLength() != 0 ? CVessaMessage::kDmxBlockSize : 0;
    const std::uint8_t* data = message.GetData();
    for (std::uint32_t c = 0; c < channels; ++c) {
        if (data[c] == levels[c])
            continue;
        levels[c] = data[c];
        const CArgument channel = CArgument::CArgumentOfUnsigned(c + 1);
        const CArgument value = CArgument::CArgumentOfFloat(static_cast<float>(data[c]) / 255.0f);
        RaiseInput(kSourceDmxInput, specifier, kTriggerChannel, &channel, data[c] != 0 ? kFlankDown : kFlankUp, value,
                   0);
        RaiseInput(kSourceDmxInput, specifier, kTriggerChannel, &channel, kFlankChange, value, 0);
    }
    if (channels == 0)
        return;
    if (m_receivingTimer <= 0.0f) {
        const CArgument on = CArgument::CArgumentOfBool(true);
        RaiseInput(kSourceDmxInput, specifier, kTriggerReceiving, nullptr, kFlankChange, on, 0);
        RaiseInput(kSourceDmxInput, specifier, kTriggerReceiving, nullptr, kFlankDown, on, 0);
    }
    m_receivingTimer = 1.0f;
}

void CVessa::HandleMidiInput(const CVessaMessage& message)
{
    if (m_owner && message.GetLength() != 0)
        m_owner->RouteMidiInput(m_address, message.GetData(), message.GetLength());
}

void CVessa::HandleTimecodeInput(const CVessaMessage& reply, CTimecodeManager* manager)
{
    if (reply.GetLength() != kTimecodeReportSize)
        return;
    const std::uint8_t* data = reply.GetData();
    const std::int32_t input = data[0];
    if (input != 1 && input != 2)
        return;
    CTimecode& timecode = input == 1 ? m_timecode : m_secondTimecode;
    timecode.SetHours(data[2]);
    timecode.SetMinutes(data[3]);
    timecode.SetSeconds(data[4]);
    // Frames in tenths; a frame number of 30 or more is not one (and must
    // not wrap into one on the way to eight bits).
    const unsigned frames = (data[5] | data[6] << 8) / 10u;
    if (frames < 30)
        timecode.SetFrames(frames);
    timecode.SetRateType(data[1]);
    if (manager)
        manager->InputFromController(this, input, timecode);
    CMacro macro(EObjectType::Vessa, ECommand::ccGetTimecode);
    macro.SetIndex0(GetIndex());
    macro.SetIndex1(input);
    macro.SetValue(CArgument::CArgumentOfTimecode(m_timecode));
    macro.SetValue2(CArgument::CArgumentOfTimecode(m_secondTimecode));
    CMacroBatch batch;
    batch.Add(std::move(macro));
    if (m_owner)
        m_owner->SendBatch(batch);
}

void CVessa::SendMidiOutput(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    QueueRequest(CVessaMessage::OfRequest(vessaoutputs::Midi(status, data1, data2)));
}

void CVessa::TickInputs(float seconds)
{
    const std::uint32_t ports = std::min<std::uint32_t>(GetInputPortCount(), kMaxInputPorts);
    for (std::uint32_t port = 0; port < ports; ++port) {
        float& held = m_holdTimers[port];
        if (m_inputValues[port] == 0 || held < 0.0f)
            continue;
        held += seconds;
        if (held >= 1.0f) {
            held = -1.0f;
            const CArgument channel = CArgument::CArgumentOfUnsigned(port + 1);
            RaiseInput(kSourceGpi, m_address, kTriggerLongDown, &channel, kFlankChange,
                       CArgument::CArgumentOfBool(true), 0);
        }
    }
    if (m_receivingTimer > 0.0f) {
        m_receivingTimer -= seconds;
        if (m_receivingTimer <= 0.0f) {
            m_receivingTimer = 0.0f;
            const CArgument off = CArgument::CArgumentOfBool(false);
            RaiseInput(kSourceDmxInput, m_address, kTriggerReceiving, nullptr, kFlankChange, off, 0);
            RaiseInput(kSourceDmxInput, m_address, kTriggerReceiving, nullptr, kFlankUp, off, 0);
        }
    }
}

// ---------------------------------------------------------------------------
// Firmware upgrade

std::uint32_t CVessa::GetUploadCommand() const
{
    return CVersionNumber::IsAtMost(m_formatVersion, CVersionNumber(1, 0, 0)) ? kUploadFirmware : kUploadFirmware2;
}

void CVessa::StartFirmwareUpgrade(const std::string& path)
{
    m_firmwarePath = path;
    // Checked before the controller is asked anything.
    std::string reason;
    const bool loadable = LoadFirmwareFile(reason);
    m_image.clear();
    if (!loadable) {
        RefuseFirmware(reason);
        return;
    }
    m_upgradeCancel = false;
    SetState(kFirmwarePrepare);
    QueueRequest(CVessaMessage(kPrepareFirmware));
}

void CVessa::RefuseFirmware(const std::string& reason)
{
    LogMessage(kLogSource,
               "Firmware \"" + m_firmwarePath + "\" refused for " + GetModelName() + " at " +
                   FormatIpAddress(m_address) + ": " + reason,
               1);
    m_image.clear();
    m_upgradeCancel = false;
    SetUpgradePhase(0);
    SetState(kIdle);
    SetStatusText("Firmware refused");
}

bool CVessa::LoadFirmwareFile(std::string& reason)
{
    m_digestPresent = false;
    m_formatVersion = CVersionNumber();
    m_image.clear();
    m_readPosition = 0;
    m_uploadSize = 0;
    TiXmlDocument document;
    if (!document.LoadFile(m_firmwarePath.c_str())) {
        reason = "not a firmware file";
        return false;
    }
    const TiXmlNode* node = document.FirstChild("firmware");
    const TiXmlElement* element = node ? node->ToElement() : nullptr;
    const char* text = element ? element->GetText() : nullptr;
    if (!text) {
        reason = "no firmware image";
        return false;
    }
    // Line breaks and blanks inside the image are no part of it.
    std::string compact;
    for (const char* c = text; *c; ++c)
        if (!std::isspace(static_cast<unsigned char>(*c)))
            compact.push_back(*c);
    Base64Decode(compact, m_image);
    if (m_image.empty()) {
        reason = "no firmware image";
        return false;
    }
    const char* device = element->Attribute("device");
    if (!device || ModelOfName(device) != m_model) {
        reason = std::string("made for ") + (device ? device : "no device");
        m_image.clear();
        return false;
    }
    if (const char* format = element->Attribute("format"))
        m_formatVersion.Parse(format);
    if (const char* checksum = element->Attribute("chksum")) {
        std::array<std::uint8_t, 24> digest{};
        const int length = Base64DecodeInto(checksum, digest.data(), static_cast<int>(digest.size()));
        SHA1 sha;
        sha.AddBytes(m_image.data(), static_cast<std::uint32_t>(m_image.size()));
        std::uint32_t words[5] = {};
        sha.GetResult(words);
        std::array<std::uint8_t, 20> computed{};
        for (int w = 0; w < 5; ++w)
            for (int b = 0; b < 4; ++b)
                computed[static_cast<std::size_t>(4 * w + b)] = static_cast<std::uint8_t>(words[w] >> (24 - 8 * b));
        if (length != 20 || !std::equal(computed.begin(), computed.end(), digest.begin())) {
            reason = "checksum does not match the image";
            m_image.clear();
            return false;
        }
        std::copy(computed.begin(), computed.end(), m_digest.begin());
        m_digestPresent = true;
    }
    m_uploadSize = static_cast<std::uint32_t>(m_image.size());
    return true;
}

void CVessa::SetUpgradePhase(std::int32_t phase)
{
    if (phase == m_upgradePhase)
        return;
    m_upgradePhase = phase;
    Notify(NOTIFY_STATE);
    if (phase != 2)
        m_image.clear();
}

bool CVessa::NextUploadChunk(CVessaMessage& message)
{
    if (m_image.empty())
        return false;
    const bool longForm = IsProtocolAtLeast(0, 4);
    const std::size_t chunk = longForm ? kLongChunk : kShortChunk;
    const std::size_t count = std::min(chunk, m_image.size() - std::min(m_readPosition, m_image.size()));
    const std::uint8_t* bytes = m_image.data() + m_readPosition;
    for (std::size_t i = 0; i < count; ++i)
        m_byteSum += bytes[i];
    m_uploadSent += static_cast<std::uint32_t>(count);
    m_readPosition += count;
    if (longForm)
        message.SetLongData(bytes, count);
    else
        message.SetData(bytes, count);
    return count > 0;
}

void CVessa::QueueUpload()
{
    CVessaMessage message(GetUploadCommand());
    m_byteSum = 0;
    m_uploadSent = 0;
    m_readPosition = 0;
    std::vector<CVessaMessage> chunks;
    while (NextUploadChunk(message)) {
        chunks.push_back(message);
        message.SetIndex1(static_cast<std::uint16_t>(message.GetIndex1() + 1));
    }
    message.SetCommand(kVerifyFirmware);
    message.SetIndex1(0);
    if (UsesDigest() && m_digestPresent) {
        message.SetData(m_digest.data(), m_digest.size());
    } else {
        const std::uint8_t sum[4] = {static_cast<std::uint8_t>(m_byteSum), static_cast<std::uint8_t>(m_byteSum >> 8),
                                     static_cast<std::uint8_t>(m_byteSum >> 16),
                                     static_cast<std::uint8_t>(m_byteSum >> 24)};
        message.SetData(sum, sizeof sum);
    }
    chunks.push_back(message);
    for (const CVessaMessage& request : chunks)
        QueueRequest(request);
}

void CVessa::CancelUpgrade()
{
    ClearRequests();
    m_upgradeCancel = false;
    SetUpgradePhase(0);
    SetState(kIdle);
}

void CVessa::HandleFirmwareReply(const CVessaMessage& reply)
{
    const std::uint8_t* data = reply.GetData();
    const std::uint8_t length = reply.GetLength();
    switch (reply.GetCommand()) {
    case kPrepareFirmware: {
        if (m_upgradePhase == 0)
            SetUpgradePhase(1);
        if (m_state != kFirmwarePrepare)
            return;
        float progress = 0.0f;
        if (length == 4)
            std::memcpy(&progress, data, 4);
        ShowProgress(progress);
        if (length == 4 && progress >= 1.0f) {
            if (m_upgradeCancel) {
                CancelUpgrade();
                return;
            }
            SetUpgradePhase(2);
            // Read again: the file may have changed since the start.
            std::string reason;
            if (!LoadFirmwareFile(reason)) {
                RefuseFirmware(reason);
                return;
            }
            QueueUpload();
            SetState(kFirmwareUpload);
            return;
        }
        QueueRequest(CVessaMessage(kPrepareFirmware));
        return;
    }
    case kUploadFirmware:
    case kUploadFirmware2:
        if (m_upgradePhase != 2)
            return;
        if (m_uploadSize != 0)
            ShowProgress(static_cast<float>(reply.GetIndex1()) * static_cast<float>(GetChunkSize()) /
                         static_cast<float>(m_uploadSize));
        if (m_upgradeCancel)
            CancelUpgrade();
        return;
    case kVerifyFirmware: {
        // The worker sends each next request as the last is answered, so on
        // a quick link the check can be answered after a cancel already
        // ended the upgrade: that answer must not start the new firmware.
        if (m_upgradePhase != 2)
            return;
        if (m_upgradeCancel) {
            CancelUpgrade();
            return;
        }
        SetUpgradePhase(3);
        std::uint32_t accepted = 0;
        if (length == 4)
            accepted = static_cast<std::uint32_t>(data[0] | (data[1] << 8) | (data[2] << 16) | (data[3] << 24));
        if (accepted != 0) {
            QueueRequest(CVessaMessage(kUpgradeFirmware));
            SetUpgradePhase(4);
        } else {
            SetUpgradePhase(6);
        }
        return;
    }
    default:
        return;
    }
}

void CVessa::CountInputListener(bool up)
{
    if (up)
        ++m_inputListeners;
    else if (m_inputListeners > 0)
        --m_inputListeners;
    WakeTick();
}

std::int32_t CVessa::GetIndex() const
{
    return m_owner ? m_owner->IndexOf(this) : -1;
}

bool CVessa::IsAddressBefore(const CVessa* a, const CVessa* b)
{
    return a->m_address.GetHostOrder() < b->m_address.GetHostOrder();
}

// ---------------------------------------------------------------------------
// Fields from replies

void CVessa::SetProtocolVersion(const CVersionNumber& version)
{
    m_chunkSize = CVersionNumber::IsAtLeast(version, CVersionNumber(0, 4, 0)) ? kLongChunk : kShortChunk;
    if (version == m_versionProtocol)
        return;
    m_versionProtocol = version;
    Notify(NOTIFY_VERSION_PROTOCOL);
}

void CVessa::SetFirmwareVersion(const CVersionNumber& version)
{
    if (version == m_versionFirmware)
        return;
    // A controller that comes back with other firmware is another device to
    // the desk; a malformed reply (0.0.0) is no new firmware.
    if (m_versionFirmware != CVersionNumber() && version != CVersionNumber())
        m_firmwareChanged = true;
    m_versionFirmware = version;
    Notify(NOTIFY_VERSION_FIRMWARE);
}

void CVessa::SetPcbVersion(const CVersionNumber& version)
{
    if (Replace(m_versionPcb, version))
        Notify(NOTIFY_VERSION_PCB);
}

void CVessa::SetVariant(std::int32_t variant)
{
    if (Replace(m_variant, variant))
        Notify(NOTIFY_VARIANT);
}

void CVessa::SetSerial(std::uint32_t serial)
{
    if (Replace(m_serial, serial))
        Notify(NOTIFY_SERIAL);
}

void CVessa::SetMac(const std::array<std::uint8_t, 6>& mac)
{
    if (Replace(m_mac, mac))
        Notify(NOTIFY_MAC);
}

void CVessa::SetNetmask(const CIpAddress& netmask)
{
    if (Replace(m_netmask, netmask))
        Notify(NOTIFY_SUBNET);
}

void CVessa::SetRouter(const CIpAddress& router)
{
    if (Replace(m_router, router))
        Notify(NOTIFY_ROUTER);
}

void CVessa::SetLabel(const std::string& label)
{
    if (Replace(m_label, label))
        Notify(NOTIFY_LABEL);
}

void CVessa::SetShowControlCount(std::uint32_t count)
{
    if (Replace(m_showControlCount, count))
        Report(ECommand::ccGetShowControlCount, CArgument::CArgumentOfUnsigned(count));
}

void CVessa::SetMasterAddress(const CIpAddress& master)
{
    if (IsSameIpAddress(master, m_master))
        return;
    m_master = master;
    WakeTick();
    LogMessage(kLogSource,
               "Master of " + GetModelName() + " at " + FormatIpAddress(m_address) + " is set to " +
                   FormatIpAddress(master),
               2);
    Notify(NOTIFY_MASTER);
}

void CVessa::HandleReply(const CVessaMessage& reply)
{
    const std::uint8_t* data = reply.GetData();
    const std::uint8_t length = reply.GetLength();
    switch (reply.GetCommand()) {
    case kGetMac: {
        std::array<std::uint8_t, 6> mac{};
        if (length == 6)
            std::copy(data, data + 6, mac.begin());
        SetMac(mac);
        break;
    }
    case kGetSubnet:
        SetNetmask(reply.GetAddressRecord());
        break;
    case kGetRouter:
        SetRouter(reply.GetAddressRecord());
        break;
    case kGetOem:
        SetVariant(static_cast<std::int32_t>(reply.GetUnsigned32()));
        break;
    case kGetVersionFirmware:
        SetFirmwareVersion(TwoByteVersion(reply));
        break;
    case kGetVersionPcb:
        SetPcbVersion(TwoByteVersion(reply));
        break;
    case kGetPcbSerial:
        SetSerial(reply.GetUnsigned32());
        break;
    case kGetLabel:
        if (!m_answered) {
            m_answered = true;
            Report(ECommand::ccGetAnswered, CArgument::CArgumentOfBool(true));
        }
        SetLabel(reply.GetText());
        break;
    case kShowControlGetCount:
        SetShowControlCount(reply.GetUnsigned32());
        break;
    case kGpiGetMode: {
        const std::uint32_t port = reply.GetIndex1();
        if (port >= GetInputPortCount() || port >= kMaxInputPorts)
            break;
        const std::string text = reply.GetText();
        const char mode = text.size() == 6 && CompareNoCase(text, "analog") == 0 ? 'A' : 'D';
        if (m_portModes[port] != mode) {
            m_portModes[port] = mode;
            Notify(NOTIFY_PORT_MODES);
        }
        break;
    }
    case kGpoGetAll:
        if (Replace(m_outputMask, reply.GetUnsigned32()))
            Notify(NOTIFY_OUTPUTS);
        break;
    case kDmxGetPorts: {
        // One character a port, "I" for an input; a Pindle's one port
        // answers with a word.
        const std::string text = reply.GetText();
        std::string letters;
        if (m_model == 1 || m_model == 9) {
            if (CompareNoCase(text, "Input") == 0 || CompareNoCase(text, "I") == 0)
                letters = "A";
        } else {
            for (std::size_t i = 0; i < text.size() && i < 26; ++i)
                if (text[i] == 'I')
                    letters.push_back(static_cast<char>('A' + i));
        }
        if (Replace(m_dmxInputPorts, letters))
            Notify(NOTIFY_DMX_PORTS);
        break;
    }
    case kGetVersionProtocol:
        SetProtocolVersion(TwoByteVersion(reply));
        break;
    case kOrbisk:
        HandleIdentify(reply);
        break;
    case kGetMaster:
    case kSetMaster:
        m_releaseSent = -1.0;
        SetMasterAddress(reply.GetAddressRecord());
        break;
    case kSettingsGetDhcp:
        if (Replace(m_dhcp, reply.GetUnsigned32() != 0))
            Report(ECommand::ccGetDhcp, CArgument::CArgumentOfBool(m_dhcp));
        break;
    case kSettingsGetArtnetDestination:
        if (Replace(m_artnetDestination, reply.GetAddressRecord()))
            Report(ECommand::ccGetArtnetDestination, CArgument::CArgumentOfIpAddress(m_artnetDestination));
        break;
    case kGetTimecode: {
        CTimecode timecode = m_timecode;
        if (timecode.ParseText(reply.GetText())) {
            m_timecode = timecode;
            Notify(NOTIFY_TIMECODE);
            CMacro macro(EObjectType::Vessa, ECommand::ccGetTimecode);
            macro.SetIndex0(GetIndex());
            macro.SetValue(CArgument::CArgumentOfTimecode(m_timecode));
            macro.SetValue2(CArgument::CArgumentOfTimecode(m_secondTimecode));
            if (m_owner)
                m_owner->Notify(macro);
        }
        break;
    }
    case kGpiGetAll:
        HandleInputValues(reply.GetData(), reply.GetLength());
        break;
    case kPrepareFirmware:
    case kUploadFirmware:
    case kUploadFirmware2:
    case kVerifyFirmware:
        HandleFirmwareReply(reply);
        break;
    case kDmxInput:
        HandleDmxInput(reply);
        break;
    case kMidiInput:
        HandleMidiInput(reply);
        break;
    case kGetIndicator:
        if (Replace(m_indicator, reply.GetUnsigned32() != 0))
            Report(ECommand::ccGetIndicator, CArgument::CArgumentOfBool(m_indicator));
        break;
    case kGetLock:
        if (Replace(m_lock, reply.GetUnsigned32() != 0))
            Report(ECommand::ccGetLock, CArgument::CArgumentOfBool(m_lock));
        break;
    default:
        break;
    }
}

void CVessa::HandleIdentify(const CVessaMessage& reply)
{
    if (reply.GetLength() < kIdentityRecordSize) {
        SetProtocolVersion(CVersionNumber(0, 3, 0));
        return;
    }
    const std::uint8_t* data = reply.GetData();
    const std::uint8_t* labelEnd = std::find(data, data + kIdentityLabelSize, std::uint8_t{0});
    SetLabel(std::string(data, labelEnd));
    SetVariant(static_cast<std::int32_t>(Little32(data + 32)));
    std::array<std::uint8_t, 6> mac{};
    std::copy(data + 40, data + 46, mac.begin());
    SetMac(mac);
    SetSerial(Little32(data + 36));
    CIpAddress netmask;
    netmask.SetHostOrder(Little32(data + 20));
    SetNetmask(netmask);
    CIpAddress router;
    router.SetHostOrder(Little32(data + 24));
    SetRouter(router);
    SetFirmwareVersion(CVersionNumber(data[47], data[46], 0));
    SetPcbVersion(CVersionNumber(data[49], data[48], 0));
    SetProtocolVersion(CVersionNumber(data[51], data[50], 0));
    SetShowControlCount(static_cast<std::uint32_t>(data[52] | (data[53] << 8)));
    HandleInputValues(data + kIdentityInputValues, kIdentityInputBytes);
}

// ---------------------------------------------------------------------------
// Addresses

void CVessa::SetIp(const CIpAddress& address)
{
    SetAddressSetting(kSetIp, kSetIpByMac, address);
}

void CVessa::SetSubnet(const CIpAddress& netmask)
{
    SetAddressSetting(kSetSubnet, kSetSubnetByMac, netmask);
}

void CVessa::SetAddressSetting(std::uint32_t queued, std::uint32_t byMac, const CIpAddress& address)
{
    // A controller whose serial is known takes the request; one not yet
    // known is reached by its MAC at once, whatever its address.
    if (m_serial != 0) {
        CVessaMessage request(queued);
        request.SetAddressRecord(address);
        QueueRequest(request);
        return;
    }
    std::uint8_t payload[10];
    std::copy(m_mac.begin(), m_mac.end(), payload);
    PutReversedOctets(payload + 6, address);
    CVessaMessage request(byMac);
    request.SetData(payload, sizeof payload);
    SendNow(request);
}

// ---------------------------------------------------------------------------
// Towards the user interface

void CVessa::Notify(std::uint32_t number)
{
    if (!m_owner)
        return;
    CMacro macro(EObjectType::Vessa, ECommand::Notify);
    macro.SetIndex0(GetIndex());
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    m_owner->Notify(macro);
}

void CVessa::Report(std::int32_t command, const CArgument& value)
{
    if (!m_owner)
        return;
    CMacro macro(EObjectType::Vessa, command);
    macro.SetIndex0(GetIndex());
    macro.SetValue(value);
    m_owner->Notify(macro);
}

void CVessa::ReportIndexed(std::int32_t command, std::int32_t index1, const CArgument& value)
{
    if (!m_owner)
        return;
    CMacro macro(EObjectType::Vessa, command);
    macro.SetIndex0(GetIndex());
    macro.SetIndex1(index1);
    macro.SetValue(value);
    m_owner->Notify(macro);
}

void CVessa::Answer(const CMacro& request, const CArgument& value)
{
    CMacro answer = request;
    answer.ClearValues();
    answer.SetValue(value);
    CMacroBatch batch;
    batch.Add(std::move(answer));
    if (m_owner)
        m_owner->SendBatch(batch);
}

// ---------------------------------------------------------------------------
// Macros of object type 94

void CVessa::HandleMacro(const CMacro& macro)
{
    const CArgument& value = macro.PeekValue();
    auto queueUnsigned = [this](std::uint32_t command, std::uint32_t number) {
        CVessaMessage request(command);
        request.SetUnsigned32(number);
        QueueRequest(request);
    };
    auto queueRecord = [this](std::uint32_t command, const CIpAddress& address) {
        CVessaMessage request(command);
        request.SetAddressRecord(address);
        QueueRequest(request);
    };
    switch (macro.GetCommand()) {
    case ECommand::GetLabel:
        Answer(macro, CArgument::CArgumentOfString(m_label));
        break;
    case ECommand::SetLabel: {
        CVessaMessage request(kSetLabel);
        request.SetText(value.GetString());
        QueueRequest(request);
        break;
    }
    case ECommand::ccSetLock:
        queueUnsigned(kSetLock, value.GetBool() ? 1 : 0);
        break;
    case ECommand::ccGetLock:
        Answer(macro, CArgument::CArgumentOfBool(m_lock));
        break;
    case ECommand::GetState:
        Answer(macro, CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(m_state)));
        break;
    case ECommand::ccGetVersionPcb:
        Answer(macro, CArgument::CArgumentOfVersion(m_versionPcb));
        break;
    case ECommand::ccGetDmxInputPorts:
        // A Brendix1's one DMX port is always its input.
        Answer(macro, CArgument::CArgumentOfString(m_model == 0 ? std::string("A") : m_dmxInputPorts));
        break;
    case ECommand::ccGetVersion:
        Answer(macro, CArgument::CArgumentOfVersion(m_versionFirmware));
        break;
    case ECommand::ccBlink:
        QueueRequest(CVessaMessage(kBlink));
        break;
    case ECommand::ccReset:
        QueueRequest(CVessaMessage(kResetUnit));
        break;
    case ECommand::ccGetMaster:
        Answer(macro, CArgument::CArgumentOfIpAddress(m_master));
        break;
    case ECommand::ccGetStatusText:
        Answer(macro, CArgument::CArgumentOfString(m_statusText));
        break;
    case ECommand::ccGetIp:
        Answer(macro, CArgument::CArgumentOfIpAddress(m_address));
        break;
    case ECommand::ccSetIp:
        SetIp(value.GetIpAddress());
        break;
    case ECommand::ccGetSubnet:
        Answer(macro, CArgument::CArgumentOfIpAddress(m_netmask));
        break;
    case ECommand::ccSetSubnet:
        SetSubnet(value.GetIpAddress());
        break;
    case ECommand::ccGetMac:
        Answer(macro, CArgument::CArgumentOfMacAddress(m_mac));
        break;
    case ECommand::ccSetMac: {
        const MacAddressOctets mac = value.GetMacAddress();
        CVessaMessage request(kSetMac);
        request.SetData(mac.data(), mac.size());
        QueueRequest(request);
        break;
    }
    case ECommand::ccUpgradeFirmware:
        StartFirmwareUpgrade(value.GetPath().empty() ? value.GetString() : value.GetPath());
        break;
    case ECommand::ccCancelTransfer:
        // The model drivers' cancel, until they take it over.
        if (m_state == kFirmwarePrepare || m_state == kFirmwareUpload)
            RequestUpgradeCancel();
        else
            CancelTransfer();
        break;
    case ECommand::ccBackupToFile:
        if (KeepsConfigurations(m_model))
            BackupToFile(value.GetPath().empty() ? value.GetString() : value.GetPath(),
                         static_cast<std::int32_t>(macro.PeekValue2().GetUnsigned()));
        break;
    case ECommand::ccRestoreFromFile:
        if (KeepsConfigurations(m_model))
            RestoreConfiguration(value.GetPath().empty() ? value.GetString() : value.GetPath(),
                                 static_cast<std::int32_t>(macro.PeekValue2().GetUnsigned()));
        break;
    case ECommand::ccApplyDefaults: {
        m_idleTimer = 0.0f;
        SetState(kApplyDefaults);
        std::vector<CVessaMessage> messages;
        GetDefaultMessages(messages);
        QueueRequests(messages);
        m_progressBase = static_cast<std::uint32_t>(GetRequestCount());
        break;
    }
    case ECommand::ccGetSerial:
        Answer(macro, CArgument::CArgumentOfUnsigned(m_serial));
        break;
    case ECommand::ccSetSerial:
        queueUnsigned(kSetPcbSerial, value.GetUnsigned());
        break;
    case ECommand::ccGetVariant:
        Answer(macro, CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(m_variant)));
        break;
    case ECommand::ccGetRouter:
        Answer(macro, CArgument::CArgumentOfIpAddress(m_router));
        break;
    case ECommand::ccSetRouter:
        queueRecord(kSetRouter, value.GetIpAddress());
        break;
    case ECommand::ccClearShowControl:
        QueueRequest(CVessaMessage(kShowControlClear));
        break;
    case ECommand::ccGetModel:
        Answer(macro, CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(m_model)));
        break;
    case ECommand::ccGetShowControlCount:
        Answer(macro, CArgument::CArgumentOfUnsigned(m_showControlCount));
        break;
    case ECommand::ccGetPortModes:
        Answer(macro, CArgument::CArgumentOfString(m_portModes));
        break;
    case ECommand::ccGetInputValue:
        // Only the eight input values are kept; other ports have no answer.
        if (macro.GetIndex1() >= 0 && macro.GetIndex1() < static_cast<std::int32_t>(kMaxInputPorts))
            Answer(macro, CArgument::CArgumentOfUnsigned(m_inputValues[static_cast<std::size_t>(macro.GetIndex1())]));
        break;
    case ECommand::ccGetVersionProtocol:
        Answer(macro, CArgument::CArgumentOfVersion(m_versionProtocol));
        break;
    case ECommand::ccGetRecorderMemoryCount:
        Answer(macro, CArgument::CArgumentOfUnsigned(m_recorderMemoryCount));
        break;
    case ECommand::ccGetArtnetDestination:
        Answer(macro, CArgument::CArgumentOfIpAddress(m_artnetDestination));
        break;
    case ECommand::ccSetArtnetDestination:
        queueRecord(kSettingsSetArtnetDestination, value.GetIpAddress());
        break;
    case ECommand::ccGetDhcp:
        Answer(macro, CArgument::CArgumentOfBool(m_dhcp));
        break;
    case ECommand::ccSetDhcp:
        queueUnsigned(kSettingsSetDhcp, value.GetBool() ? 1 : 0);
        break;
    case ECommand::ccGetAnswered:
        Answer(macro, CArgument::CArgumentOfBool(m_answered));
        break;
    case ECommand::ccGetClockRunning:
        Answer(macro, CArgument::CArgumentOfBool(m_clockRunning));
        break;
    case ECommand::ccGetIndicator:
        Answer(macro, CArgument::CArgumentOfBool(m_indicator));
        break;
    case ECommand::ccGetOutputs:
        // The drivers of the models with switched outputs (the Pindles,
        // Vandro and Keltor) give the mask GpoGetAll last reported.
        if (ReportsOutputs(m_model))
            Answer(macro, CArgument::CArgumentOfUnsigned(m_outputMask));
        break;
    default:
        break;
    }
}
