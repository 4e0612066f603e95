#include "utils/text/Utf8Text.h"

namespace {

constexpr std::size_t kMaxFollowingBytes = 3;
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
