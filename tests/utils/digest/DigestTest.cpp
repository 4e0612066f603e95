/*
 * Checks a five-word digest against literal results in its word, raw-byte and hexadecimal forms.
 * The two outer forms use opposite byte orders within a word, so each conversion is compared with
 * a written-out value as well as being read back. Later cases cover comparison, assignment and
 * reads beyond the last word.
 */
#include "utils/digest/Digest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CDigest Make(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4)
{
    const uint32_t words[5] = {w0, w1, w2, w3, w4};
    return CDigest(words);
}

} // namespace

TEST(Digest, RawBytesAreEachWordLeastSignificantByteFirst)
{
    // The words have no byte symmetry where it matters: 0x12345678 must come out as 78 56 34 12 in
    // the raw form, yet as "12345678" in the text.
    const CDigest digest = Make(1, 0x12345678u, 0xA9993E36u, 0, 0xFFFFFFFEu);
    const CDigest::Bytes bytes = digest.GetBytes();
    const CDigest::Bytes expected = {0x01, 0x00, 0x00, 0x00, 0x78, 0x56, 0x34, 0x12, 0x36, 0x3E,
                                     0x99, 0xA9, 0x00, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(bytes, expected);

    // Reading the raw form back gives the same words.
    const CDigest back(bytes);
    EXPECT_TRUE(back.Equals(digest));
    EXPECT_EQ(back.GetWord(1), 0x12345678u);
    EXPECT_EQ(back.ToText(), "0000000112345678A9993E3600000000FFFFFFFE");
}

TEST(Digest, RawBytesFromAMessageBuffer)
{
    // The span covers the first 20 of the 24 bytes. The 0x80 at index 19 is the highest byte of
    // word 4, so that word reads 0x80000000.
    const uint8_t message[24] = {0xAA, 0xBB, 0xCC, 0xDD, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0x80};
    const CDigest digest(std::span<const uint8_t, 20>(message + 0, 20));
    EXPECT_EQ(digest.GetWord(0), 0xDDCCBBAAu);
    EXPECT_EQ(digest.GetWord(1), 0x06070809u);
    EXPECT_EQ(digest.GetWord(4), 0x80000000u);
}

TEST(Digest, TextIsFortyUpperCaseDigitsWordZeroFirst)
{
    EXPECT_EQ(Make(0xDA39A3EEu, 0x5E6B4B0Du, 0x3255BFEFu, 0x95601890u, 0xAFD80709u).ToText(),
              "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
    // Each word is padded to eight digits: 0xA prints as 0000000A. Without the padding the text
    // would fall short of 40 characters and the words would run together.
    EXPECT_EQ(Make(0, 1, 0xA, 0xFF, 0x100).ToText(), "00000000000000010000000A000000FF00000100");
    EXPECT_EQ(CDigest().ToText(), std::string(40, '0'));
}

TEST(Digest, ParseText)
{
    const std::string before = "0123456789ABCDEF0123456789ABCDEF01234567";
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // A text that is not exactly 40 characters long leaves the digest alone. At the right length
    // each group of eight is read by itself: "12Z45678" gives 0x12, and a group without digits
    // gives 0 instead of keeping the old word.
    const std::vector<Case> cases = {
        {"upper case", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"lower case", "da39a3ee5e6b4b0d3255bfef95601890afd80709", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"mixed case", "Da39A3eE5E6B4B0D3255BFEF95601890aFD80709", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"39 characters", "DA39A3EE5E6B4B0D3255BFEF95601890AFD8070", before},
        {"41 characters", "DA39A3EE5E6B4B0D3255BFEF95601890AFD807090", before},
        {"empty", "", before},
        // A group is scanned like "%X": it stops at the first non-digit.
        {"group cut short", "12Z45678FFFFFFFF00000000000000000000000A", "00000012FFFFFFFF00000000000000000000000A"},
        {"group with prefix", "0x123456FFFFFFFF00000000000000000000000A", "00123456FFFFFFFF00000000000000000000000A"},
        {"group without digit", "ZZZZZZZZFFFFFFFF00000000000000000000000A", "00000000FFFFFFFF00000000000000000000000A"},
    };
    for (const Case& c : cases) {
        CDigest digest;
        // Loading a known non-zero value first tells a rejected text apart from one that was
        // parsed as zeros.
        digest.ParseText(before);
        ASSERT_EQ(digest.ToText(), before);
        digest.ParseText(c.text);
        EXPECT_EQ(digest.ToText(), c.expected) << c.name;
    }
}

TEST(Digest, TextRoundTrip)
{
    const CDigest digest = Make(0x80000000u, 0x7FFFFFFFu, 0xDEADBEEFu, 0x00C0FFEEu, 1);
    CDigest back;
    back.ParseText(digest.ToText());
    EXPECT_TRUE(back.Equals(digest));
}

TEST(Digest, ComparisonCoversEveryWord)
{
    const CDigest base = Make(1, 2, 3, 4, 5);
    EXPECT_TRUE(base.Equals(Make(1, 2, 3, 4, 5)));
    EXPECT_FALSE(base.Differs(Make(1, 2, 3, 4, 5)));
    for (int word = 0; word < 5; ++word) {
        uint32_t words[5] = {1, 2, 3, 4, 5};
        // Flipping one bit in one word at a time shows that no word is left out of the comparison.
        words[word] ^= 0x80000000u;
        EXPECT_TRUE(base.Differs(CDigest(words))) << "word " << word;
        EXPECT_FALSE(base.Equals(CDigest(words))) << "word " << word;
    }
}

TEST(Digest, AssignCopiesAndReturnsTarget)
{
    CDigest target;
    const CDigest source = Make(9, 8, 7, 6, 5);
    CDigest& result = target.Assign(source);
    EXPECT_EQ(&result, &target);
    EXPECT_TRUE(target.Equals(source));
    // Indexes outside 0 to 4 read as zero. No word of the source is zero, so the result cannot
    // come from an index pulled back into range.
    EXPECT_EQ(target.GetWord(5), 0u);
    EXPECT_EQ(target.GetWord(-1), 0u);
}
