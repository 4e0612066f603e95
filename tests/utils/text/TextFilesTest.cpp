/*
 * Tests writing lines to a file and pulling a quoted value out of a line. The file tests work in a
 * temporary folder made before and removed after each one.
 */
#include "utils/text/TextFiles.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
class TextFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = MakeTemporaryFolder("stagorin_textfiles_");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};
}

TEST_F(TextFilesTest, WritesEachLineWithLineFeedAndReplacesContent)
{
    const fs::path file = dir / "out.txt";
    {
        // The inner block closes this stream, so the old content is on disk before the file is
        // written again.
        std::ofstream old(file);
        old << "an older and much longer content that must go away\n";
    }
    WriteTextLines(file.string(), {"[14:03:59] [Logger] Open", "", "100% %s %i"});
    EXPECT_EQ(ReadWholeFile(file), "[14:03:59] [Logger] Open\n\n100% %s %i\n");

    // An empty list still opens and truncates the file.
    WriteTextLines(file.string(), {});
    EXPECT_EQ(ReadWholeFile(file), "");
}

TEST_F(TextFilesTest, UnopenableFileIsSkipped)
{
    // The parent folder does not exist and must not be created.
    const fs::path file = dir / "missing" / "out.txt";
    WriteTextLines(file.string(), {"a"});
    EXPECT_FALSE(fs::exists(file));
    WriteTextLines(dir.string(), {"a"}); // a folder cannot be opened as a file
    EXPECT_TRUE(fs::is_directory(dir));
}

TEST(ExtractQuotedValue, TakesTheLastQuotedPart)
{
    struct Case
    {
        std::string in;
        std::string out;
    };
    // The value lies between the last two quotes. With a single quote, everything before it is
    // taken; with none, the text becomes empty.
    const std::vector<Case> cases = {
        {"name = \"Rotating\"", "Rotating"},
        {"\"first\" and \"second\"", "second"},
        {"a \"b\" c \"d\" tail", "d"},
        {"empty \"\"", ""},
        {"before \"after", "before "},
        {"\"", ""},
        {"no quotes at all", ""},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        std::string text = c.in;
        ExtractQuotedValue(text);
        EXPECT_EQ(text, c.out) << "input: " << c.in;
    }
}
