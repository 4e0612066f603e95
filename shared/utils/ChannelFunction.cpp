/*
 * Holds the names of the channel functions and the arithmetic and XML form of one DMX range. Names
 * and ids are converted through a table indexed by id, which reading and writing the "range"
 * element also use. Levels and bytes become DMX values by moving from the minimum toward the
 * maximum, so a span that runs downward needs no separate case.
 */
#include "utils/ChannelFunction.h"

#include "utils/CompareNoCase.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kFunctionCount = 64;

// Display names by id; the second column holds the older names that files
// may still use ("Red MSB" for "Red"), empty where there is none.
struct FunctionNames {
    const char* name;
    const char* older;
};

// Row order is the id order, with "Unknown" last at kUnknown. Too few rows would still compile and
// leave null names at the end, so count them after an edit.
constexpr FunctionNames kNames[kFunctionCount] = {
    {"On", ""},
    {"Off", ""},
    {"Idle", ""},
    {"Reserved", ""},
    {"Control", "Control MSB"},
    {"Control LSB", ""},
    {"Closed", ""},
    {"Random", ""},
    {"Linear", ""},
    {"Pulse", ""},
    {"Shake", ""},
    {"Index MSB", ""},
    {"Index LSB", ""},
    {"Rotate CW", ""},
    {"Rotate CCW", ""},
    {"", ""},
    {"Red", "Red MSB"},
    {"Red LSB", ""},
    {"Green", "Green MSB"},
    {"Green LSB", ""},
    {"Blue", "Blue MSB"},
    {"Blue LSB", ""},
    {"Cold White", "White MSB"},
    {"Cold White LSB", "White LSB"},
    {"Warm White", "Warm MSB"},
    {"Warm White LSB", "Warm LSB"},
    {"Amber", "Amber MSB"},
    {"Amber LSB", ""},
    {"UV", "UV MSB"},
    {"UV LSB", ""},
    {"Cyan", "Cyan MSB"},
    {"Cyan LSB", ""},
    {"Magenta", "Magenta MSB"},
    {"Magenta LSB", ""},
    {"Yellow", "Yellow MSB"},
    {"Yellow LSB", ""},
    {"Hue MSB", ""},
    {"Saturation MSB", ""},
    {"Pan", "Pan MSB"},
    {"Pan LSB", ""},
    {"Tilt", "Tilt MSB"},
    {"Tilt LSB", ""},
    {"Scroll", ""},
    {"Function Manual", ""},
    {"Function Scroll", ""},
    {"Function Random", ""},
    {"Function Rotation CW", ""},
    {"Function Rotation CCW", ""},
    {"Function Shake", ""},
    {"Function Scroll and Rotation CW", ""},
    {"Function Scroll and Rotation CCW", ""},
    {"Blade 1A", ""},
    {"Blade 1B", ""},
    {"Blade 2A", ""},
    {"Blade 2B", ""},
    {"Blade 3A", ""},
    {"Blade 3B", ""},
    {"Blade 4A", ""},
    {"Blade 4B", ""},
    {"Rotation", ""},
    {"Speed", ""},
    {"Z", ""},
    {"Z LSB", ""},
    {"Unknown", ""},
};

// These two ids must follow the "Cold White" rows of the table if those move.
constexpr int kColdWhite = 22;
constexpr int kColdWhiteLsb = 23;

bool SameName(std::string_view a, std::string_view b)
{
    return CompareNoCase(a, b) == 0;
}

// Personality files keep the older white names.
std::string FileName(int function)
{
    // Both names read back to the same ids: "White" is handled directly in
    // ChannelFunctionFromName, and "White LSB" is the older name of row 23.
    if (function == kColdWhite)
        return "White";
    if (function == kColdWhiteLsb)
        return "White LSB";
    return ChannelFunctionName(function);
}

// Truncates toward zero and keeps the low 8 bits, as a DMX byte.
uint8_t LowByte(float value)
{
    // Converting an infinity or NaN to an integer is undefined, so these leave first.
    if (!std::isfinite(value))
        return 0;
    // Going through a wide integer makes out-of-range values wrap instead of being undefined:
    // 300.7 becomes 300, then 44.
    return static_cast<uint8_t>(static_cast<int64_t>(value) & 0xFF);
}

} // namespace

CChannelFunction::CChannelFunction()
    : m_offset(0), m_min(0), m_max(255), m_defined(false), m_function(kUnknown)
{
}

CChannelFunction::CChannelFunction(int function)
    : m_offset(0), m_min(0), m_max(255), m_defined(false), m_function(function)
{
}

// The offset is stored as given here, without the clamp that SetOffset applies.
CChannelFunction::CChannelFunction(int function, int offset, uint8_t minimum, uint8_t maximum)
    : m_offset(offset), m_min(minimum), m_max(maximum), m_defined(true), m_function(function)
{
}

CChannelFunction& CChannelFunction::Assign(const CChannelFunction& other)
{
    *this = other;
    return *this;
}

void CChannelFunction::SetOffset(int offset)
{
    m_offset = std::clamp(offset, 0, 511);
    m_defined = true;
}

void CChannelFunction::SetMin(int minimum)
{
    // Clamping comes before narrowing, so 300 becomes 255 and not 44.
    m_min = static_cast<uint8_t>(std::clamp(minimum, 0, 255));
    m_defined = true;
}

void CChannelFunction::SetMax(int maximum)
{
    m_max = static_cast<uint8_t>(std::clamp(maximum, 0, 255));
    m_defined = true;
}

void CChannelFunction::SetFunction(int function)
{
    m_function = function;
}

// Direction and the defined flag count too: 0..255 differs from 255..0, and an undefined range
// differs from a defined one with the same numbers.
bool CChannelFunction::Equals(const CChannelFunction& other) const
{
    return m_offset == other.m_offset && m_min == other.m_min && m_max == other.m_max &&
           m_defined == other.m_defined && m_function == other.m_function;
}

bool CChannelFunction::Contains(int value) const
{
    // One test for each direction: for a span 200..100, the value 150 passes the second.
    return (m_min <= value && value <= m_max) || (m_max <= value && value <= m_min);
}

uint8_t CChannelFunction::GetHighest() const
{
    return std::max(m_min, m_max);
}

uint8_t CChannelFunction::GetLowest() const
{
    return std::min(m_min, m_max);
}

uint8_t CChannelFunction::ValueOfByte(int byte) const
{
    // Bytes above 255 count as the full span; there is no lower limit, so callers should pass 0 or
    // more.
    const float t = std::min(1.0f, static_cast<float>(byte / 255.0));
    // The difference is signed. Byte 128 on 100..200 gives 150.2, cut to 150; on 200..100 it gives
    // 149.8, cut to 149.
    return LowByte(float(m_min) + float(int(m_max) - int(m_min)) * t);
}

uint8_t CChannelFunction::ValueOfLevel(float level) const
{
    // A level that is no number counts as 0.
    const float x = std::isnan(level) ? 0.0f : std::clamp(level, 0.0f, 1.0f);
    // With NaN already replaced by 0, such a level gives the minimum; LowByte alone would have
    // answered 0 whatever the span.
    return LowByte(float(m_min) + float(int(m_max) - int(m_min)) * x);
}

void CChannelFunction::ReadXml(const TiXmlElement* element)
{
    if (element == nullptr)
        return;

    if (const char* name = element->Attribute("function")) {
        const int function = ChannelFunctionFromName(name);
        if (function != kUnknown)
            m_function = function;
    }

    if (const char* offset = element->Attribute("offset")) {
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(offset, &end, 10);
        // The errno test catches numbers too large for long, and the limits matter where long is
        // wider than 32 bits. Trailing text is tolerated, so "12x" reads as 12, and the offset is
        // not clamped.
        if (end != offset && errno == 0 && value >= INT32_MIN && value <= INT32_MAX)
            m_offset = static_cast<int32_t>(value);
    }

    if (const char* text = element->GetText()) {
        char* end = nullptr;
        const unsigned long minimum = std::strtoul(text, &end, 10);
        // The comma must follow the first number directly, while strtoul skips blanks before the
        // second.
        if (end != text && *end == ',') {
            const char* second = end + 1;
            const unsigned long maximum = std::strtoul(second, &end, 10);
            if (end != second) {
                // Both numbers are parsed before either is stored, so a bad text cannot leave half
                // a span. Values above 255 wrap: 256 becomes 0.
                m_min = static_cast<uint8_t>(minimum & 0xFF);
                m_max = static_cast<uint8_t>(maximum & 0xFF);
            }
        }
    }

    m_defined = true;
}

void CChannelFunction::WriteXml(TiXmlElement* parent) const
{
    if (parent == nullptr)
        return;
    auto* element = new TiXmlElement("range");
    element->SetAttribute("function", FileName(m_function).c_str());
    element->SetAttribute("offset", std::to_string(m_offset).c_str());
    char span[16];
    std::snprintf(span, sizeof(span), "%u,%u", unsigned(m_min), unsigned(m_max));
    // LinkEndChild hands ownership to the node it is called on, so neither the text nor the
    // element is deleted here.
    element->LinkEndChild(new TiXmlText(span));
    parent->LinkEndChild(element);
}

std::string ChannelFunctionName(int function)
{
    if (function < 0 || function >= kFunctionCount)
        return std::string();
    return kNames[function].name;
}

// "Function Index" is renamed and still goes through the search, giving 43; the white aliases
// return at once.
int ChannelFunctionFromName(std::string_view name)
{
    // Older names beyond the one each row of the table keeps.
    if (SameName(name, "Function Index"))
        name = "Function Manual";
    else if (SameName(name, "Cold") || SameName(name, "White"))
        return kColdWhite;
    else if (SameName(name, "Cold LSB"))
        return kColdWhiteLsb;

    // All current names are tried before any older one, so a current name wins if the two columns
    // ever clash.
    for (int id = 0; id < CChannelFunction::kUnknown; ++id) {
        if (SameName(name, kNames[id].name))
            return id;
    }
    for (int id = 0; id < CChannelFunction::kUnknown; ++id) {
        if (kNames[id].older[0] != '\0' && SameName(name, kNames[id].older))
            return id;
    }
    return CChannelFunction::kUnknown;
}
