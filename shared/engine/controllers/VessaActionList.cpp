/*
 * Holds the actions of one list and carries them between controller replies, set messages and XML.
 * Download runs in steps: a count reply sizes the list and requests each action's fields, and each
 * action's own count reply then requests its tasks. All these requests pass through Send to the
 * section, and replies with commands unknown here go down to the action named by the second index.
 * The source decides whether type and colour take part, so it has to be known before the count is
 * handled.
 */
#include "engine/controllers/VessaActionList.h"

#include "engine/controllers/VessaShowControl.h"
#include "engine/controllers/VessaShowControlCommands.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>

using namespace VessaShowControlCommands;

CVessaActionList::CVessaActionList(CVessaShowControl* showControl) : m_showControl(showControl) {}

CVessaActionList::~CVessaActionList() = default;

bool CVessaActionList::IsPanelSource(const std::string& source)
{
    const auto same = [&](const char* name) {
        const std::string other(name);
        // Sizes are compared first because std::equal reads as many characters from the name as
        // the source has. "touch screen" matches; the same text with a trailing blank doesn't.
        return source.size() == other.size() &&
               std::equal(source.begin(), source.end(), other.begin(), [](char a, char b) {
                   // The casts are needed because tolower is undefined for negative char values
                   // other than EOF.
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
    };
    return same("Plinthe") || same("Tandrel") || same("Touch Screen");
}

CVessaAction& CVessaActionList::AddAction()
{
    m_actions.push_back(std::make_unique<CVessaAction>(this));
    return *m_actions.back();
}

void CVessaActionList::SetActionCount(std::size_t count)
{
    // Dropping from the front moves the later actions down: from 4 to 3, the former action 1
    // becomes action 0.
    if (m_actions.size() > count)
        m_actions.erase(m_actions.begin(), m_actions.begin() + static_cast<std::ptrdiff_t>(m_actions.size() - count));
    while (m_actions.size() < count)
        AddAction();
}

std::int32_t CVessaActionList::GetIndex() const
{
    return m_showControl ? m_showControl->IndexOf(this) : -1;
}

std::int32_t CVessaActionList::IndexOf(const CVessaAction* action) const
{
    for (std::size_t i = 0; i < m_actions.size(); ++i)
        if (m_actions[i].get() == action)
            return static_cast<std::int32_t>(i);
    return -1;
}

bool CVessaActionList::Send(const CVessaMessage& message) const
{
    // A missing section counts as a refusal, so the request loops stop at their first message.
    return m_showControl && m_showControl->Send(message);
}

std::uint32_t CVessaActionList::HoldCount(const CVessaMessage& reply, const char* what) const
{
    return m_showControl ? m_showControl->HoldCount(reply, what) : 0;
}

void CVessaActionList::HandleReply(const CVessaMessage& reply)
{
    switch (reply.GetCommand()) {
    case kListGetSource:
        source = reply.GetText();
        return;
    case kListGetEnable:
        // A payload that isn't exactly four bytes turns the list off, whatever its content.
        enabled = reply.GetLength() == 4 && reply.GetUnsigned32() != 0;
        return;
    case kListGetCount: {
        SetActionCount(HoldCount(reply, "action count"));
        // The source came before the count: it says whether to ask for type and colour.
        const bool panel = IsPanel();
        // A panel's action takes seven requests and another's five, so three actions of an
        // ordinary list take 15. The 16-bit j needs a count of at most 65535 to reach its end.
        for (std::uint16_t j = 0; j < m_actions.size(); ++j) {
            std::vector<std::uint32_t> commands = {kActionGetLabel};
            if (panel) {
                commands.push_back(kActionGetType);
                commands.push_back(kActionGetColour);
            }
            for (std::uint32_t command :
                 {kActionGetTriggerType, kActionGetTriggerValue, kActionGetTriggerFlank, kActionGetCount})
                commands.push_back(command);
            // The action's task count is asked for last, after its own texts. A refusal leaves the
            // remaining actions in place with the values they had.
            for (std::uint32_t command : commands)
                if (!Send(CVessaMessage(command, reply.GetIndex1(), j)))
                    return;
        }
        return;
    }
    default:
        // Replies for an action beyond the current count are ignored.
        if (reply.GetIndex2() < m_actions.size())
            m_actions[reply.GetIndex2()]->HandleReply(reply);
        return;
    }
}

void CVessaActionList::AppendSetMessages(std::uint16_t position, bool counts,
                                         std::vector<CVessaMessage>& messages) const
{
    CVessaMessage enable(kListSetEnable, position);
    enable.SetUnsigned32(enabled ? 1 : 0);
    messages.push_back(enable);
    if (counts) {
        CVessaMessage count(kListSetCount, position);
        count.SetUnsigned32(static_cast<std::uint32_t>(m_actions.size()));
        messages.push_back(count);
    }
    // The source itself isn't among the messages; it only selects whether the actions add their
    // type and colour.
    const bool panel = IsPanel();
    for (std::size_t j = 0; j < m_actions.size(); ++j) {
        // Without a count message, each action is preceded by its own add: three actions give
        // three adds, each followed by the fields for its position.
        if (!counts) {
            // Carries what the list's enable message carried.
            CVessaMessage add(kListAdd, position);
            add.SetUnsigned32(enabled ? 1 : 0);
            messages.push_back(add);
        }
        m_actions[j]->AppendSetMessages(position, static_cast<std::uint16_t>(j), panel, counts, messages);
    }
}

void CVessaActionList::ReadXml(const TiXmlElement* element)
{
    // The actions are replaced, even by none for a null element, but source and enabled keep their
    // values when their attributes are missing.
    m_actions.clear();
    if (!element)
        return;
    if (const char* text = element->Attribute("source"))
        source = text;
    // Only the exact text "true" enables; "TRUE" or "1" disables the list.
    if (const char* text = element->Attribute("enabled"))
        enabled = std::string(text) == "true";
    for (const TiXmlElement* action = element->FirstChildElement("action"); action;
         action = action->NextSiblingElement("action")) {
        // Stops at 65535 actions so that each position still fits the 16-bit index in the
        // messages.
        if (m_actions.size() >= 0xFFFFu)
            return;
        AddAction().ReadXml(action);
    }
}

void CVessaActionList::WriteXml(TiXmlElement* element) const
{
    if (!element)
        return;
    element->SetAttribute("enabled", enabled ? "true" : "false");
    element->SetAttribute("source", source.c_str());
    const bool panel = IsPanel();
    for (const auto& action : m_actions) {
        auto* child = new TiXmlElement("action");
        action->WriteXml(child, panel);
        element->LinkEndChild(child);
    }
}
