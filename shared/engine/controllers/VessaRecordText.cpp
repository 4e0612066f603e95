/*
 * Converts between the raw bytes of fixed-layout records and C++ strings, integers and floats. The
 * numbers are put together byte by byte, so the result depends neither on the host's byte order
 * nor on alignment. The callers must pass fields that are large enough, as only the text functions
 * are told a size.
 */
#include "engine/controllers/VessaRecordText.h"

#include "utils/text/Utf8Text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

namespace VessaRecordText {

std::string Read(const std::uint8_t* field, std::size_t size)
{
    const std::uint8_t* end = std::find(field, field + size, 0);
    return std::string(reinterpret_cast<const char*>(field), static_cast<std::size_t>(end - field));
}

void Write(std::uint8_t* field, std::size_t size, const std::string& text, std::size_t limit)
{
    // Clearing the whole field first supplies the padding and removes the rest of a longer text
    // that stood there.
    std::memset(field, 0, size);
    std::size_t length = std::min({text.size(), limit, size});
    if (length < text.size()) {
        // A text cut to fit its field ends before a character the cut would
        // split, so that a saved file never holds half a character (which
        // would read back as another text).
        std::size_t start = 0;
        while (start < length) {
            bool wellFormed = false;
            const std::size_t bytes = Utf8SequenceAt(text, start, wellFormed);
            if (start + bytes > length) {
                // With a limit of 3, "ab" and a two-byte character are cut to "ab": the character
                // starts at 2 and would end at 4. Malformed bytes have no character to protect, so
                // they are cut at the limit.
                if (wellFormed)
                    length = start;
                break;
            }
            start += bytes;
        }
    }
    std::memcpy(field, text.data(), length);
}

std::uint16_t Get16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

void Put16(std::uint8_t* bytes, std::uint16_t value)
{
    bytes[0] = static_cast<std::uint8_t>(value & 0xFFu);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint32_t Get32(const std::uint8_t* bytes)
{
    // Each byte is widened before the shift; otherwise a top byte of 0x80 or more would be shifted
    // into the sign bit of an int.
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

void Put32(std::uint8_t* bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFFu);
}

float GetFloat(const std::uint8_t* bytes)
{
    return std::bit_cast<float>(Get32(bytes));
}

void PutFloat(std::uint8_t* bytes, float value)
{
    Put32(bytes, std::bit_cast<std::uint32_t>(value));
}

bool ParseInteger(const char* text, std::int64_t& value)
{
    if (!text || !*text)
        return false;
    const char* begin = text;
    // std::from_chars takes a minus but no plus, so the plus is skipped here. "+-5" keeps its plus
    // and therefore fails.
    if (*begin == '+' && begin[1] != '-')
        ++begin;
    const char* end = text + std::strlen(text);
    const auto [rest, error] = std::from_chars(begin, end, value);
    // Use `value` only after true: "12x" returns false but has already stored 12.
    return error == std::errc() && rest == end && rest != begin;
}

} // namespace VessaRecordText
