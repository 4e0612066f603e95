#pragma once
#include <string>

class TiXmlElement;

// When the element has the attribute, copies its value into the text and
// returns 0; otherwise returns 1 and leaves the text as it was.
int QueryXmlAttributeText(const TiXmlElement* element, const std::string& name, std::string& text);
