// scripts/compare-look.sh: the gallery pages before and after a change, one
// above the other, and an index naming every page it wrote. Pictures are
// made and measured with ImageMagick, the reference no one here wrote.
#include "support/RunCommand.h"
#include "support/SourcePaths.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The script is taken from the source tree the tests were built from, so the tests run the copy
// that stands there now.
const fs::path kScript = fs::path(STAGORIN_SOURCE_DIR) / "scripts" / "compare-look.sh";

// Besides the two tools, HEAD must resolve to a commit, because the tests hand it to the script as
// the revision. A source tree unpacked without its history makes them skip, not fail.
bool CanRun()
{
    return RunCommand(std::string("command -v convert >/dev/null 2>&1 && command -v git >/dev/null 2>&1")) &&
           RunCommand("git -C '" + std::string(STAGORIN_SOURCE_DIR) + "' rev-parse --verify --quiet HEAD >/dev/null");
}

// One flat colour over the whole page, so a single pixel or a mean tells which page it came from.
// It returns void because ASSERT_TRUE needs that.
void Picture(const fs::path& file, const char* size, const char* colour)
{
    ASSERT_TRUE(RunCommand("convert -size " + std::string(size) + " xc:'" + colour + "' 'PNG24:" + file.string() + "'"));
}

// The answer reads like "200x240"; the caller looks for the "x" before it parses the numbers.
std::string Size(const fs::path& file)
{
    std::string answer;
    RunCommand("identify -format '%wx%h' '" + file.string() + "'", &answer);
    return answer;
}

// std::system gives a wait status, not the exit code, so it is unpacked here. A command ended by a
// signal gives -1, which matches neither the 0 nor the 2 the tests expect.
int Status(const std::string& command)
{
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CompareLook, EveryChangedPageIsShownBeforeAboveAfterAndNamedInTheIndex)
{
    if (!CanRun())
        GTEST_SKIP() << "ImageMagick or the source tree's history is not there";
    TemporaryFolder folder("compare-look-");
    const fs::path before = folder / "before";
    const fs::path after = folder / "after";
    const fs::path out = folder / "out";
    fs::create_directories(before);
    fs::create_directories(after);
    Picture(before / "changed.png", "200x100", "#ff0000");
    Picture(after / "changed.png", "200x100", "#0000ff");
    Picture(before / "same.png", "50x50", "#808080");
    Picture(after / "same.png", "50x50", "#808080");
    // Alike in every pixel, written apart with a note of its own beside them.
    Picture(before / "noted.png", "50x50", "#808080");
    // The comment makes the file's bytes differ from its partner's while the pixels stay equal, so
    // comparing bytes alone would wrongly list this page.
    ASSERT_TRUE(RunCommand("convert -size 50x50 xc:'#808080' -set comment 'written later' 'PNG24:" +
                           (after / "noted.png").string() + "'"));
    Picture(before / "gone.png", "50x50", "#00ff00");
    ASSERT_EQ(Status("bash '" + kScript.string() + "' HEAD '" + out.string() + "' '" + before.string() + "' '" +
                     after.string() + "'"),
              0);
    ASSERT_TRUE(fs::exists(out / "changed.png"));
    EXPECT_FALSE(fs::exists(out / "same.png")) << "an unchanged page is left out";
    EXPECT_FALSE(fs::exists(out / "noted.png")) << "a page whose pixels are unchanged is left out";
    EXPECT_FALSE(fs::exists(out / "gone.png")) << "a page only one side has is left out";
    // Caption, the old page, caption, the new page: both pages whole, the old one on top.
    const std::string size = Size(out / "changed.png");
    const std::size_t x = size.find('x');
    ASSERT_NE(x, std::string::npos) << size;
    EXPECT_GE(std::stoi(size.substr(0, x)), 200);
    // Two pages of 100 rows already make 200; the captions must add to that.
    EXPECT_GT(std::stoi(size.substr(x + 1)), 200);
    std::string top;
    std::string bottom;
    // The new page fills the last 100 rows, so height - 51 falls in its middle: at a height of 240
    // it covers rows 140 to 239 and row 189 is read.
    const int height = std::stoi(size.substr(x + 1));
    RunCommand("convert '" + (out / "changed.png").string() + "' -format '%[pixel:p{10," +
                   std::to_string(height - 101 + 50) + "}]' info:",
               &bottom);
    // With a height above 200 the upper half ends before the new page starts (row 120 against
    // 140), so only the old page can tip the mean towards red.
    RunCommand("convert '" + (out / "changed.png").string() + "' -crop 200x" + std::to_string(height / 2) +
                   "+0+0 -format '%[fx:mean.r>mean.b]' info:",
               &top);
    EXPECT_EQ(top, "1") << "the old (red) page above";
    EXPECT_TRUE(bottom == "srgb(0,0,255)" || bottom == "blue") << bottom << ": the new page at the foot";
    const std::string index = ReadWholeFile(out / "index.html");
    EXPECT_NE(index.find("<img src=\"changed.png\""), std::string::npos) << index;
    EXPECT_EQ(index.find("same.png"), std::string::npos) << index;
    EXPECT_EQ(index.find("noted.png"), std::string::npos) << index;
    EXPECT_EQ(index.find("gone.png"), std::string::npos) << index;
}

TEST(CompareLook, AWrongCallIsRefusedWithStatusTwo)
{
    if (!CanRun())
        GTEST_SKIP() << "ImageMagick or the source tree's history is not there";
    TemporaryFolder folder("compare-look-");
    EXPECT_EQ(Status("bash '" + kScript.string() + "'"), 2);
    EXPECT_EQ(Status("bash '" + kScript.string() + "' HEAD"), 2);
    // Only this call names an output folder, so the check below shows that a refusal leaves none
    // behind.
    EXPECT_EQ(Status("bash '" + kScript.string() + "' no-such-revision-here '" + (folder / "out").string() + "'"), 2);
    EXPECT_FALSE(fs::exists(folder / "out"));
}

} // namespace
