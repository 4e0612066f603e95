/*
 * Holds a digest as five 32-bit words and converts it to and from raw bytes and hexadecimal text.
 * The two forms order bytes differently: raw bytes run from the low end of each word, while the
 * text prints each word from its high digit.
 */
#include "utils/digest/Digest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

CDigest::CDigest() : m_words{0, 0, 0, 0, 0}
{
}

CDigest::CDigest(std::span<const uint8_t, 20> bytes)
{
    for (int i = 0; i < 5; ++i) {
        // Bytes 01 02 03 04 become the word 0x04030201; GetBytes undoes exactly this order.
        m_words[i] = uint32_t(bytes[4 * i]) | (uint32_t(bytes[4 * i + 1]) << 8) |
                     (uint32_t(bytes[4 * i + 2]) << 16) | (uint32_t(bytes[4 * i + 3]) << 24);
    }
}

CDigest::CDigest(const uint32_t (&words)[5])
{
    std::memcpy(m_words, words, sizeof(m_words));
}

CDigest& CDigest::Assign(const CDigest& other)
{
    std::memcpy(m_words, other.m_words, sizeof(m_words));
    return *this;
}

bool CDigest::Equals(const CDigest& other) const
{
    return std::memcmp(m_words, other.m_words, sizeof(m_words)) == 0;
}

bool CDigest::Differs(const CDigest& other) const
{
    return !Equals(other);
}

CDigest::Bytes CDigest::GetBytes() const
{
    Bytes bytes;
    for (int i = 0; i < 5; ++i) {
        bytes[4 * i] = static_cast<uint8_t>(m_words[i]);
        bytes[4 * i + 1] = static_cast<uint8_t>(m_words[i] >> 8);
        bytes[4 * i + 2] = static_cast<uint8_t>(m_words[i] >> 16);
        bytes[4 * i + 3] = static_cast<uint8_t>(m_words[i] >> 24);
    }
    return bytes;
}

std::string CDigest::ToText() const
{
    // Five groups of eight digits and the terminator.
    char text[41];
    std::snprintf(text, sizeof(text), "%08X%08X%08X%08X%08X", m_words[0], m_words[1], m_words[2],
                  m_words[3], m_words[4]);
    return text;
}

void CDigest::ParseText(const std::string& text)
{
    if (text.size() != 40)
        return;
    for (int i = 0; i < 5; ++i) {
        // Each group is read the way "%X" scans: leading blanks, a sign or a
        // 0x prefix are taken, and reading stops at the first non-digit. A
        // group with no digit at all gives 0.
        char group[9];
        // The copy ends each group after eight characters, so strtoul cannot run on into the next
        // one.
        std::memcpy(group, text.data() + 8 * i, 8);
        group[8] = '\0';
        char* end = nullptr;
        const unsigned long value = std::strtoul(group, &end, 16);
        // A signed group wraps: "-0000001" gives 0xFFFFFFFF.
        m_words[i] = end == group ? 0u : static_cast<uint32_t>(value);
    }
}
