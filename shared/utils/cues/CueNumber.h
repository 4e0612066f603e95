#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

// The number of a cue in its cuelist: a whole part and a part after the dot,
// written "major.minor". A plain record: arguments carry it inside their value
// area and compare that area byte for byte.
class CCueNumber
{
public:
    CCueNumber() = default;
    CCueNumber(uint16_t major, uint16_t minor) : m_major(major), m_minor(minor) {}

    uint16_t GetMajor() const { return m_major; }
    uint16_t GetMinor() const { return m_minor; }
    void SetMajor(uint16_t major) { m_major = major; }
    void SetMinor(uint16_t minor) { m_minor = minor; }

    // Reads "major.minor": the major part stands before the first dot, the
    // minor part between the first and a second dot. Each part is read like
    // sscanf's "%u" (leading blanks, an optional sign) and keeps its low 16
    // bits; a part that cannot be read is 0. Never fails.
    static CCueNumber FromText(const std::string& text);
    // As FromText, then one taken off each part (wrapping within 16 bits), for
    // references typed with positions counted from 1.
    static CCueNumber FromOneBasedText(const std::string& text);

    // "%u.%u": always both parts, 12.0 and never 12.
    std::string ToText() const;

    bool Equals(const CCueNumber& other) const { return m_major == other.m_major && m_minor == other.m_minor; }
    bool NotEqual(const CCueNumber& other) const { return !Equals(other); }
    // Major part first, then minor part: 3.9 before 4.0 before 4.1.
    bool IsLess(const CCueNumber& other) const
    {
        return m_major != other.m_major ? m_major < other.m_major : m_minor < other.m_minor;
    }

    bool operator==(const CCueNumber& other) const { return Equals(other); }
    bool operator<(const CCueNumber& other) const { return IsLess(other); }

private:
    uint16_t m_major = 0;
    uint16_t m_minor = 0;
};

static_assert(std::is_trivially_copyable_v<CCueNumber>);
static_assert(std::has_unique_object_representations_v<CCueNumber>, "no padding inside an argument's value area");
static_assert(sizeof(CCueNumber) == 4);
