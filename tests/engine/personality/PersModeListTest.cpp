#include "engine/personality/PersModeList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Mode = CPersModeList::SMode;

bool Same(const Mode& a, const Mode& b)
{
    return a.label == b.label && a.mapping == b.mapping && a.width == b.width && a.subs == b.subs &&
           a.wheels == b.wheels;
}
} // namespace

// Labels may hold any byte, the separators and digits among them: each reads
// back as written, with the numbers beside it, in order.
TEST(PersModeList, EveryLabelReadsBackAsWritten)
{
    const std::vector<Mode> modes = {
        {"Mode 1", 9, 0, 0, 0},
        {"", 0, 0, 0, 0},
        {"12:3 4 5 6\n", 3, 16, 2, 7},
        {"a\nb", 8, 512, 192, 1},
        {std::string("nul\0inside", 10), 9, 0, 0, 0},
        {"\xff\xfe Latin-1 \xe9", 1, 2, 3, 4},
        {std::string(5000, ':'), 4294967295u, 4294967295u, 0, 4294967295u},
        {"  ", 9, 1, 1, 1},
    };
    std::string text;
    for (const Mode& mode : modes)
        CPersModeList::Append(text, mode);
    std::vector<Mode> read;
    ASSERT_TRUE(CPersModeList::Read(text, read));
    ASSERT_EQ(read.size(), modes.size());
    for (size_t i = 0; i < modes.size(); ++i)
        EXPECT_TRUE(Same(read[i], modes[i])) << i << " read \"" << read[i].label << "\"";
    // The empty list is a list.
    EXPECT_TRUE(CPersModeList::Read("", read));
    EXPECT_TRUE(read.empty());
}

// A text that does not read whole is refused, and nothing of it is taken.
TEST(PersModeList, ATextThatDoesNotReadWholeIsRefused)
{
    const std::string good = "3:abc 1 2 3 4\n";
    const std::vector<std::string> bad = {
        "3:abc 1 2 3 4",            // no end of line
        "4:abc 1 2 3 4\n",          // a length past the label
        "9999:abc 1 2 3 4\n",       // a length past the text
        "3:abc 1 2 3\n",            // a number missing
        "3:abc 1 2 3 4 5\n",        // a number too many
        "3:abc  1 2 3 4\n",         // two spaces
        "3:abc 1 2 3 -4\n",         // a sign
        "3:abc 1 2 3 4294967296\n", // too big for its field
        "-3:abc 1 2 3 4\n",
        ":abc 1 2 3 4\n",
        "3abc 1 2 3 4\n",
        "x:abc 1 2 3 4\n",
        "99999999999999999999999:a 1 2 3 4\n",
        "3:abc 1 2 3 4\njunk",
    };
    std::vector<Mode> read;
    for (const std::string& text : bad)
    {
        read.assign(1, Mode{"left", 1, 1, 1, 1});
        EXPECT_FALSE(CPersModeList::Read(good + text, read)) << text;
        EXPECT_TRUE(read.empty()) << text;
    }
    ASSERT_TRUE(CPersModeList::Read(good + good, read));
    EXPECT_EQ(read.size(), 2u);
}

namespace
{
using Summary = CPersModeList::SSummary;

CDigest DigestFromWords(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e)
{
    const uint32_t words[5] = {a, b, c, d, e};
    return CDigest(words);
}
} // namespace

// Summaries read back as written, digests whole in either letter case, and a
// text that does not read whole as one summary is refused with nothing taken.
TEST(PersModeList, ASummaryReadsBackAsWrittenAndABrokenTextIsRefused)
{
    const std::vector<Summary> summaries = {
        {},
        {300000, DigestFromWords(0xFFFFFFFFu, 1, 0x80000000u, 0xDEADBEEFu, 42), 31, 0, 512,
         DigestFromWords(1, 2, 3, 4, 5), DigestFromWords(9, 8, 7, 6, 5)},
        {4294967295u, DigestFromWords(7, 6, 5, 4, 3), 4294967295u, 4294967295u, 4294967295u, CDigest(),
         DigestFromWords(0xABCDEF01u, 0, 0, 0, 1)},
    };
    for (const Summary& summary : summaries)
    {
        std::string text;
        CPersModeList::AppendSummary(text, summary);
        Summary read;
        ASSERT_TRUE(CPersModeList::ReadSummary(text, read)) << text;
        EXPECT_TRUE(read == summary) << text;
        std::string lower = text;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        read = Summary();
        ASSERT_TRUE(CPersModeList::ReadSummary(lower, read)) << lower;
        EXPECT_TRUE(read == summary) << lower;
    }
    // Each field tells summaries apart.
    for (size_t field = 0; field < 7; ++field)
    {
        Summary other = summaries[1];
        uint32_t* numbers[] = {&other.count, &other.features, &other.leastChannels, &other.mostChannels};
        CDigest* digests[] = {&other.modes, &other.model, &other.folded};
        if (field < 4)
            ++*numbers[field];
        else
            *digests[field - 4] = DigestFromWords(11, 12, 13, 14, 15);
        EXPECT_FALSE(other == summaries[1]) << field;
    }

    const std::string d(40, 'A');
    const std::string good = "3 " + d + " 1 2 4 " + d + " " + d + "\n";
    Summary kept;
    ASSERT_TRUE(CPersModeList::ReadSummary(good, kept));
    const std::vector<std::string> bad = {
        "",
        good.substr(0, good.size() - 1),             // no end of line
        "3 " + d.substr(1) + " 1 2 4 " + d + " " + d + "\n",       // a digit short
        "3 " + d + "A 1 2 4 " + d + " " + d + "\n",                // a digit too many
        "3 G" + d.substr(1) + " 1 2 4 " + d + " " + d + "\n",      // not a hexadecimal digit
        "3 " + d + " 1 2 " + d + " " + d + "\n",                   // a number missing
        "3 " + d + " 1 2 4 5 " + d + " " + d + "\n",               // a number too many
        "3 " + d + " 1 2 4 " + d + "\n",                           // a digest missing
        "3 " + d + "  1 2 4 " + d + " " + d + "\n",                // two spaces
        "-3 " + d + " 1 2 4 " + d + " " + d + "\n",                // a sign
        "4294967296 " + d + " 1 2 4 " + d + " " + d + "\n",        // too big for its field
        good + good,                                                // two summaries
        good + "junk",
    };
    for (const std::string& broken : bad)
    {
        Summary read = kept;
        EXPECT_FALSE(CPersModeList::ReadSummary(broken, read)) << broken;
        EXPECT_TRUE(read == kept) << broken;
    }
}
