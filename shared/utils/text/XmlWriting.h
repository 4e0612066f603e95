#pragma once
// Turning an XML document into the text of a file that every XML reader takes.
#include <string>

class TiXmlDocument;

// The document printed as the text of a file (indented with `indent`, TinyXML's
// own indent when null), made writable as MakeXmlTextWritable makes it.
std::string PrintXmlDocument(const TiXmlDocument& document, const char* indent = nullptr);

// Makes printed XML text valid UTF-8 holding only characters XML allows, so
// that no XML reader refuses the file:
// - a byte that is not part of a well-formed UTF-8 sequence becomes the
//   Latin-1 character of its number, which is how the desk's reader takes it;
// - a character XML does not allow (a control character other than tab, line
//   feed and carriage return, U+FFFE, U+FFFF), written as it is or as a
//   character reference (TinyXML writes control characters as references),
//   becomes U+FFFD;
// - an "&" that begins no entity or character reference is written as "&amp;".
// Text that needs none of this is left as it is. Returns how many were changed.
std::size_t MakeXmlTextWritable(std::string& text);
