/*
 * Finds controllers on the network and owns one driver for each address. A discovery thread sends
 * probes and checks the replies, but it only queues records in m_pending; Tick, on the engine
 * thread, turns them into drivers and drops those that fell silent or changed firmware. m_lock
 * guards the queue and the driver list. While the manager runs, the list changes on the engine
 * thread alone, which may therefore read it without the lock and keep a driver pointer while it
 * works; code on other threads has to do its work on a driver inside WithVessa.
 */
#include "engine/controllers/VessaManager.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/actions/ActionManager.h"
#include "engine/controllers/Brendix.h"
#include "engine/controllers/Pindle.h"
#include "engine/controllers/Vandro.h"
#include "engine/controllers/Vessa.h"
#include "engine/controllers/VessaIoLoop.h"
#include "engine/controllers/VessaDrivers.h"
#include "engine/controllers/VessaStorage.h"
#include "engine/midi/MidiManager.h"
#include "engine/universes/UniverseManager.h"
#include "engine/vessa/VessaModels.h"
#include "engine/vessa/VessaRequest.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/UniverseAddress.h"
#include "utils/log/LogMessage.h"
#include "utils/net/IpAddressText.h"
#include "utils/text/TextFiles.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <type_traits>

namespace {

// Both strings point at literals, so the thread name that AcceptLabel hands out stays valid for
// the whole run and needs no copy.
struct SAcceptedLabel
{
    const char* label;
    std::int32_t model;
    const char* threadName;
};

// The labels a controller may announce, the model driven for each and its
// worker thread's name.
constexpr SAcceptedLabel kAcceptedLabels[] = {
    {"Pindle", 1, "PindleThread"},
    {"Pindle1", 1, "PindleThread"},
    {"Jarvik", 1, "PindleThread"},
    {"Jarvik 1", 1, "PindleThread"},
    {"Pindle2", 9, "PindleThread"},
    {"Vandro", 2, "VandroThread"},
    {"Vandro1", 2, "VandroThread"},
    {"Fennet", 2, "VandroThread"},
    {"Brevo", 2, "VandroThread"},
    {"Murlo6", 2, "VandroThread"},
    {"Keltor", 3, "Murlo6Thread"},
    {"Ravlet", 4, "RavletThread"},
    {"Wexo-1", 4, "RavletThread"},
    {"Glimra1", 4, "RavletThread"},
    {"Glimra-1", 4, "RavletThread"},
    {"Wexo-2", 5, "RavletThread"},
    {"Glimra2", 5, "RavletThread"},
    {"Glimra-2", 5, "RavletThread"},
    {"Tessor", 6, "TessorThread"},
    {"Brendix2", 7, "Brendix2Thread"},
    {"SOLLEN 2", 7, "Brendix2Thread"},
    {"Horvane", 8, "HorvaneThread"},
    {"Pindle2Tester", 10, "Pindle2TesterThread"},
    {"TessorTester", 11, "TessorTesterThread"},
    {"Brendix2Tester", 12, "BrendixTesterThread"},
    {"PlinthePi", 13, "PlinthePiThread"},
    {"Brendix", 0, "BrendixThread"},
    {"Brendix1", 0, "BrendixThread"},
    {"Sollen", 0, "BrendixThread"},
    {"Sollen 1", 0, "BrendixThread"},
};

// The longest the discovery thread sleeps when it cannot work out a due time, and so also the
// delay before the first probe when no datagram comes earlier.
constexpr int kWaitMilliseconds = 50;
// One datagram at most; recvfrom cuts a longer one to this length.
constexpr std::size_t kReceiveSize = 2048;
// Room for the replies of hundreds of controllers answering one probe at once.
constexpr int kReceiveBuffer = 4 << 20;

// The zero point is arbitrary, so only differences between two values mean anything. Setting the
// wall clock does not move it.
double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A decimal integer with an optional sign and nothing else; its low 16 bits.
bool ParsePort(const std::string& text, std::uint16_t& port)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtoll reports overflow only through errno and does not clear it on success, so an old
    // ERANGE would otherwise reject a good number.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // Rejects text without digits, text with anything after the number, and values beyond long
    // long.
    if (end == text.c_str() || *end != '\0' || errno == ERANGE)
        return false;
    // Larger and negative numbers wrap instead of failing: 65616 gives 80 and -1 gives 65535. A
    // result of 0 is accepted here and turned down by HandleReply.
    port = static_cast<std::uint16_t>(value & 0xFFFF);
    return true;
}

// The format must take exactly two unsigned numbers, major then minor. Major 1 and minor 5 give
// "1.05" with "%u.%02u" and "1.5" with "%u.%u".
std::string VersionText(const CVersionNumber& version, const char* format)
{
    char text[32];
    std::snprintf(text, sizeof text, format, version.GetMajor(), version.GetMinor());
    return text;
}

} // namespace

// The order matters: the discovery thread reads m_suspects and m_broadcasts without a lock, so
// both lists must be complete before it starts and stay unchanged afterwards.
CVessaManager::CVessaManager(CEngine* engine, const CVessaHost& host)
    : CEnginePart(engine, EObjectType::VessaManager)
    , m_engine(engine)
    , m_host(host)
{
    ReadSuspects();
    BuildBroadcasts();
    if (m_host.discovery)
        StartDiscovery();
}

CVessaManager::~CVessaManager()
{
    Close();
}

// Separate from the constructor because it asks the engine for its universe manager. Until it has
// run m_universes is null and GatherMasks yields empty masks.
void CVessaManager::Init()
{
    m_universes = m_engine ? m_engine->GetUniverseManager() : nullptr;
    if (m_universes)
        m_universes->SetVessaFinder(this);
}

// May run more than once, as the destructor calls it too: the second time the thread is no longer
// joinable, the descriptor is -1 and the list is empty. The discovery thread ends first, so that
// no reply can be queued after m_pending is cleared.
void CVessaManager::Close()
{
    // Set before the wake-up is written, so that the thread finds it when poll returns. Nothing
    // reads the eventfd, so it stays readable and a later poll returns at once as well.
    m_closing.store(true);
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        // Only a full counter refuses, and then the thread is awake already.
        [[maybe_unused]] const ssize_t written = write(m_wakeFd, &one, sizeof one);
    }
    if (m_thread.joinable())
        m_thread.join();
    // Closed only after the join, since the thread polls this descriptor until it ends.
    if (m_wakeFd >= 0) {
        close(m_wakeFd);
        m_wakeFd = -1;
    }
    std::vector<CVessa*> gone;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // Swapped out under the lock, so that lookups from other threads find an empty list from
        // here on, while the drivers are deleted below with the lock free.
        gone.swap(m_vessas);
        m_pending.clear();
    }
    m_universes = nullptr;
    // Asked from the engine again, since m_universes is still null when Init did not run. The
    // finder is taken away before any driver goes, so the universes cannot look one up halfway
    // through.
    CUniverseManager* universes = m_engine ? m_engine->GetUniverseManager() : nullptr;
    if (universes)
        universes->SetVessaFinder(nullptr);
    // The last first, each forgotten by the universes before it goes.
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
        if (universes)
            universes->ForgetController(*it);
        delete *it;
    }
    // After the workers stopped: no wake of theirs comes later.
    m_ticks.Clear();
}

// ---------------------------------------------------------------------------
// Probe destinations

void CVessaManager::ReadSuspects()
{
    if (m_host.dataDirectory.empty())
        return;
    const std::string path = (std::filesystem::path(m_host.dataDirectory) / "suspects.txt").string();
    // With an error_code the check reports a missing or unreadable path as false instead of
    // throwing; the file is optional.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return;
    std::vector<std::string> lines;
    ReadTextLines(path, lines);
    for (std::string& line : lines) {
        // A file written on another system ends its lines with "\r\n".
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        CIpAddress address;
        // Lines that do not parse as an address, blank ones for example, are passed over without a
        // message.
        if (address.Parse(line))
            m_suspects.push_back(address);
    }
}

void CVessaManager::BuildBroadcasts()
{
    auto add = [this](const CIpAddress& address) {
        for (const CIpAddress& known : m_broadcasts)
            if (IsSameIpAddress(known, address))
                return;
        m_broadcasts.push_back(address);
    };
    CIpAddress limited;
    limited.SetHostOrder(0xFFFFFFFFu);
    m_broadcasts.push_back(limited);
    for (const CIpAddress& local : m_host.localAddresses)
        add(CIpAddress::GetBroadcast(local, CIpAddress::GetDefaultNetmask(local)));
    for (const CIpAddress& extra : m_host.broadcasts)
        add(extra);
    LogMessage(kLogSource, "Broadcasting to:", 1);
    for (const CIpAddress& address : m_broadcasts)
        LogMessage(kLogSource, "- " + FormatIpAddress(address), 1);
}

// ---------------------------------------------------------------------------
// Discovery thread

void CVessaManager::StartDiscovery()
{
    // If no eventfd can be made, m_wakeFd is -1 and the thread falls back to waking every 50 ms,
    // which is then also how soon it notices m_closing.
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_thread = std::thread([this] {
        // Linux takes 15 characters at most for a thread name, and this one has exactly 15; a
        // longer one would be refused and the name left unset.
        pthread_setname_np(pthread_self(), "VessaManagerThr");
        RunDiscovery();
    });
}

// Probes and replies share one socket, so answers come back to the port the probes left from. If
// the socket cannot be made or bound the thread ends, and no controllers are discovered.
void CVessaManager::RunDiscovery()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return;
    const int on = 1;
    // Without this option the kernel refuses to send to broadcast addresses.
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // A request rather than a guarantee: Linux limits the size to its configured maximum.
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
    // Address and port stay 0, so the socket listens on every interface and the kernel picks a
    // free port.
    sockaddr_in any{};
    any.sin_family = AF_INET;
    if (bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
        close(fd);
        return;
    }
    std::vector<char> buffer(kReceiveSize);
    // Kept apart from lastProbe because a clock may start anywhere, even near 0; the first probe
    // must not depend on the clock's value.
    bool probed = false;
    double lastProbe = 0.0;
    // On the steady clock the thread sleeps until a reply comes, the next
    // probe is due or the manager closes. A clock given by the host may be
    // moved by hand, and one without a way to wake the thread cannot be
    // left waiting: both are looked at every 50 ms.
    const bool sleepsUntilDue = !m_host.seconds && m_wakeFd >= 0;
    while (!m_closing.load()) {
        int wait = kWaitMilliseconds;
        if (sleepsUntilDue && probed) {
            // A millisecond past the due time, as the probe waits for more than the period.
            const double due = lastProbe + kProbePeriod - GetElapsedSeconds();
            // Rounded up and one more: with 0.0123 s left this is 13 + 1 = 14 ms. Rounding down
            // would wake the thread just before the period is over and have it poll again with a
            // wait of 0 until the time has passed.
            wait = due <= 0.0 ? 0 : static_cast<int>(std::ceil(due * 1000.0)) + 1;
        }
        pollfd entries[2] = {{fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        // Without an eventfd the second entry is left out.
        const nfds_t count = m_wakeFd >= 0 ? 2 : 1;
        if (poll(entries, count, wait) > 0 && (entries[0].revents & POLLIN) != 0) {
            // Every reply waiting, so a crowd answering one probe is taken at once.
            for (;;) {
                sockaddr_in from{};
                socklen_t size = sizeof from;
                const ssize_t got = recvfrom(fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                             reinterpret_cast<sockaddr*>(&from), &size);
                // With MSG_DONTWAIT this is the normal way out: an empty queue gives -1 instead of
                // blocking.
                if (got < 0)
                    break;
                std::string text(buffer.data(), static_cast<std::size_t>(got));
                // Cuts the text at its first zero byte. Without one, find returns npos, the
                // largest size, and min keeps the whole text; five bytes "abc\0\0" become "abc".
                text.resize(std::min(text.size(), text.find('\0')));
                CIpAddress source;
                source.SetHostOrder(ntohl(from.sin_addr.s_addr));
                source.SetPort(ntohs(from.sin_port));
                HandleReply(text, source);
            }
        }
        // Looked at again after the wait, so that closing does not send one more round of probes.
        if (m_closing.load())
            break;
        const double now = GetElapsedSeconds();
        // The time is taken before sending, so the period runs from the start of one round to the
        // start of the next.
        if (!probed || now - lastProbe > kProbePeriod) {
            SendProbes(fd);
            probed = true;
            lastProbe = now;
        }
    }
    close(fd);
}

void CVessaManager::SendProbes(int socket)
{
    const std::string probe = kProbe;
    auto send = [&](const CIpAddress& address) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        // Only the host address comes from the list entry; the port is kDiscoveryPort for all
        // destinations.
        to.sin_port = htons(kDiscoveryPort);
        to.sin_addr.s_addr = htonl(address.GetHostOrder());
        // A destination the network cannot reach is skipped until the next probe.
        sendto(socket, probe.data(), probe.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    };
    for (const CIpAddress& address : m_broadcasts)
        send(address);
    for (const CIpAddress& address : m_suspects)
        send(address);
}

// Labels must match exactly, including case and spaces. On false both outputs are left as they
// were. HandleReply uses it as a filter and AddPending to get the model, as the queued record
// carries only the label.
bool CVessaManager::AcceptLabel(const std::string& label, std::int32_t& model, const char*& threadName)
{
    for (const SAcceptedLabel& accepted : kAcceptedLabels)
        if (label == accepted.label) {
            model = accepted.model;
            threadName = accepted.threadName;
            return true;
        }
    return false;
}

// Runs on the discovery thread and touches no driver: a reply that passes every check becomes a
// record in m_pending, which the next Tick picks up. One that fails a check is dropped without a
// message.
void CVessaManager::HandleReply(const std::string& text, const CIpAddress& source)
{
    TiXmlDocument document;
    document.Parse(text.c_str());
    if (document.Error())
        return;
    // The same constant is the text of the probe and the name of the reply's root element.
    const TiXmlElement* root = document.FirstChildElement(kProbe);
    if (!root)
        return;
    const char* labelText = root->Attribute("label");
    // Attribute returns null when the label is missing, and a std::string must not be built from
    // null. The empty string matches no accepted label.
    const std::string label = labelText ? labelText : "";
    std::int32_t model = 0;
    const char* threadName = nullptr;
    if (!AcceptLabel(label, model, threadName))
        return;

    VessaDiscoveryRecord record;
    record.name = label;
    bool hasIp = false;
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* value = child->GetText();
        // GetText is null for an empty element or one that starts with another element, so such a
        // child counts as absent.
        if (!value)
            continue;
        const std::string name = child->ValueStr();
        if (name == "ip") {
            if (record.address.Parse(value))
                hasIp = true;
        } else if (name == "port") {
            std::uint16_t port = 0;
            if (ParsePort(value, port))
                record.address.SetPort(port);
        } else if (name == "version") {
            record.firmware.Parse(value);
        }
    }
    // Only a controller speaking for itself counts: a reply naming another
    // address would have the desk drive a device somebody else named.
    if (!hasIp || !record.address.Equals(source) || record.address.GetPort() == 0)
        return;

    // Taken only now, so that parsing a crowd of replies does not hold up the engine thread.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Bounds the memory used when replies come faster than ticks take them. A dropped controller
    // can answer the next probe.
    if (m_pending.size() >= kMaxPending) {
        LogLimit(m_pendingLogged, "Too many controller replies waiting: replies dropped");
        return;
    }
    m_pending.push_back(record);
}

// At most one message in 60 seconds for each lastLogged variable, so the two limits do not silence
// each other. After a message at 100 s, one at 159 s is dropped and one at 160 s is written;
// dropped ones do not move the time. Both callers hold m_lock.
void CVessaManager::LogLimit(double& lastLogged, const std::string& text)
{
    const double now = GetElapsedSeconds();
    if (now - lastLogged < 60.0)
        return;
    lastLogged = now;
    LogMessage(kLogSource, text, 1);
}

std::size_t CVessaManager::GetPendingCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_pending.size();
}

// ---------------------------------------------------------------------------
// Engine tick

void CVessaManager::Tick(float seconds)
{
    {
        // The requests the polls send leave together once every driver ticked.
        CVessaIoLoop::CSendBatch batch;
        // Only the drivers with something due tick, in the list's order;
        // only this thread changes the list.
        m_ticks.Tick(seconds);
    }

    std::vector<CVessa*> removed;
    m_checkSeconds += seconds;
    if (m_checkSeconds > 1.0f) {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        const double now = GetElapsedSeconds();
        // Walked from the back, so that erasing position i moves only entries already looked at.
        for (std::size_t i = m_vessas.size(); i-- > 0;) {
            CVessa* vessa = m_vessas[i];
            // A silence of exactly kSilence is still allowed. A driver whose firmware changed goes
            // even though it answers; its next reply has AddPending build a fresh one.
            if (now - vessa->GetLastAnswerTime() <= kSilence && !vessa->GetFirmwareChanged())
                continue;
            LogMessage(kLogSource,
                       "Removing " + CBaseVessa::GetEditionModelName(vessa->GetModel(), m_host.edition) + " at " +
                           FormatIpAddress(vessa->GetAddress()) + " with firmware " +
                           VersionText(vessa->GetVersionFirmware(), "%u.%u"),
                       2);
            m_vessas.erase(m_vessas.begin() + static_cast<std::ptrdiff_t>(i));
            removed.push_back(vessa);
        }
        // Takes off one second instead of starting at 0, so the rest counts towards the next
        // check: 0.99 + 0.02 = 1.01 leaves 0.01. After one long tick the following ticks check as
        // well until the excess is used up.
        m_checkSeconds -= 1.0f;
    }
    // Forgotten by the universes, then deleted (joining its worker) with the lock free.
    CUniverseManager* universes = m_engine ? m_engine->GetUniverseManager() : nullptr;
    for (CVessa* vessa : removed) {
        // Before the delete, so that the universes let go of the pointer while it is still valid.
        if (universes)
            universes->ForgetController(vessa);
        vessa->Detach();
        delete vessa;
        m_ticks.Remove(vessa);
    }

    const bool added = AddPending();
    // The show-control objects that name a new controller count as its listeners.
    if (CActionManager* actions = m_engine ? m_engine->GetActionManager() : nullptr)
        for (const CIpAddress& address : m_added)
            actions->CountControllerReferences(address);
    m_added.clear();
    if (added || !removed.empty()) {
        EmitNotify();
        if (universes)
            universes->ResolveControllers();
        if (CMidiManager* midi = m_engine ? m_engine->GetMidiManager() : nullptr)
            midi->UpdateDeviceLists();
    }
}

// Empties the queue in order of arrival. A new driver enters m_vessas before the next record is
// looked at, so two replies from one controller in the same batch make one driver, and the second
// only refreshes its answer time. Returns whether the list grew.
bool CVessaManager::AddPending()
{
    bool added = false;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const double now = GetElapsedSeconds();
    while (!m_pending.empty()) {
        const VessaDiscoveryRecord record = m_pending.front();
        m_pending.pop_front();
        const auto known = std::find_if(m_vessas.begin(), m_vessas.end(), [&](const CVessa* vessa) {
            return IsSameIpAddress(vessa->GetAddress(), record.address);
        });
        // Looked up before the limit is checked, so that controllers already known stay alive when
        // the list is full.
        if (known != m_vessas.end()) {
            (*known)->SetLastAnswerTime(now);
            continue;
        }
        if (m_vessas.size() >= kMaxControllers) {
            LogLimit(m_controllersLogged, "Too many controllers: " + record.name + " at " +
                                              FormatIpAddress(record.address) + " not added");
            continue;
        }
        std::int32_t model = 0;
        const char* threadName = nullptr;
        if (!AcceptLabel(record.name, model, threadName))
            continue;
        LogMessage(kLogSource,
                   "Adding " + record.name + " at " + FormatIpAddress(record.address) + " with firmware " +
                       VersionText(record.firmware, "%u.%02u"),
                   2);
        CVessa* vessa = MakeVessaDriver(this, record.address, model, threadName);
        // Set at once, as otherwise the silence check in Tick could remove the new driver before
        // its next reply.
        vessa->SetLastAnswerTime(now);
        vessa->Attach(m_engine);
        m_vessas.push_back(vessa);
        m_ticks.Add(vessa);
        // Noted here and used by Tick after the lock is released, when the action manager is
        // called.
        m_added.push_back(record.address);
        added = true;
    }
    // Sorted under the same hold as the additions: another thread never
    // sees the new drivers out of address order.
    if (added) {
        std::stable_sort(m_vessas.begin(), m_vessas.end(), &CVessa::IsAddressBefore);
        // The tick list must follow the same order as m_vessas, since due drivers are ticked in
        // list order.
        m_ticks.SetOrder(m_vessas);
    }
    return added;
}

void CVessaManager::EmitNotify()
{
    CMacro macro(EObjectType::VessaManager, ECommand::Notify);
    macro.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_LIST));
    Notify(macro);
}

// Requests to the manager itself get the driver count; those to a controller go to the driver at
// index 0 of the macro. A negative or outdated position ends without an answer.
void CVessaManager::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() == EObjectType::VessaManager) {
        if (macro.GetCommand() == ECommand::GetCount)
            Reply(macro, CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(m_vessas.size())));
        return;
    }
    if (macro.GetObjectType() != EObjectType::Vessa || macro.GetIndex0() < 0)
        return;
    CVessa* vessa = GetVessa(static_cast<std::uint32_t>(macro.GetIndex0()));
    if (!vessa)
        return;
    // A mirror addresses its controller by position and names the address it
    // mirrors; after the list shifted the position holds another controller,
    // which must not get the request.
    const CIpAddress& meant = macro.GetAddress();
    // A host address of 0 means that the sender named none, and then the position alone decides.
    if (meant.GetHostOrder() != 0 && !IsSameIpAddress(meant, vessa->GetAddress())) {
        LogMessage(kLogSource,
                   "Request " + std::to_string(macro.GetCommand()) + " for " + FormatIpAddress(meant) +
                       " dropped: position " + std::to_string(macro.GetIndex0()) + " holds " +
                       FormatIpAddress(vessa->GetAddress()),
                   1);
        return;
    }
    vessa->HandleMacro(macro);
    // Whatever the macro changed is the tick's to act on.
    m_ticks.Wake(vessa);
}

// ---------------------------------------------------------------------------
// Lookups

std::uint32_t CVessaManager::GetCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return static_cast<std::uint32_t>(m_vessas.size());
}

// The lock covers the lookup only, not the use of the pointer. The engine thread may keep it while
// it works, since removal happens there; another thread could see the driver deleted under it and
// should use WithVessa.
CVessa* CVessaManager::GetVessa(std::uint32_t index) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return index < m_vessas.size() ? m_vessas[index] : nullptr;
}

// Compares the host address alone and leaves the port out, unlike FindMidiVessaByAddress, which
// compares with Equals.
CVessa* CVessaManager::FindByAddress(std::uint32_t hostOrder) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (CVessa* vessa : m_vessas)
        if (vessa->GetAddress().GetHostOrder() == hostOrder)
            return vessa;
    return nullptr;
}

CVessa* CVessaManager::FindMidiVessaByAddress(const CIpAddress& address) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (CVessa* vessa : m_vessas)
        if (vessa->GetAddress().Equals(address) && VessaModel::HasMidiPort(vessa->GetModel()))
            return vessa;
    return nullptr;
}

// Holds the lock during the call. Tick and Close take a driver off the list under this lock before
// deleting it, so it lives until the call returns. The mutex is recursive, so the nested
// FindByAddress, and lookups made by the call itself, do not block. The call should be short, as
// it keeps the engine's tick waiting.
bool CVessaManager::WithVessa(const CIpAddress& address, const std::function<void(CVessa&)>& call) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CVessa* vessa = FindByAddress(address.GetHostOrder());
    if (!vessa)
        return false;
    call(*vessa);
    return true;
}

CVessaPorts* CVessaManager::FindByAddress(const CIpAddress& address)
{
    return FindByAddress(address.GetHostOrder());
}

// Returns copies of address and model, so the caller can go on using them after a driver is gone.
std::vector<CVessaLink::Controller> CVessaManager::GetControllers()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    std::vector<Controller> controllers;
    controllers.reserve(m_vessas.size());
    for (const CVessa* vessa : m_vessas)
        controllers.push_back({vessa->GetAddress(), vessa->GetModel()});
    return controllers;
}

// The message is built before the lock is taken. When no driver has the address, the request is
// dropped silently.
void CVessaManager::QueueRequest(const CIpAddress& address, const CVessaRequest& request)
{
    const CVessaMessage message = CVessaMessage::OfRequest(request);
    WithVessa(address, [&](CVessa& vessa) { vessa.QueueRequest(message); });
}

void CVessaManager::ReportSerialLine(const CIpAddress& address, const std::string& line)
{
    constexpr std::int32_t kSerialSent = 48;
    std::int32_t index = -1;
    // Only the position is read under the lock; the notification goes out after it is released, so
    // its receivers do not run under m_lock.
    WithVessa(address, [&](CVessa& vessa) { index = IndexOf(&vessa); });
    if (index < 0)
        return;
    CMacro macro(EObjectType::Vessa, kSerialSent);
    macro.SetIndex0(index);
    macro.SetValue(CArgument::CArgumentOfString(line));
    Notify(macro);
}

void CVessaManager::RaiseInputEvents(const CIpAddress& address, std::int32_t depth)
{
    // Engine thread: only this thread removes drivers, so the one found
    // stays while its events are dispatched, and no lock is held meanwhile.
    if (CVessa* vessa = FindByAddress(address.GetHostOrder()))
        vessa->RaiseInputTriggers(depth);
}

// The output, LED and serial operations run on the engine thread, the only
// one that removes drivers: the driver found stays while it acts, and no
// lock is held while it reports upward.
void CVessaManager::SetOutput(const CIpAddress& address, std::uint32_t output, bool on)
{
    if (auto* pindle = dynamic_cast<CPindle*>(FindByAddress(address.GetHostOrder())))
        pindle->SetOutput(output, on);
}

void CVessaManager::ToggleOutput(const CIpAddress& address, std::uint32_t output)
{
    if (auto* pindle = dynamic_cast<CPindle*>(FindByAddress(address.GetHostOrder())))
        pindle->ToggleOutput(output);
}

void CVessaManager::SetOutputPattern(const CIpAddress& address, const std::string& pattern)
{
    if (auto* pindle = dynamic_cast<CPindle*>(FindByAddress(address.GetHostOrder())))
        pindle->SetOutputPattern(pattern);
}

void CVessaManager::SendSerialLine(const CIpAddress& address, const std::string& text)
{
    if (auto* pindle = dynamic_cast<CPindle*>(FindByAddress(address.GetHostOrder())))
        pindle->SendSerialLine(text);
}

void CVessaManager::SetLedLevel(const CIpAddress& address, std::uint32_t led, float level)
{
    if (auto* vandro = dynamic_cast<CVandro*>(FindByAddress(address.GetHostOrder())))
        vandro->SetLedLevel(led, level);
}

void CVessaManager::SendMidi(const CIpAddress& address, std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    if (CVessa* vessa = FindMidiVessaByAddress(address))
        vessa->SendMidiOutput(status, data1, data2);
}

void CVessaManager::CountInputListener(const CIpAddress& address, bool up)
{
    if (CVessa* vessa = FindByAddress(address.GetHostOrder()))
        vessa->CountInputListener(up);
}

// ---------------------------------------------------------------------------
// The drivers' owner

double CVessaManager::GetElapsedSeconds() const
{
    return m_host.seconds ? m_host.seconds() : SteadySeconds();
}

// Takes no lock itself: the caller is on the engine thread or holds m_lock, as ReportSerialLine
// does through WithVessa. Gives -1 for a driver not in the list.
std::int32_t CVessaManager::IndexOf(const CVessa* vessa) const
{
    for (std::size_t i = 0; i < m_vessas.size(); ++i)
        if (m_vessas[i] == vessa)
            return static_cast<std::int32_t>(i);
    return -1;
}

void CVessaManager::Notify(const CMacro& macro)
{
    // The qualified name is needed; a plain Notify would call this method again without end.
    CEnginePart::Notify(macro);
}

void CVessaManager::SendBatch(const CMacroBatch& batch)
{
    CEnginePart::SendBatch(batch);
}

void CVessaManager::RaiseTrigger(std::int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value,
                                 std::int32_t depth)
{
    if (m_engine)
        m_engine->RaiseTrigger(sourceKind, trigger, value, depth);
}

void CVessaManager::RouteMidiInput(const CIpAddress& address, const std::uint8_t* bytes, std::size_t count)
{
    if (CMidiManager* midi = m_engine ? m_engine->GetMidiManager() : nullptr)
        midi->RouteControllerMidi(address, bytes, count);
}

// ---------------------------------------------------------------------------
// The recorder fan-out. Engine thread: only this thread changes the list,
// so it is walked without the lock.

static_assert(std::is_same_v<CVessaRecordingSink::ChannelMask, CRecordingEncoder::CChannelMask>);

bool CVessaManager::IsMastered(const CVessa& vessa) const
{
    return vessa.IsMasterLocal(m_host.localAddresses);
}

// Calls back with the driver as its concrete type, CBrendix for model 0 and CVessaStorage for
// models 6 and 7, so a generic lambda is compiled once for each. A call returning false ends the
// walk, and the remaining drivers are not visited. Other models and drivers not mastered here are
// skipped.
template <typename Call>
bool CVessaManager::ForEachRecorder(Call&& call)
{
    for (CVessa* vessa : m_vessas) {
        if (!IsMastered(*vessa))
            continue;
        switch (vessa->GetModel()) {
        case 0:
            if (auto* brendix = dynamic_cast<CBrendix*>(vessa); brendix && !call(*vessa, *brendix))
                return false;
            break;
        case 6:
        case 7:
            if (auto* storage = dynamic_cast<CVessaStorage*>(vessa); storage && !call(*vessa, *storage))
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

// Fills one mask per port by asking which universe is connected to it. The masks array must have
// room for all ports. A port without a universe, or whose universe lies beyond the frames, gets an
// empty mask: with 4 frames, a port on universe 5 records nothing.
void CVessaManager::GatherMasks(const CVessa& vessa, const FrameMasks& frames, ChannelMask* masks,
                                std::uint32_t ports) const
{
    CUniverseAddress connection;
    connection.AssignEndpoint(vessa.GetAddress());
    for (std::uint32_t port = 0; port < ports; ++port) {
        masks[port] = ChannelMask{};
        if (!m_universes)
            continue;
        connection.SetPortLetter(static_cast<std::uint16_t>(port));
        const std::int32_t universe = m_universes->FindByConnection(connection);
        if (universe >= 0 && static_cast<std::size_t>(universe) < frames.size())
            masks[port] = frames[static_cast<std::size_t>(universe)];
    }
}

std::uint32_t CVessaManager::GetRecordingMemoryCount()
{
    bool found = false;
    std::uint32_t smallest = 0;
    for (const CVessa* vessa : m_vessas) {
        if (!IsMastered(*vessa))
            continue;
        const std::uint32_t count = vessa->GetRecorderMemoryCount();
        // The first count is taken as it is, since a minimum starting from 0 would stay 0. Counts
        // of 100 and 40 give 40, a number of memories that every mastered driver has. Without any
        // such driver the result is 0.
        smallest = found ? std::min(smallest, count) : count;
        found = true;
    }
    return smallest;
}

void CVessaManager::BeginRecording(std::uint32_t memory)
{
    ForEachRecorder([memory](CVessa&, auto& driver) {
        driver.BeginRecording(static_cast<std::int32_t>(memory));
        return true;
    });
}

// False as soon as one driver holds more unsent bytes than its recording size allows; exactly that
// size is still fine. The drivers after it do not get this frame.
bool CVessaManager::AddRecordingFrame(const FrameMasks& frames)
{
    return ForEachRecorder([this, &frames](CVessa& vessa, auto& driver) {
        // Taken from the driver's type at compile time, so each kind gets an array of its own port
        // count.
        constexpr std::uint32_t ports = static_cast<std::uint32_t>(std::decay_t<decltype(driver)>::kUniverses);
        std::array<ChannelMask, ports> masks;
        GatherMasks(vessa, frames, masks.data(), ports);
        driver.AddRecordingFrame(masks.data());
        const std::size_t pending = driver.GetPendingRecordingBytes();
        return pending <= CBaseVessa::GetRecordingSize(vessa.GetRecorderMemoryCount(), vessa.GetModel());
    });
}

void CVessaManager::EndRecording()
{
    ForEachRecorder([](CVessa&, auto& driver) {
        driver.EndRecording();
        return true;
    });
}

void CVessaManager::SendRecordingHeader(std::uint32_t memory, const std::string& label, bool loop,
                                        std::uint32_t sampleRate)
{
    ForEachRecorder([&](CVessa&, auto& driver) {
        driver.SendRecordingHeader(static_cast<std::int32_t>(memory), label, loop, sampleRate);
        return true;
    });
}

void CVessaManager::FlushRecording()
{
    ForEachRecorder([](CVessa&, auto& driver) {
        // The two kinds declare FlushRecording differently, and the lambda is compiled for both,
        // so an ordinary if would not build.
        if constexpr (std::is_same_v<std::decay_t<decltype(driver)>, CBrendix>)
            driver.FlushRecording();
        else
            driver.FlushRecording(false);
        return true;
    });
}

// The largest backlog of any one recorder, not the sum: 300 and 1200 bytes give 1200. Values too
// large for 32 bits are held at the maximum instead of wrapping to a small number.
std::uint32_t CVessaManager::GetPendingRecordingBytes()
{
    std::size_t largest = 0;
    ForEachRecorder([&largest](CVessa&, auto& driver) {
        largest = std::max(largest, driver.GetPendingRecordingBytes());
        return true;
    });
    return static_cast<std::uint32_t>(std::min<std::size_t>(largest, std::numeric_limits<std::uint32_t>::max()));
}

// The early return for negative numbers also makes the unsigned cast below valid: -1 would turn
// into a huge memory number. The range check is made for each driver, so with memory 50 a storage
// with 40 memories is passed over and one with 100 stores it.
void CVessaManager::StoreCurrentAsCue(std::int32_t memory)
{
    // The operator's cue 0 arrives as -1: no memory of any controller.
    if (memory < 0)
        return;
    ForEachRecorder([memory](CVessa& vessa, auto& driver) {
        // A Brendix1 stores a console cue; the others a one-frame
        // recording, into a memory they have.
        if constexpr (std::is_same_v<std::decay_t<decltype(driver)>, CBrendix>)
            driver.StoreCurrentAsCue(memory);
        else if (static_cast<std::uint32_t>(memory) < vessa.GetRecorderMemoryCount())
            driver.StoreCurrentAsCue(memory);
        return true;
    });
}
