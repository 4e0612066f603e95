/*
 * Moves through, cuts, checks and repairs UTF-8 held in byte strings. The stepping and shortening
 * functions look only for following bytes, so they work on ill-formed text too. The checking and
 * repairing ones rest on Utf8SequenceAt, which judges one sequence and says how far to advance. No
 * state is kept between calls.
 */
#include "utils/text/Utf8Text.h"

namespace {

constexpr std::size_t kMaxFollowingBytes = 3;
// From 7 bytes on, half - 2 is at least 1 and half + 3 at most n - 1, so neither cut leaves the
// text.
constexpr std::size_t kShortestShortened = 7;

bool IsFollowingByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u;
}

} // namespace

std::size_t PreviousCharacterStart(const std::string& text, std::size_t position)
{
    if (position > text.size())
        position = text.size();
    if (position == 0)
        return 0;
    std::size_t start = position - 1;
    // Stops after 4 bytes in all, the longest UTF-8 sequence, so a long run of following bytes is
    // crossed in several steps. With the bytes 61 C3 A9 and position 3, start goes from 2 to 1 and
    // stops at the lead byte C3.
    while (start > 0 && IsFollowingByte(text[start]) && position - start <= kMaxFollowingBytes)
        --start;
    return start;
}

std::size_t NextCharacterStart(const std::string& text, std::size_t position)
{
    if (position >= text.size())
        return text.size();
    std::size_t next = position + 1;
    while (next < text.size() && IsFollowingByte(text[next]) && next - position <= kMaxFollowingBytes)
        ++next;
    return next;
}

bool RemoveLastCharacter(std::string& text)
{
    if (text.empty())
        return false;
    text.erase(PreviousCharacterStart(text, text.size()));
    return true;
}

bool ShortenTextInMiddle(std::string& text)
{
    const std::size_t n = text.size();
    if (n < kShortestShortened)
        return false;
    // Five bytes around the middle give way to three dots: 10 ASCII bytes keep 0 to 2 and 8 to 9,
    // which makes 8.
    const std::size_t half = n / 2;
    std::size_t headEnd = half - 2;
    while (headEnd > 0 && IsFollowingByte(text[headEnd]))
        --headEnd;
    std::size_t tailStart = half + 3;
    while (tailStart < n && IsFollowingByte(text[tailStart]))
        ++tailStart;
    text = text.substr(0, headEnd) + "..." + text.substr(tailStart);
    return true;
}

std::size_t Utf8SequenceAt(const std::string& text, std::size_t position, bool& wellFormed)
{
    wellFormed = false;
    const auto lead = static_cast<unsigned char>(text[position]);
    if (lead < 0x80) {
        wellFormed = true;
        return 1;
    }
    std::size_t length = 0;
    // These bounds hold for the second byte only; later ones may be anything from 80 to BF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // nothing past U+10FFFF
    } else {
        return 1;
    }
    // The byte that breaks a sequence is not counted, so it is read again as a start of its own:
    // E2 82 41 gives 2, ill-formed, and the 41 survives.
    std::size_t taken = 1;
    while (taken < length && position + taken < text.size()) {
        const auto byte = static_cast<unsigned char>(text[position + taken]);
        if (byte < (taken == 1 ? low : 0x80) || byte > (taken == 1 ? high : 0xBF))
            break;
        ++taken;
    }
    wellFormed = taken == length;
    return taken;
}

std::string ValidUtf8(const std::string& text)
{
    static constexpr const char* kReplacement = "\xEF\xBF\xBD";
    std::string valid;
    valid.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool wellFormed = false;
        const std::size_t taken = Utf8SequenceAt(text, i, wellFormed);
        if (wellFormed)
            valid.append(text, i, taken);
        else
            valid += kReplacement;
        // At least 1 even for an ill-formed part, so the loop ends.
        i += taken;
    }
    return valid;
}

std::size_t Utf8SequenceLength(const std::string& text, std::size_t pos)
{
    bool wellFormed = false;
    const std::size_t length = Utf8SequenceAt(text, pos, wellFormed);
    return wellFormed ? length : 0;
}

namespace {
// Where the first byte that is not part of a well-formed sequence lies; the
// text's length when there is none.
std::size_t FirstStrayByte(const std::string& text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text, pos);
        if (length == 0)
            break;
        pos += length;
    }
    return pos;
}
} // namespace

bool IsValidUtf8(const std::string& text)
{
    return FirstStrayByte(text) == text.size();
}

std::string WithStrayBytesAsLatin1(const std::string& text)
{
    std::size_t pos = FirstStrayByte(text);
    if (pos == text.size())
        return text;
    std::string result(text, 0, pos);
    result.reserve(text.size() + 16);
    while (pos < text.size()) {
        const std::size_t length = Utf8SequenceLength(text, pos);
        if (length == 0) {
            const auto byte = static_cast<unsigned char>(text[pos]);
            // A stray byte is 80 or above, so two bytes hold it: E9 becomes C3 A9. Only this one
            // byte is passed, and the next is judged afresh.
            result += static_cast<char>(0xC0 | (byte >> 6));
            result += static_cast<char>(0x80 | (byte & 0x3F));
            ++pos;
        } else {
            result.append(text, pos, length);
            pos += length;
        }
    }
    return result;
}
