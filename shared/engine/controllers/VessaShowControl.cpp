/*
 * Keeps the action lists in the order the controller numbers them and moves them between device
 * messages, memory and XML. A read begins with AppendRequests; the count reply makes HandleReply
 * size m_lists and send the requests for each list itself, and other replies go to the list named
 * by their first index. A list's position in m_lists is therefore its address on the controller,
 * for reading and for writing alike. Sending and count limits go through the document when there
 * is one.
 */
#include "engine/controllers/VessaShowControl.h"

#include "engine/controllers/Vessa.h"
#include "engine/controllers/VessaDocument.h"
#include "engine/controllers/VessaRecordText.h"
#include "engine/controllers/VessaShowControlCommands.h"

#include "utils/log/LogMessage.h"

#include <tinyxml.h>

#include <algorithm>
#include <string>

using namespace VessaShowControlCommands;

namespace {

// These are compared with the model argument of the methods below: kBrendix1 adds the routing and
// address messages, kHorvane a default template.
constexpr std::int32_t kBrendix1 = 0;
constexpr std::int32_t kHorvane = 8;

CVessaMessage Flag(std::uint32_t command, bool on)
{
    CVessaMessage message(command);
    message.SetUnsigned32(on ? 1 : 0);
    return message;
}

} // namespace

CVessaShowControl::CVessaShowControl(CVessaDocument* document) : m_document(document) {}

CVessaShowControl::~CVessaShowControl() = default;

void CVessaShowControl::Clear()
{
    routeDmx = false;
    routeArtnet = false;
    dmxAddress = 0;
    m_lists.clear();
}

CVessaActionList& CVessaShowControl::AddList()
{
    // Each list is allocated on its own, so the returned reference stays good when the vector
    // grows, until that list is erased.
    m_lists.push_back(std::make_unique<CVessaActionList>(this));
    return *m_lists.back();
}

void CVessaShowControl::SetCount(std::size_t count)
{
    // With five lists and a count of 3, lists 0 and 1 are erased and the old list 2 becomes list
    // 0. Missing lists are appended at the end, empty.
    if (m_lists.size() > count)
        m_lists.erase(m_lists.begin(), m_lists.begin() + static_cast<std::ptrdiff_t>(m_lists.size() - count));
    while (m_lists.size() < count)
        AddList();
}

std::int32_t CVessaShowControl::IndexOf(const CVessaActionList* list) const
{
    // Compares addresses, not contents, so two lists with equal actions keep their own index. A
    // null or foreign pointer gives -1.
    for (std::size_t i = 0; i < m_lists.size(); ++i)
        if (m_lists[i].get() == list)
            return static_cast<std::int32_t>(i);
    return -1;
}

bool CVessaShowControl::Send(const CVessaMessage& message) const
{
    return m_document && m_document->Send(message);
}

std::uint32_t CVessaShowControl::HoldCount(const CVessaMessage& reply, const char* what) const
{
    const std::uint32_t count = reply.GetUnsigned32();
    // The limit holds without a document too, so a reply cannot make SetCount allocate more than
    // kMaxCount lists.
    return m_document ? m_document->HoldCount(count, what) : std::min(count, CVessaDocument::kMaxCount);
}

bool CVessaShowControl::IsShowControlReply(std::uint32_t command)
{
    // In this range the get commands are even and the set commands odd: 84 is a reply to decode,
    // 85 is not. The numbers below 80 do not follow that pattern, so they are named one by one.
    if (command >= 80 && command <= 106)
        return command % 2 == 0;
    switch (command) {
    case kGetRouteDmx:
    case kGetRouteArtnet:
    case kGetCount:
    case kListGetSource:
    case kListGetEnable:
    case kListGetCount:
    case kGetDmxAddress:
        return true;
    default:
        return false;
    }
}

void CVessaShowControl::HandleReply(const CVessaMessage& reply)
{
    switch (reply.GetCommand()) {
    case kGetRouteDmx:
        // A reply of any length other than four bytes switches the flag off instead of leaving the
        // old value.
        routeDmx = reply.GetLength() == 4 && reply.GetUnsigned32() != 0;
        return;
    case kGetRouteArtnet:
        routeArtnet = reply.GetLength() == 4 && reply.GetUnsigned32() != 0;
        return;
    case kGetDmxAddress:
        // Keeps the low 16 bits without a range check: 0x00010005 becomes 5.
        dmxAddress = static_cast<std::uint16_t>(reply.GetUnsigned32() & 0xFFFFu);
        return;
    case kGetCount:
        SetCount(HoldCount(reply, "show-control count"));
        // The lists must exist before these requests go out, because their replies are dropped
        // when the index has no list. Two lists give six requests; the first failed send ends the
        // loop.
        for (std::uint16_t i = 0; i < m_lists.size(); ++i)
            for (std::uint32_t command : {kListGetSource, kListGetEnable, kListGetCount})
                if (!Send(CVessaMessage(command, i)))
                    return;
        return;
    default:
        if (reply.GetIndex1() < m_lists.size())
            m_lists[reply.GetIndex1()]->HandleReply(reply);
        return;
    }
}

void CVessaShowControl::AppendRequests(std::int32_t model, std::vector<CVessaMessage>& messages) const
{
    if (model == kBrendix1) {
        messages.emplace_back(kGetRouteDmx);
        messages.emplace_back(kGetRouteArtnet);
        messages.emplace_back(kGetDmxAddress);
    }
    // Only the count is asked for here, as the lists are requested once its reply has arrived.
    messages.emplace_back(kGetCount);
}

void CVessaShowControl::AppendSetMessages(std::int32_t model, bool counts, std::vector<CVessaMessage>& messages) const
{
    // The clear comes first, so the lists added below are numbered from 0 and match the positions
    // passed to their own messages.
    messages.emplace_back(kClear);
    if (model == kBrendix1) {
        // Routing stays off while the lists are stored.
        messages.push_back(Flag(kSetRouteDmx, false));
        messages.push_back(Flag(kSetRouteArtnet, false));
        CVessaMessage address(kSetDmxAddress);
        address.SetUnsigned32(dmxAddress);
        messages.push_back(address);
    }
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        // The list has to be added before its contents are set, since the messages that follow
        // address it by index i.
        CVessaMessage add(kAdd);
        add.SetText(m_lists[i]->source);
        messages.push_back(add);
        m_lists[i]->AppendSetMessages(static_cast<std::uint16_t>(i), counts, messages);
    }
    if (model == kBrendix1) {
        // The stored flags go last, once every list has been queued, and undo the two switched off
        // at the start.
        messages.push_back(Flag(kSetRouteDmx, routeDmx));
        messages.push_back(Flag(kSetRouteArtnet, routeArtnet));
    }
}

void CVessaShowControl::AppendDefaultMessages(std::int32_t model, std::vector<CVessaMessage>& messages) const
{
    messages.emplace_back(kClear);
    if (model == kHorvane) {
        CVessaMessage add(kAddTemplate);
        add.SetText("Buttons -> timecode");
        messages.push_back(add);
    }
}

void CVessaShowControl::ReadXml(const TiXmlElement* element)
{
    // The old lists go even when the element is null. The routing flags and the address keep their
    // values when their attribute is absent.
    m_lists.clear();
    if (!element)
        return;
    if (const char* text = element->Attribute("route_to_dmx"))
        routeDmx = std::string(text) == "true";
    if (const char* text = element->Attribute("route_to_artnet"))
        routeArtnet = std::string(text) == "true";
    std::int64_t address = 0;
    // Text that is not a number, or a number outside 0 to 511, leaves the earlier address in
    // place.
    if (VessaRecordText::ParseInteger(element->Attribute("dmx_address"), address) && address >= 0 && address <= 511)
        dmxAddress = static_cast<std::uint16_t>(address);
    for (const TiXmlElement* list = element->FirstChildElement("actionlist"); list;
         list = list->NextSiblingElement("actionlist")) {
        // Checked before adding, so exactly kMaxCount lists can be read; the message is logged
        // once and the rest of the file's lists are skipped.
        if (m_lists.size() >= CVessaDocument::kMaxCount) {
            LogMessage(CVessa::kLogSource,
                       "Action lists beyond " + std::to_string(CVessaDocument::kMaxCount) +
                           " in the file are not read for " +
                           (m_document ? m_document->GetLogName() : std::string("a file")),
                       1);
            break;
        }
        AddList().ReadXml(list);
    }
}

void CVessaShowControl::WriteXml(std::int32_t model, TiXmlElement* element) const
{
    if (!element)
        return;
    if (model == kBrendix1) {
        element->SetAttribute("route_to_dmx", routeDmx ? "true" : "false");
        element->SetAttribute("route_to_artnet", routeArtnet ? "true" : "false");
        element->SetAttribute("dmx_address", dmxAddress);
    }
    for (const auto& list : m_lists) {
        auto* child = new TiXmlElement("actionlist");
        list->WriteXml(child);
        // LinkEndChild hands the child over to the parent element, which deletes it later, so it
        // must not be freed here.
        element->LinkEndChild(child);
    }
}
