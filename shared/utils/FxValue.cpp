/*
 * Keeps an effect setting within range for fades and converts it to and from two forms, XML
 * children and a bar-separated text. The setters and the size arithmetic go through Clamp, whereas
 * both readers write the fields directly. XML reading handles each child on its own and logs what
 * it cannot use; text reading resets the whole value first and stops quietly at the first piece
 * that fails.
 */
#include "utils/FxValue.h"

#include <charconv>
#include <cstdio>
#include <string_view>

#include <tinyxml.h>

#include "utils/LogMessage.h"
#include "utils/NameTable.h"
#include "utils/TextReading.h"

namespace {
constexpr const char* kShapeNames[] = {"None",   "Circle", "Eight", "Infinity", "Square", "Pan",         "Tilt",
                                       "Random", "Sinus",  "Step",  "Ramp",     "Inverse Ramp", "Rainbow"};
static_assert(std::size(kShapeNames) == CFxValue::kShapeCount);

// Keeps x within lo..hi; a value that is not a number becomes lo, so that no
// effect ever runs with an undefined size, speed or offset.
float Clamp(float x, float lo, float hi)
{
    // Negated on purpose: every comparison with a not-a-number value is false, so a plain x < lo
    // would let it through to the last line, which would return it.
    if (!(x >= lo))
        return lo;
    return x > hi ? hi : x;
}

bool ReadFloat(std::string_view text, float& value)
{
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    // The whole text must be consumed, so "1.5x" fails although its start is a number. Leading
    // blanks and a plus sign fail too, which is why the XML reader trims first.
    return result.ec == std::errc() && result.ptr == end;
}

bool ReadUnsigned(std::string_view text, uint32_t& value)
{
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, 10);
    return result.ec == std::errc() && result.ptr == end;
}

void AppendChild(TiXmlElement* parent, const char* name, const std::string& text)
{
    TiXmlElement child(name);
    // TinyXML inserts a clone of what it is given, so the local child and the temporary text may
    // go out of scope here.
    child.InsertEndChild(TiXmlText(text));
    parent->InsertEndChild(child);
}

std::string FormatHundredths(float value)
{
    char buffer[64];
    // Two decimals lose precision: a speed of 0.126 is written as 0.13. ToText uses nine
    // significant digits instead, enough to restore a float exactly.
    std::snprintf(buffer, sizeof buffer, "%.02f", static_cast<double>(value));
    return buffer;
}

// Parses into a local first, so the field changes only after a full success; a null or bad text is
// logged and keeps the old value.
void ReadXmlFloat(const TiXmlElement* child, float& field)
{
    const char* text = child->GetText();
    float value = 0.0f;
    if (text && ReadFloat(TrimBlanks(text), value)) {
        field = value;
        return;
    }
    LogMessage("FxValue", std::string("Ignored effect value \"") + child->Value() + "\" that is not a number: \"" +
                              (text ? text : "") + "\"", 1);
}
}

void CFxValue::SetSpeed(float speed) { m_speed = Clamp(speed, -1.0f, 1.0f); }
void CFxValue::SetSize(float size) { m_size = Clamp(size, 0.0f, 1.0f); }
void CFxValue::SetOffset(float offset) { m_offset = Clamp(offset, -1.0f, 1.0f); }

void CFxValue::ScaleSize(float factor) { m_size = Clamp(m_size * factor, 0.0f, 1.0f); }
// The size saturates: 0.8 plus 0.5 gives 1, and subtracting 0.5 again gives 0.5, not 0.8.
void CFxValue::AddSize(const CFxValue& other) { m_size = Clamp(m_size + other.m_size, 0.0f, 1.0f); }
void CFxValue::SubtractSize(const CFxValue& other) { m_size = Clamp(m_size - other.m_size, 0.0f, 1.0f); }

bool CFxValue::Differs(const CFxValue& other) const
{
    return m_shape != other.m_shape || m_speed != other.m_speed || m_size != other.m_size ||
           m_offset != other.m_offset;
}

std::string CFxValue::ShapeName(int32_t shape)
{
    const std::string name = NameOfNumber(kShapeNames, shape);
    return name.empty() ? kShapeNames[kShapeNone] : name;
}

int32_t CFxValue::ShapeOfName(const std::string& text)
{
    return NumberOfName(kShapeNames, kShapeCount - 1, text, kShapeCount);
}

void CFxValue::WriteXml(TiXmlElement* element) const
{
    if (!element)
        return;
    AppendChild(element, "algorithm", ShapeName(m_shape));
    AppendChild(element, "speed", FormatHundredths(m_speed));
    AppendChild(element, "size", FormatHundredths(m_size));
    AppendChild(element, "offset", FormatHundredths(m_offset));
}

void CFxValue::ReadXml(const TiXmlElement* element)
{
    if (!element)
        return;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        // Where two children feed the same field, such as "size" and "size_x", the later readable
        // one wins.
        const std::string_view name = child->Value();
        if (name == "algorithm" || name == "shape") {
            const char* text = child->GetText();
            const int32_t shape = ShapeOfName(text ? text : "");
            // ShapeOfName answers kShapeCount for an unknown name, so this comparison is the test
            // for a match.
            if (shape < kShapeCount)
                m_shape = shape;
            else
                LogMessage("FxValue", std::string("Ignored unknown effect shape \"") + (text ? text : "") + "\"", 1);
        } else if (name == "speed") {
            ReadXmlFloat(child, m_speed);
        } else if (name == "size" || name == "size_x") {
            ReadXmlFloat(child, m_size);
        } else if (name == "offset" || name == "phase") {
            ReadXmlFloat(child, m_offset);
        }
    }
}

std::string CFxValue::ToText() const
{
    char buffer[128];
    // A negative index survives the round trip: -1 is written as 4294967295, and FromText casts it
    // back to -1.
    std::snprintf(buffer, sizeof buffer, "%u|%.9g|%.9g|%.9g|%.9g", static_cast<uint32_t>(m_shape),
                  static_cast<double>(m_speed), static_cast<double>(m_size), static_cast<double>(m_size),
                  static_cast<double>(m_offset));
    return buffer;
}

void CFxValue::FromText(const std::string& text)
{
    if (text.empty())
        return;
    *this = CFxValue();
    std::string_view rest = text;
    for (int field = 1; field <= 5; ++field) {
        const size_t bar = rest.find('|');
        // On the last piece bar is npos and substr takes all that remains. "3|0.5" gives shape 3
        // and speed 0.5 with size and offset 0; "3||1" stops at the empty second piece and keeps
        // only the shape.
        const std::string_view piece = rest.substr(0, bar);
        if (field == 1) {
            uint32_t shape = 0;
            if (!ReadUnsigned(piece, shape))
                return;
            m_shape = static_cast<int32_t>(shape);
        } else {
            float value = 0.0f;
            if (!ReadFloat(piece, value))
                return;
            if (field == 2)
                m_speed = value;
            else if (field == 5)
                m_offset = value;
            else
                m_size = value;
        }
        if (bar == std::string_view::npos)
            return;
        rest.remove_prefix(bar + 1);
    }
}
