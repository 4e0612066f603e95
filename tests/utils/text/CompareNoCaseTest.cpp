#include "utils/text/CompareNoCase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct CompareCase {
    std::string a;
    std::string b;
    int expected;
};

const std::vector<CompareCase> kCompareCases = {
    {"abc", "ABC", 0},
    {"ABC", "abc", 0},
    {"MiXeD", "mIxEd", 0},
    {"abc", "abd", -1},
    {"abd", "abc", 1},
    {"ABC", "abd", -1},
    {"abc", "ab", 1},
    {"ab", "abc", -1},
    {"", "a", -1},
    {"a", "", 1},
    {"", "", 0},
    // Letters are folded to upper case, so '_' (0x5F) sorts after every letter.
    {"a_", "aZ", 1},
    {"a_", "az", 1},
    // '[' lies between the upper and the lower case letters: folding puts it after Z.
    {"[", "z", 1},
    // Bytes from 0x80 up are negative and sort before ASCII.
    {"\xC3\x89tat", "A", -1},
    {"A", "\xC3\x89tat", 1},
    {"\xC3\xA9", "\xC3\x89", 1},   // é and É stay different
    {"\xC3\x89", "\xC3\xA9", -1},
    {"\xC3\xA9", "\xC3\xA9", 0},
    {"\xFF", "\x80", 1},
    // Bytes after an embedded NUL still count.
    {std::string("a\0b", 3), std::string("a\0c", 3), -1},
    {"on", "ON", 0},
    {"on", "On ", -1},
};

TEST(CompareNoCase, TableOfPairs)
{
    for (const auto& c : kCompareCases) {
        SCOPED_TRACE("'" + c.a + "' vs '" + c.b + "'");
        EXPECT_EQ(CompareNoCase(c.a, c.b), c.expected);
    }
}

TEST(CompareNoCase, IsAntisymmetricOverTheTable)
{
    for (const auto& c : kCompareCases) {
        SCOPED_TRACE("'" + c.a + "' vs '" + c.b + "'");
        EXPECT_EQ(CompareNoCase(c.b, c.a), -c.expected);
    }
}

TEST(CompareNoCase, SortsNamesAsLanguageListsExpectIt)
{
    std::vector<std::string> names = {"nederlands", "English", "\xC3\x89sperance", "deutsch", "Dansk", "en"};
    std::sort(names.begin(), names.end(),
              [](const std::string& x, const std::string& y) { return CompareNoCase(x, y) < 0; });
    const std::vector<std::string> expected = {"\xC3\x89sperance", "Dansk", "deutsch", "en", "English", "nederlands"};
    EXPECT_EQ(names, expected);
}

TEST(CompareNoCase, UpperCasingTouchesOnlyAsciiLetters)
{
    for (int i = 0; i < 256; ++i) {
        const char c = static_cast<char>(i);
        const char expected = (i >= 'a' && i <= 'z') ? static_cast<char>(i - 32) : c;
        EXPECT_EQ(UpperCaseAscii(c), expected) << "byte " << i;
    }
}

} // namespace
