/*
 * Tests the text helpers that must respect UTF-8 character borders: shortening, stepping, removing
 * the last character, and two ways to repair ill-formed bytes. Positions and sizes are counted in
 * bytes throughout, so one character may span up to four. Of the two repairs, one turns each stray
 * byte into the Latin-1 character of that value, while the other puts U+FFFD in place of each
 * ill-formed part. The second is also compared with python3 where that is installed.
 */
#include "utils/text/Utf8Text.h"

#include "support/RunCommand.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Whether the bytes are well-formed UTF-8 (lead bytes followed by the right
// number of continuation bytes; overlong forms are not looked for).
bool IsWholeUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4
        // is 14, so three. A continuation byte matches none and gives 0.
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        // Must come before the loop below, which would otherwise read past the end on a character
        // that is cut off.
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// Each step swaps five middle bytes for three dots. From ten bytes DEFGH goes, leaving eight; then
// "C...I" goes, leaving six. Below seven bytes the call refuses and keeps the text.
TEST(ShortenTextInMiddle, PutsAnEllipsisInTheMiddleTwoBytesAtATime)
{
    std::string text = "ABCDEFGHIJ";
    ASSERT_TRUE(ShortenTextInMiddle(text));
    EXPECT_EQ(text, "ABC...IJ");
    ASSERT_TRUE(ShortenTextInMiddle(text));
    EXPECT_EQ(text, "AB...J");
    EXPECT_FALSE(ShortenTextInMiddle(text));
    EXPECT_EQ(text, "AB...J");

    std::string seven = "1234567";
    ASSERT_TRUE(ShortenTextInMiddle(seven));
    EXPECT_EQ(seven, "1...7");
    std::string six = "123456";
    EXPECT_FALSE(ShortenTextInMiddle(six));
    std::string empty;
    EXPECT_FALSE(ShortenTextInMiddle(empty));
}

TEST(ShortenTextInMiddle, NeverCutsACharacterApart)
{
    // Some literals are split because a hex escape takes in every hex digit that follows: without
    // the gap, the "be" of "ber" would become part of the escape.
    const std::vector<std::string> texts = {
        "\xc3\x84rger \xc3\xbc" "ber \xc3\x96l und S\xc3\xbc\xc3\x9f" "es",   // two-byte letters
        "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", // nothing but two-byte letters
        "Licht \xe2\x82\xac\xe2\x82\xac\xe2\x82\xac B\xc3\xbchne",            // three-byte signs
        "Spot \xf0\x9f\x92\xa1\xf0\x9f\x92\xa1\xf0\x9f\x92\xa1 on",           // four-byte signs
    };
    for (const std::string& original : texts) {
        SCOPED_TRACE(original);
        std::string text = original;
        int steps = 0;
        for (;;) {
            const std::size_t before = text.size();
            if (!ShortenTextInMiddle(text))
                break;
            ++steps;
            EXPECT_TRUE(IsWholeUtf8(text)) << text;
            // Each step must save at least two bytes, which is also what brings this loop to an
            // end.
            EXPECT_LE(text.size() + 2, before);
            EXPECT_NE(text.find("..."), std::string::npos);
        }
        // Without at least one step, the checks inside the loop would never have run.
        EXPECT_GT(steps, 0);
        EXPECT_LT(text.size(), 7u);
    }
}

TEST(Utf8Text, StepsOverWholeCharacters)
{
    // "a", "é" (2 bytes), "€" (3 bytes), a lamp (4 bytes), "z".
    const std::string text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x92\xa1z";
    // The last entry is the length of the text, so the step from "z" to the end is covered too.
    const std::vector<std::size_t> starts = {0, 1, 3, 6, 10, 11};
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        EXPECT_EQ(NextCharacterStart(text, starts[i]), starts[i + 1]);
        EXPECT_EQ(PreviousCharacterStart(text, starts[i + 1]), starts[i]);
    }
    EXPECT_EQ(NextCharacterStart(text, 11), 11u);
    // A position past the end is treated as the end: forward stays at 11, backward gives the start
    // of "z", 10.
    EXPECT_EQ(NextCharacterStart(text, 50), 11u);
    EXPECT_EQ(PreviousCharacterStart(text, 0), 0u);
    EXPECT_EQ(PreviousCharacterStart(text, 50), 10u);

    // Stray continuation bytes still move the position.
    const std::string broken = "\x80\x80\x80\x80\x80\x80";
    // Only strict progress is asked for, not a certain distance; a loop that walks by these steps
    // would hang on a position that stays put.
    EXPECT_LT(PreviousCharacterStart(broken, 6), 6u);
    EXPECT_GT(NextCharacterStart(broken, 0), 0u);
}

TEST(Utf8Text, RemovingTheLastCharacterTakesAllItsBytes)
{
    struct Case
    {
        std::string before, after;
    };
    const Case cases[] = {
        {"Cue", "Cu"},
        {"Caf\xc3\xa9", "Caf"},
        {"5 \xe2\x82\xac", "5 "},
        {"\xf0\x9f\x92\xa1", ""},
        {"x", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.before;
        EXPECT_TRUE(RemoveLastCharacter(text));
        EXPECT_EQ(text, c.after);
    }
    std::string empty;
    // False tells the caller that there was nothing to remove.
    EXPECT_FALSE(RemoveLastCharacter(empty));
}

} // namespace

TEST(Utf8Text, StrayBytesBecomeTheirLatin1Characters)
{
    // Each stray byte turns into two: 0xE9 keeps its top two bits in 0xC3 and its low six in 0xA9.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xad", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xad"},  // valid stays
        {"Caf\xe9", "Caf\xc3\xa9"},                       // a Latin-1 byte
        {"\xc3", "\xc3\x83"},                             // a lead byte cut off at the end
        {"\xc3(", "\xc3\x83("},                           // a lead byte before no following byte
        {"\x80", "\xc2\x80"},                             // a following byte alone
        {"\xc0\xaf", "\xc3\x80\xc2\xaf"},                 // an overlong slash
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},     // a surrogate
        {"\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},  // past U+10FFFF
        {"\xff\xfe", "\xc3\xbf\xc3\xbe"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(WithStrayBytesAsLatin1(text), expected);
        // What comes out is UTF-8 by the same test, so it stays as it is.
        EXPECT_EQ(WithStrayBytesAsLatin1(expected), expected);
        // The assertion has to end the test at a length of 0, since the loop would then never
        // advance.
        for (std::size_t pos = 0; pos < expected.size(); pos += Utf8SequenceLength(expected, pos))
            ASSERT_GT(Utf8SequenceLength(expected, pos), 0u) << pos;
    }
}

// Every ill-formed part becomes one U+FFFD, as Python's "replace" decoding
// does it; random byte strings rich in lead and follow bytes are checked
// against python3 itself.
TEST(ValidUtf8, ReplacesIllFormedPartsAsPythonDoes)
{
    const std::string r = "\xEF\xBF\xBD";
    EXPECT_EQ(ValidUtf8("Port 1"), "Port 1");
    EXPECT_EQ(ValidUtf8("M\xC3\xBCller"), "M\xC3\xBCller");
    EXPECT_EQ(ValidUtf8("a\xFF" "b"), "a" + r + "b");
    EXPECT_EQ(ValidUtf8("\xC0\x80"), r + r);
    EXPECT_EQ(ValidUtf8("\xE2\x82"), r);
    EXPECT_EQ(ValidUtf8("\xED\xA0\x80"), r + r + r);
    EXPECT_EQ(ValidUtf8("\xF4\x90\x80\x80"), r + r + r + r);

    // The fixed examples above have already run by now; only the comparison is skipped.
    if (!RunCommand("command -v python3 >/dev/null 2>&1"))
        GTEST_SKIP() << "python3 is not installed";
    TemporaryFolder folder("stagorin-utf8-");
    // A fixed seed gives the same samples on every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    // Besides lead bytes, the pool holds the borders of the allowed second bytes, such as 0x9F and
    // 0xA0, where 0xED and 0xE0 change between valid and invalid.
    const unsigned char pool[] = {'a', 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2, 0xDF, 0xE0,
                                  0xE1, 0xED, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xFF};
    std::vector<std::string> samples;
    std::string all;
    for (int s = 0; s < 400; ++s) {
        std::string sample;
        for (int k = 0; k < 6; ++k) {
            // Wraps modulo 2^32; the higher bits are used below because the low bits of such a
            // generator repeat after short periods.
            seed = seed * 1103515245u + 12345u;
            sample.push_back(static_cast<char>(pool[(seed >> 16) % sizeof pool]));
        }
        samples.push_back(sample);
    }
    for (const std::string& sample : samples)
        all += sample;
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // python3 opens it.
    std::ofstream(folder / "in", std::ios::binary) << all;
    std::string expected;
    // Python cuts the input every six bytes, the length of each sample, so no separator is needed
    // in the file. Decoding each piece by itself keeps a sequence from running on into the next
    // sample.
    ASSERT_TRUE(RunCommand("python3 -c \"import sys; d=open(sys.argv[1],'rb').read(); "
                           "sys.stdout.buffer.write(b'\\n'.join(d[i:i+6].decode('utf-8','replace').encode() "
                           "for i in range(0,len(d),6)))\" '" +
                               (folder / "in").string() + "'",
                           &expected));
    std::string ours;
    // Line feeds go between samples only, matching Python's join; the pool has no line feed that
    // could be mistaken for one.
    for (std::size_t i = 0; i < samples.size(); ++i)
        ours += (i ? "\n" : "") + ValidUtf8(samples[i]);
    EXPECT_EQ(ours, expected);
}
