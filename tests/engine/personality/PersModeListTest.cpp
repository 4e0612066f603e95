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
