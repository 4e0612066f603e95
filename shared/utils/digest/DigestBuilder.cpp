#include "utils/digest/DigestBuilder.h"

#include "utils/colour/ColourRgba.h"
#include "utils/time/Date.h"
#include "utils/time/Time.h"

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
    char text[16];
    const int length = std::snprintf(text, sizeof(text), "%u", value);
    Feed(text, static_cast<size_t>(length));
}

void CDigestBuilder::AddEnum(uint32_t value)
{
    AddUnsigned(value);
}

void CDigestBuilder::AddInt(int32_t value)
{
    char text[16];
    const int length = std::snprintf(text, sizeof(text), "%i", value);
    Feed(text, static_cast<size_t>(length));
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
    for (int i = 0; i < 5; ++i)
        AddUnsigned(digest.GetWord(i));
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
