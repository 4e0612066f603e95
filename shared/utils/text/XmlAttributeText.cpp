/*
 * Looks an attribute up through TinyXML, treating a null element like a missing attribute.
 */
#include "utils/text/XmlAttributeText.h"

#include <tinyxml.h>

int QueryXmlAttributeText(const TiXmlElement* element, const std::string& name, std::string& text)
{
    if (!element)
        return 1;
    const char* value = element->Attribute(name.c_str());
    if (!value)
        return 1;
    text = value;
    return 0;
}
