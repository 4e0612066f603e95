/*
 * Moves one action between three forms: controller replies, set messages and XML. A count reply
 * resizes the owned tasks and requests their fields through the owning list; replies to those
 * requests go through HandleReply again, which hands commands it doesn't know to the task the
 * third index names. Tasks must therefore exist before their own replies are handled. Positions
 * aren't stored but searched for, since shrinking from the front shifts them.
 */
#include "engine/controllers/VessaAction.h"

#include "engine/controllers/VessaActionList.h"
#include "engine/controllers/VessaShowControlCommands.h"

#include <tinyxml.h>

using namespace VessaShowControlCommands;

namespace {

CVessaMessage Text(std::uint32_t command, std::uint16_t list, std::uint16_t action, const std::string& text)
{
    CVessaMessage message(command, list, action);
    message.SetText(text);
    return message;
}

} // namespace

// The list is a plain back pointer, not owned. With a null one GetIndex gives -1 and a count reply
// leaves no tasks.
CVessaAction::CVessaAction(CVessaActionList* list) : m_list(list) {}

CVessaAction::~CVessaAction() = default;

CVessaActionTask& CVessaAction::AddTask()
{
    // Each task has its own allocation, so the returned reference survives growth of the vector
    // and ends only when the task is erased.
    m_tasks.push_back(std::make_unique<CVessaActionTask>(this));
    return *m_tasks.back();
}

void CVessaAction::SetTaskCount(std::size_t count)
{
    // Going from 5 tasks to 3 erases the first two, so the former task 2 becomes task 0 and keeps
    // its texts until new replies overwrite them.
    if (m_tasks.size() > count)
        m_tasks.erase(m_tasks.begin(), m_tasks.begin() + static_cast<std::ptrdiff_t>(m_tasks.size() - count));
    while (m_tasks.size() < count)
        AddTask();
}

std::int32_t CVessaAction::GetIndex() const
{
    return m_list ? m_list->IndexOf(this) : -1;
}

std::int32_t CVessaAction::IndexOf(const CVessaActionTask* task) const
{
    // Compares addresses, not contents, so two tasks with equal texts are still told apart.
    for (std::size_t i = 0; i < m_tasks.size(); ++i)
        if (m_tasks[i].get() == task)
            return static_cast<std::int32_t>(i);
    return -1;
}

void CVessaAction::HandleReply(const CVessaMessage& reply)
{
    switch (reply.GetCommand()) {
    case kActionGetLabel:
        label = reply.GetText();
        return;
    case kActionGetType:
        type = reply.GetText();
        return;
    case kActionGetTriggerType:
        triggerType = reply.GetText();
        return;
    case kActionGetTriggerValue:
        triggerValue = reply.GetText();
        return;
    case kActionGetTriggerFlank:
        triggerFlank = reply.GetText();
        return;
    case kActionGetColour:
        // Reset first, so a payload shorter than three bytes leaves the default colour instead of
        // the previous one.
        colour = CColourRgba();
        if (reply.GetLength() >= 3)
            colour = CColourRgba(reply.GetData()[0], reply.GetData()[1], reply.GetData()[2]);
        return;
    case kActionGetCount: {
        // Resize before asking: a reply whose task index is beyond the vector would be dropped.
        SetTaskCount(m_list ? m_list->HoldCount(reply, "task count") : 0);
        // Two tasks make 14 requests, seven each, and the first refused one ends the whole round.
        // The 16-bit k relies on HoldCount: with 65536 tasks it would wrap from 65535 to 0 and
        // never finish.
        for (std::uint16_t k = 0; k < m_tasks.size(); ++k)
            for (std::uint32_t command : {kTaskGetType, kTaskGetFeature, kTaskGetFunction, kTaskGetParameterType0,
                                          kTaskGetParameterString0, kTaskGetParameterType1, kTaskGetParameterString1})
                if (!m_list || !m_list->Send(CVessaMessage(command, reply.GetIndex1(), reply.GetIndex2(), k)))
                    return;
        return;
    }
    default:
        // A task index out of range is ignored, for example index 5 when only 3 tasks are held.
        if (reply.GetIndex3() < m_tasks.size())
            m_tasks[reply.GetIndex3()]->HandleReply(reply);
        return;
    }
}

void CVessaAction::AppendSetMessages(std::uint16_t list, std::uint16_t position, bool panel, bool counts,
                                     std::vector<CVessaMessage>& messages) const
{
    messages.push_back(Text(kActionSetLabel, list, position, label));
    if (panel) {
        messages.push_back(Text(kActionSetType, list, position, type));
        CVessaMessage rgb(kActionSetColour, list, position);
        const std::uint8_t bytes[3] = {colour.GetRed(), colour.GetGreen(), colour.GetBlue()};
        rgb.SetData(bytes, 3);
        messages.push_back(rgb);
    }
    messages.push_back(Text(kActionSetTriggerType, list, position, triggerType));
    messages.push_back(Text(kActionSetTriggerValue, list, position, triggerValue));
    messages.push_back(Text(kActionSetTriggerFlank, list, position, triggerFlank));
    // The count precedes the task messages. Without it, each task announces itself with an add
    // message instead.
    if (counts) {
        CVessaMessage count(kActionSetCount, list, position);
        count.SetUnsigned32(static_cast<std::uint32_t>(m_tasks.size()));
        messages.push_back(count);
    }
    for (std::size_t k = 0; k < m_tasks.size(); ++k)
        m_tasks[k]->AppendSetMessages(list, position, static_cast<std::uint16_t>(k), counts, messages);
}

void CVessaAction::ReadXml(const TiXmlElement* element)
{
    // Tasks go even when the element is null, while texts and colour keep their values wherever an
    // attribute is absent.
    m_tasks.clear();
    if (!element)
        return;
    if (const char* text = element->Attribute("label"))
        label = text;
    if (const char* text = element->Attribute("type"))
        type = text;
    if (const char* text = element->Attribute("colour"))
        colour.ParseText(text);
    if (const TiXmlElement* trigger = element->FirstChildElement("trigger")) {
        if (const char* text = trigger->Attribute("type"))
            triggerType = text;
        if (const char* text = trigger->Attribute("value"))
            triggerValue = text;
        if (const char* text = trigger->Attribute("flank"))
            triggerFlank = text;
    }
    // Several "tasks" elements are read into one row in file order; WriteXml puts them back as a
    // single element.
    for (const TiXmlElement* tasks = element->FirstChildElement("tasks"); tasks;
         tasks = tasks->NextSiblingElement("tasks"))
        for (const TiXmlElement* task = tasks->FirstChildElement("task"); task;
             task = task->NextSiblingElement("task")) {
            // The cap spans all "tasks" elements and keeps positions within 16 bits: 65535 tasks
            // take 0 to 65534, and the rest of the file is left unread.
            if (m_tasks.size() >= 0xFFFFu)
                return;
            AddTask().ReadXml(task);
        }
}

void CVessaAction::WriteXml(TiXmlElement* element, bool panel) const
{
    if (!element)
        return;
    element->SetAttribute("label", label.c_str());
    if (panel) {
        element->SetAttribute("type", type.c_str());
        element->SetAttribute("colour", colour.ToText().c_str());
    }
    // A panel's action is sent its trigger type and value like any other, so
    // the file keeps them too: a backup without them would restore the
    // panel's actions with empty triggers.
    auto* trigger = new TiXmlElement("trigger");
    trigger->SetAttribute("type", triggerType.c_str());
    trigger->SetAttribute("value", triggerValue.c_str());
    trigger->SetAttribute("flank", triggerFlank.c_str());
    // LinkEndChild hands the node to its parent, which deletes it, so nothing is freed here.
    element->LinkEndChild(trigger);
    auto* tasks = new TiXmlElement("tasks");
    for (const auto& task : m_tasks) {
        auto* child = new TiXmlElement("task");
        task->WriteXml(child);
        tasks->LinkEndChild(child);
    }
    element->LinkEndChild(tasks);
}
