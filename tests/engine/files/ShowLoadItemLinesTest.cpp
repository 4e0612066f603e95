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
        engine = std::make_unique<TestEngine>(
            [this](EPartSlot slot, CEngine& owner) {
                CPartSlot part;
                if (patched.BuildPatchPart(slot, owner, part))
                    return part;
                if (BuildShowFilePart(slot, owner, part))
                    return part;
                switch (slot) {
                case EPartSlot::CueManager:
                case EPartSlot::PlaybackManager:
                case EPartSlot::PaletteManager:
                case EPartSlot::ActionManager:
                case EPartSlot::Programmer:
                case EPartSlot::SelectionCuelist:
                case EPartSlot::SelectionPlayback:
                case EPartSlot::SelectionPalette:
                case EPartSlot::SelectionFixture:
                case EPartSlot::GroupManager:
                case EPartSlot::PatternManager:
                case EPartSlot::Matrix:
                    part = TestEngine::MakeProgramPart(slot, owner);
                    break;
                default:
                    break;
                }
                return part;
            },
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

// One kind of line: the sections of a show with `n` items of it, the line of
// item i (empty where only its start is known: the desk's own label in it),
// the start every line of an item has, and the line that counts `n`.
struct Kind
{
    const char* what;
    std::function<Sections(int n)> show;
    std::function<std::string(int i)> line;
    std::string start;
    std::function<std::string(int n)> counted;
    // The section's own budget, when the kind needs one.
    std::function<void(CEngine&)> prepare = {};
};

std::string Numbered(const std::string& text, int i)
{
    return text + std::to_string(i);
}

std::vector<Kind> Kinds()
{
    const auto repeat = [](int n, const std::function<std::string(int)>& item) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += item(i);
        return text;
    };
    return {
        {"fixture addresses, some that do not read and some of a universe the show lacks",
         [=](int n) {
             return Sections{{"fixtures", "<fixtures>" + repeat(n, [](int i) {
                                  return std::string("<fixture ") + kDimmer + " label=\"F" + std::to_string(i) +
                                         "\" address=\"" + (i % 2 ? "69:1" : Numbered("x:", i)) + "\"/>";
                              }) + "</fixtures>"}};
         },
         [](int i) {
             return i % 2 ? "FixtureManager|Ignored the address 69:1 of F" + std::to_string(i)
                          : "FixtureManager|Ignored the address \"x:" + std::to_string(i) + "\" of F" + std::to_string(i);
         },
         "FixtureManager|Ignored the address ",
         [](int n) { return "FixtureManager|Ignored " + std::to_string(n) + " addresses of fixtures in all"; }},
        {"empty fixture labels",
         [=](int n) {
             return Sections{{"fixtures", "<fixtures>" + repeat(n, [](int) {
                                  return std::string("<fixture ") + kDimmer + " label=\"\"/>";
                              }) + "</fixtures>"}};
         },
         nullptr, "FixtureManager|Ignored the empty label of ",
         [](int n) { return "FixtureManager|Ignored " + std::to_string(n) + " empty labels of fixtures in all"; }},
        {"fixtures without a free address",
         // A panel fills a universe, and a show has two at least: every
         // panel after the second overlaps.
         [=](int n) {
             return Sections{{"fixtures", "<fixtures>" + repeat(n + 2, [](int i) {
                                  return std::string("<fixture ") + kPanel + " label=\"P" + std::to_string(i) + "\"/>";
                              }) + "</fixtures>"}};
         },
         nullptr, "FixtureManager|No free address for ",
         [](int n) {
             return "FixtureManager|No free address for " + std::to_string(n) +
                    " fixtures in all: patched where they may overlap others";
         }},
        {"sizes of the matrix in sections of their own",
         [=](int n) {
             return Sections{{"matrix", repeat(n, [](int i) {
                                  return "<matrix width=\"w" + std::to_string(i) + "\" height=\"8\"/>";
                              })}};
         },
         [](int i) { return "Matrix|Ignored the width \"w" + std::to_string(i) + "\" of the matrix"; },
         "Matrix|Ignored the width ",
         [](int n) { return "Matrix|Ignored " + std::to_string(n) + " attributes of the matrix in all"; }},
        {"attributes of matrix members",
         [=](int n) {
             return Sections{{"matrix", "<matrix width=\"8\" height=\"8\"><members>" + repeat(n, [](int i) {
                                  return "<member rotation=\"r" + std::to_string(i) + "\">Nobody</member>";
                              }) + "</members></matrix>"}};
         },
         [](int i) { return "Matrix|Ignored the rotation \"r" + std::to_string(i) + "\" of a member"; },
         "Matrix|Ignored the rotation ",
         [](int n) { return "Matrix|Ignored " + std::to_string(n) + " attributes of matrix members in all"; }},
        {"attributes of matrix layers",
         [=](int n) {
             return Sections{{"matrix", "<matrix width=\"8\" height=\"8\"><layers>" + repeat(n, [](int i) {
                                  return "<layer label=\"L" + std::to_string(i) + "\" x=\"q" + std::to_string(i) +
                                         "\"/>";
                              }) + "</layers></matrix>"}};
         },
         [](int i) { return "Matrix|Ignored the x \"q" + std::to_string(i) + "\" of a layer"; },
         "Matrix|Ignored the x ",
         [](int n) { return "Matrix|Ignored " + std::to_string(n) + " attributes of matrix layers in all"; }},
        {"matrix layers whose personality the library lacks",
         [=](int n) {
             return Sections{{"matrix", "<matrix width=\"8\" height=\"8\"><layers>" +
                                            repeat(n, [](int) { return std::string("<layer/>"); }) +
                                            "</layers></matrix>"}};
         },
         [](int) {
             return std::string(
                 "Matrix|The personality \"Internal Matrix\" of \"Quorvix\" is missing: the layer draws nothing");
         },
         "Matrix|The personality \"Internal Matrix\" of \"Quorvix\" is missing: the layer",
         [](int n) {
             return "Matrix|The personality \"Internal Matrix\" of \"Quorvix\" is missing: " + std::to_string(n) +
                    " layers in all draw nothing";
         }},
        {"sizes of matrix layers beyond the pixels of layers",
         [=](int n) {
             return Sections{{"matrix", "<matrix width=\"8\" height=\"8\"><layers>" + repeat(n, [](int i) {
                                  return "<layer label=\"L" + std::to_string(i) + "\" width=\"1000\"/>";
                              }) + "</layers></matrix>"}};
         },
         [](int i) {
             return "Matrix|Refused the size 1000 x 8 of L" + std::to_string(i) +
                    ": the layers would exceed 6400 pixels";
         },
         "Matrix|Refused the size ",
         [](int n) { return "Matrix|Refused " + std::to_string(n) + " sizes of matrix layers in all"; },
         [](CEngine& owner) { owner.GetMatrix()->SetLayerPixelBudget(6400); }},
        {"sACN universes of universes",
         [=](int n) {
             return Sections{{"universes", "<universes>" + repeat(n, [](int i) {
                                  return "<universe label=\"U" + std::to_string(i) + "\" sacn_universe=\"s" +
                                         std::to_string(i) + "\"/>";
                              }) + "</universes>"}};
         },
         [](int i) {
             return "UniverseManager|Ignored the sACN universe \"s" + std::to_string(i) + "\" of U" + std::to_string(i);
         },
         "UniverseManager|Ignored the sACN universe ",
         [](int n) {
             return "UniverseManager|Ignored " + std::to_string(n) + " sACN universe numbers of universes in all";
         }},
        {"IP addresses of universes",
         [=](int n) {
             return Sections{{"universes", "<universes>" + repeat(n, [](int i) {
                                  return "<universe label=\"U" + std::to_string(i) + "\" ip=\"300.0.0." +
                                         std::to_string(i) + "\"/>";
                              }) + "</universes>"}};
         },
         [](int i) {
             return "UniverseManager|Ignored the IP address \"300.0.0." + std::to_string(i) + "\" of U" +
                    std::to_string(i);
         },
         "UniverseManager|Ignored the IP address ",
         [](int n) { return "UniverseManager|Ignored " + std::to_string(n) + " IP addresses of universes in all"; }},
        {"playback numbers that are not finite",
         [=](int n) {
             return Sections{{"playbacks", "<playbacks><faders>" + repeat(n, [](int i) {
                                  return "<bank label=\"B" + std::to_string(i) + "\"><playback index=\"0\" label=\"P" +
                                         std::to_string(i) + "\" level=\"nan\"/></bank>";
                              }) + "</faders></playbacks>"}};
         },
         [](int i) { return "Playback|Playback \"P" + std::to_string(i) + "\": \"level" + kFiniteLine; },
         "Playback|Playback \"P",
         [](int n) {
             return "Playback|Kept the values of " + std::to_string(n) +
                    " playback numbers in all that are not finite numbers";
         }},
        {"cue numbers, two in each cuelist",
         [=](int n) {
             return Sections{{"cuelists", "<cuelists>" + repeat(n, [](int i) {
                                  return "<cuelist label=\"C" + std::to_string(i) +
                                         "\"><cues><cue number=\"-5\"/><cue number=\"nan\"/></cues></cuelist>";
                              }) + "</cuelists>"}};
         },
         [](int i) {
             return "Cue|Refused 2 cue numbers of cuelist \"C" + std::to_string(i) + "\" (the first: \"number\" \"-5\"): " +
                    kCueNumberWords;
         },
         "Cue|Refused 2 cue numbers of cuelist ",
         [](int n) {
             return "Cue|Refused " + std::to_string(2 * n) + " cue numbers of cuelists in all: " + kCueNumberWords;
         }},
        {"values of palette changes that do not read",
         [=](int n) {
             return Sections{{"palettes", "<palettes>" + repeat(n, [](int i) {
                                  return "<palette index=\"" + std::to_string(i) + "\" label=\"P" + std::to_string(i) +
                                         "\"><stream fixture=\"Spot 1\"><change attribute=\"Dimmer\">"
                                         "<argument type=\"Float\">zz" +
                                         std::to_string(i) + "</argument></change></stream></palette>";
                              }) + "</palettes>"}};
         },
         [](int i) {
             return "Argument|Skipped the Float value \"zz" + std::to_string(i) + "\", which does not read as one";
         },
         "Argument|Skipped the Float value ",
         [](int n) {
             return "Argument|Skipped " + std::to_string(n) + " values in all that do not read as the kind they name";
         }},
        {"effect values of cue changes that are not numbers",
         [=](int n) {
             return Sections{{"cuelists", "<cuelists><cuelist label=\"Fx\"><targets><target>Spot 1</target></targets>"
                                          "<cues>" +
                                              repeat(n, [](int i) {
                                                  return "<cue><stream><change attribute=\"Dimmer\"><argument "
                                                         "type=\"Shape\"><speed>v" +
                                                         std::to_string(i) + "</speed></argument></change></stream></cue>";
                                              }) +
                                              "</cues></cuelist></cuelists>"}};
         },
         [](int i) {
             return "FxValue|Ignored effect value \"speed\" that is not a number: \"v" + std::to_string(i) + "\"";
         },
         "FxValue|Ignored effect value ",
         [](int n) { return "FxValue|Ignored " + std::to_string(n) + " effect values in all that are not numbers"; }},
        {"unknown effect shapes of palette changes",
         [=](int n) {
             return Sections{{"palettes", "<palettes>" + repeat(n, [](int i) {
                                  return "<palette index=\"" + std::to_string(i) +
                                         "\"><stream fixture=\"Spot 1\"><change attribute=\"Dimmer\">"
                                         "<argument type=\"Shape\"><algorithm>Wobble " +
                                         std::to_string(i) + "</algorithm></argument></change></stream></palette>";
                              }) + "</palettes>"}};
         },
         [](int i) { return "FxValue|Ignored unknown effect shape \"Wobble " + std::to_string(i) + "\""; },
         "FxValue|Ignored unknown effect shape ",
         [](int n) { return "FxValue|Ignored " + std::to_string(n) + " unknown effect shapes in all"; }},
        {"trigger values that do not read",
         [=](int n) {
             return Sections{{"actions", "<actions><actionlist label=\"L\" source=\"MIDI\">" + repeat(n, [](int i) {
                                  return "<action label=\"A" + std::to_string(i) +
                                         "\"><trigger type=\"Unsigned\" flank=\"Change\">t" + std::to_string(i) +
                                         "</trigger><tasks/></action>";
                              }) + "</actionlist></actions>"}};
         },
         [](int i) {
             return "ActionTrigger|Kept the value of a \"Unsigned\" trigger: unreadable text \"t" + std::to_string(i) +
                    "\"";
         },
         "ActionTrigger|Kept the value of a ",
         [](int n) {
             return "ActionTrigger|Kept the values of " + std::to_string(n) + " triggers in all: unreadable texts";
         }},
        {"DMX addresses of tasks that do not read",
         [=](int n) {
             return Sections{{"actions", "<actions><actionlist label=\"L\" source=\"UDP\">" + repeat(n, [](int i) {
                                  return "<action label=\"A" + std::to_string(i) +
                                         "\"><tasks><task type=\"DMX\" feature=\"Set Value\" function=\"Set\">"
                                         "<argument type=\"DmxAddress\">x:" +
                                         std::to_string(i) +
                                         "</argument><argument type=\"Unsigned\">200</argument></task></tasks></action>";
                              }) + "</actionlist></actions>"}};
         },
         [](int i) {
             return "Action|Refused the DMX address \"x:" + std::to_string(i) + "\" of task 1 of action \"A" +
                    std::to_string(i) + "\" of actionlist \"L\": it does not read as one; the task does nothing";
         },
         "Action|Refused the DMX address ",
         [](int n) {
             return "Action|Refused " + std::to_string(n) +
                    " DMX addresses of tasks in all: they do not read as addresses; those tasks do nothing";
         }},
    };
}

// The lines of the kind about single items, and how often its count line came.
std::pair<std::vector<std::string>, long> LinesOf(const Kind& kind, int n, const std::vector<std::string>& lines)
{
    std::vector<std::string> items;
    const std::string counted = kind.counted(n);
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
                const std::vector<std::string> lines = Load(kind.show(1));
                const auto [items, counts] = LinesOf(kind, 1, lines);
                ASSERT_EQ(items.size(), 1u) << ::testing::PrintToString(lines);
                if (kind.line) {
                    EXPECT_EQ(items[0], kind.line(0));
                }
                EXPECT_EQ(counts, 0);
            }
            // Many: the first few named, then one line that counts all of them.
            const std::vector<std::string> lines = Load(kind.show(kMany));
            const auto [items, counts] = LinesOf(kind, kMany, lines);
            ASSERT_EQ(items.size(), CItemLogTally::kNamedLines) << ::testing::PrintToString(lines);
            for (std::size_t i = 0; kind.line && i < items.size(); ++i)
                EXPECT_EQ(items[i], kind.line(static_cast<int>(i)));
            EXPECT_EQ(counts, 1) << kind.counted(kMany) << "\n" << ::testing::PrintToString(lines);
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
        const Sections made = Kinds()[kind].show(2000);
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
