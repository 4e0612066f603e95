/*
 * Makes deep copies both when reading and when writing, so the kept element shares no nodes with
 * the documents around it.
 */
#include "engine/controllers/VessaKeptSection.h"

#include <tinyxml.h>

// Defaulted here because the header only declares TiXmlElement, and unique_ptr needs the complete
// type to delete it.
CVessaKeptSection::CVessaKeptSection() = default;
CVessaKeptSection::~CVessaKeptSection() = default;

void CVessaKeptSection::ReadXml(const TiXmlElement* element)
{
    m_kept.reset(element ? static_cast<TiXmlElement*>(element->Clone()) : nullptr);
}

void CVessaKeptSection::WriteXml(TiXmlElement* element) const
{
    if (!element || !m_kept)
        return;
    for (const TiXmlAttribute* a = m_kept->FirstAttribute(); a; a = a->Next())
        element->SetAttribute(a->Name(), a->Value());
    for (const TiXmlNode* child = m_kept->FirstChild(); child; child = child->NextSibling())
        element->LinkEndChild(child->Clone());
}

void CVessaKeptSection::Reset()
{
    m_kept.reset();
}
