// The glyph page "order": one icon per generator order name, each at both
// stored sizes, loaded by the glyph manager; and its script, run afresh,
// writes exactly the committed files and nothing else.
#include "support/SourcePaths.h"
#include "support/TestFiles.h"

#include "gui/glyphs/GlyphManager.h"
#include "utils/cues/CueVocabulary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kSource(STAGORIN_SOURCE_DIR);

TEST(OrderGlyphs, EveryOrderNameHasItsIconAtBothSizes)
{
    CGlyphManager glyphs;
    glyphs.Load((kSource / "resources").string());
    // Holds two file names for each of the five orders, ten in all, for comparison with what is in
    // the folder.
    std::set<std::string> expected;
    for (int order = 0; order < 5; ++order) {
        const std::string name = GeneratorOrderName(order);
        for (const char* size : {"-32.png", "-64.png"}) {
            expected.insert(name + size);
            EXPECT_TRUE(fs::is_regular_file(kSource / "resources" / "glyphs" / "order" / (name + size))) << name;
        }
        // The manager is asked as well as the folder: a file may lie in its place and still not
        // load, which an empty image would show.
        const CQuorvixImage icon = glyphs.GetImage("order", name, 32);
        EXPECT_GT(icon.GetPixelCount(), 0u) << name;
    }
    EXPECT_EQ(glyphs.GetImage("order", "Unknown", 32).GetPixelCount(), 0u) << "5, no order, has no icon";
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(kSource / "resources" / "glyphs" / "order"))
        found.insert(entry.path().filename().string());
    // Comparing whole sets works both ways: a missing icon fails, and so does a stray file that
    // belongs to no order.
    EXPECT_EQ(found, expected);
}

TEST(OrderGlyphs, TheScriptWritesTheCommittedFilesAgain)
{
    // The shell answers with a non-zero status when convert is not on the path, and the test is
    // then skipped rather than failed.
    if (std::system("command -v convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick is not installed";
    TemporaryFolder folder("order-glyphs-");
    // Single quotes keep a path with blanks in one piece when the shell splits the command.
    const std::string command =
        "bash '" + (kSource / "scripts" / "make-order-glyphs.sh").string() + "' '" + folder.Path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Counted because the loop would pass over an empty folder without a complaint; five orders at
    // two sizes must give 10.
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(folder / "order")) {
        const fs::path committed = kSource / "resources" / "glyphs" / "order" / entry.path().filename();
        EXPECT_EQ(ReadWholeFile(entry.path()), ReadWholeFile(committed)) << entry.path().filename();
        ++compared;
    }
    EXPECT_EQ(compared, 10);
}

} // namespace
