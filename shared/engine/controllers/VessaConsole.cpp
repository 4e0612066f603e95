/*
 * Keeps a controller's own cues, groups and two routing flags in memory and moves them between
 * controller messages and XML. A download starts in AppendRequests, which resets the content and
 * lists the get commands. HandleReply takes the answers, sets the routing flags itself and hands
 * the rest to the cue or group named by the reply's first index. A cue that needs further messages
 * asks for them through Send, which passes them to the document. AppendSetMessages is the way back
 * to the controller, and ReadXml and WriteXml do the same work for a file.
 */
#include "engine/controllers/VessaConsole.h"

#include "engine/controllers/VessaDocument.h"
#include "engine/controllers/VessaRecordText.h"

#include <tinyxml.h>

#include <optional>
#include <string>

namespace {

// The cue numbers are listed again where the cue decodes its replies. HandleReply passes the
// message on unchanged, so a number must be the same in both lists.
enum ECommand : std::uint32_t
{
    kGetRouteDmx = 108,
    kSetRouteDmx = 109,
    kGetRouteArtnet = 110,
    kSetRouteArtnet = 111,
    kCueGetLabel = 112,
    kCueGetFade = 114,
    kCueGetHold = 116,
    kCueGetLinkForward = 118,
    kCueGetLinkBack = 120,
    kCueGetNonZeroData = 122,
    kCueGetSection = 123,
    kGroupGetLabel = 126,
    kGroupGetNonZeroData = 128,
    kGroupGetSection = 129,
    kCueGetBlock = 232,
    kCueSetBlock = 233,
};

// Exact match: "True" or "1" counts as false, and so does a missing attribute.
bool IsTrue(const char* text)
{
    return text && std::string(text) == "true";
}

// The entries of one list element ("cues" or "groups"): each child goes to
// the position its "index" names, one below it; a child without "index"
// goes where the child before it went. Positions outside the list are ignored.
template <typename Read>
void ReadEntries(const TiXmlElement* list, const char* name, std::size_t count, Read read)
{
    // Lives outside the loop so that an entry can reuse it. In a list of 256, the indexes 3, none,
    // 300, none give position 2 twice and then 299 twice, and the last two entries are skipped.
    std::optional<std::int64_t> position;
    for (const TiXmlElement* entry = list->FirstChildElement(name); entry; entry = entry->NextSiblingElement(name)) {
        std::int64_t index = 0;
        if (VessaRecordText::ParseInteger(entry->Attribute("index"), index))
            position = index - 1;
        if (!position || *position < 0 || *position >= static_cast<std::int64_t>(count))
            continue;
        read(static_cast<std::size_t>(*position), entry);
    }
}

} // namespace

CVessaConsole::CVessaConsole(CVessaDocument* document) : m_document(document)
{
    // Each cue keeps a pointer to this console, to look up its position and to queue requests. The
    // constructor fills the whole array, so the other methods use the pointers without a check.
    for (auto& cue : m_cues)
        cue = std::make_unique<CVessaConsoleCue>(this);
    for (auto& group : m_groups)
        group = std::make_unique<CVessaGroup>(this);
}

CVessaConsole::~CVessaConsole() = default;

void CVessaConsole::SetDefaults()
{
    m_routeDmx = true;
    m_routeArtnet = false;
    for (auto& cue : m_cues)
        cue->Clear();
    for (auto& group : m_groups)
        group->Clear();
}

bool CVessaConsole::IsConsoleReply(std::uint32_t command)
{
    // In 112 to 122 the even numbers are gets and the odd ones sets: 114 is accepted, 115 is not.
    if (command >= kCueGetLabel && command <= kCueGetNonZeroData)
        return command % 2 == 0;
    switch (command) {
    case kGetRouteDmx:
    case kGetRouteArtnet:
    case kCueGetSection:
    case kGroupGetLabel:
    case kGroupGetNonZeroData:
    case kGroupGetSection:
    case kCueGetBlock:
    // Accepted here although it is a set command; the cue's HandleReply then drops it without a
    // change.
    case kCueSetBlock:
        return true;
    default:
        return false;
    }
}

void CVessaConsole::HandleReply(const CVessaMessage& reply)
{
    const std::uint32_t command = reply.GetCommand();
    switch (command) {
    case kGetRouteDmx:
        // A reply that is not four bytes long switches the route off, even though the default for
        // DMX is on.
        m_routeDmx = reply.GetLength() == 4 && reply.GetUnsigned32() != 0;
        return;
    case kGetRouteArtnet:
        m_routeArtnet = reply.GetLength() == 4 && reply.GetUnsigned32() != 0;
        return;
    case kGroupGetLabel:
    case kGroupGetNonZeroData:
    case kGroupGetSection:
        // The index comes from the message, so it is checked before it selects an array element; a
        // reply for a group beyond the last is dropped.
        if (reply.GetIndex1() < kGroups)
            m_groups[reply.GetIndex1()]->HandleReply(reply);
        return;
    default:
        if (reply.GetIndex1() < kCues)
            m_cues[reply.GetIndex1()]->HandleReply(reply);
        return;
    }
}

// Lists 1,562 messages field by field (2 routes, 256 cues with 6 each, 12 groups with 2 each) or
// 282 with blocks. Channel sections are not among them: a cue queues those itself once its
// kCueGetNonZeroData reply is not zero.
void CVessaConsole::AppendRequests(bool block, std::vector<CVessaMessage>& messages)
{
    // A cue the controller reports no data for ends the download without any.
    SetDefaults();
    messages.emplace_back(kGetRouteDmx);
    messages.emplace_back(kGetRouteArtnet);
    for (std::uint16_t i = 0; i < kCues; ++i) {
        if (block) {
            messages.emplace_back(kCueGetBlock, i, static_cast<std::uint16_t>(CVessaConsoleCue::kBlockSize),
                                  CVessaMessage::kLongFormMark);
            continue;
        }
        for (std::uint32_t command :
             {kCueGetLabel, kCueGetFade, kCueGetHold, kCueGetLinkForward, kCueGetLinkBack, kCueGetNonZeroData})
            messages.emplace_back(command, i);
    }
    // Groups are asked with the same two commands in both forms; only the second and third index
    // tell the long form from the short one.
    const std::uint16_t index2 = block ? static_cast<std::uint16_t>(CVessaConsoleCue::kBlockSize) : 0;
    const std::uint16_t index3 = block ? CVessaMessage::kLongFormMark : 0;
    for (std::uint16_t j = 0; j < kGroups; ++j) {
        messages.emplace_back(kGroupGetLabel, j, index2, index3);
        messages.emplace_back(kGroupGetNonZeroData, j, index2, index3);
    }
}

void CVessaConsole::AppendSetMessages(bool block, std::vector<CVessaMessage>& messages) const
{
    CVessaMessage dmx(kSetRouteDmx);
    dmx.SetUnsigned32(m_routeDmx ? 1 : 0);
    messages.push_back(dmx);
    CVessaMessage artnet(kSetRouteArtnet);
    artnet.SetUnsigned32(m_routeArtnet ? 1 : 0);
    messages.push_back(artnet);
    // Cues at their defaults are sent too, so that what the controller held in those positions is
    // replaced.
    for (std::uint16_t i = 0; i < kCues; ++i)
        m_cues[i]->AppendSetMessages(i, block, messages);
    for (std::uint16_t j = 0; j < kGroups; ++j)
        m_groups[j]->AppendSetMessages(j, messages);
}

void CVessaConsole::ReadXml(const TiXmlElement* element)
{
    // Comes before the null check, so a missing element leaves the defaults, and so does each
    // attribute or entry the file lacks.
    SetDefaults();
    if (!element)
        return;
    if (const char* text = element->Attribute("route_to_dmx"))
        m_routeDmx = IsTrue(text);
    if (const char* text = element->Attribute("route_to_artnet"))
        m_routeArtnet = IsTrue(text);
    // Repeated lists are read one after the other. Two entries for one cue merge, because the
    // cue's ReadXml changes only what the entry gives.
    for (const TiXmlElement* cues = element->FirstChildElement("cues"); cues; cues = cues->NextSiblingElement("cues"))
        ReadEntries(cues, "cue", kCues,
                    [this](std::size_t position, const TiXmlElement* cue) { m_cues[position]->ReadXml(cue); });
    for (const TiXmlElement* groups = element->FirstChildElement("groups"); groups;
         groups = groups->NextSiblingElement("groups"))
        ReadEntries(groups, "group", kGroups,
                    [this](std::size_t position, const TiXmlElement* group) { m_groups[position]->ReadXml(group); });
}

void CVessaConsole::WriteXml(TiXmlElement* element) const
{
    if (!element)
        return;
    element->SetAttribute("route_to_dmx", m_routeDmx ? "true" : "false");
    element->SetAttribute("route_to_artnet", m_routeArtnet ? "true" : "false");
    // Linking hands the new elements to the TinyXML tree, which deletes them. The list is written
    // even when no cue is used; since unused cues are left out, the index attribute is what keeps
    // the positions.
    auto* cues = new TiXmlElement("cues");
    for (std::size_t i = 0; i < kCues; ++i) {
        if (!m_cues[i]->IsUsed())
            continue;
        auto* cue = new TiXmlElement("cue");
        m_cues[i]->WriteXml(cue, i);
        cues->LinkEndChild(cue);
    }
    element->LinkEndChild(cues);
    auto* groups = new TiXmlElement("groups");
    for (std::size_t j = 0; j < kGroups; ++j) {
        if (!m_groups[j]->IsUsed())
            continue;
        auto* group = new TiXmlElement("group");
        m_groups[j]->WriteXml(group, j);
        groups->LinkEndChild(group);
    }
    element->LinkEndChild(groups);
}

// A cue does not store its position, so it is found by address; -1 means the pointer is none of
// this console's cues.
std::int32_t CVessaConsole::IndexOfCue(const CVessaConsoleCue* cue) const
{
    for (std::size_t i = 0; i < kCues; ++i)
        if (m_cues[i].get() == cue)
            return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t CVessaConsole::IndexOfGroup(const CVessaGroup* group) const
{
    for (std::size_t j = 0; j < kGroups; ++j)
        if (m_groups[j].get() == group)
            return static_cast<std::int32_t>(j);
    return -1;
}

// Also false without a document. A cue takes false as the sign to stop queuing.
bool CVessaConsole::Send(const CVessaMessage& message) const
{
    return m_document && m_document->Send(message);
}
