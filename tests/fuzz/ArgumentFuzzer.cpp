// libFuzzer entry for the text and XML readers of every argument kind. The
// first byte of an input picks the kind; the rest is read as that kind's
// storage text, and the whole input is read as an XML document whose every
// element goes through the argument's XML reader.
//
// Checks: a text that does not read leaves the value as it was; a text that
// reads is written back, and that text reads to a value that writes the same
// text again; a value written as XML and read back keeps its kind, and from
// then on writing and reading give the same value.

#include "FuzzSupport.h"

#include "utils/argument/Argument.h"
#include "utils/text/XmlLoading.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

bool IsNotANumber(const CArgument& value)
{
    return (value.GetKind() == ArgumentKind::Float || value.GetKind() == ArgumentKind::Percentage) &&
           std::isnan(value.GetFloat());
}

std::string Describe(const CArgument& value)
{
    return ArgumentKindName(value.GetKind()) + " \"" + value.ToText() + "\"";
}

CArgument WrittenAndRead(const CArgument& value)
{
    TiXmlElement parent("parent");
    value.WriteXml(&parent);
    const TiXmlElement* element = parent.FirstChildElement("argument");
    fuzz::Check(element != nullptr, "no argument element was written");
    CArgument back;
    fuzz::Check(back.ReadXml(element), "a written argument element does not read: " + Describe(value));
    return back;
}

// Written as an "argument" element and read back, the value keeps its kind;
// written and read once more it stays the same. (Some files keep fewer
// digits than the value has: the first write may round.)
void CheckXmlRoundTrip(const CArgument& value)
{
    if (value.GetKind() == ArgumentKind::Unknown || value.GetKind() >= ArgumentKind::Count || IsNotANumber(value))
        return;
    const CArgument once = WrittenAndRead(value);
    fuzz::Check(once.GetKind() == value.GetKind(), "an argument element reads back as another kind");
    if (IsNotANumber(once))
        return;
    const CArgument twice = WrittenAndRead(once);
    if (!CArgument::Equals(twice, once))
        fuzz::Fail("an argument element does not read back to itself: " + Describe(once) + " became " +
                   Describe(twice));
}

// Reads the text into the value; on failure the value must be as it was.
bool ReadText(CArgument& value, const std::string& text)
{
    const CArgument before = value;
    const std::string beforeText = value.ToText();
    if (value.FromText(text))
        return true;
    fuzz::Check(value.GetKind() == before.GetKind(), "a text that does not read changed the kind");
    fuzz::Check(value.ToText() == beforeText, "a text that does not read changed the value");
    if (!IsNotANumber(before))
        fuzz::Check(CArgument::Equals(value, before), "a text that does not read changed the value");
    return false;
}

void FuzzText(std::int32_t kind, const std::string& text)
{
    // From a new value and from one that holds something already.
    CArgument fresh = CArgument::CArgumentOfKind(kind);
    CArgument filled = CArgument::CArgumentOfKind(kind);
    filled.FromText(kind == ArgumentKind::Colour ? "FF0000000000 00FF00000000" : "12");
    ReadText(filled, text);
    if (!ReadText(fresh, text))
        return;

    const std::string written = fresh.ToText();
    CArgument reread = CArgument::CArgumentOfKind(kind);
    if (!reread.FromText(written))
        fuzz::Fail("the text written from " + ArgumentKindName(kind) + " \"" + text + "\" does not read: \"" +
                   written + "\"");
    if (reread.ToText() != written)
        fuzz::Fail("the text of " + ArgumentKindName(kind) + " \"" + text + "\" does not read back: \"" + written +
                   "\" became \"" + reread.ToText() + "\"");
    CheckXmlRoundTrip(fresh);
    CheckXmlRoundTrip(reread);
    // The display text of every kind can be made.
    (void)fresh.ToDisplayText();
}

void FuzzXml(const std::string& text)
{
    TiXmlDocument document;
    if (!ParseXmlText(document, text, SXmlLimits{}, "argument", ""))
        return;
    // Every element of the document, depth first without recursion.
    std::vector<const TiXmlElement*> pending{document.RootElement()};
    while (!pending.empty()) {
        const TiXmlElement* element = pending.back();
        pending.pop_back();
        CArgument value = CArgument::CArgumentOfUnsigned(7);
        const CArgument before = value;
        if (value.ReadXml(element))
            CheckXmlRoundTrip(value);
        else
            fuzz::Check(value.GetKind() == before.GetKind() && CArgument::Equals(value, before),
                        "an element that does not read changed the value");
        for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            pending.push_back(child);
    }
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SilenceLog();
    TiXmlBase::SetCondenseWhiteSpace(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::int32_t kind = data[0] % ArgumentKind::Count;
    FuzzText(kind, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    FuzzXml(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
