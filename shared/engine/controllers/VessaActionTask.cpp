/*
 * Keeps one task's seven texts and copies them unchanged between replies, set messages and XML.
 * The owning action picks the task by index before a reply gets here, so only the command is
 * looked at. In messages all seven texts travel; in XML a parameter of type "-" is left out and is
 * restored by the default of a newly made task.
 */
#include "engine/controllers/VessaActionTask.h"

#include "engine/controllers/VessaRecordText.h"
#include "engine/controllers/VessaShowControlCommands.h"

#include <tinyxml.h>

using namespace VessaShowControlCommands;

namespace {

CVessaMessage Text(std::uint32_t command, std::uint16_t list, std::uint16_t action, std::uint16_t task,
                   const std::string& text)
{
    CVessaMessage message(command, list, action, task);
    message.SetText(text);
    return message;
}

} // namespace

void CVessaActionTask::HandleReply(const CVessaMessage& reply)
{
    switch (reply.GetCommand()) {
    case kTaskGetType:
        type = reply.GetText();
        break;
    case kTaskGetFeature:
        feature = reply.GetText();
        break;
    case kTaskGetFunction:
        function = reply.GetText();
        break;
    case kTaskGetParameterType0:
        parameter1Type = reply.GetText();
        break;
    case kTaskGetParameterString0:
        parameter1 = reply.GetText();
        break;
    case kTaskGetParameterType1:
        parameter2Type = reply.GetText();
        break;
    case kTaskGetParameterString1:
        parameter2 = reply.GetText();
        break;
    // The action forwards whatever it doesn't know itself, so unknown commands end here without
    // effect.
    default:
        break;
    }
}

void CVessaActionTask::AppendSetMessages(std::uint16_t list, std::uint16_t action, std::uint16_t position,
                                         bool counts, std::vector<CVessaMessage>& messages) const
{
    // Older controllers append the task by its type.
    if (counts)
        messages.push_back(Text(kTaskSetType, list, action, position, type));
    else
        messages.push_back(Text(kActionAdd, list, action, 0, type));
    // The type message comes first in both forms, because the add creates the task these fields
    // address. The add carries task index 0 while the fields carry the real position: for position
    // 2, one message with 0 and then six with 2.
    messages.push_back(Text(kTaskSetFeature, list, action, position, feature));
    messages.push_back(Text(kTaskSetFunction, list, action, position, function));
    messages.push_back(Text(kTaskSetParameterType0, list, action, position, parameter1Type));
    messages.push_back(Text(kTaskSetParameterString0, list, action, position, parameter1));
    messages.push_back(Text(kTaskSetParameterType1, list, action, position, parameter2Type));
    messages.push_back(Text(kTaskSetParameterString1, list, action, position, parameter2));
}

void CVessaActionTask::ReadXml(const TiXmlElement* element)
{
    // A null element or a missing attribute leaves the texts held so far.
    if (!element)
        return;
    if (const char* text = element->Attribute("type"))
        type = text;
    if (const char* text = element->Attribute("feature"))
        feature = text;
    if (const char* text = element->Attribute("function"))
        function = text;
    for (const TiXmlElement* parameter = element->FirstChildElement("parameter"); parameter;
         parameter = parameter->NextSiblingElement("parameter")) {
        std::int64_t index = 0;
        // Only index 1 selects the first parameter. A missing, unreadable or different index
        // selects the second, and when several elements select the same one, the last wins.
        const bool first = VessaRecordText::ParseInteger(parameter->Attribute("index"), index) && index == 1;
        const char* kind = parameter->Attribute("type");
        // TinyXML gives null for an element without text, which is stored as an empty string. A
        // missing type also becomes empty, not "-", so WriteXml will still write that parameter.
        const char* text = parameter->GetText();
        (first ? parameter1Type : parameter2Type) = kind ? kind : "";
        (first ? parameter1 : parameter2) = text ? text : "";
    }
}

void CVessaActionTask::WriteXml(TiXmlElement* element) const
{
    if (!element)
        return;
    element->SetAttribute("type", type.c_str());
    element->SetAttribute("feature", feature.c_str());
    element->SetAttribute("function", function.c_str());
    const auto parameter = [&](int index, const std::string& kind, const std::string& text) {
        // Tests the type alone, so any text held beside a "-" type isn't written. An empty type
        // does get an element.
        if (kind == "-")
            return;
        auto* child = new TiXmlElement("parameter");
        child->SetAttribute("index", index);
        child->SetAttribute("type", kind.c_str());
        // The text node belongs to the child, and the child to the element once linked, so the
        // tree frees both.
        child->LinkEndChild(new TiXmlText(text.c_str()));
        element->LinkEndChild(child);
    };
    parameter(1, parameter1Type, parameter1);
    parameter(2, parameter2Type, parameter2);
}
