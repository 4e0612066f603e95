/*
 * Turns the text an operator types for a playback pair into a stored cue number and back, shifting
 * both parts by one on the way.
 */
#include "gui/windows/actions/PlaybackPairText.h"

#include <cstdint>

namespace {

// Reads blanks, then decimal digits up to the end or a dot; false for no
// digits, other characters or a value above the limit.
bool ReadPart(const std::string& text, std::size_t& at, std::uint32_t& value)
{
    while (at < text.size() && text[at] == ' ')
        ++at;
    const std::size_t start = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + std::uint32_t(text[at] - '0');
        // Checked after each digit, so the value is at most 65536 before the next multiplication
        // and cannot wrap.
        if (value > 65536)
            return false;
        ++at;
    }
    while (at < text.size() && text[at] == ' ')
        ++at;
    return at > start && value >= 1;
}

} // namespace

bool ReadPlaybackPair(const std::string& text, CCueNumber& pair)
{
    std::size_t at = 0;
    std::uint32_t major = 0;
    // Stays 1 when no minor part follows, so "3" and "3." both store major 2, minor 0.
    std::uint32_t minor = 1;
    if (!ReadPart(text, at, major))
        return false;
    if (at < text.size()) {
        if (text[at] != '.')
            return false;
        ++at;
        if (at < text.size() && !ReadPart(text, at, minor))
            return false;
        if (at != text.size())
            return false;
    }
    // Both parts are 1 to 65536 here, so the results, 0 to 65535, fit the 16-bit casts.
    pair = CCueNumber(std::uint16_t(major - 1), std::uint16_t(minor - 1));
    return true;
}

std::string PlaybackPairText(const CCueNumber& pair)
{
    return std::to_string(unsigned(pair.GetMajor()) + 1) + "." + std::to_string(unsigned(pair.GetMinor()) + 1);
}
