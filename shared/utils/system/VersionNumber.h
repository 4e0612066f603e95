#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Three-part version (major.minor.build) of the program, of controller firmware,
// of saved controller configurations and of "Version" arguments. A plain value.
class CVersionNumber {
public:
    CVersionNumber() = default;
    CVersionNumber(std::uint32_t major, std::uint32_t minor, std::uint32_t build)
        : m_major(major), m_minor(minor), m_build(build) {}

    std::uint32_t GetMajor() const { return m_major; }
    std::uint32_t GetMinor() const { return m_minor; }
    std::uint32_t GetBuild() const { return m_build; }
    void SetMajor(std::uint32_t major) { m_major = major; }
    void SetMinor(std::uint32_t minor) { m_minor = minor; }
    void SetBuild(std::uint32_t build) { m_build = build; }

    // Reads a dotted text such as "1.4.39". Never fails: parts that are missing
    // or do not start with a number become 0, anything after the third part is ignored.
    void Parse(std::string_view text);

    bool Differs(const CVersionNumber& other) const;
    bool operator==(const CVersionNumber& other) const = default;

    // Order by major, then minor, then build.
    static bool IsAtLeast(const CVersionNumber& a, const CVersionNumber& b);
    static bool IsGreaterThan(const CVersionNumber& a, const CVersionNumber& b);
    static bool IsAtMost(const CVersionNumber& a, const CVersionNumber& b);
    // a is later than b: equal versions are not newer (IsAtLeast asks for
    // "the same or later").
    static bool IsNewerThan(const CVersionNumber& a, const CVersionNumber& b) { return IsGreaterThan(a, b); }

private:
    std::uint32_t m_major = 0;
    std::uint32_t m_minor = 0;
    std::uint32_t m_build = 0;
};

// "%u.%u.%u" of major, minor and build.
std::string FormatVersionText(const CVersionNumber& version);
