#include "utils/system/VersionNumber.h"

#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

void PrintTo(const CVersionNumber& v, std::ostream* os)
{
    *os << FormatVersionText(v);
}

namespace {

struct ParseCase {
    std::string text;
    CVersionNumber expected;
};

TEST(VersionNumber, ParseTable)
{
    const std::vector<ParseCase> cases = {
        {"1.4.39", {1, 4, 39}},
        {"1.4.39.7", {1, 4, 39}},
        {"1.4", {1, 4, 0}},
        {"1.20", {1, 20, 0}},
        {"5", {5, 0, 0}},
        {"1..3", {1, 0, 3}},
        {"", {0, 0, 0}},
        {".", {0, 0, 0}},
        {"..7", {0, 0, 7}},
        {"1.4.39\n", {1, 4, 39}},
        {"1.4.39\r\n", {1, 4, 39}},
        {" 2. 3. 4", {2, 3, 4}},          // blanks before a number are skipped, as scanning does
        {"v1.2.3", {0, 2, 3}},            // a part that does not begin with a number is 0
        {"1x.2y.3z", {1, 2, 3}},          // only the leading digits of a part count
        {"abc", {0, 0, 0}},
        {"4294967295.0.1", {4294967295u, 0, 1}},
        {"-1.0.0", {4294967295u, 0, 0}},  // "%u" takes a minus sign modulo 2^32
        {"+7.+8.+9", {7, 8, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        CVersionNumber v(9, 9, 9);
        v.Parse(c.text);
        EXPECT_EQ(v, c.expected);
    }
}

TEST(VersionNumber, DefaultIsZeroAndTextIsDotted)
{
    EXPECT_EQ(FormatVersionText(CVersionNumber()), "0.0.0");
    EXPECT_EQ(FormatVersionText({1, 4, 39}), "1.4.39");
    EXPECT_EQ(FormatVersionText({4294967295u, 0, 10}), "4294967295.0.10");
}

TEST(VersionNumber, TextRoundTrips)
{
    for (const CVersionNumber& v : {CVersionNumber(), CVersionNumber(1, 4, 39), CVersionNumber(0, 0, 4294967295u),
                                    CVersionNumber(12, 345, 6789)}) {
        CVersionNumber back;
        back.Parse(FormatVersionText(v));
        EXPECT_EQ(back, v);
    }
}

struct OrderCase {
    CVersionNumber a;
    CVersionNumber b;
    int order;   // -1 a below b, 0 equal, 1 a above b
};

TEST(VersionNumber, OrderTable)
{
    const std::vector<OrderCase> cases = {
        {{1, 4, 39}, {1, 4, 39}, 0},
        {{2, 0, 0}, {1, 9, 99}, 1},
        {{1, 4, 38}, {1, 4, 39}, -1},
        {{1, 5, 0}, {1, 4, 39}, 1},
        {{1, 4, 40}, {1, 5, 0}, -1},
        {{0, 0, 0}, {0, 0, 1}, -1},
        // Parts compare as unsigned numbers, not as texts or signed values.
        {{1, 10, 0}, {1, 9, 0}, 1},
        {{4294967295u, 0, 0}, {1, 0, 0}, 1},
        {{1, 0, 4294967295u}, {1, 1, 0}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FormatVersionText(c.a) + " vs " + FormatVersionText(c.b));
        EXPECT_EQ(CVersionNumber::IsAtLeast(c.a, c.b), c.order >= 0);
        EXPECT_EQ(CVersionNumber::IsNewerThan(c.a, c.b), c.order > 0);
        EXPECT_EQ(CVersionNumber::IsGreaterThan(c.a, c.b), c.order > 0);
        EXPECT_EQ(CVersionNumber::IsAtMost(c.a, c.b), c.order <= 0);
        EXPECT_EQ(c.a.Differs(c.b), c.order != 0);
        // The same relations seen from the other side.
        EXPECT_EQ(CVersionNumber::IsGreaterThan(c.b, c.a), c.order < 0);
        EXPECT_EQ(CVersionNumber::IsAtLeast(c.b, c.a), c.order <= 0);
    }
}

// Newer, at least, at most and greater agree with dpkg's order of the
// same versions written as texts, over pairs whose texts sort otherwise.
TEST(VersionNumber, OrderAgreesWithDpkg)
{
    if (!RunCommand("command -v dpkg > /dev/null"))
        GTEST_SKIP() << "no dpkg";
    const CVersionNumber versions[] = {{1, 4, 39}, {1, 4, 4},  {1, 10, 0}, {1, 9, 99}, {2, 0, 0},
                                       {0, 0, 0},  {0, 0, 1},  {1, 22, 3}, {1, 22, 0}, {10, 0, 0}};
    for (const CVersionNumber& a : versions)
        for (const CVersionNumber& b : versions) {
            const std::string pair = FormatVersionText(a) + " vs " + FormatVersionText(b);
            const auto dpkg = [&](const char* relation) {
                return RunCommand("dpkg --compare-versions " + FormatVersionText(a) + " " + relation + " " +
                                  FormatVersionText(b));
            };
            EXPECT_EQ(CVersionNumber::IsNewerThan(a, b), dpkg("gt")) << pair;
            EXPECT_EQ(CVersionNumber::IsGreaterThan(a, b), dpkg("gt")) << pair;
            EXPECT_EQ(CVersionNumber::IsAtLeast(a, b), dpkg("ge")) << pair;
            EXPECT_EQ(CVersionNumber::IsAtMost(a, b), dpkg("le")) << pair;
        }
}

TEST(VersionNumber, DiffersInAnySinglePart)
{
    const CVersionNumber base(1, 2, 3);
    EXPECT_TRUE(base.Differs({0, 2, 3}));
    EXPECT_TRUE(base.Differs({1, 0, 3}));
    EXPECT_TRUE(base.Differs({1, 2, 0}));
    EXPECT_FALSE(base.Differs({1, 2, 3}));
}

} // namespace
