#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

// A SHA-1 digest as its five hash words H0..H4, word 0 first.
//
// The raw form (GetBytes, construction from bytes) is the five words each
// least significant byte first, which is not the byte order of the usual
// SHA-1 hex string; controller messages and stored checksums use it.
class CDigest
{
public:
    using Bytes = std::array<uint8_t, 20>;

    // Holders always assign a digest before reading it; until then it is zero.
    CDigest();
    CDigest(const CDigest& other) = default;
    explicit CDigest(std::span<const uint8_t, 20> bytes);
    explicit CDigest(const uint32_t (&words)[5]);

    CDigest& operator=(const CDigest& other) = default;
    CDigest& Assign(const CDigest& other);

    bool Equals(const CDigest& other) const;
    bool Differs(const CDigest& other) const;

    // Word 0..4; 0 for any other index.
    uint32_t GetWord(int index) const { return index >= 0 && index < 5 ? m_words[index] : 0u; }
    Bytes GetBytes() const;

    // Forty upper-case hexadecimal digits, word 0 first.
    std::string ToText() const;
    // Reads a forty-digit text (either letter case); any other length leaves
    // the digest as it was.
    void ParseText(const std::string& text);

private:
    uint32_t m_words[5];
};
