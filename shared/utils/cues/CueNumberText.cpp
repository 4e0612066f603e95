/*
 * Writes cue numbers as text and reads them back strictly, with one cursor moving left to right
 * over the text.
 */
#include "utils/cues/CueNumberText.h"

#include <cstdint>

std::string CueNumberToText(const CCueNumber& number)
{
    return number.ToText();
}

bool ReadCueNumberText(const std::string& text, CCueNumber& number)
{
    std::size_t position = text.find_first_not_of(' ');
    if (position == std::string::npos)
        return false;
    // Decimal digits up to a limit of 65535; false without a digit or past it.
    const auto readPart = [&text, &position](uint16_t& part, bool needed) {
        std::uint32_t value = 0;
        const std::size_t first = position;
        while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
            value = value * 10 + static_cast<std::uint32_t>(text[position] - '0');
            // Checked after each digit, so the value can't pass 655359 or wrap its 32 bits;
            // "65536" fails at its last digit.
            if (value > 0xFFFFu)
                return false;
            ++position;
        }
        if (needed && position == first)
            return false;
        part = static_cast<uint16_t>(value);
        return true;
    };
    uint16_t major = 0;
    uint16_t minor = 0;
    if (!readPart(major, true))
        return false;
    if (position < text.size() && text[position] == '.') {
        ++position;
        // No digit is needed here, so "12." reads as 12.0.
        if (!readPart(minor, false))
            return false;
    }
    // Leftovers such as a trailing blank or a second dot refuse the text before the number is
    // touched.
    if (position != text.size())
        return false;
    number = CCueNumber(major, minor);
    return true;
}
