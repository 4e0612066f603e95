// The "palettes" section beside the program's show-file manager, cue
// manager, playback manager and patch: palettes, cuelists referring to them
// and playbacks are saved, opened and saved again to the same bytes, which
// xmllint reads and its xpath checks; a gobo palette keeps its slot number
// through the round trip; and the cases a hand-written file brings are read
// as one table, with the index, the labels and the limits of 256.
#include "../PatchedEngineRig.h"
#include "../files/FilesTestSupport.h"
#include "../files/ShowFileParts.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/Cuelist.h"
#include "engine/files/FileBrowser.h"
#include "engine/files/FileManager.h"
#include "engine/files/FileParts.h"
#include "engine/files/ShowLoad.h"
#include "engine/fixtures/Fixture.h"
#include "engine/options/Options.h"
#include "engine/palettes/Palette.h"
#include "engine/palettes/PaletteChange.h"
#include "engine/palettes/PaletteManager.h"
#include "engine/palettes/PaletteStream.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "support/RunCommand.h"
#include "utils/argument/Argument.h"
#include "utils/colour/ColourRgba.h"
#include "utils/log/LogMessage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>

using namespace filestest;
using enginetest::TestEngine;

namespace {

// All three fixtures are patched from this one text, so NewShowWithFixtures gives them the labels
// Spot 1 to Spot 3 afterwards; palette streams find a fixture by its label.
constexpr const char* kCmySpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";
// Attributes are numbers in the engine but names in the show file: 14 is saved as "Colour RGB",
// and "Dimmer" is read back as 3.
constexpr uint32_t kDimmer = 3;
constexpr uint32_t kColourRgb = 14;
constexpr uint32_t kGobo1 = 27;

// Binary mode keeps line ends as they are on disk, which the byte-for-byte comparison of two saves
// depends on. A file that cannot be opened gives an empty text, not an error.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The palettes' own log lines while it lives.
class PaletteLog
{
public:
    // The lines are emptied before Record is installed, so each PaletteLog counts from zero
    // although the storage outlives it. Only one may live at a time: they share the lines, and the
    // first to go ends the recording for both.
    PaletteLog()
    {
        Lines().clear();
        SetLogSink(&Record);
    }
    ~PaletteLog() { SetLogSink(nullptr); }
    // Returns a copy and leaves the lines where they are, so a second call gives them again; they
    // are emptied when the next PaletteLog is made.
    std::vector<std::string> Take() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Lines();
    }

private:
    // Record is a static function without an object to write to, so the lines and their mutex are
    // static as well. As function-local statics they are created on first use.
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    // Runs for every line logged while the sink is set. Lines of other sources are dropped here,
    // so the expected counts in the cases concern the palettes alone.
    static void Record(const std::string& source, const std::string& text, int)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        if (source == "Palettes")
            Lines().push_back(text);
    }
};

// Each test gets an engine of its own with the parts that a show file touches. Patching and
// loading proceed over several ticks, so the helpers run ticks until the result shows, up to a
// fixed number: work that never ends fails the test instead of hanging it.
class PaletteShowFile : public ::testing::Test, protected ShowFileParts
{
protected:
    PaletteShowFile()
        : ShowFileParts("stagorin-palettes-")
    {
        engine = std::make_unique<TestEngine>(
            [this](EPartSlot slot, CEngine& owner) {
                // The builders are asked in turn and the first that returns true supplies the
                // part: the patch first, then the show-file parts. Only a slot that both decline
                // reaches the switch below.
                CPartSlot part;
                if (patched.BuildPatchPart(slot, owner, part))
                    return part;
                if (BuildShowFilePart(slot, owner, part))
                    return part;
                switch (slot) {
                case EPartSlot::CueManager:
                case EPartSlot::PlaybackManager:
                case EPartSlot::PaletteManager:
                case EPartSlot::Programmer:
                case EPartSlot::SelectionCuelist:
                case EPartSlot::SelectionPlayback:
                case EPartSlot::SelectionPalette:
                case EPartSlot::SelectionFixture:
                    part = TestEngine::MakeProgramPart(slot, owner);
                    break;
                // A slot that is not listed gets the empty CPartSlot, so a test that needs another
                // of the program's parts has to add its slot above.
                default:
                    break;
                }
                return part;
            },
            false);
        // These pointers are borrowed from the engine and must not be used after it is reset.
        cues = engine->GetCueManager();
        playbacks = engine->GetPlaybackManager();
        palettes = engine->GetPaletteManager();
    }
    // The engine is destroyed in the body, while patched and the ShowFileParts base that supplied
    // its parts still exist. A base is destroyed only after the members, and members only after
    // this body.
    ~PaletteShowFile() override { engine.reset(); }

    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            engine->RunTick();
    }
    // A new show with three fixtures patched and labelled, written once.
    fs::path NewShowWithFixtures()
    {
        files->New();
        for (int i = 0; i < 3; ++i)
            enginetest::PostMacro(*engine, enginetest::AddFixtureMacro(kCmySpot));
        // The macros are only posted above and take effect during ticks. The loop stops as soon as
        // three fixtures are there; if 200 ticks are not enough, the count check below reports it.
        for (int i = 0; i < 200 && !enginetest::FixturesPatched(patched, 3); ++i)
            engine->RunTick();
        EXPECT_EQ(patched.fixtures->GetCount(), 3);
        for (int32_t i = 0; i < patched.fixtures->GetCount(); ++i)
            patched.fixtures->GetFixture(i)->SetLabel("Spot " + std::to_string(i + 1), false);
        Ticks(2);
        return options->GetShowFile();
    }
    // Starts the load and runs ticks until it ends. A failed ASSERT leaves only this helper, not
    // the test that called it, so the test then goes on with whatever was loaded.
    void Open(const fs::path& show)
    {
        files->Open(show.string(), false);
        for (int i = 0; i < 400 && files->IsLoading(); ++i)
            engine->RunTick();
        ASSERT_FALSE(files->IsLoading());
    }
    // Writes a show file of the palettes section alone and imports its
    // palettes, so the patch stays.
    void ImportPalettes(const std::string& section)
    {
        // The section goes into a file beside the open show, whose own file stays untouched. That
        // is why the palettes must count as modified after the import.
        const fs::path show = dir / "hand.xml";
        WriteText(show, "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin Pro\" version=\"1.4.39\">\n" +
                            section + "\n</show>\n");
        files->SetSections("l");
        files->Import(show.string());
        for (int i = 0; i < 400 && files->IsLoading(); ++i)
            engine->RunTick();
        ASSERT_FALSE(files->IsLoading());
    }
    CFixture* Fixture(int32_t index) const { return patched.fixtures->GetFixture(index); }

    // Declared before engine because members are destroyed in reverse order, so patched outlives
    // the engine that uses its parts.
    enginetest::PatchedParts patched;
    std::unique_ptr<TestEngine> engine;
    CCueManager* cues = nullptr;
    CPlaybackManager* playbacks = nullptr;
    CPaletteManager* palettes = nullptr;
};

// The show is written, opened and written for the reference bytes, then opened and written once
// more for the comparison. The reference therefore comes from a show that has itself been read
// from disk, and any value that shifts a little on each trip would show.
TEST_F(PaletteShowFile, SavedOpenedAndSavedAgainGivesTheSameBytes)
{
    const fs::path show = NewShowWithFixtures();
    ASSERT_NE(palettes, nullptr);
    CPalette* red = palettes->GetPalette(3);
    // The label holds characters that XML must escape inside an attribute, so it only survives if
    // both the writer and the reader handle them.
    red->SetLabel("Red <&> \"warm\"");
    for (int32_t i = 0; i < 2; ++i) {
        CPaletteStream* stream = red->AddStream(Fixture(i)->GetLabel(), -1, false);
        // The colour is added before the dimmer. XPath counts from 1, so the checks below find the
        // colour as change[1] and the dimmer as change[2].
        stream->EnsureChange(kColourRgb, false)->SetValue(CArgument::CArgumentOfColourRgba(CColourRgba(255, 0, 0)));
        stream->EnsureChange(kDimmer, false)->SetValue(CArgument::CArgumentOfFloat(0.75f));
    }
    // A label without any stream is enough for a palette to be written; palette 7 is saved with no
    // stream elements.
    palettes->GetPalette(7)->SetLabel("Only a label");
    // No fixture bears this label. The stream stays unbound but must be kept in the file with its
    // label, so that it is not lost when the show is saved.
    CPaletteStream* nobody = palettes->GetPalette(9)->AddStream("Nobody", -1, false);
    nobody->EnsureChange(kDimmer, false)->SetValue(CArgument::CArgumentOfFloat(0.5f));
    palettes->GetPalette(12)->AddStream("Spot 1", -1, false)->EnsureChange(kGobo1, false)->SetValue(
        CArgument::CArgumentOfFloat(0.5f));

    CCuelist* look = cues->CreateCuelist("Look", -1, false);
    look->AddTargetOfFixture(Fixture(2), false);
    CCue* cue = look->AddCue(-1, false, true);
    CCueChange* change = cue->GetStream(0)->GetOrAddChange(kColourRgb, true);
    // The cue's own value is yellow while palette 3 holds red. After loading, the two tell apart
    // whether the cue took the palette's value or only its stored one.
    change->SetValue(CArgument::CArgumentOfColourRgba(CColourRgba(255, 255, 0)));
    change->SetPalette(3);
    playbacks->GetPlayback(0, 0)->AssignCuelist(look);

    ASSERT_TRUE(palettes->IsModified());
    // A successful write clears the modified mark, which the checks before and after this line pin
    // down.
    ASSERT_TRUE(files->Write());
    EXPECT_FALSE(palettes->IsModified());
    Open(show);
    ASSERT_TRUE(files->Write());
    const std::string written = ReadAll(show);

    EXPECT_TRUE(RunCommand("xmllint --noout '" + show.string() + "'"));
    EXPECT_EQ(Query(show, "count(/show/palettes/palette)"), "4") << "palettes 3, 7, 9 and 12; not the empty ones";
    EXPECT_EQ(Query(show, "string(/show/palettes/palette[1]/@index)"), "3");
    EXPECT_EQ(Query(show, "string(/show/palettes/palette[1]/@label)"), "Red <&> \"warm\"");
    EXPECT_EQ(Query(show, "count(/show/palettes/palette[@index=\"7\"]/stream)"), "0");
    // XPath gives an empty string for a missing attribute too, so this holds whether an empty
    // label is written or left out.
    EXPECT_EQ(Query(show, "string(/show/palettes/palette[@index=\"9\"]/@label)"), "");
    EXPECT_EQ(Query(show, "string(/show/palettes/palette[@index=\"9\"]/stream/@fixture)"), "Nobody");
    EXPECT_EQ(Query(show, "string(//palette[@index=\"3\"]/stream[2]/@fixture)"), "Spot 2");
    EXPECT_EQ(Query(show, "string(//palette[@index=\"3\"]/stream[1]/change[1]/@attribute)"), "Colour RGB");
    EXPECT_EQ(Query(show, "string(//palette[@index=\"3\"]/stream[1]/change[2]/argument/@type)"), "Float");
    EXPECT_EQ(Query(show, "string(//palette[@index=\"12\"]/stream/change/argument/@type)"), "Float")
        << "a gobo slot keeps its number";
    EXPECT_EQ(Query(show, "count(/show/palettes/following-sibling::cuelists)"), "1") << "read before the cues";
    EXPECT_EQ(Query(show, "string(//cue/stream/change/@palette)"), "3");

    // Opened again: the same palettes, bound again, and the same bytes.
    Open(show);
    // Reading palettes from the show's own file must not mark them as modified, unlike the import
    // in the next test.
    EXPECT_FALSE(palettes->IsModified());
    red = palettes->GetPalette(3);
    ASSERT_EQ(red->GetCount(), 2);
    EXPECT_EQ(red->GetStream(1)->GetFixture(), Fixture(1));
    EXPECT_EQ(red->GetStream(0)->FindChange(kDimmer)->GetValue(), CArgument::CArgumentOfFloat(0.75f));
    EXPECT_EQ(palettes->GetPalette(9)->GetStream(0)->GetFixture(), nullptr);
    CCuelist* read = cues->FindCuelist("Look");
    ASSERT_NE(read, nullptr);
    // The cue's stream is for Spot 3, which palette 3 does not hold, so the value comes from the
    // palette's first stream: red 255, 0, 0 instead of the stored yellow 255, 255, 0.
    EXPECT_EQ(read->GetCue(0)->GetStream(0)->FindChange(kColourRgb)->GetTargetValue(),
              CArgument::CArgumentOfColourRgba(CColourRgba(255, 0, 0)))
        << "the cue resolves the palette read before it";
    ASSERT_TRUE(files->Write());
    EXPECT_EQ(ReadAll(show), written);

    // The gobo palette keeps the slot number it was given, not an empty text.
    const CArgument gobo = palettes->GetPalette(12)->GetStream(0)->FindChange(kGobo1)->GetValue();
    EXPECT_EQ(gobo.GetKind(), ArgumentKind::Float);
    EXPECT_EQ(gobo.GetFloat(), 0.5f);
}

// All cases import into the same 256 palettes, one after another, and then again in the second
// round. The third case expects a plain "Red" at index 0 although the first left a "Red" at index
// 1, so the checks hold only if an import leaves nothing of the one before.
TEST_F(PaletteShowFile, AHandWrittenSectionIsReadCaseByCase)
{
    NewShowWithFixtures();
    std::string manyChanges;
    // 300 is 44 more than the limit of 256. All the changes name the same attribute, so the count
    // also shows that repeated attributes in a file are kept as separate changes.
    for (int i = 0; i < 300; ++i)
        manyChanges += "<change attribute=\"Dimmer\"><argument type=\"Float\">0.5</argument></change>";
    std::string manyStreams;
    for (int i = 0; i < 300; ++i)
        manyStreams += "<stream fixture=\"S" + std::to_string(i) + "\"/>";
    struct Case {
        const char* what;
        std::string section;
        std::function<void()> check;
        size_t logLines;
    };
    const std::vector<Case> cases = {
        {"two elements of one index",
         "<palettes><palette label=\"Red\" index=\"1\"/><palette label=\"A\" index=\"4\"><stream fixture=\"Spot 1\"/>"
         "</palette><palette label=\"Red\" index=\"4\"><stream fixture=\"Spot 2\"/></palette></palettes>",
         [&] {
             // Palette 4 is first called "A" and then relabelled by the second element. "Red" is
             // already taken by palette 1, so it becomes "Red - Copy", while the streams of both
             // elements add up to two.
             CPalette* palette = palettes->GetPalette(4);
             EXPECT_EQ(palette->GetLabel(), "Red - Copy");
             ASSERT_EQ(palette->GetCount(), 2);
             EXPECT_EQ(palette->GetStream(1)->GetFixture(), Fixture(1)) << "the second's streams after the first's";
         },
         1},
        {"an empty label after another",
         "<palettes><palette label=\"Blue\" index=\"4\"/><palette label=\"\" index=\"4\"/></palettes>",
         [&] { EXPECT_EQ(palettes->GetPalette(4)->GetLabel(), "01"); }, 1},
        {"labels unique without regard to case",
         "<palettes><palette label=\"Red\" index=\"0\"/><palette label=\"red\" index=\"1\"/>"
         "<palette label=\"Red\" index=\"2\"/></palettes>",
         [&] {
             // Labels are made unique in reading order. "red" clashes with "Red" but keeps its own
             // spelling, and the third finds both "Red" and "red - Copy" taken and so gets the
             // number 2.
             EXPECT_EQ(palettes->GetPalette(0)->GetLabel(), "Red");
             EXPECT_EQ(palettes->GetPalette(1)->GetLabel(), "red - Copy");
             EXPECT_EQ(palettes->GetPalette(2)->GetLabel(), "Red - Copy (2)");
         },
         0},
        {"a comment adds an empty stream",
         "<palettes><palette index=\"5\"><!-- kept by hand --><stream fixture=\"Spot 3\"><change "
         "attribute=\"Dimmer\"><argument type=\"Float\">0.25</argument></change></stream></palette></palettes>",
         [&] {
             // The comment node takes position 0 as a stream without label, changes or fixture,
             // which moves the real stream to position 1.
             CPalette* palette = palettes->GetPalette(5);
             ASSERT_EQ(palette->GetCount(), 2);
             EXPECT_EQ(palette->GetStream(0)->GetLabel(), "");
             EXPECT_EQ(palette->GetStream(0)->GetCount(), 0u);
             EXPECT_EQ(palette->GetStream(0)->GetFixture(), nullptr);
             EXPECT_EQ(palette->GetStream(1)->GetFixture(), Fixture(2));
         },
         0},
        {"an Argument with a capital A reads no value; an attribute of no name of the desk is left out",
         "<palettes><palette index=\"6\"><stream fixture=\"Spot 1\"><change attribute=\"Dimmer\">"
         "<Argument type=\"Float\">0.5</Argument></change><change attribute=\"No such feature\"/>"
         "<!-- no change --><change attribute=\"parked\"/></stream></palette></palettes>",
         [&] {
             // Two changes remain of the four child nodes: the Dimmer, whose value stays Unknown
             // because its element is spelled with a capital, and one with the blank attribute.
             const CPaletteStream* stream = palettes->GetPalette(6)->GetStream(0);
             ASSERT_EQ(stream->GetCount(), 2u);
             EXPECT_EQ(stream->GetChange(0)->GetAttribute(), kDimmer);
             EXPECT_EQ(stream->GetChange(0)->GetValue().GetKind(), ArgumentKind::Unknown);
             EXPECT_EQ(stream->GetChange(1)->GetAttribute(), CPaletteChange::kBlankAttribute);
         },
         1},
        {"indexes that are no whole number 0 to 255",
         "<palettes><palette label=\"x\" index=\"7x\"/><palette label=\"y\" index=\"300\"/>"
         "<palette label=\"z\" index=\" 7\"/><palette label=\"w\" index=\"-1\"/><palette label=\"v\" index=\"+7\"/>"
         "<palette label=\"u\" index=\"4294967303\"/><palette label=\"t\"/><palette label=\"Seven\" index=\"7\"/>"
         "</palettes>",
         [&] {
             // 4294967303 is 2 to the power of 32 plus 7, so a reader that cut it to 32 bits would
             // put "u" into palette 7. Likewise 300 minus 256 is 44, which the last check watches.
             EXPECT_EQ(palettes->GetPalette(7)->GetLabel(), "Seven");
             for (const char* label : {"x", "y", "z", "w", "v", "u", "t"})
                 EXPECT_EQ(palettes->FindByLabel(label), nullptr) << label;
             EXPECT_EQ(palettes->GetPalette(44)->GetLabel(), "") << "300 does not wrap to 44";
         },
         // One line for the palette without an index, one for the six others.
         2},
        {"744 palettes whose index is out of range",
         [] {
             // The indexes run from 256 to 999, since 256 + 743 = 999. The loop below recognises
             // this case by the index 999 in its text.
             std::string section = "<palettes>";
             for (int i = 0; i < 744; ++i)
                 section += "<palette label=\"P" + std::to_string(i) + "\" index=\"" + std::to_string(256 + i) + "\"/>";
             return section + "<palette label=\"Seven\" index=\"7\"/></palettes>";
         }(),
         [&] { EXPECT_EQ(palettes->GetPalette(7)->GetLabel(), "Seven"); },
         1},
        {"a stream of 300 changes and a palette of 300 streams",
         "<palettes><palette index=\"8\"><stream fixture=\"Spot 1\">" + manyChanges +
             "</stream></palette><palette index=\"9\">" + manyStreams + "</palette></palettes>",
         [&] {
             // Both lists stop at their limit and keep what came first: of S0 to S299, the stream
             // at position 255 is S255.
             EXPECT_EQ(palettes->GetPalette(8)->GetStream(0)->GetCount(), CPaletteStream::kChangeLimit);
             EXPECT_EQ(palettes->GetPalette(9)->GetCount(), CPalette::kStreamLimit);
             EXPECT_EQ(palettes->GetPalette(9)->GetStream(255)->GetLabel(), "S255");
         },
         2},
    };
    // Each case is read whole, then as a big show is read: the section a
    // few palettes at a time.
    for (const bool inRuns : {false, true}) {
        SCOPED_TRACE(inRuns ? "in runs" : "whole");
        // The threshold of 1 makes even these short sections split, into runs of 200. The expected
        // results and log counts are the same in both rounds, so nothing may depend on where a run
        // ends.
        if (inRuns)
            CShowLoad::SetSplitSizes(1, 200);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Made anew for each case and before the import, so the count below covers this import
            // alone.
            PaletteLog log;
            ImportPalettes(c.section);
            c.check();
            const std::vector<std::string> lines = log.Take();
            EXPECT_EQ(lines.size(), c.logLines);
            // Even when the section is read in many runs, the 744 skipped palettes must give one
            // line with the full count and the first bad index, not one line for each run.
            if (c.section.find("index=\"999\"") != std::string::npos) {
                ASSERT_FALSE(lines.empty());
                EXPECT_EQ(lines[0], "744 palettes with an index that is not a number 0 to 255 were "
                                    "skipped, the first: \"256\"");
            }
            // The palettes came in by an import into the open show, which its
            // file does not hold yet: the next save writes them.
            EXPECT_TRUE(palettes->IsModified());
        }
    }
    // The sizes are static and would otherwise stay small for every test that runs later in the
    // same process.
    CShowLoad::SetSplitSizes(CShowLoad::kSplitFromBytes, CShowLoad::kRunBytes);
}

} // namespace
