#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class TiXmlElement;

// One DMX range of a personality: the channel it lies on (counted from the
// fixture's first channel), the span of DMX values it covers (which may run
// downward, maximum below minimum) and what that span does, as one of the 64
// function ids named by ChannelFunctionName. A plain value, used by copy on
// any thread.
class CChannelFunction
{
public:
    static constexpr int kUnknown = 63;

    // Offset 0, span 0..255, function "Unknown", not defined.
    CChannelFunction();
    // The defaults with the given function; still not defined.
    explicit CChannelFunction(int function);
    // Every field given: defined.
    CChannelFunction(int function, int offset, uint8_t minimum, uint8_t maximum);

    CChannelFunction& Assign(const CChannelFunction& other);

    int GetOffset() const { return m_offset; }
    uint8_t GetMin() const { return m_min; }
    uint8_t GetMax() const { return m_max; }
    int GetFunction() const { return m_function; }
    bool IsDefined() const { return m_defined; }

    // The setters of the channel and span clamp (offset 0..511, DMX values
    // 0..255) and make the range defined; the function is stored as given and
    // leaves the defined flag alone.
    void SetOffset(int offset);
    void SetMin(int minimum);
    void SetMax(int maximum);
    void SetFunction(int function);

    bool Equals(const CChannelFunction& other) const;
    // Whether the DMX value lies in the span, whichever way the span runs.
    bool Contains(int value) const;
    uint8_t GetHighest() const;
    uint8_t GetLowest() const;

    // The DMX value for the fraction byte / 255 of the span (a coarse or fine
    // byte of a 16-bit level), and for a level 0..1.
    uint8_t ValueOfByte(int byte) const;
    uint8_t ValueOfLevel(float level) const;

    // The "range" element: attributes "function" and "offset", text "min,max".
    // Reading keeps the function when the name is unknown, the offset when the
    // attribute is missing or no number, and the span when the text is not two
    // numbers; it always makes the range defined. A null element or parent
    // does nothing.
    void ReadXml(const TiXmlElement* element);
    void WriteXml(TiXmlElement* parent) const;

private:
    int32_t m_offset;
    uint8_t m_min;
    uint8_t m_max;
    bool m_defined;
    int32_t m_function;
};

// Display name of a function id; empty for 15 and for ids outside 0..63.
std::string ChannelFunctionName(int function);
// The id for a name in any letter case, older names included; 63 "Unknown"
// when nothing matches.
int ChannelFunctionFromName(std::string_view name);
