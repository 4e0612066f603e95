// The lines the program's readers write about single items of a show (an
// address ignored, a value refused): while a show loads, each kind names its
// first few items in the words it always had and then says once how many
// there were in all, however the show is read, whole or a run of a big
// section at a time; outside a load every line is written.
#include "../PatchedEngineRig.h"
#include "FilesTestSupport.h"
#include "ShowFileParts.h"
#include "engine/files/FileManager.h"
#include "engine/files/ShowLoad.h"
#include "engine/fixtures/Fixture.h"
#include "engine/matrix/Matrix.h"
#include "engine/options/Options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace filestest;
using enginetest::TestEngine;

namespace {

using Sections = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kPanel = "manufacturer=\"Test Matrix\" model=\"Panel 16x8\" mode=\"RGB\"";
constexpr const char* kDimmer = "manufacturer=\"Test Matrix\" model=\"Dimmer\"";
constexpr const char* kFiniteLine = "\" is not a finite number; the value is kept";
constexpr const char* kCueNumberWords = "not a number 0 to 65535 with an optional part after a dot";

class ShowLoadItemLines : public ::testing::Test, protected ShowFileParts
{
protected:
    ShowLoadItemLines()
        : ShowFileParts("stagorin-item-lines-")
    {
        // The show's sections have the program's own parts; the patch and
        // the file parts are the test's.
        engine = std::make_unique<TestEngine>(
            enginetest::PatchedPartMaker(
                patched,
                {EPartSlot::CueManager, EPartSlot::PlaybackManager, EPartSlot::PaletteManager, EPartSlot::ActionManager,
                 EPartSlot::Programmer, EPartSlot::SelectionCuelist, EPartSlot::SelectionPlayback,
                 EPartSlot::SelectionPalette, EPartSlot::SelectionFixture, EPartSlot::GroupManager,
                 EPartSlot::PatternManager, EPartSlot::Matrix},
                [this](EPartSlot slot, CEngine& owner, CPartSlot& part) { BuildShowFilePart(slot, owner, part); }),
            false);
        files->New();
        EXPECT_TRUE(files->Write());
        empty = ReadWholeFile(options->GetShowFile());
    }
    ~ShowLoadItemLines() override
    {
        engine.reset();
        CShowLoad::SetSplitSizes(CShowLoad::kSplitFromBytes, CShowLoad::kRunBytes);
    }

    // The empty show with the sections given in place of its own, opened;
    // every line the load wrote, as "source|text".
    std::vector<std::string> Load(const Sections& sections)
    {
        std::string text = empty;
        for (const auto& [name, section] : sections) {
            const std::regex element("<" + name + "( [^>]*)?/>|<" + name + "( [^>]*)?>[\\s\\S]*?</" + name + ">");
            EXPECT_TRUE(std::regex_search(text, element)) << name;
            text = std::regex_replace(text, element, section, std::regex_constants::format_first_only);
        }
        const fs::path show = data / "items.xml";
        WriteText(show, text);
        LogCapture log;
        files->Open(show.string(), false);
        // A big show is parsed aside: the ticks wait for it a little each.
        for (int i = 0; i < 60000 && files->IsLoading(); ++i) {
            engine->RunTick();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_FALSE(files->IsLoading());
        return log.TakeOfAnySource();
    }

    enginetest::PatchedParts patched;
    std::unique_ptr<TestEngine> engine;
    std::string empty;
};

// One kind of line: the section of a show with `n` items of it (`open`,
// the item elements, `close`), the line of item i (none where only its
// start is known: the desk's own label is in it), the start every line of
// an item has, and the words around the count of the line that counts them.
struct Kind
{
    const char* what;
    std::string section;
    std::string open;
    std::function<std::string(int i)> item;
    std::string close;
    std::function<std::string(int i)> line;
    std::string start;
    std::string countedBefore;
    std::string countedAfter;
    // Items ahead of the n that make no line (fixtures that fit).
    int ahead = 0;
    // The items one line tells of.
    int perLine = 1;
    // The section's own limit, where the kind needs one.
    std::function<void(CEngine&)> prepare = {};

    Sections Show(int n) const
    {
        std::string text = open;
        for (int i = 0; i < n + ahead; ++i)
            text += item(i);
        return {{section, text + close}};
    }
    std::string Counted(int n) const { return countedBefore + std::to_string(n * perLine) + countedAfter; }
};

std::string Text(int i)
{
    return std::to_string(i);
}

std::vector<Kind> Kinds()
{
    const std::string matrix = "<matrix width=\"8\" height=\"8\">";
    return {
        {"fixture addresses, some that do not read and some of a universe the show lacks", "fixtures", "<fixtures>",
         [](int i) {
             return std::string("<fixture ") + kDimmer + " label=\"F" + Text(i) + "\" address=\"" +
                    (i % 2 ? "69:1" : "x:" + Text(i)) + "\"/>";
         },
         "</fixtures>",
         [](int i) {
             return "FixtureManager|Ignored the address " + (i % 2 ? "69:1" : "\"x:" + Text(i) + "\"") + " of F" + Text(i);
         },
         "FixtureManager|Ignored the address ", "FixtureManager|Ignored ", " addresses of fixtures in all"},
        {"empty fixture labels", "fixtures", "<fixtures>",
         [](int) { return std::string("<fixture ") + kDimmer + " label=\"\"/>"; }, "</fixtures>", nullptr,
         "FixtureManager|Ignored the empty label of ", "FixtureManager|Ignored ", " empty labels of fixtures in all"},
        // A panel fills a universe, and a show has two at least: every panel
        // after the second overlaps.
        {"fixtures without a free address", "fixtures", "<fixtures>",
         [](int i) { return std::string("<fixture ") + kPanel + " label=\"P" + Text(i) + "\"/>"; }, "</fixtures>",
         nullptr, "FixtureManager|No free address for ", "FixtureManager|No free address for ",
         " fixtures in all: patched where they may overlap others", 2},
        {"sizes of the matrix in sections of their own", "matrix", "",
         [](int i) { return "<matrix width=\"w" + Text(i) + "\" height=\"8\"/>"; }, "",
         [](int i) { return "Matrix|Ignored the width \"w" + Text(i) + "\" of the matrix"; },
         "Matrix|Ignored the width ", "Matrix|Ignored ", " attributes of the matrix in all"},
        {"attributes of matrix members", "matrix", matrix + "<members>",
         [](int i) { return "<member rotation=\"r" + Text(i) + "\">Nobody</member>"; }, "</members></matrix>",
         [](int i) { return "Matrix|Ignored the rotation \"r" + Text(i) + "\" of a member"; },
         "Matrix|Ignored the rotation ", "Matrix|Ignored ", " attributes of matrix members in all"},
        {"attributes of matrix layers", "matrix", matrix + "<layers>",
         [](int i) { return "<layer label=\"L" + Text(i) + "\" x=\"q" + Text(i) + "\"/>"; }, "</layers></matrix>",
         [](int i) { return "Matrix|Ignored the x \"q" + Text(i) + "\" of a layer"; }, "Matrix|Ignored the x ",
         "Matrix|Ignored ", " attributes of matrix layers in all"},
        {"matrix layers whose personality the library lacks", "matrix", matrix + "<layers>",
         [](int) { return std::string("<layer/>"); }, "</layers></matrix>",
         [](int) {
             return std::string(
                 "Matrix|The personality \"Internal Matrix\" of \"Quorvix\" is missing: the layer draws nothing");
         },
         "Matrix|The personality \"Internal Matrix\" of \"Quorvix\" is missing: the layer",
         "Matrix|The personality \"Internal Matrix\" of \"Quorvix\" is missing: ", " layers in all draw nothing"},
        {"sizes of matrix layers beyond the pixels of layers", "matrix", matrix + "<layers>",
         [](int i) { return "<layer label=\"L" + Text(i) + "\" width=\"1000\"/>"; }, "</layers></matrix>",
         [](int i) { return "Matrix|Refused the size 1000 x 8 of L" + Text(i) + ": the layers would exceed 6400 pixels"; },
         "Matrix|Refused the size ", "Matrix|Refused ", " sizes of matrix layers in all", 0, 1,
         [](CEngine& owner) { owner.GetMatrix()->SetLayerPixelBudget(6400); }},
        {"sACN universes of universes", "universes", "<universes>",
         [](int i) { return "<universe label=\"U" + Text(i) + "\" sacn_universe=\"s" + Text(i) + "\"/>"; },
         "</universes>",
         [](int i) { return "UniverseManager|Ignored the sACN universe \"s" + Text(i) + "\" of U" + Text(i); },
         "UniverseManager|Ignored the sACN universe ", "UniverseManager|Ignored ",
         " sACN universe numbers of universes in all"},
        {"IP addresses of universes", "universes", "<universes>",
         [](int i) { return "<universe label=\"U" + Text(i) + "\" ip=\"300.0.0." + Text(i) + "\"/>"; }, "</universes>",
         [](int i) { return "UniverseManager|Ignored the IP address \"300.0.0." + Text(i) + "\" of U" + Text(i); },
         "UniverseManager|Ignored the IP address ", "UniverseManager|Ignored ", " IP addresses of universes in all"},
        {"playback numbers that are not finite", "playbacks", "<playbacks><faders>",
         [](int i) {
             return "<bank label=\"B" + Text(i) + "\"><playback index=\"0\" label=\"P" + Text(i) +
                    "\" level=\"nan\"/></bank>";
         },
         "</faders></playbacks>", [](int i) { return "Playback|Playback \"P" + Text(i) + "\": \"level" + kFiniteLine; },
         "Playback|Playback \"P", "Playback|Kept the values of ", " playback numbers in all that are not finite numbers"},
        {"cue numbers, two in each cuelist", "cuelists", "<cuelists>",
         [](int i) {
             return "<cuelist label=\"C" + Text(i) + "\"><cues><cue number=\"-5\"/><cue number=\"nan\"/></cues></cuelist>";
         },
         "</cuelists>",
         [](int i) {
             return "Cue|Refused 2 cue numbers of cuelist \"C" + Text(i) + "\" (the first: \"number\" \"-5\"): " +
                    kCueNumberWords;
         },
         "Cue|Refused 2 cue numbers of cuelist ", "Cue|Refused ",
         std::string(" cue numbers of cuelists in all: ") + kCueNumberWords, 0, 2},
        {"values of palette changes that do not read", "palettes", "<palettes>",
         [](int i) {
             return "<palette index=\"" + Text(i) + "\" label=\"P" + Text(i) +
                    "\"><stream fixture=\"Spot 1\"><change attribute=\"Dimmer\"><argument type=\"Float\">zz" + Text(i) +
                    "</argument></change></stream></palette>";
         },
         "</palettes>",
         [](int i) { return "Argument|Skipped the Float value \"zz" + Text(i) + "\", which does not read as one"; },
         "Argument|Skipped the Float value ", "Argument|Skipped ",
         " values in all that do not read as the kind they name"},
        {"effect values of cue changes that are not numbers", "cuelists",
         "<cuelists><cuelist label=\"Fx\"><targets><target>Spot 1</target></targets><cues>",
         [](int i) {
             return "<cue><stream><change attribute=\"Dimmer\"><argument type=\"Shape\"><speed>v" + Text(i) +
                    "</speed></argument></change></stream></cue>";
         },
         "</cues></cuelist></cuelists>",
         [](int i) { return "FxValue|Ignored effect value \"speed\" that is not a number: \"v" + Text(i) + "\""; },
         "FxValue|Ignored effect value ", "FxValue|Ignored ", " effect values in all that are not numbers"},
        {"unknown effect shapes of palette changes", "palettes", "<palettes>",
         [](int i) {
             return "<palette index=\"" + Text(i) +
                    "\"><stream fixture=\"Spot 1\"><change attribute=\"Dimmer\"><argument type=\"Shape\">"
                    "<algorithm>Wobble " +
                    Text(i) + "</algorithm></argument></change></stream></palette>";
         },
         "</palettes>", [](int i) { return "FxValue|Ignored unknown effect shape \"Wobble " + Text(i) + "\""; },
         "FxValue|Ignored unknown effect shape ", "FxValue|Ignored ", " unknown effect shapes in all"},
        {"trigger values that do not read", "actions", "<actions><actionlist label=\"L\" source=\"MIDI\">",
         [](int i) {
             return "<action label=\"A" + Text(i) + "\"><trigger type=\"Unsigned\" flank=\"Change\">t" + Text(i) +
                    "</trigger><tasks/></action>";
         },
         "</actionlist></actions>",
         [](int i) {
             return "ActionTrigger|Kept the value of a \"Unsigned\" trigger: unreadable text \"t" + Text(i) + "\"";
         },
         "ActionTrigger|Kept the value of a ", "ActionTrigger|Kept the values of ",
         " triggers in all: unreadable texts"},
        {"DMX addresses of tasks that do not read", "actions", "<actions><actionlist label=\"L\" source=\"UDP\">",
         [](int i) {
             return "<action label=\"A" + Text(i) +
                    "\"><tasks><task type=\"DMX\" feature=\"Set Value\" function=\"Set\"><argument type=\"DmxAddress\">"
                    "x:" +
                    Text(i) + "</argument><argument type=\"Unsigned\">200</argument></task></tasks></action>";
         },
         "</actionlist></actions>",
         [](int i) {
             return "Action|Refused the DMX address \"x:" + Text(i) + "\" of task 1 of action \"A" + Text(i) +
                    "\" of actionlist \"L\": it does not read as one; the task does nothing";
         },
         "Action|Refused the DMX address ", "Action|Refused ",
         " DMX addresses of tasks in all: they do not read as addresses; those tasks do nothing"},
    };
}

// The lines of the kind about single items, and how often its count line came.
std::pair<std::vector<std::string>, long> LinesOf(const Kind& kind, int n, const std::vector<std::string>& lines)
{
    std::vector<std::string> items;
    const std::string counted = kind.Counted(n);
    for (const std::string& line : lines)
        if (line.rfind(kind.start, 0) == 0 && line != counted)
            items.push_back(line);
    return {items, std::count(lines.begin(), lines.end(), counted)};
}

TEST_F(ShowLoadItemLines, EachKindNamesItsFirstItemsAndCountsAllOfThemWholeAndInRuns)
{
    constexpr int kMany = 40;
    for (const bool inRuns : {false, true}) {
        SCOPED_TRACE(inRuns ? "read in runs" : "read whole");
        // Every section of the show is parsed on its own, and the big ones
        // (palettes, cuelists) are read a few items at a time.
        if (inRuns)
            CShowLoad::SetSplitSizes(1, 200);
        for (const Kind& kind : Kinds()) {
            SCOPED_TRACE(kind.what);
            if (kind.prepare)
                kind.prepare(*engine);
            // One item: its line as it always was, and no count.
            {
                const std::vector<std::string> lines = Load(kind.Show(1));
                const auto [items, counts] = LinesOf(kind, 1, lines);
                ASSERT_EQ(items.size(), 1u) << ::testing::PrintToString(lines);
                if (kind.line) {
                    EXPECT_EQ(items[0], kind.line(0));
                }
                EXPECT_EQ(counts, 0);
            }
            // Many: the first few named, then one line that counts all of them.
            const std::vector<std::string> lines = Load(kind.Show(kMany));
            const auto [items, counts] = LinesOf(kind, kMany, lines);
            ASSERT_EQ(items.size(), CItemLogTally::kNamedLines) << ::testing::PrintToString(lines);
            for (std::size_t i = 0; kind.line && i < items.size(); ++i)
                EXPECT_EQ(items[i], kind.line(static_cast<int>(i)));
            EXPECT_EQ(counts, 1) << kind.Counted(kMany) << "\n" << ::testing::PrintToString(lines);
        }
    }
}

// The same readers outside a load, as an operator's edit or a remote
// command reaches them: every line is written.
TEST_F(ShowLoadItemLines, OutsideALoadEveryLineIsWritten)
{
    Load({{"fixtures", "<fixtures>" + [] {
              std::string text;
              for (int i = 0; i < 10; ++i)
                  text += std::string("<fixture ") + kDimmer + " label=\"F" + std::to_string(i) + "\"/>";
              return text;
          }() + "</fixtures>"}});
    ASSERT_EQ(patched.fixtures->GetCount(), 10);
    LogCapture log;
    for (int32_t i = 0; i < 10; ++i)
        patched.fixtures->GetFixture(i)->SetAddress(CFixtureAddress(69, 1), false);
    const std::vector<std::string> lines = log.TakeOfAnySource();
    ASSERT_EQ(lines.size(), 10u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[9], "FixtureManager|Ignored the address 70:1 of F9");
}

// A show of thousands of bad items, of a kind in each section, writes a
// few lines for each kind; each count is exact (beyond their limits, fixtures,
// universes, banks and palettes are not read, and so not counted).
TEST_F(ShowLoadItemLines, AShowOfThousandsOfBadItemsWritesAFewLinesForEachKind)
{
    const std::vector<std::size_t> kinds = {0, 4, 8, 10, 11, 12, 15};
    Sections show;
    for (const std::size_t kind : kinds) {
        const Sections made = Kinds()[kind].Show(2000);
        show.insert(show.end(), made.begin(), made.end());
    }
    for (const bool inRuns : {false, true}) {
        SCOPED_TRACE(inRuns ? "read in runs" : "read whole");
        if (inRuns)
            CShowLoad::SetSplitSizes(1, 4096);
        const std::vector<std::string> lines = Load(show);
        // Each kind's named lines and its count, and a few lines of the
        // load's own (read aside, items beyond limits, the file held).
        EXPECT_LE(lines.size(), kinds.size() * (CItemLogTally::kNamedLines + 1) + 8)
            << ::testing::PrintToString(lines);
        for (const std::string& counted : std::vector<std::string>{
                 // Half of the 512 name the universe 69, which the show has here.
                 "FixtureManager|Ignored 256 addresses of fixtures in all",
                 "Matrix|Ignored 2000 attributes of matrix members in all",
                 "UniverseManager|Ignored 70 sACN universe numbers of universes in all",
                 "Playback|Kept the values of 256 playback numbers in all that are not finite numbers",
                 "Cue|Refused 4000 cue numbers of cuelists in all: " + std::string(kCueNumberWords),
                 "Argument|Skipped 256 values in all that do not read as the kind they name",
                 "ActionTrigger|Kept the values of 2000 triggers in all: unreadable texts",
             })
            EXPECT_EQ(std::count(lines.begin(), lines.end(), counted), 1) << counted;
    }
}

} // namespace
