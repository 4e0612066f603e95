// The "cuelists" section as the program's parts read it from a show file,
// case by case: each hand-written case is read whole, then as a big show is
// read, a run of cuelists at a time and a cuelist bigger than a run a piece
// of its cues at a time. Both give the cuelists, cue numbers, targets and
// streams each case expects, the same log lines and items left out (which
// hold the show from the automatic saves), and write back the same section.
#include "../PatchedEngineRig.h"
#include "../files/FilesTestSupport.h"
#include "../files/ShowFileParts.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/Cuelist.h"
#include "engine/files/FileManager.h"
#include "engine/files/ShowLoad.h"
#include "engine/fixtures/Fixture.h"
#include "engine/options/Options.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

using namespace filestest;
using enginetest::TestEngine;

namespace {

constexpr const char* kCmySpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";

// In the order the cuelist holds its cues, so the sorting is checked along with the numbers.
std::vector<std::string> Numbers(const CCuelist& cuelist)
{
    std::vector<std::string> numbers;
    for (uint32_t i = 0; i < cuelist.GetCount(); ++i)
        numbers.push_back(cuelist.GetCue(i)->GetNumber().ToText());
    return numbers;
}

std::vector<std::string> Targets(const CCuelist& cuelist)
{
    std::vector<std::string> targets;
    for (uint32_t i = 0; i < cuelist.GetCountTarget(); ++i)
        targets.push_back(cuelist.GetTarget(static_cast<int32_t>(i))->GetLabel());
    return targets;
}

// Per stream of the cue, the features of its changes.
std::vector<std::vector<uint32_t>> Features(const CCue& cue)
{
    std::vector<std::vector<uint32_t>> features;
    for (uint32_t s = 0; s < cue.GetStreamCount(); ++s) {
        // Added before its changes are read, so a stream without changes stays in the list as {}
        // and the streams after it keep their places.
        features.emplace_back();
        for (uint32_t c = 0; c < cue.GetStream(s)->GetChangeCount(); ++c)
            features.back().push_back(cue.GetStream(s)->GetChange(c)->GetAttribute());
    }
    return features;
}

// The first cuelist has these targets and one cue, whose streams hold
// changes of these features.
void ExpectTargetsAndOneCue(const CCueManager& cues, const std::vector<std::string>& targets,
                            const std::vector<std::vector<uint32_t>>& features)
{
    const CCuelist& cuelist = *cues.GetCuelist(0);
    EXPECT_EQ(Targets(cuelist), targets);
    ASSERT_EQ(cuelist.GetCount(), 1u);
    EXPECT_EQ(Features(*cuelist.GetCue(0)), features);
}

std::string Repeated(const std::string& item, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += item;
    return text;
}

// Holds an engine whose parts read and write real show files. A test calls NewShowText first,
// which makes the show, keeps its path and returns its text; StartOpening then puts a hand-written
// section into that text and opens it, and FinishOpening ticks the engine until it is read.
class CuelistShowFile : public ::testing::Test, protected ShowFileParts
{
protected:
    CuelistShowFile()
        : ShowFileParts("stagorin-cuelists-")
    {
        // The engine is built with this callback, which holds a pointer to the fixture, so it must
        // not outlive the fixture.
        const auto showFileParts = [this](EPartSlot slot, CEngine& owner, CPartSlot& part) {
            BuildShowFilePart(slot, owner, part);
        };
        engine = std::make_unique<TestEngine>(
            enginetest::PatchedPartMaker(patched,
                                         {EPartSlot::CueManager, EPartSlot::PlaybackManager, EPartSlot::PaletteManager,
                                          EPartSlot::ActionManager, EPartSlot::Programmer, EPartSlot::SelectionCuelist,
                                          EPartSlot::SelectionPlayback, EPartSlot::SelectionFixture},
                                         showFileParts),
            false);
    }
    ~CuelistShowFile() override
    {
        // The split sizes are static and outlive the test; without putting them back the next one
        // would read in runs too.
        CShowLoad::SetSplitSizes(CShowLoad::kSplitFromBytes, CShowLoad::kRunBytes);
        // Ends the engine while patched and the members of the base, which it works with, are
        // still there.
        engine.reset();
    }

    // The text of a new show with two fixtures "Spot 1" and "Spot 2".
    std::string NewShowText()
    {
        files->New();
        // The fixtures need not be there when PostFixtures returns; the engine patches them in its
        // ticks, at most 200 here.
        enginetest::PostFixtures(*engine, kCmySpot, 2);
        for (int i = 0; i < 200 && !enginetest::FixturesPatched(patched, 2); ++i)
            engine->RunTick();
        EXPECT_EQ(patched.fixtures->GetCount(), 2);
        patched.fixtures->GetFixture(0)->SetLabel("Spot 1", false);
        patched.fixtures->GetFixture(1)->SetLabel("Spot 2", false);
        EXPECT_TRUE(files->Write());
        show = options->GetShowFile();
        return ReadWholeFile(show);
    }
    // Writes the show with the cuelists section given and starts to open it.
    void StartOpening(const std::string& text, const std::string& cuelists)
    {
        // Takes an empty section or one with content. [\s\S] also matches line breaks, which a dot
        // would not, and the lazy *? stops at the first closing tag.
        const std::regex section("<cuelists( [^>]*)?/>|<cuelists( [^>]*)?>[\\s\\S]*?</cuelists>");
        EXPECT_TRUE(std::regex_search(text, section));
        // std::regex_replace reads a $ in the new text as a reference, and the cases hold none.
        WriteText(show, std::regex_replace(text, section, cuelists, std::regex_constants::format_first_only));
        files->Open(show.string(), false);
    }
    void FinishOpening()
    {
        // The show is read over several engine ticks, so Open can return before it is done. The
        // cap ends a read that hangs, and the ASSERT reports it.
        for (int i = 0; i < 20000 && files->IsLoading(); ++i)
            engine->RunTick();
        ASSERT_FALSE(files->IsLoading());
    }
    void OpenWith(const std::string& text, const std::string& cuelists)
    {
        StartOpening(text, cuelists);
        FinishOpening();
    }
    // The section as the cue manager writes it now.
    std::string Written() const
    {
        // Written from the cuelists in memory and not taken from the file, so what two reads gave
        // can be compared as text.
        TiXmlElement section("cuelists");
        engine->GetCueManager()->WriteXml(&section);
        TiXmlPrinter printer;
        section.Accept(&printer);
        return printer.Str();
    }

    enginetest::PatchedParts patched;
    std::unique_ptr<TestEngine> engine;
    fs::path show;
};

struct SCase
{
    const char* what;
    std::string cuelists;
    // Runs after each of the two reads, so it has to hold for both.
    std::function<void(const CCueManager&)> check;
    // The lines of the cue manager and the cues, as "source|text".
    std::vector<std::string> lines;
    // Items left out of the show. A refused cue number is not one: the cue stays and gets another
    // number, so such a case expects 0 here.
    std::size_t skipped;
};

// A cuelist of many cues in two "cues" with targets before and between
// them: numbers refused in both, cues without a number, numbers out of
// order, and comments, text and an element the desk does not know.
std::string LongCuelist()
{
    std::string text = "<cuelist label=\"Long\" repeat=\"Bounce\">\n  <targets><target>Spot 1</target></targets>\n"
                       "  <cues>\n";
    // The numbers fall from 400.0 to 101.2, so sorting has to turn the cues round. Six of them, 7,
    // 57 and so on to 257, carry "nan". Those ending in 3 have no number and take the one after
    // the cue before: cue 3 gets 399.0 after 398.2.
    for (int i = 0; i < 300; ++i) {
        text += "    <cue";
        if (i % 50 == 7)
            text += " number=\"nan\"";
        else if (i % 10 != 3)
            text += " number=\"" + std::to_string(400 - i) + "." + std::to_string(i % 3) + "\"";
        text += "><stream><change attribute=\"Dimmer\"><argument type=\"Float\">0." + std::to_string(i % 10) +
                "</argument></change></stream><action label=\"A" + std::to_string(i) +
                "\"><tasks><task type=\"Programmer\" feature=\"Clear\" function=\"Set\" /></tasks></action></cue>\n";
        // The CDATA holds the text of a cue that must not be read as one; the count of 330 below
        // would show it.
        if (i % 40 == 5)
            text += "    <!-- a note --> text <![CDATA[<cue/>]]>\n";
    }
    text += "  </cues>\n  <memo/>\n  <targets><target>Spot 2</target></targets>\n  <cues>";
    // Cues 4, 16 and 28 carry a number that is refused, which gives the count of 3 in the log.
    for (int i = 0; i < 30; ++i)
        text += i % 12 == 4 ? "<cue number=\"x1\"/>" : "<cue/>";
    return text + "</cues>\n</cuelist>";
}

TEST_F(CuelistShowFile, AHandWrittenSectionIsReadCaseByCase)
{
    // Six with the link: the numbers -5, nan, 1e309, 65536.0 and 9.70000, whose part after the dot
    // is over 65535, and the link -1. The line is logged once for the cuelist and quotes the
    // first.
    const std::string refusedLine = "Cue|Refused 6 cue numbers of cuelist \"Refusing\" (the first: \"number\" \"-5\"): "
                                    "not a number 0 to 65535 with an optional part after a dot";
    // Duplicate targets, traced: of A, B, A the first goes, which leaves B and A. B keeps its
    // stream with 9; the streams of both A come together, the later one's 6 before the earlier
    // one's 3. When both hold the same feature, the later one's change stays and the other is
    // skipped and counted.
    const std::vector<SCase> cases = {
        {"a cue without a number takes the one after the cue before",
         "<cuelists><cuelist label=\"A\"><cues><cue number=\"5.3\"/><cue/></cues></cuelist></cuelists>",
         [](const CCueManager& cues) {
             EXPECT_EQ(Numbers(*cues.GetCuelist(0)), (std::vector<std::string>{"5.3", "6.0"}));
         },
         {}, 0},
        {"past the last whole number, and past the very last number a duplicate",
         "<cuelists><cuelist label=\"B\"><cues><cue number=\"65535.99\"/><cue/><cue number=\"65535.65535\"/><cue/>"
         "</cues></cuelist></cuelists>",
         [](const CCueManager& cues) {
             // There is no 65536, so the part after the dot goes up instead, from 99 to 100. After
             // 65535.65535 nothing is left and the number comes twice.
             EXPECT_EQ(Numbers(*cues.GetCuelist(0)),
                       (std::vector<std::string>{"65535.99", "65535.100", "65535.65535", "65535.65535"}));
         },
         {}, 0},
        {"cues sorted by number",
         "<cuelists><cuelist label=\"C\"><cues><cue number=\"3.0\"/><cue number=\"1.5\"/><cue number=\"2.0\"/>"
         "</cues></cuelist></cuelists>",
         [](const CCueManager& cues) {
             EXPECT_EQ(Numbers(*cues.GetCuelist(0)), (std::vector<std::string>{"1.5", "2.0", "3.0"}));
         },
         {}, 0},
        {"repeat modes",
         "<cuelists><cuelist loop=\"false\" random=\"false\"/><cuelist loop=\"false\" bounce=\"true\"/>"
         "<cuelist loop=\"false\" random=\"true\"/><cuelist/><cuelist loop=\"TRUE\" random=\"true\"/>"
         "<cuelist loop=\"true\" random=\"true\" repeat=\"Bounce\"/><cuelist repeat=\"Ping\"/></cuelists>",
         [](const CCueManager& cues) {
             // In file order: loop and random both false give 3; bounce="true" changes nothing
             // there, so 3 again; random gives 2 whatever loop says; no attribute at all gives 0.
             // A repeat attribute goes before loop and random, so Bounce gives 1, and the unknown
             // word Ping gives 4.
             std::vector<uint32_t> repeats;
             for (int32_t i = 0; i < cues.GetCount(); ++i)
                 repeats.push_back(cues.GetCuelist(i)->GetRepeat());
             EXPECT_EQ(repeats, (std::vector<uint32_t>{3, 3, 2, 0, 2, 1, 4}));
         },
         {}, 0},
        {"duplicate targets keep the later, streams aligned",
         "<cuelists><cuelist label=\"D\"><targets><target>A</target><target>B</target><target>A</target></targets>"
         "<cues><cue number=\"1.0\"><stream><change attribute=\"Dimmer\"/></stream>"
         "<stream><change attribute=\"Zoom\"/></stream><stream><change attribute=\"Iris\"/></stream></cue></cues>"
         "</cuelist></cuelists>",
         [](const CCueManager& cues) { ExpectTargetsAndOneCue(cues, {"B", "A"}, {{9}, {6, 3}}); },
         {}, 0},
        {"a change of a target named twice beside one of its own",
         "<cuelists><cuelist label=\"Twice\"><targets><target>Spot 1</target><target>Spot 1</target></targets>"
         "<cues><cue number=\"1\"><stream><change attribute=\"Dimmer\"><argument type=\"Float\">0.25</argument>"
         "</change><change attribute=\"Shutter\"><argument type=\"Float\">1</argument></change></stream>"
         "<stream><change attribute=\"Dimmer\"><argument type=\"Float\">0.75</argument></change></stream>"
         "</cue></cues></cuelist></cuelists>",
         [](const CCueManager& cues) {
             // Only the Dimmer of the first stream is left out, as the second has a Dimmer of its
             // own; the Shutter beside it is not counted as skipped.
             EXPECT_EQ(Targets(*cues.GetCuelist(0)), (std::vector<std::string>{"Spot 1"}));
         },
         {"CueManager|A cue change of a target named twice in its cuelist was skipped: the last target of the name "
          "has its own"},
         1},
        {"a comment in a stream, pretty printed",
         "<cuelists>\n  <cuelist label=\"L\">\n    <targets>\n      <target>A</target>\n    </targets>\n    <cues>\n"
         "      <cue number=\"1.0\">\n        <stream><!-- x -->\n          <change attribute=\"Dimmer\">\n"
         "            <argument type=\"Float\">0.5</argument>\n          </change>\n        </stream>\n"
         "      </cue>\n    </cues>\n  </cuelist>\n</cuelists>",
         [](const CCueManager& cues) { ExpectTargetsAndOneCue(cues, {"A"}, {{3}}); },
         {}, 0},
        {"cue numbers out of range refused with one counted line",
         "<cuelists><cuelist label=\"Refusing\"><cues><cue number=\"4.0\"/><cue number=\"-5\"/><cue number=\"nan\"/>"
         "<cue number=\"1e309\"/><cue number=\"65536.0\"/><cue number=\"9.70000\"/><cue number=\"20.5\" link=\"-1\"/>"
         "</cues></cuelist></cuelists>",
         [](const CCueManager& cues) {
             const CCuelist& cuelist = *cues.GetCuelist(0);
             // The five cues with refused numbers stay and count on from 4.0. The 9.0 is the fifth
             // after it and does not come from 9.70000.
             EXPECT_EQ(Numbers(cuelist), (std::vector<std::string>{"4.0", "5.0", "6.0", "7.0", "8.0", "9.0", "20.5"}));
             // A refused link leaves the cue with the default link, while its own number 20.5 is
             // taken.
             EXPECT_EQ(cuelist.GetCue(6)->GetLink(), CCueNumber());
         },
         {refusedLine}, 0},
        {"cue streams beyond the cuelist's targets",
         "<cuelists><cuelist label=\"S\"><cues><cue number=\"1\">" + Repeated("<stream/>", 3) +
             "</cue></cues></cuelist></cuelists>",
         [](const CCueManager& cues) { EXPECT_EQ(cues.GetCuelist(0)->GetCue(0)->GetStreamCount(), 0u); },
         {"CueManager|3 cue streams beyond their cuelists' targets were skipped"}, 3},
        {"tasks of cue actions",
         "<cuelists><cuelist label=\"T\"><cues><cue number=\"1\"><action label=\"A\"><tasks>" +
             Repeated("<task/>", 3) + "</tasks></action></cue></cues></cuelist></cuelists>",
         [](const CCueManager& cues) { EXPECT_EQ(cues.GetCuelist(0)->GetCount(), 1u); },
         {"CueManager|3 tasks of cues' actions were skipped: without a type, of an unknown type or beyond 256"}, 3},
        {"other elements in cuelists and cues",
         "<cuelists><cuelist label=\"E\"><note/><cues><cue number=\"1\"><note/><action label=\"A\"><note/></action>"
         "</cue></cues></cuelist></cuelists>",
         [](const CCueManager& cues) { EXPECT_EQ(cues.GetCuelist(0)->GetCount(), 1u); },
         {"CueManager|3 elements cuelists and cues do not know were skipped, the first: \"note\""}, 3},
        {"a long cuelist between small ones",
         "<cuelists>\n<cuelist label=\"First\"><cues><cue number=\"2\"/></cues></cuelist>\n" + LongCuelist() +
             "\n<!-- kept -->\n<cuelist label=\"First\"><cues><cue number=\"-1\"/></cues></cuelist>\n</cuelists>",
         [](const CCueManager& cues) {
             // The comment reads as a cuelist, as any node of the section does.
             ASSERT_EQ(cues.GetCount(), 4);
             const CCuelist& cuelist = *cues.GetCuelist(1);
             EXPECT_EQ(cuelist.GetLabel(), "Long");
             EXPECT_EQ(cuelist.GetRepeat(), 1u);
             // The first cuelist has the label First already, so the second gets a new one, which
             // the log line about its refused number uses too.
             EXPECT_EQ(cues.GetCuelist(3)->GetLabel(), "First - Copy");
             EXPECT_EQ(Targets(cuelist), (std::vector<std::string>{"Spot 1", "Spot 2"}));
             ASSERT_EQ(cuelist.GetCount(), 330u);
             const std::vector<std::string> numbers = Numbers(cuelist);
             // Each "cues" is sorted on its own; a cue of the second
             // without a number of its own takes the one after the last cue.
             EXPECT_EQ(numbers.front(), "101.2");
             // Cue 0 of the text, from 400 - 0 and 0 % 3, is now last of its block, as cue 299
             // with 101.2 came first.
             EXPECT_EQ(numbers[299], "400.0");
             EXPECT_EQ(numbers[300], "401.0");
             EXPECT_EQ(numbers.back(), "430.0");
             // The cue has one stream for two targets; the second target gets an empty one.
             EXPECT_EQ(Features(*cuelist.GetCue(299)), (std::vector<std::vector<uint32_t>>{{3}, {}}));
         },
         {"Cue|Refused 6 cue numbers of cuelist \"Long\" (the first: \"number\" \"nan\"): not a number 0 to 65535 "
          "with an optional part after a dot",
          "Cue|Refused 3 cue numbers of cuelist \"Long\" (the first: \"number\" \"x1\"): not a number 0 to 65535 "
          "with an optional part after a dot",
          "Cue|Refused 1 cue numbers of cuelist \"First - Copy\" (the first: \"number\" \"-1\"): not a number 0 to "
          "65535 with an optional part after a dot",
          "CueManager|An element \"memo\" a cuelist or cue does not know was skipped"},
         1},
    };
    // Each case replaces the section in this same text, so no case sees cuelists of the one
    // before.
    const std::string clean = NewShowText();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> wholeLines;
        std::string wholeWritten;
        // Whole, then in runs of 200 bytes: a cuelist bigger than that a
        // piece of its cues at a time.
        for (const bool inRuns : {false, true}) {
            SCOPED_TRACE(inRuns ? "in runs" : "whole");
            // From 1 byte on even the smallest case is read in runs. The sizes are set before the
            // show is opened, as the read goes by them.
            CShowLoad::SetSplitSizes(inRuns ? 1 : CShowLoad::kSplitFromBytes, inRuns ? 200 : CShowLoad::kRunBytes);
            LogCapture log;
            OpenWith(clean, c.cuelists);
            c.check(*engine->GetCueManager());
            std::vector<std::string> lines;
            std::size_t held = 0;
            for (const std::string& line : log.TakeOfAnySource()) {
                if (line.rfind("Cue|", 0) == 0 || line.rfind("CueManager|", 0) == 0)
                    lines.push_back(line);
                if (line.rfind("FileManager|The show was read without " + std::to_string(c.skipped) + " of its items",
                               0) == 0)
                    ++held;
            }
            EXPECT_EQ(lines, c.lines);
            EXPECT_EQ(held, c.skipped > 0 ? 1u : 0u) << "items left out hold the show from the automatic saves";
            // The whole read comes first and serves as the measure for the read in runs.
            if (!inRuns) {
                wholeLines = lines;
                wholeWritten = Written();
            } else {
                EXPECT_EQ(lines, wholeLines);
                EXPECT_EQ(Written(), wholeWritten);
            }
        }
    }
}

// The engine ticks between the pieces of a big cuelist: one removed while
// its pieces are read takes the rest of them with it, and the cuelists
// after it are read as before.
TEST_F(CuelistShowFile, ACuelistRemovedWhileItIsReadInPiecesTakesTheRestOfItsPiecesWithIt)
{
    const std::string clean = NewShowText();
    // Enough that the read takes more than one tick, and below 65535, so none of the numbers is
    // refused.
    constexpr uint32_t kCues = 50000;
    std::string big = "<cuelists><cuelist label=\"Big\"><cues>";
    for (uint32_t i = 0; i < kCues; ++i)
        big += "<cue number=\"" + std::to_string(i + 1) + "\"/>";
    big += "</cues></cuelist><cuelist label=\"After\"><cues><cue number=\"7\"/></cues></cuelist></cuelists>";
    CShowLoad::SetSplitSizes(1, 200);
    StartOpening(clean, big);
    CCueManager& cues = *engine->GetCueManager();
    // Gives the cuelist once it has its label and at least one cue, that is, once a piece of its
    // cues has been read, and null before.
    const auto reading = [&]() -> CCuelist* {
        CCuelist* first = cues.GetCount() > 0 ? cues.GetCuelist(0) : nullptr;
        return first && first->GetLabel() == "Big" && first->GetCount() > 0 ? first : nullptr;
    };
    for (int i = 0; i < 20000 && files->IsLoading() && !reading(); ++i)
        engine->RunTick();
    CCuelist* removed = reading();
    ASSERT_NE(removed, nullptr);
    // Without this check the removal could come after the last piece, and the test would pass
    // without having tried anything.
    ASSERT_LT(removed->GetCount(), kCues) << "read in one tick: the test needs more cues";
    ASSERT_TRUE(files->IsLoading());
    cues.RemoveCuelist(removed);
    FinishOpening();
    // A later piece that made the cuelist again, or went into the next one, would show in the
    // count or in the numbers below.
    ASSERT_EQ(cues.GetCount(), 1);
    EXPECT_EQ(cues.GetCuelist(0)->GetLabel(), "After");
    EXPECT_EQ(Numbers(*cues.GetCuelist(0)), std::vector<std::string>{"7.0"});
}

} // namespace
