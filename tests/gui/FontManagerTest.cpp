/*
 * Checks how the font manager lists the font files of a folder, finds them by name and opens them
 * by name and size. Each fixture test puts its own files into a temporary resources folder and
 * then loads a local manager from it, so the files have to be in place before Load. The last test
 * uses the shared manager instead, which the global test environment has loaded from the shipped
 * fonts before any test runs.
 */
#include "gui/FontManager.h"

#include "GuiTestEnvironment.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// A resources folder of its own with a "fonts" folder inside, removed afterwards.
class FontManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_resources = MakeTemporaryFolder("stagorin-fonts-");
        fs::create_directories(m_resources / "fonts");
    }
    void TearDown() override
    {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(m_resources, ec);
    }

    // A real font under the given file name.
    void AddFont(const std::string& fileName)
    {
        // Without options copy_file throws when the target exists, so a test can add each file
        // name only once.
        fs::copy_file(gui_test::ShippedFontPath(), m_resources / "fonts" / fileName);
    }
    // A file that no font library can open.
    void AddJunk(const std::string& fileName)
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // later Load or open.
        std::ofstream(m_resources / "fonts" / fileName) << "not a font";
    }
    std::string Resources() const { return m_resources.string(); }

    fs::path m_resources;
};

TEST_F(FontManagerTest, ListsFonFilesThenTtfThenOtfAndNothingElse)
{
    AddJunk("b.otf");
    AddJunk("a.ttf");
    AddJunk("c.fon");
    AddJunk("Arial.TTF");
    AddJunk("readme.txt");
    // A bare "ttf" has no extension and "folder.ttf" is a directory, so neither is listed; with
    // "readme.txt" left out as well, four names remain.
    AddJunk("ttf");
    fs::create_directories(m_resources / "fonts" / "folder.ttf");

    CFontManager fonts;
    fonts.Load(Resources());
    ASSERT_EQ(fonts.GetFontCount(), 4);
    EXPECT_EQ(fonts.GetFontFileName(0), "c.fon");
    // A directory is read in no fixed order, so the two ".ttf" files may come either way round and
    // are compared as a set.
    EXPECT_EQ((std::set<std::string>{fonts.GetFontFileName(1), fonts.GetFontFileName(2)}),
              (std::set<std::string>{"a.ttf", "Arial.TTF"}));
    EXPECT_EQ(fonts.GetFontFileName(3), "b.otf");
    EXPECT_EQ(fonts.GetFontFileName(-1), "");
    EXPECT_EQ(fonts.GetFontFileName(4), "");
}

TEST_F(FontManagerTest, LoadReplacesTheListAndAMissingFolderListsNothing)
{
    AddJunk("a.ttf");
    CFontManager fonts;
    fonts.Load(Resources());
    fonts.Load(Resources());
    // Two loads of the same folder give one entry, not two: the second starts from an empty list.
    EXPECT_EQ(fonts.GetFontCount(), 1);

    fonts.Load((m_resources / "nowhere").string());
    EXPECT_EQ(fonts.GetFontCount(), 0);
    EXPECT_EQ(fonts.GetFont("a", 14), nullptr);
}

TEST_F(FontManagerTest, FindsFontsByNameIgnoringCase)
{
    AddFont("Arial.TTF");
    AddFont("my.font.ttf");
    CFontManager fonts;
    fonts.Load(Resources());

    struct Case
    {
        const char* name;
        bool found;
    };
    // Only the last extension is dropped before comparing: "my.font.ttf" answers to "my.font" but
    // not to "my". A name given with its extension or cut short does not match.
    const Case cases[] = {
        {"arial", true},    {"ARIAL", true}, {"Arial.TTF", false}, {"aria", false},
        {"my.font", true},  {"my", false},   {"MY.FONT", true},    {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fonts.FindFont(c.name) >= 0, c.found);
        EXPECT_EQ(fonts.GetFont(c.name, 12) != nullptr, c.found);
    }
}

TEST_F(FontManagerTest, OpensEachNameAndSizeOnce)
{
    AddFont("arial.ttf");
    CFontManager fonts;
    fonts.Load(Resources());

    TTF_Font* small = fonts.GetFont("arial", 14);
    TTF_Font* large = fonts.GetFont("arial", 28);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_NE(small, large);
    EXPECT_LT(TTF_FontLineSkip(small), TTF_FontLineSkip(large));
    EXPECT_EQ(fonts.GetFont("ARIAL", 14), small);
    EXPECT_EQ(fonts.GetFont("arial", 28), large);

    // Fonts stay open when the folder is listed again, even without it.
    fs::remove(m_resources / "fonts" / "arial.ttf");
    // The new list is empty, so size 14 can only come from the fonts already open, while size 15
    // would need the file and gives null.
    fonts.Load(Resources());
    EXPECT_EQ(fonts.GetFont("arial", 14), small);
    EXPECT_EQ(fonts.GetFont("arial", 15), nullptr);
}

TEST_F(FontManagerTest, TheFirstListedOfTwoFilesWithOneNameWins)
{
    // The ".fon" file holds a usable font, the ".ttf" one does not, so the
    // handle shows which of the two was opened.
    AddFont("dup.fon");
    AddJunk("dup.ttf");
    AddJunk("broken.ttf");
    CFontManager fonts;
    fonts.Load(Resources());

    // Files ending in ".fon" are listed before ".ttf" ones, which puts the usable font at index 0;
    // opening the other file would give null below.
    EXPECT_EQ(fonts.FindFont("dup"), 0);
    EXPECT_NE(fonts.GetFont("dup", 12), nullptr);
    // A file that cannot be opened answers null, also when asked again.
    EXPECT_EQ(fonts.GetFont("broken", 12), nullptr);
    EXPECT_EQ(fonts.GetFont("broken", 12), nullptr);
}

TEST(FontManager, ShipsTheFontsTheInterfaceAsksFor)
{
    CFontManager& fonts = CFontManager::Get();
    for (const char* name : {"arial", "helvetica-normal"}) {
        SCOPED_TRACE(name);
        TTF_Font* font = fonts.GetFont(name, 14);
        ASSERT_NE(font, nullptr);
        int width = 0;
        int height = 0;
        // The escapes are two letters outside ASCII, each two bytes of UTF-8.
        ASSERT_EQ(TTF_SizeUTF8(font, "Stagorin \xc3\x84\xc3\xa9", &width, &height), 0);
        EXPECT_GT(width, 40);
        EXPECT_GT(TTF_FontLineSkip(font), 10);
    }
    EXPECT_EQ(&CFontManager::Get(), &fonts);
}

} // namespace
