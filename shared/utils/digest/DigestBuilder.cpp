#include "utils/digest/DigestBuilder.h"

#include "utils/colour/ColourRgba.h"
#include "utils/time/Date.h"
#include "utils/time/Time.h"

#include <charconv>
#include <cstdio>

void CDigestBuilder::Feed(const char* text, size_t length)
{
    // The hash takes 32-bit counts; longer texts go in several pieces.
    constexpr size_t kPiece = 0x40000000u;
    while (length > kPiece) {
        m_sha.AddBytes(text, static_cast<uint32_t>(kPiece));
        text += kPiece;
        length -= kPiece;
    }
    m_sha.AddBytes(text, static_cast<uint32_t>(length));
}

void CDigestBuilder::AddUnsigned(uint32_t value)
{
    // The "%u" text; digests of large trees feed thousands of these.
    char text[16];
    const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value);
    Feed(text, static_cast<size_t>(result.ptr - text));
}

void CDigestBuilder::AddEnum(uint32_t value)
{
    AddUnsigned(value);
}

void CDigestBuilder::AddInt(int32_t value)
{
    // The "%i" text.
    char text[16];
    const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value);
    Feed(text, static_cast<size_t>(result.ptr - text));
}

void CDigestBuilder::AddFloat(float value)
{
    // The widest float, 3.4e38, prints as 39 digits and six decimals.
    char text[64];
    const int length = std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
    Feed(text, static_cast<size_t>(length));
}

void CDigestBuilder::AddString(const std::string& text)
{
    Feed(text.data(), text.size());
}

void CDigestBuilder::AddDigest(const CDigest& digest)
{
    // The five words as AddUnsigned feeds them, in one piece.
    char text[64];
    char* end = text;
    for (int i = 0; i < 5; ++i)
        end = std::to_chars(end, text + sizeof(text), digest.GetWord(i)).ptr;
    Feed(text, static_cast<size_t>(end - text));
}

void CDigestBuilder::AddTime(const CTime& time)
{
    AddString(time.ToStorageText());
}

void CDigestBuilder::AddDate(const CDate& date)
{
    AddString(date.ToText());
}

void CDigestBuilder::AddColour(const CColourRgba& colour)
{
    AddString(colour.ToText());
}

CDigest CDigestBuilder::GetDigest()
{
    uint32_t words[5] = {0, 0, 0, 0, 0};
    m_sha.GetResult(words);
    return CDigest(words);
}
