// A show read and written again by the program's own parts (patch, cues,
// palettes, actions, file manager): what the desk cannot resolve is written
// back as it was read or left out with a log line naming it, never turned
// into a reference to something else; and a show read without some of its
// items is not written over automatically, neither by the autosave nor at
// the end, until the operator saves it.
#include "../PatchedEngineRig.h"
#include "FilesTestSupport.h"
#include "ShowFileParts.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actionlist.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/Cuelist.h"
#include "engine/files/FileManager.h"
#include "engine/files/ShowLoad.h"
#include "engine/fixtures/Fixture.h"
#include "engine/matrix/Matrix.h"
#include "engine/options/Options.h"
#include "engine/palettes/Palette.h"
#include "engine/palettes/PaletteManager.h"
#include "engine/palettes/PaletteStream.h"
#include "utils/system/SaveReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

using namespace filestest;
using enginetest::TestEngine;

namespace {

constexpr const char* kCmySpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";
constexpr uint32_t kDimmer = 3;

class ShowRewrite : public ::testing::Test, protected ShowFileParts
{
protected:
    ShowRewrite()
        : ShowFileParts("stagorin-rewrite-")
    {
        ClearSaveReport();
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
    }
    ~ShowRewrite() override
    {
        engine.reset();
        ClearSaveReport();
    }

    // A new show with two fixtures "Spot 1" and "Spot 2", written once; the
    // sections given replace the empty ones of that file.
    fs::path ShowWith(const std::vector<std::pair<std::string, std::string>>& sections)
    {
        files->New();
        for (int i = 0; i < 2; ++i)
            enginetest::PostMacro(*engine, enginetest::AddFixtureMacro(kCmySpot));
        for (int i = 0; i < 200 && !enginetest::FixturesPatched(patched, 2); ++i)
            engine->RunTick();
        EXPECT_EQ(patched.fixtures->GetCount(), 2);
        for (int32_t i = 0; i < patched.fixtures->GetCount(); ++i)
            patched.fixtures->GetFixture(i)->SetLabel("Spot " + std::to_string(i + 1), false);
        EXPECT_TRUE(files->Write());
        const fs::path show = options->GetShowFile();
        std::string text = ReadWholeFile(show);
        for (const auto& [name, section] : sections) {
            // The element, empty or not, with the attributes the desk wrote.
            const std::regex empty("<" + name + "( [^>]*)?/>|<" + name + "( [^>]*)?>[\\s\\S]*?</" + name + ">");
            EXPECT_TRUE(std::regex_search(text, empty)) << name;
            text = std::regex_replace(text, empty, section, std::regex_constants::format_first_only);
        }
        WriteText(show, text);
        return show;
    }
    void Open(const fs::path& show)
    {
        files->Open(show.string(), false);
        for (int i = 0; i < 400 && files->IsLoading(); ++i)
            engine->RunTick();
        ASSERT_FALSE(files->IsLoading());
    }
    // The engine's autosave, every 10 seconds of frame time: the options
    // part here answers no queries, so the test makes the calls itself.
    void Autosave(int times)
    {
        for (int i = 0; i < times; ++i) {
            engine->RunTick();
            files->Save();
        }
    }

    enginetest::PatchedParts patched;
    std::unique_ptr<TestEngine> engine;
};

TEST_F(ShowRewrite, ReferencesTheDeskCannotResolveAreWrittenBackAsTheyWereRead)
{
    LogCapture log;
    const fs::path show = ShowWith({
        {"palettes", "<palettes><palette label=\"Warm\" index=\"3\">"
                     "<stream fixture=\"Ghost\"><change attribute=\"Dimmer\"><argument type=\"Float\">0.5</argument>"
                     "</change></stream>"
                     "<stream fixture=\"Spot 1\"><change attribute=\"Dimmer\"><argument type=\"Float\">0.25</argument>"
                     "</change></stream></palette></palettes>"},
        {"cuelists", "<cuelists><cuelist label=\"Look\"><targets><target>Spot 1</target><target>Ghost</target>"
                     "</targets><cues><cue number=\"1\">"
                     "<stream><change attribute=\"Dimmer\" palette=\"4294967296\" />"
                     "<change attribute=\"Colour RGB\" palette=\"abc\" />"
                     "<change attribute=\"Shutter\" palette=\"3 \" /></stream>"
                     "<stream><change attribute=\"Dimmer\" palette=\"-5\" />"
                     "<change attribute=\"Shutter\" palette=\"0x3\" />"
                     "<change attribute=\"Colour RGB\" palette=\"3\" /></stream>"
                     "</cue></cues></cuelist></cuelists>"},
    });
    Open(show);
    CCuelist* look = engine->GetCueManager()->FindCuelist("Look");
    ASSERT_NE(look, nullptr);
    const CCueStream* first = look->GetCue(0)->GetStream(0);
    ASSERT_EQ(first->GetChangeCount(), 3u);
    EXPECT_NE(first->FindChange(kDimmer)->GetPalette(), 0) << "4294967296 is not palette 0";
    EXPECT_EQ(first->FindChange(kDimmer)->GetTargetValue(), first->FindChange(kDimmer)->GetValue())
        << "it resolves no palette";
    ASSERT_TRUE(files->Write());

    // The references, byte for byte as the file gave them.
    EXPECT_EQ(Query(show, "string(//cue/stream[1]/change[@attribute=\"Dimmer\"]/@palette)"), "4294967296");
    EXPECT_EQ(Query(show, "string(//cue/stream[1]/change[@attribute=\"Colour RGB\"]/@palette)"), "abc");
    EXPECT_EQ(Query(show, "string(//cue/stream[1]/change[@attribute=\"Shutter\"]/@palette)"), "3 ");
    EXPECT_EQ(Query(show, "string(//cue/stream[2]/change[@attribute=\"Colour RGB\"]/@palette)"), "3");
    EXPECT_EQ(Query(show, "string(//cue/stream[2]/change[@attribute=\"Dimmer\"]/@palette)"), "-5");
    EXPECT_EQ(Query(show, "string(//cue/stream[2]/change[@attribute=\"Shutter\"]/@palette)"), "3")
        << "the same palette, in the desk's own form";
    EXPECT_EQ(Query(show, "count(//cue/stream/change/argument)"), "0") << "no reference became a value";
    EXPECT_EQ(Query(show, "string(//cuelist/targets/target[2])"), "Ghost");
    EXPECT_EQ(Query(show, "string(//palette[@index=\"3\"]/stream[1]/@fixture)"), "Ghost");
    EXPECT_EQ(Query(show, "string(//palette[@index=\"3\"]/stream[2]/@fixture)"), "Spot 1");
    for (const std::string& line : log.TakeOfAnySource())
        EXPECT_NE(line.rfind("FileManager|The show was read without", 0), 0u) << "nothing was left out: " << line;

    // Read again, the same bytes.
    const std::string written = ReadWholeFile(show);
    Open(show);
    ASSERT_TRUE(files->Write());
    EXPECT_EQ(ReadWholeFile(show), written);
}

TEST_F(ShowRewrite, ChangesOfUnknownAttributesAreLeftOutWithALogLineNamingThem)
{
    LogCapture log;
    const fs::path show = ShowWith({
        {"palettes", "<palettes><palette label=\"Warm\" index=\"3\"><stream fixture=\"Spot 1\">"
                     "<change attribute=\"Dimmer\"><argument type=\"Float\">0.25</argument></change>"
                     "<change attribute=\"Wobble\"><argument type=\"Float\">0.75</argument></change>"
                     "<change><argument type=\"Float\">0.5</argument></change>"
                     "</stream></palette></palettes>"},
        {"cuelists", "<cuelists><cuelist label=\"Look\"><targets><target>Spot 1</target></targets><cues>"
                     "<cue number=\"1\"><stream><change attribute=\"Parked\" />"
                     "<change attribute=\"Shimmer &amp; shine\" /><change attribute=\"Dimmer\" />"
                     "</stream></cue></cues></cuelist></cuelists>"},
    });
    Open(show);
    const CPaletteStream* stream = engine->GetPaletteManager()->GetPalette(3)->GetStream(0);
    ASSERT_EQ(stream->GetCount(), 1u);
    EXPECT_EQ(stream->GetChange(0)->GetAttribute(), kDimmer);
    const CCueStream* cue = engine->GetCueManager()->FindCuelist("Look")->GetCue(0)->GetStream(0);
    ASSERT_EQ(cue->GetChangeCount(), 2u) << "the parked change and the dimmer";
    EXPECT_NE(cue->FindChange(60), nullptr) << "a change named \"Parked\" stays one";
    EXPECT_NE(cue->FindChange(kDimmer), nullptr);
    EXPECT_EQ(log.CountOfAnySource(
                  "Palettes|Left out 2 palette changes of unknown attributes: \"Wobble\", no attribute"),
              1u);
    EXPECT_EQ(log.CountOfAnySource("CueManager|Left out 1 cue changes of unknown attributes: \"Shimmer & shine\""),
              1u);
    // What was left out keeps the file from the automatic saves.
    EXPECT_EQ(log.CountOfAnySource("FileManager|The show was read without 3 of its items; it is not written over "
                                   "until it is saved: " +
                                   show.string()),
              1u);
}

TEST_F(ShowRewrite, AShowReadWithoutSomeActionlistsIsNotWrittenOverUntilTheOperatorSavesIt)
{
    std::string lists = "<actions>";
    for (int i = 1; i <= 65; ++i)
        lists += "<actionlist enabled=\"true\" label=\"List " + std::to_string(i) +
                 "\" source=\"UDP\"><action label=\"Go\"><trigger type=\"String\" flank=\"Change\">go</trigger>"
                 "<tasks /></action></actionlist>";
    lists += "</actions>";
    const fs::path show = ShowWith({{"actions", lists}});
    const std::string original = ReadWholeFile(show);
    LogCapture log;
    Open(show);
    ASSERT_EQ(engine->GetActionManager()->GetCount(), 64u);
    EXPECT_EQ(log.CountOfAnySource("FileManager|The show was read without 1 of its items; it is not written over "
                                   "until it is saved: " +
                                   show.string()),
              1u);

    // The autosave passes and nothing changed since the load: nothing is
    // written, nothing failed.
    Autosave(3);
    EXPECT_EQ(ReadWholeFile(show), original);
    EXPECT_TRUE(GetFailingSaves().empty());

    // A change of the operator's is not saved over the file automatically:
    // it says so, once.
    engine->GetActionManager()->GetActionlist(0)->SetLabel("Renamed");
    Autosave(3);
    EXPECT_EQ(ReadWholeFile(show), original) << "the 65th actionlist stays in the file";
    EXPECT_NE(original.find("List 65"), std::string::npos);
    EXPECT_EQ(log.CountOfAnySource(
                  "FileManager|Not saved automatically, the show was read without some of its items: " + show.string()),
              1u);
    ASSERT_EQ(GetFailingSaves().size(), 1u);
    EXPECT_EQ(GetFailingSaves()[0].first, show.string());

    // The operator saves: the show in the desk is the show.
    CMacro save(EObjectType::FileManager, ECommand::SaveAs);
    save.SetValue(CArgument::CArgumentOfString(show.string()));
    files->OnMacro(save);
    const std::string saved = ReadWholeFile(show);
    EXPECT_NE(saved.find("Renamed"), std::string::npos);
    EXPECT_EQ(saved.find("List 65"), std::string::npos);
    engine->GetActionManager()->GetActionlist(1)->SetLabel("Again");
    Autosave(1);
    EXPECT_NE(ReadWholeFile(show).find("Again"), std::string::npos) << "the autosave writes again";
}

TEST_F(ShowRewrite, AShowHeldAtTheEndSaysItsChangesAreNotSaved)
{
    std::string lists = "<actions>";
    for (int i = 1; i <= 66; ++i)
        lists += "<actionlist enabled=\"true\" label=\"List " + std::to_string(i) + "\" source=\"UDP\" />";
    lists += "</actions>";
    const fs::path show = ShowWith({{"actions", lists}});
    const std::string original = ReadWholeFile(show);
    Open(show);
    engine->GetActionManager()->GetActionlist(0)->SetLabel("Renamed");
    engine->RunFinish();
    EXPECT_EQ(ReadWholeFile(show), original);
    ASSERT_EQ(GetFailingSaves().size(), 1u) << "the end tells that the change was not saved";
    EXPECT_EQ(GetFailingSaves()[0].second, "it was read without some of its items and is written only when saved");
}

// The section's element with the items added at its end (an empty element
// written as "<name />" is opened for them).
std::string WithItems(const std::string& text, const std::string& name, const std::string& items)
{
    const std::string closing = "</" + name + ">";
    const std::size_t end = text.find(closing);
    if (end != std::string::npos)
        return text.substr(0, end) + items + text.substr(end);
    const std::regex empty("<" + name + " */>");
    EXPECT_TRUE(std::regex_search(text, empty)) << name;
    return std::regex_replace(text, empty, "<" + name + ">" + items + closing, std::regex_constants::format_first_only);
}

std::string Repeated(const std::string& item, int times)
{
    std::string items;
    for (int i = 0; i < times; ++i)
        items += item;
    return items;
}

// Every kind of item a reader leaves out gives one line however many there
// are: the line for one item, or the count and the first one's text.
TEST_F(ShowRewrite, EveryKindOfItemLeftOutGivesOneCountedLine)
{
    struct Kind
    {
        const char* name;
        const char* section;
        // The section's items holding `times` bad ones.
        std::function<std::string(int times)> items;
        const char* one;
        const char* many; // for three
    };
    const auto task = [](const std::string& tasks) {
        return "<actionlist label=\"L\" source=\"MIDI\"><action label=\"A\"><tasks>" + tasks +
               "</tasks></action></actionlist>";
    };
    const std::vector<Kind> kinds = {
        {"fixtures of an unknown personality", "fixtures",
         [](int n) { return Repeated("<fixture manufacturer=\"Nobody\" model=\"Nothing\"/>", n); },
         "FixtureManager|Unable to load \"Nobody\" \"Nothing\" \"-\"",
         "FixtureManager|3 fixtures could not be loaded, the first: \"Nobody\" \"Nothing\" \"-\""},
        {"groups without a usable index", "groups", [](int n) { return Repeated("<group index=\"x\"/>", n); },
         "Groups|A group without a usable index is skipped: \"x\"",
         "Groups|3 groups without a usable index are skipped, the first: \"x\""},
        {"group members without a label", "groups",
         [](int n) { return "<group index=\"7\" label=\"G\">" + Repeated("<member/>", n) + "</group>"; },
         "Groups|A group member without a label was skipped", "Groups|3 group members without a label were skipped"},
        {"palettes without an index", "palettes", [](int n) { return Repeated("<palette label=\"P\"/>", n); },
         "Palettes|A palette without \"index\" was skipped", "Palettes|3 palettes without \"index\" were skipped"},
        {"palettes with a bad index", "palettes", [](int n) { return Repeated("<palette index=\"300\"/>", n); },
         "Palettes|A palette with the index \"300\" was skipped: not a number 0 to 255",
         "Palettes|3 palettes with an index that is not a number 0 to 255 were skipped, the first: \"300\""},
        {"palettes with the index of an earlier one (read into it)", "palettes",
         [](int n) { return Repeated("<palette index=\"5\" label=\"Twice\"/>", 1 + n); },
         "Palettes|A palette with the index \"5\" of an earlier palette was read into that palette",
         "Palettes|3 palettes with the index of an earlier palette were read into those palettes, the first: \"5\""},
        {"palette streams beyond 256", "palettes",
         [](int n) { return "<palette index=\"6\" label=\"Wide\">" + Repeated("<stream/>", 256 + n) + "</palette>"; },
         "Palettes|Skipped 1 palette streams beyond 256 in a palette",
         "Palettes|Skipped 3 palette streams beyond 256 in a palette"},
        {"palette changes beyond 256", "palettes",
         [](int n) {
             return "<palette index=\"7\" label=\"Deep\"><stream>" +
                    Repeated("<change attribute=\"Dimmer\"/>", 256 + n) + "</stream></palette>";
         },
         "Palettes|Skipped 1 palette changes beyond 256 in a stream",
         "Palettes|Skipped 3 palette changes beyond 256 in a stream"},
        {"groups with the index of an earlier one (taking its place)", "groups",
         [](int n) { return Repeated("<group index=\"9\" label=\"Twice\"/>", 1 + n); },
         "Groups|A group with the index \"9\" of an earlier group took that group's place",
         "Groups|3 groups with the index of an earlier group took those groups' places, the first: \"9\""},
        {"matrix members beyond 2048", "matrix",
         [](int n) { return "<members>" + Repeated("<member x=\"0\" y=\"0\">Spot 1</member>", 2048 + n) + "</members>"; },
         "Matrix|Skipped 1 matrix members beyond 2048", "Matrix|Skipped 3 matrix members beyond 2048"},
        // The playbacks and universes replace those of the show.
        {"playbacks with a bad index", "playbacks",
         [](int n) {
             return "<buttons><bank label=\"B\">" + Repeated("<playback index=\"9\"/>", n) + "</bank></buttons>";
         },
         "Playbacks|A playback with the index \"9\" was skipped: not a number 0 to 7",
         "Playbacks|3 playbacks with an index that is not a number 0 to 7 were skipped, the first: \"9\""},
        {"fader banks beyond 256", "playbacks",
         [](int n) { return "<faders>" + Repeated("<bank label=\"B\"/>", 256 + n) + "</faders>"; },
         "Playbacks|The show holds more than 256 fader banks; the rest are skipped (1)",
         "Playbacks|The show holds more than 256 fader banks; the rest are skipped (3)"},
        {"tasks without a type", "actions", [&](int n) { return task(Repeated("<task/>", n)); },
         "Action|A task without \"type\" was skipped", "Action|3 tasks without \"type\" were skipped"},
        {"tasks of an unknown type", "actions",
         [&](int n) { return task(Repeated("<task type=\"Nonsense\"/>", n)); },
         "Action|A task of the unknown type \"Nonsense\" was skipped",
         "Action|3 tasks of an unknown type were skipped, the first: \"Nonsense\""},
        {"tasks beyond 256", "actions",
         [&](int n) { return task(Repeated("<task type=\"Selection\"/>", 256 + n)); },
         "Action|A task beyond 256 in an action was skipped", "Action|3 tasks beyond 256 in an action were skipped"},
        {"elements of actionlists and actions the desk does not know", "actions",
         [](int n) {
             // One in the list, in the action and among its tasks, by turns.
             std::string list = "<actionlist label=\"M\" source=\"MIDI\">";
             std::string action = "<action label=\"A\">";
             std::string tasks = "<tasks>";
             for (int i = 0; i < n; ++i)
                 (i % 3 == 0 ? list : i % 3 == 1 ? action : tasks) += "<memo/>";
             return list + action + tasks + "</tasks></action></actionlist>";
         },
         "Action|An element \"memo\" an actionlist or action does not know was skipped",
         "Action|3 elements actionlists and actions do not know were skipped, the first: \"memo\""},
        // After the four kinds above, which bring an actionlist each.
        {"actionlists beyond 64", "actions",
         [](int n) { return Repeated("<actionlist label=\"L\" source=\"MIDI\"/>", 64 - 4 + n); },
         "ActionManager|The show holds more than 64 actionlists; the rest are skipped (1)",
         "ActionManager|The show holds more than 64 actionlists; the rest are skipped (3)"},
        {"patterns without a type", "patterns",
         [](int n) { return "<page label=\"P\">" + Repeated("<pattern label=\"x\"/>", n) + "</page>"; },
         "PatternManager|A pattern without \"type\" was skipped",
         "PatternManager|3 patterns without \"type\" were skipped"},
        {"patterns beyond 32 on a page", "patterns",
         [](int n) {
             return "<page label=\"P\">" + Repeated("<pattern type=\"Static Fill\"/>", 32 + n) + "</page>";
         },
         "PatternManager|A pattern beyond 32 on a page was skipped",
         "PatternManager|3 patterns beyond 32 on a page were skipped"},
        {"universes beyond 70", "universes",
         [](int n) { return Repeated("<universe label=\"U\"/>", 70 + n); },
         "UniverseManager|Ignored 1 universe(s) beyond the first 70",
         "UniverseManager|Ignored 3 universe(s) beyond the first 70"},
        {"other elements among the universes", "universes", [](int n) { return Repeated("<dmx/>", n); },
         "UniverseManager|An element \"dmx\" that is no universe was skipped",
         "UniverseManager|3 elements that are no universe were skipped, the first: \"dmx\""},
        {"other elements among the playbacks", "playbacks", [](int n) { return Repeated("<lamps/>", n); },
         "Playbacks|An element \"lamps\" the playbacks do not know was skipped",
         "Playbacks|3 elements the playbacks do not know were skipped, the first: \"lamps\""},
        {"pattern parameters without a label", "patterns",
         [](int n) {
             return "<page label=\"Q\"><pattern type=\"Static Fill\">" + Repeated("<parameter/>", n) + "</pattern></page>";
         },
         "PatternManager|A pattern parameter without a label was skipped",
         "PatternManager|3 pattern parameters without a label were skipped"},
        {"cue streams beyond the cuelist's targets", "cuelists",
         [](int n) { return "<cuelist label=\"C\"><cues><cue number=\"1\">" + Repeated("<stream/>", n) + "</cue></cues></cuelist>"; },
         "CueManager|A cue stream beyond its cuelist's targets was skipped",
         "CueManager|3 cue streams beyond their cuelists' targets were skipped"},
        {"tasks of cue actions", "cuelists",
         [](int n) {
             return "<cuelist label=\"D\"><cues><cue number=\"1\"><action label=\"A\"><tasks>" + Repeated("<task/>", n) +
                    "</tasks></action></cue></cues></cuelist>";
         },
         "CueManager|A task of a cue's action was skipped: without a type, of an unknown type or beyond 256",
         "CueManager|3 tasks of cues' actions were skipped: without a type, of an unknown type or beyond 256"},
        {"other elements in cuelists and cues", "cuelists",
         [](int n) {
             // The last one in the cue's action.
             return "<cuelist label=\"E\"><cues><cue number=\"1\">" + Repeated("<note/>", n - 1) +
                    "<action label=\"A\"><note/></action></cue></cues></cuelist>";
         },
         "CueManager|An element \"note\" a cuelist or cue does not know was skipped",
         "CueManager|3 elements cuelists and cues do not know were skipped, the first: \"note\""},
    };
    const fs::path show = ShowWith({});
    const std::string clean = ReadWholeFile(show);
    // Read whole, then as a big show is read: the big sections a few items at a time.
    const std::vector<std::pair<bool, int>> reads = {{false, 1}, {false, 3}, {true, 1}, {true, 3}};
    std::map<int, std::vector<std::string>> readWhole;
    for (const auto& [inRuns, times] : reads) {
        SCOPED_TRACE(inRuns ? "in runs" : "whole");
        // Every kind at once, as a damaged show would hold them.
        std::string text = clean;
        std::map<std::string, std::string> replaced;
        for (const Kind& kind : kinds) {
            const std::string section = kind.section;
            if (section == "playbacks" || section == "universes")
                replaced[section] += kind.items(times);
            else
                text = WithItems(text, section, kind.items(times));
        }
        for (const auto& [section, items] : replaced) {
            const std::regex whole("<" + section + " */>|<" + section + ">[\\s\\S]*?</" + section + ">");
            EXPECT_TRUE(std::regex_search(text, whole)) << section;
            text = std::regex_replace(text, whole, "<" + section + ">" + items + "</" + section + ">",
                                      std::regex_constants::format_first_only);
        }
        WriteText(show, text);
        LogCapture log;
        if (inRuns)
            CShowLoad::SetSplitSizes(0, 200);
        Open(show);
        CShowLoad::SetSplitSizes(CShowLoad::kSplitFromBytes, CShowLoad::kRunBytes);
        const std::vector<std::string> lines = log.TakeOfAnySource();
        // The same lines, the count of items held from the automatic saves among them.
        if (inRuns)
            EXPECT_EQ(lines, readWhole[times]);
        else
            readWhole[times] = lines;
        // What the load itself marked is not the operator's work: every
        // section starts unchanged, so the first mark is the operator's.
        EXPECT_FALSE(files->GetShowSections().AnyChanged());
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(kind.name) + " x" + std::to_string(times));
            const std::string expected = times == 1 ? kind.one : kind.many;
            EXPECT_EQ(std::count(lines.begin(), lines.end(), expected), 1);
        }
        // Three items of a kind are never named on lines of their own.
        if (times == 3) {
            for (const Kind& kind : kinds) {
                EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(kind.one)), 0) << kind.name;
            }
        }
    }
    // Each kind alone keeps the file from the automatic saves. (The
    // actionlists beyond 64 need the lists of the task kinds beside them.)
    for (const Kind& kind : kinds) {
        if (std::string(kind.name) == "actionlists beyond 64")
            continue;
        SCOPED_TRACE(kind.name);
        std::string text = clean;
        const std::string section = kind.section;
        if (section == "playbacks" || section == "universes") {
            const std::regex whole("<" + section + " */>|<" + section + ">[\\s\\S]*?</" + section + ">");
            text = std::regex_replace(text, whole, "<" + section + ">" + kind.items(1) + "</" + section + ">",
                                      std::regex_constants::format_first_only);
        } else {
            text = WithItems(text, section, kind.items(1));
        }
        WriteText(show, text);
        LogCapture log;
        Open(show);
        EXPECT_EQ(log.CountOfAnySource("FileManager|The show was read without 1 of its items; it is not written over "
                                       "until it is saved: " +
                                       show.string()),
                  1u);
    }
}

// A section of the show the desk does not know (written by a later
// version, or by hand) is held nowhere: the show is not written over
// automatically, so the section stays in the file until the operator saves.
TEST_F(ShowRewrite, SectionsTheDeskDoesNotKnowStayInTheFileUntilTheOperatorSaves)
{
    const fs::path show = ShowWith({});
    const std::string clean = ReadWholeFile(show);
    const std::size_t end = clean.rfind("</show>");
    ASSERT_NE(end, std::string::npos);
    const std::string note = "<notes><note>Spot 2 needs a new lamp</note></notes>";
    for (const int times : {1, 3}) {
        SCOPED_TRACE(times);
        std::string text = clean;
        text.insert(end, Repeated(note, times));
        WriteText(show, text);
        const std::string original = ReadWholeFile(show);
        LogCapture log;
        Open(show);
        EXPECT_EQ(patched.fixtures->GetCount(), 2) << "the sections it knows are read";
        EXPECT_EQ(log.CountOfAnySource(times == 1
                                           ? "FileManager|A section the desk does not know was skipped: \"notes\""
                                           : "FileManager|3 sections the desk does not know were skipped, the first: "
                                             "\"notes\""),
                  1u);
        EXPECT_EQ(log.CountOfAnySource("FileManager|The show was read without " + std::to_string(times) +
                                       " of its items; it is not written over until it is saved: " + show.string()),
                  1u);
        patched.fixtures->GetFixture(0)->SetLabel("Renamed", false);
        Autosave(3);
        EXPECT_EQ(ReadWholeFile(show), original) << "the notes stay in the file";
    }
}

// Items the desk does not hold after reading them, of every section that
// may leave some out (the matrix beyond its limits, a cuelist that names a
// target twice, the stack lists it never reads), read whole and a part at a
// time: one line names them, the show is not written over automatically,
// and when the operator saves it the file read goes to the history first.
TEST_F(ShowRewrite, ItemsLeftOutOfAnySectionStayInTheFileOrItsHistory)
{
    struct Row
    {
        const char* name;
        const char* section;
        std::string items;
        const char* line;
        std::size_t skipped;
    };
    std::string members;
    for (std::size_t i = 0; i < CMatrix::kMaxMembers + 2; ++i)
        members += "<member x=\"0\" y=\"0\" rotation=\"0\">M" + std::to_string(i) + "</member>";
    const std::vector<Row> rows = {
        {"matrix members beyond the limit", "matrix",
         "<matrix width=\"20\" height=\"10\"><members>" + members + "</members></matrix>",
         "Matrix|Skipped 2 matrix members beyond 2048", 2},
        {"matrix layers beyond the pixels", "matrix",
         "<matrix width=\"20\" height=\"10\"><layers><layer label=\"A\" /><layer label=\"B\" /><layer label=\"C\" />"
         "<layer label=\"D\" /></layers></matrix>",
         "Matrix|Skipped 2 matrix layers beyond 400 pixels of layers", 2},
        {"changes of a target named twice", "cuelists",
         "<cuelists><cuelist label=\"Twice\"><targets><target>Spot 1</target><target>Spot 1</target></targets>"
         "<cues><cue number=\"1\"><stream><change attribute=\"Dimmer\"><argument type=\"Float\">0.25</argument>"
         "</change><change attribute=\"Shutter\"><argument type=\"Float\">1</argument></change></stream>"
         "<stream><change attribute=\"Dimmer\"><argument type=\"Float\">0.75</argument></change></stream>"
         "</cue></cues></cuelist></cuelists>",
         "CueManager|A cue change of a target named twice in its cuelist was skipped: the last target of the "
         "name has its own",
         1},
        {"stack lists", "stacklists",
         "<stacklists><stacklist label=\"S\" />\n<stacklist label=\"T\">x</stacklist>note</stacklists>",
         "FileManager|The section \"stacklists\" is not read; its 3 items were skipped", 3},
    };
    for (const bool split : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (split ? ", read a part at a time" : ""));
            const fs::path show = ShowWith({{row.section, row.items}});
            const std::string original = ReadWholeFile(show);
            engine->GetMatrix()->SetLayerPixelBudget(400);
            if (split)
                CShowLoad::SetSplitSizes(0, 64);
            LogCapture log;
            Open(show);
            CShowLoad::SetSplitSizes(CShowLoad::kSplitFromBytes, CShowLoad::kRunBytes);
            engine->GetMatrix()->SetLayerPixelBudget(CMatrix::kMaxLayerPixels);
            EXPECT_EQ(log.CountOfAnySource(row.line), 1u);
            EXPECT_EQ(log.CountOfAnySource("FileManager|The show was read without " + std::to_string(row.skipped) +
                                           " of its items; it is not written over until it is saved: " +
                                           show.string()),
                      1u);
            patched.fixtures->GetFixture(1)->SetLabel("Renamed", false);
            Autosave(2);
            EXPECT_EQ(ReadWholeFile(show), original);

            CMacro save(EObjectType::FileManager, ECommand::SaveAs);
            save.SetValue(CArgument::CArgumentOfString(show.string()));
            files->OnMacro(save);
            EXPECT_NE(ReadWholeFile(show).find("Renamed"), std::string::npos);
            EXPECT_EQ(ReadWholeFile(fs::path(files->GetHistoryFolder()) / show.filename()), original)
                << "the history keeps the file the desk did not hold whole";
        }
    }
}

// A show read a part at a time, as a big show is, its cuelists a run at a
// time: the desk holds, logs and writes back what it does when it reads the
// show from one whole document.
TEST_F(ShowRewrite, AShowReadAPartAtATimeIsWrittenBackAsTheWholeReadWritesIt)
{
    const auto cuelist = [](const std::string& label, const std::string& extra) {
        return "<cuelist label=\"" + label + "\"><targets><target>Spot 1</target><target>Ghost</target></targets>"
               "<cues><cue number=\"1\"><stream><change attribute=\"Dimmer\" palette=\"4294967296\" />"
               "<change attribute=\"Wobble\" /></stream><stream><change attribute=\"Dimmer\" palette=\"3\" />"
               "</stream><stream/></cue><cue number=\"2.5\"><note/></cue></cues></cuelist>" + extra;
    };
    const fs::path show = ShowWith({
        {"palettes", "<palettes><palette label=\"Warm\" index=\"3\"><stream fixture=\"Spot 1\">"
                     "<change attribute=\"Dimmer\"><argument type=\"Float\">0.25</argument></change>"
                     "</stream></palette></palettes>"},
        {"cuelists", "<cuelists kind=\"all\">\n" + cuelist("One &amp; only", "<!-- between -->\n") +
                         cuelist("Two", "\n") + cuelist("<Three>", "") + "</cuelists>"},
    });
    const std::string original = ReadWholeFile(show);
    struct SRead
    {
        int cuelists = 0;
        std::vector<std::string> log;
        std::string written;
    };
    const auto read = [&](std::size_t splitFrom, std::size_t runBytes) {
        WriteText(show, original);
        CShowLoad::SetSplitSizes(splitFrom, runBytes);
        SRead result;
        {
            LogCapture log;
            Open(show);
            result.log = log.TakeOfAnySource();
        }
        CShowLoad::SetSplitSizes(CShowLoad::kSplitFromBytes, CShowLoad::kRunBytes);
        result.cuelists = engine->GetCueManager()->GetCount();
        EXPECT_TRUE(files->Write());
        result.written = ReadWholeFile(show);
        return result;
    };
    const SRead whole = read(CShowLoad::kSplitFromBytes, CShowLoad::kRunBytes);
    ASSERT_LT(original.size(), CShowLoad::kSplitFromBytes) << "read whole";
    EXPECT_GE(whole.cuelists, 3);
    for (const std::size_t runBytes : {std::size_t{1}, std::size_t{700}, CShowLoad::kRunBytes}) {
        SCOPED_TRACE("runs of " + std::to_string(runBytes) + " bytes");
        const SRead split = read(0, runBytes);
        EXPECT_EQ(split.cuelists, whole.cuelists);
        EXPECT_EQ(split.log, whole.log);
        EXPECT_EQ(split.written, whole.written);
    }
}

} // namespace
