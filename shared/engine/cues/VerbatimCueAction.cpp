/*
 * Holds a deep copy of a cue's action element between ReadXml and WriteXml. Reading replaces the
 * earlier copy and recounts its tasks; a null element leaves no copy and a count of zero, and
 * writing then adds nothing.
 */
#include "engine/cues/VerbatimCueAction.h"

#include <tinyxml.h>

CVerbatimCueAction::CVerbatimCueAction() = default;
CVerbatimCueAction::~CVerbatimCueAction() = default;

void CVerbatimCueAction::ReadXml(const TiXmlElement* element)
{
    m_element.reset();
    m_taskCount = 0;
    if (!element)
        return;
    m_element.reset(static_cast<TiXmlElement*>(element->Clone()));
    for (const TiXmlElement* tasks = element->FirstChildElement("tasks"); tasks;
         tasks = tasks->NextSiblingElement("tasks")) {
        for (const TiXmlElement* task = tasks->FirstChildElement("task"); task;
             task = task->NextSiblingElement("task"))
            ++m_taskCount;
    }
}

void CVerbatimCueAction::WriteXml(TiXmlElement* element) const
{
    if (!element || !m_element)
        return;
    for (const TiXmlAttribute* attribute = m_element->FirstAttribute(); attribute; attribute = attribute->Next())
        element->SetAttribute(attribute->Name(), attribute->Value());
    // Each child is cloned because LinkEndChild hands ownership to the target, so the kept copy
    // stays whole for later writes.
    for (const TiXmlNode* child = m_element->FirstChild(); child; child = child->NextSibling())
        element->LinkEndChild(child->Clone());
}
