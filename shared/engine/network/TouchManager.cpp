/*
 * Answers touch-panel text requests from a snapshot and turns pressed values into events for
 * actions. On the server thread a datagram passes the size check, the input switch and the sender
 * check before Answer picks a handler by the leading word. The handlers read a published snapshot
 * that is not changed afterwards, and a perform request is parked in m_performs with that
 * snapshot's generation. On the engine thread Tick publishes first, then takes the parked values
 * and queues them on the live actions. m_mutex guards what the two threads exchange; m_manager
 * itself belongs to the engine thread.
 */
#include "engine/network/TouchManager.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actionlist.h"
#include "utils/actions/ActionNames.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/log/LogMessage.h"
#include "utils/text/CompareNoCase.h"

#include <SDL.h>

#include <cerrno>
#include <cstdarg>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint32_t kBroadcastHost = 0xFFFFFFFFu;
constexpr std::size_t kIdentifyRoom = 1024;

// Whether the text begins with the word byte for byte; the rest is what
// follows the word and the one character after it (the separator).
bool Begins(const std::string& text, const char* word, std::string& rest)
{
    // The compare stops at the end of a shorter text, which then simply differs. The separator is
    // not checked: "touch digest" leaves "digest", "touch" alone leaves an empty rest, and a
    // caller that needs a blank there must test for it. Being a prefix test, it also matches
    // longer words, so where one word begins another the longer must be asked first.
    const std::size_t size = std::strlen(word);
    if (text.compare(0, size, word) != 0)
        return false;
    rest = text.size() > size ? text.substr(size + 1) : std::string();
    return true;
}

bool Begins(const std::string& text, const char* word)
{
    return text.compare(0, std::strlen(word), word) == 0;
}

// A number as "%i" reads it (leading blanks, a sign, 0x for hexadecimal, a
// leading 0 for octal) from the position on; false when there is none or it
// does not fit 32 bits.
bool ReadNumber(const std::string& text, std::size_t& position, std::int32_t& number)
{
    if (position >= text.size())
        return false;
    const char* begin = text.c_str() + position;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // a good number fail.
    errno = 0;
    const long long value = std::strtoll(begin, &end, 0);
    if (end == begin || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return false;
    number = static_cast<std::int32_t>(value);
    // The position ends just behind the number: for "12 get" it moves from 0 to 2, onto the blank
    // the callers look for next.
    position += static_cast<std::size_t>(end - begin);
    return true;
}

// The attribute lets the compiler check the arguments against the format string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // A longer text is cut, not refused: the result has at most kReceiveBufferSize - 1 characters,
    // which still passes the size test in SendText.
    char text[CBaseUdpServer::kReceiveBufferSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

std::string VersionText(const CVersionNumber& version)
{
    return Format("%u.%u.%u", version.GetMajor(), version.GetMinor(), version.GetBuild());
}

std::string HostText(std::uint32_t host)
{
    return Format("%u.%u.%u.%u", host >> 24, (host >> 16) & 0xFFu, (host >> 8) & 0xFFu, host & 0xFFu);
}

bool IsTakenKind(std::int32_t kind)
{
    return kind == ArgumentKind::Float || kind == ArgumentKind::Unsigned || kind == ArgumentKind::Bool ||
           kind == ArgumentKind::String;
}

} // namespace

CTouchManager::CTouchManager(CEnginePart* parent, Identity identity, std::function<std::uint64_t()> milliseconds)
    : CEnginePart(parent, kObjectType)
    , m_identity(std::move(identity))
    , m_milliseconds(std::move(milliseconds))
    , m_snapshot(std::make_shared<CTouchSnapshot>())
{
    SetPort(kPort);
    // The allocation may give null; SendText and the destructor both test for it. The packet
    // serves the engine thread's own sends, while replies reuse the received packet.
    m_sendPacket = SDLNet_AllocPacket(static_cast<int>(kReceiveBufferSize));
}

CTouchManager::~CTouchManager()
{
    // The server has to stop here, while the members and the overrides of this class still exist;
    // in a base destructor they would already be gone.
    Run(false);
    if (m_sendPacket)
        SDLNet_FreePacket(m_sendPacket);
}

void CTouchManager::Init(CActionManager* manager, const std::string& bindAddress)
{
    m_manager = manager;
    {
        // The server thread must not touch m_manager, so it learns from this flag, under the
        // mutex, whether there is one.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hasManager = manager != nullptr;
    }
    // Forced, so that the snapshot of the new manager is in place before the server can take its
    // first request, even if it looks like the old one.
    Publish(true);
    SetBindAddressText(bindAddress);
    Run(true);
}

void CTouchManager::Release()
{
    // The server stops before the manager is forgotten. Clearing the waiting values keeps them
    // from reaching a manager given by a later Init.
    Run(false);
    m_manager = nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hasManager = false;
    m_performs.clear();
}

void CTouchManager::OnMacro(const CMacro&)
{
}

CDigest CTouchManager::ComputeDigest()
{
    return GetSnapshot()->digest;
}

std::uint64_t CTouchManager::Now() const
{
    return m_milliseconds ? m_milliseconds() : SDL_GetTicks64();
}

void CTouchManager::Drop(ETouchDrop reason)
{
    const auto index = static_cast<std::size_t>(reason);
    // When Count returns false the drop gets no log line.
    if (!m_drops.Count(index, Now()))
        return;
    // Indexed by the value of ETouchDrop, so the order must follow the enum: Stale is 6 and finds
    // "the action moved or was removed". A new reason needs its text at the same place.
    static const char* const kNames[] = {"request too long",
                                         "touch-panel input is off",
                                         "sender outside the allowed networks",
                                         "a float that is not a finite number",
                                         "a value kind other than Float, Unsigned, Bool and String",
                                         "a value text its kind does not read",
                                         "the action moved or was removed",
                                         "too many values waiting",
                                         "identify replies beyond the limit a second"};
    LogMessage(kLogSource,
               std::string("Dropped touch-panel request: ") + kNames[index] + " (" +
                   std::to_string(m_drops.Get(index)) + " so far)",
               1);
}

std::shared_ptr<const CTouchSnapshot> CTouchManager::GetSnapshot() const
{
    // Only the pointer is copied under the lock. The caller's share keeps its snapshot alive and
    // unchanged when Publish puts a newer one in place.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_snapshot;
}

std::vector<CIpAddress> CTouchManager::GetPeers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::vector<CIpAddress>(m_peers.begin(), m_peers.end());
}

std::string CTouchManager::GetIdentifyText() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_identifyText;
}

// ---------------------------------------------------------------------------
// Engine thread

void CTouchManager::Publish(bool force)
{
    // Reading the current snapshot and replacing it later take the lock separately. That holds
    // together because Publish is called from Init and Tick only, so no second writer comes
    // between.
    const std::shared_ptr<const CTouchSnapshot> current = GetSnapshot();
    // Most ticks change nothing: the lists are only compared then.
    if (!force && (m_manager ? current->Shows(*m_manager) : current->lists.empty()))
        return;
    CTouchSnapshot next = m_manager ? CTouchSnapshot::Take(*m_manager) : CTouchSnapshot();
    if (!force && current->SameContent(next))
        return;
    // Digests and generation are filled in before the pointer is swapped, since the snapshot is
    // const once readers can see it. Raising the generation, say from 7 to 8, makes each value
    // still waiting under 7 stale.
    next.ComputeDigests();
    next.generation = current->generation + 1;
    auto published = std::make_shared<const CTouchSnapshot>(std::move(next));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_snapshot = std::move(published);
}

void CTouchManager::Tick()
{
    // The snapshot first, so that a value named before a change is seen to
    // be stale.
    Publish(false);
    std::vector<Perform> performs;
    std::uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The swap empties the queue in one step, so the actions are called without the lock and
        // the server thread can go on parking values. The generation is read under the same lock.
        performs.swap(m_performs);
        generation = m_snapshot->generation;
    }
    for (const Perform& perform : performs) {
        CActionlist* list = m_manager ? m_manager->GetActionlistOfKind(kSourceKind, perform.list) : nullptr;
        CAction* action = list ? list->GetAction(static_cast<std::int32_t>(perform.action)) : nullptr;
        // The indices mean something only in the generation they were read from. If a list was
        // inserted in front, list 2 is now another list, and a press meant for the old one must
        // not reach it.
        if (perform.generation != generation || !action) {
            Drop(ETouchDrop::Stale);
            continue;
        }
        if (!list->GetEnabled())
            continue;
        // Each value is queued as a Change. A Bool is queued a second time with the same trigger
        // turned to a flank: true gives Change then Down, false gives Change then Up.
        CActionTrigger trigger(TriggerType::Unsigned, TriggerFlank::Change);
        action->QueueEvent(trigger, perform.value);
        if (perform.value.GetKind() == ArgumentKind::Bool) {
            trigger.SetFlank(perform.value.GetBool() ? TriggerFlank::Down : TriggerFlank::Up);
            action->QueueEvent(trigger, perform.value);
        }
    }
}

bool CTouchManager::SendText(const CIpAddress& destination, const std::string& text)
{
    // The packet holds kReceiveBufferSize bytes, so this test also bounds the memcpy below.
    if (GetState() != kRunning || !m_sendPacket || text.size() >= kReceiveBufferSize)
        return false;
    std::memcpy(m_sendPacket->data, text.data(), text.size());
    m_sendPacket->len = static_cast<int>(text.size());
    // SDL_net keeps host and port in network byte order, while CIpAddress hands them out in host
    // order.
    m_sendPacket->address.host = SDL_SwapBE32(destination.GetHostOrder());
    m_sendPacket->address.port = SDL_SwapBE16(destination.GetPort());
    return Send(m_sendPacket);
}

void CTouchManager::PushPageCount(CActionlist* actionlist)
{
    // Only the touch-panel lists have a place the panels know.
    if (!actionlist || !m_manager || actionlist->GetSourceKind() != kSourceKind)
        return;
    // Panels address a list by its place among the lists of this kind, so the place is searched by
    // pointer. For the third list with 4 pages the text is "action_list_touch 2 count_page_label
    // 4"; a list the manager does not hold sends nothing.
    std::uint32_t position = 0;
    const std::uint32_t count = m_manager->GetCountOfKind(kSourceKind);
    while (position < count && m_manager->GetActionlistOfKind(kSourceKind, position) != actionlist)
        ++position;
    if (position == count)
        return;
    const std::string text =
        Format("action_list_touch %u count_page_label %u", position, actionlist->GetPageCount());
    CIpAddress broadcast;
    broadcast.SetHostOrder(kBroadcastHost);
    broadcast.SetPort(kAnnouncePort);
    // A copy, so no lock is held while sending.
    std::vector<CIpAddress> peers = GetPeers();
    if (peers.empty())
        peers.push_back(broadcast);
    // A peer with neither address nor port cannot be reached, so its text goes to the broadcast
    // address instead.
    for (const CIpAddress& peer : peers)
        SendText(peer.GetHostOrder() == 0 && peer.GetPort() == 0 ? broadcast : peer, text);
}

// ---------------------------------------------------------------------------
// Server thread

void CTouchManager::OnOpen()
{
    if (GetState() != kRunning)
        return;
    // snprintf cuts a longer text to kIdentifyRoom - 1 characters. The text is built before the
    // lock is taken, so readers wait only for the assignment.
    char text[kIdentifyRoom];
    std::snprintf(text, sizeof text,
                  "<?xml version=\"1.0\" ?> <quorvix_identify label=\"%s\"> <version>%s</version> <os>%s</os> "
                  "<ip>%s</ip> <port>%u</port> </quorvix_application>",
                  m_identity.editionName.c_str(), VersionText(m_identity.version).c_str(),
                  m_identity.operatingSystem.c_str(), HostText(GetOwnAddress()).c_str(),
                  static_cast<unsigned>(GetPort()));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_identifyText = text;
}

void CTouchManager::OnPacket(UDPpacket* packet)
{
    if (packet->len <= 0)
        return;
    const auto length = static_cast<std::size_t>(packet->len);
    // The second condition concerns the reply, which is written into this same packet and needs
    // its full room. A datagram of exactly kReceiveBufferSize bytes already counts as too long.
    if (length >= kReceiveBufferSize || packet->maxlen < static_cast<int>(kReceiveBufferSize)) {
        Drop(ETouchDrop::TooLong);
        return;
    }
    CIpAddress sender;
    sender.SetHostOrder(SDL_SwapBE32(packet->address.host));
    sender.SetPort(SDL_SwapBE16(packet->address.port));
    // Both gate tests come before the text is read, so a refused sender gets no reply and is not
    // remembered as a peer.
    if (!m_gate.IsEnabled()) {
        Drop(ETouchDrop::InputOff);
        return;
    }
    if (!m_gate.IsAllowed(sender.GetHostOrder())) {
        Drop(ETouchDrop::SenderNotAllowed);
        return;
    }
    const auto* data = reinterpret_cast<const char*>(packet->data);
    // The text ends at the first zero byte or at the datagram's length, whichever comes first, so
    // a terminator is allowed but not needed.
    const std::string request(data, strnlen(data, length));
    const std::string reply = Answer(request, sender);
    if (reply.empty())
        return;
    // The packet still carries the sender's address, so sending it back needs no destination.
    std::memcpy(packet->data, reply.data(), reply.size());
    packet->len = static_cast<int>(reply.size());
    Send(packet);
}

void CTouchManager::RememberPeer(const CIpAddress& sender)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A known peer keeps its place and is not moved to the back. Once the limit is passed the peer
    // first heard of goes, even if it is still active; its next "touch" request adds it again.
    for (const CIpAddress& peer : m_peers)
        if (IsSameIpAddress(peer, sender))
            return;
    m_peers.push_back(sender);
    if (m_peers.size() > kPeerLimit)
        m_peers.pop_front();
}

std::string CTouchManager::Answer(const std::string& request, const CIpAddress& sender)
{
    // This request must match as a whole but in any letter case; the others match by their
    // beginning, byte for byte. It is the only one that is limited, and it does not make the
    // sender a peer.
    if (CompareNoCase(request, "quorvix_identify") == 0) {
        if (!m_identifyLimiter.Allow(sender.GetHostOrder(), Now())) {
            Drop(ETouchDrop::ReplyLimited);
            return {};
        }
        return GetIdentifyText();
    }
    std::string rest;
    if (Begins(request, "touch", rest))
        return AnswerTouch(rest, sender);
    if (Begins(request, "action_list_touch", rest))
        return AnswerList(rest);
    if (Begins(request, "action_touch", rest))
        return AnswerAction(rest);
    return {};
}

std::string CTouchManager::AnswerTouch(const std::string& rest, const CIpAddress& sender)
{
    // Comes before the request is understood, so even an unknown "touch" request registers the
    // sender for page counts.
    RememberPeer(sender);
    std::string action;
    if (Begins(rest, "digest"))
        return "digest " + GetSnapshot()->digest.ToText();
    if (Begins(rest, "getapplication"))
        return "getapplication " + m_identity.editionName;
    if (Begins(rest, "getos"))
        return "getos " + m_identity.operatingSystem;
    if (Begins(rest, "getversion"))
        return "getversion " + VersionText(m_identity.version);
    // "touch action 0 2 get label" is answered like "action_touch 0 2 get label"; in both cases "0
    // 2 get label" is passed on.
    if (Begins(rest, "action", action))
        return AnswerAction(action);
    if (Begins(rest, "getcount"))
        return Format("action_manager count_touch %u", static_cast<unsigned>(GetSnapshot()->lists.size()));
    return {};
}

std::string CTouchManager::AnswerList(const std::string& rest)
{
    std::shared_ptr<const CTouchSnapshot> snapshot;
    {
        // The flag and the snapshot are taken under one lock. The rest of the answer uses this one
        // snapshot, so counts and labels agree even if the tick publishes meanwhile.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_hasManager)
            return {};
        snapshot = m_snapshot;
    }
    std::size_t position = 0;
    std::int32_t n = 0;
    if (!ReadNumber(rest, position, n))
        return {};
    std::string item;
    // The number must be followed directly by " get"; for "0 get label" the item is "label".
    if (!Begins(rest.substr(position), " get", item))
        return {};
    if (n < 0 || static_cast<std::size_t>(n) >= snapshot->lists.size())
        return {};
    const CTouchSnapshot::List& list = snapshot->lists[static_cast<std::size_t>(n)];
    const auto number = static_cast<unsigned>(n);
    if (Begins(item, "label"))
        return Format("action_list_touch %u label %s", number, list.label.c_str());
    // Asked before "count", which is the beginning of this word and would otherwise catch it.
    if (Begins(item, "count_page_label"))
        return Format("action_list_touch %u count_page_label %u", number, static_cast<unsigned>(list.pages.size()));
    if (Begins(item, "count"))
        return Format("action_list_touch %u count %u", number, static_cast<unsigned>(list.actions.size()));
    if (Begins(item, "digest"))
        return Format("action_list_touch %u digest %s", number, list.digest.ToText().c_str());
    std::string page;
    if (Begins(item, "page_label", page)) {
        // The separator skipped must be the blank before the number.
        if (item.size() <= 10 || item[10] != ' ')
            return {};
        std::size_t at = 0;
        std::int32_t p = 0;
        if (!ReadNumber(page, at, p))
            return {};
        // A page outside the list still gets a reply, with an empty label: page 3 of a list with 3
        // pages gives page_label 3 "". An unknown list gets none.
        const std::string label =
            p >= 0 && static_cast<std::size_t>(p) < list.pages.size() ? list.pages[static_cast<std::size_t>(p)] : "";
        return Format("action_list_touch %u page_label %i \"%s\"", number, p, label.c_str());
    }
    return {};
}

std::string CTouchManager::AnswerAction(const std::string& rest)
{
    std::shared_ptr<const CTouchSnapshot> snapshot;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_hasManager)
            return {};
        snapshot = m_snapshot;
    }
    std::size_t position = 0;
    std::int32_t n = 0;
    std::int32_t a = 0;
    // Each of the two numbers must be followed by a blank. The second blank is not consumed: in "0
    // 2 perform Float 0.5" the position stops at 3, so the tail begins with " perform".
    if (!ReadNumber(rest, position, n) || position >= rest.size() || rest[position] != ' ')
        return {};
    ++position;
    if (!ReadNumber(rest, position, a) || position >= rest.size() || rest[position] != ' ')
        return {};
    if (n < 0 || static_cast<std::size_t>(n) >= snapshot->lists.size())
        return {};
    const CTouchSnapshot::List& list = snapshot->lists[static_cast<std::size_t>(n)];
    if (a < 0 || static_cast<std::size_t>(a) >= list.actions.size())
        return {};
    const CTouchSnapshot::Action& action = list.actions[static_cast<std::size_t>(a)];
    const std::string tail = rest.substr(position);

    std::string item;
    if (Begins(tail, " get", item)) {
        if (Begins(item, "label"))
            return Format("action_touch %i %i label %s", n, a, action.label.c_str());
        if (Begins(item, "show_label"))
            return Format("action_touch %i %i show_label true", n, a);
        if (Begins(item, "image_present"))
            return Format("action_touch %i %i image_present false", n, a);
        if (Begins(item, "show_image"))
            return Format("action_touch %i %i show_image false", n, a);
        if (Begins(item, "type"))
            return Format("action_touch %i %i type %s", n, a, action.typeName.c_str());
        // Two hexadecimal digits each for red, green and blue: 255, 128, 0 gives 0xFF8000.
        if (Begins(item, "colour"))
            return Format("action_touch %i %i colour 0x%02X%02X%02X", n, a, action.colour.GetRed(),
                          action.colour.GetGreen(), action.colour.GetBlue());
        if (Begins(item, "confirm"))
            return Format("action_touch %i %i confirmation %s", n, a, action.confirm ? "true" : "false");
        return {};
    }

    std::string perform;
    // A disabled list still answers "get" requests, but values for it are ignored without counting
    // a drop.
    if (!Begins(tail, " perform", perform) || !list.enabled)
        return {};
    // The kind ends at the first blank, and the rest belongs to the value with its own blanks:
    // "String go now" gives "go now". Without a blank there is no value and the request is
    // ignored.
    const std::size_t blank = perform.find(' ');
    if (blank == std::string::npos)
        return {};
    const std::int32_t kind = ArgumentKindOfName(perform.substr(0, blank));
    // A name that is no kind at all is ignored silently; a known kind that is not taken here
    // counts as BadKind.
    if (kind == ArgumentKind::Unknown)
        return {};
    if (!IsTakenKind(kind)) {
        Drop(ETouchDrop::BadKind);
        return {};
    }
    const std::string text = perform.substr(blank + 1);
    CArgument value = CArgument::CArgumentOfKind(kind);
    // No text is refused for a Bool: whatever is not "true", "on" or "1" reads as false.
    if (kind == ArgumentKind::Bool) {
        // Panels write "true" and "false"; the stored form of a flag is "on".
        value = CArgument::CArgumentOfBool(CompareNoCase(text, "true") == 0 || CompareNoCase(text, "on") == 0 ||
                                           text == "1");
    } else if (!value.FromText(text)) {
        Drop(ETouchDrop::BadValue);
        return {};
    }
    if (kind == ArgumentKind::Float && !std::isfinite(value.GetFloat())) {
        Drop(ETouchDrop::NotFinite);
        return {};
    }
    // Remembered in a flag so that Drop, which may write to the log, runs after the lock is
    // released.
    bool full = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_performs.size() >= kPerformLimit)
            full = true;
        else
            m_performs.push_back(
                {static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(a), snapshot->generation, value});
    }
    if (full)
        Drop(ETouchDrop::QueueFull);
    // A perform request has no reply, whether the value was parked or dropped.
    return {};
}
