// The glyph pages "source" and "touchscreentype": one icon per actionlist
// source name (and "art net") and per touch-panel element type name, each
// at both stored sizes, loaded by the glyph manager; and their script, run
// afresh, writes exactly the committed files.
#include "support/SourcePaths.h"
#include "support/TestFiles.h"

#include "gui/glyphs/GlyphManager.h"
#include "utils/actions/ActionNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSource(STAGORIN_SOURCE_DIR);
const fs::path kGlyphs = kSource / "resources" / "glyphs";

void CheckPage(CGlyphManager& glyphs, const std::string& page, const std::vector<std::string>& names)
{
    std::set<std::string> expected;
    for (const std::string& name : names) {
        for (const char* size : {"-32.png", "-64.png"})
            expected.insert(name + size);
        EXPECT_GT(glyphs.GetImage(page, name, 32).GetPixelCount(), 0u) << page << " " << name;
    }
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(kGlyphs / page))
        found.insert(entry.path().filename().string());
    EXPECT_EQ(found, expected) << page;
}

TEST(ActionGlyphs, EverySourceAndElementTypeHasItsIconAtBothSizes)
{
    CGlyphManager glyphs;
    glyphs.Load((kSource / "resources").string());
    std::vector<std::string> sources = {"art net"};
    for (int source = 0; source <= kActionlistSourceUnknown; ++source)
        if (!ActionlistSourceName(source).empty())
            sources.push_back(ActionlistSourceName(source));
    CheckPage(glyphs, "source", sources);
    // The template and MIDI chooser's names find theirs whatever the case.
    for (const char* name : {"gpi", "dmx input", "plinthe", "midi", "unknown"})
        EXPECT_GT(glyphs.GetImage("source", name, 32).GetPixelCount(), 0u) << name;
    std::vector<std::string> types;
    for (int type = 0; type <= kActionTouchTypeUnknown; ++type)
        types.push_back(ActionTouchTypeName(type));
    CheckPage(glyphs, "touchscreentype", types);
}

TEST(ActionGlyphs, TheScriptWritesTheCommittedFilesAgain)
{
    if (std::system("command -v convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick is not installed";
    TemporaryFolder folder("action-glyphs-");
    const std::string command =
        "bash '" + (kSource / "scripts" / "make-action-glyphs.sh").string() + "' '" + folder.Path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int compared = 0;
    for (const char* page : {"source", "touchscreentype"})
        for (const auto& entry : fs::directory_iterator(folder / page)) {
            const fs::path committed = kGlyphs / page / entry.path().filename();
            EXPECT_EQ(ReadWholeFile(entry.path()), ReadWholeFile(committed)) << entry.path().filename();
            ++compared;
        }
    EXPECT_EQ(compared, 94);
}

} // namespace
