// The "playbacks" section beside the program's show-file manager, cue
// manager and patch: a show with fixtures, cuelists and playbacks is saved,
// opened and saved again to the same bytes; xmllint reads it and its xpath
// checks the attribute rules; a playback naming a cuelist that does not
// exist keeps its label and binds once one of that label is added; the
// background playbacks start after the program's first load only; numbers
// that are not finite leave their fields; a file's banks are capped; and
// the log lines both of these write.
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
#include "engine/fixtures/Fixture.h"
#include "engine/options/Options.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackBank.h"
#include "engine/playbacks/PlaybackManager.h"
#include "support/RunCommand.h"
#include "utils/argument/Argument.h"
#include "utils/log/LogMessage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

using namespace filestest;
using enginetest::TestEngine;

namespace {

constexpr const char* kCmySpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";
constexpr uint32_t kDimmer = 3;
constexpr uint32_t kColourRgb = 14;

// Reads in binary mode, so the byte comparison sees the file without newline translation. A file
// that can't be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Base and members are built before the constructor body runs, so the part maker can use patched
// and the show-file parts as soon as the engine asks for them.
class PlaybackShowFile : public ::testing::Test, protected ShowFileParts
{
protected:
    PlaybackShowFile()
        : ShowFileParts("stagorin-playbacks-")
    {
        engine = std::make_unique<TestEngine>(
            [this](EPartSlot slot, CEngine& owner) {
                CPartSlot part;
                // The builders are asked in turn and the first that takes the slot wins: the
                // patch, then the show files, then the program's own cue, playback and selection
                // parts. A slot that none of them takes stays an empty CPartSlot.
                if (patched.BuildPatchPart(slot, owner, part))
                    return part;
                if (BuildShowFilePart(slot, owner, part))
                    return part;
                switch (slot) {
                case EPartSlot::CueManager:
                case EPartSlot::PlaybackManager:
                case EPartSlot::SelectionCuelist:
                case EPartSlot::SelectionPlayback:
                case EPartSlot::SelectionFixture:
                    part = TestEngine::MakeProgramPart(slot, owner);
                    break;
                default:
                    break;
                }
                return part;
            },
            false);
        cues = engine->GetCueManager();
        playbacks = engine->GetPlaybackManager();
    }
    // Destroys the engine in the destructor body, while every member and the ShowFileParts base
    // are still alive for its parts, whatever the order of the declarations.
    ~PlaybackShowFile() override { engine.reset(); }

    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            engine->RunTick();
    }
    // A new show, two fixtures patched, written once.
    fs::path NewShowWithFixtures()
    {
        files->New();
        for (int i = 0; i < 2; ++i)
            enginetest::PostMacro(*engine, enginetest::AddFixtureMacro(kCmySpot));
        // Patching happens during ticks, so the loop runs until both fixtures are there. The limit
        // of 200 turns a patch that never finishes into a failed check instead of an endless loop.
        for (int i = 0; i < 200 && patched.fixtures->GetCount() < 2; ++i)
            engine->RunTick();
        // An EXPECT, because a fatal assertion returns without a value and can't stand in a
        // function that returns a path.
        EXPECT_EQ(patched.fixtures->GetCount(), 2);
        return options->GetShowFile();
    }
    // Opens the show and runs the ticks its load takes.
    void Open(const fs::path& show)
    {
        files->Open(show.string(), false);
        for (int i = 0; i < 400 && files->IsLoading(); ++i)
            engine->RunTick();
        // A fatal assertion leaves only this helper; the calling test goes on, so its own checks
        // still run after a load that did not end.
        ASSERT_FALSE(files->IsLoading());
    }
    // Writes a show file of the playbacks section alone, opens it.
    fs::path OpenPlaybacks(const std::string& section)
    {
        // Every call writes the same file, so a second call in a test replaces the first section
        // and opens the show anew.
        const fs::path show = dir / "hand.xml";
        WriteText(show, "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin Pro\" version=\"1.4.39\">\n" +
                            section + "\n</show>\n");
        Open(show);
        return show;
    }

    enginetest::PatchedParts patched;
    std::unique_ptr<TestEngine> engine;
    // Both point at parts of the engine and are valid only until it is reset.
    CCueManager* cues = nullptr;
    CPlaybackManager* playbacks = nullptr;
};

// Sets up playbacks that differ from their defaults in chosen fields, checks by xpath which of
// these reach the file, then loads the file and saves it again to show that nothing is lost or
// added on the way.
TEST_F(PlaybackShowFile, SavedOpenedAndSavedAgainGivesTheSameBytes)
{
    const fs::path show = NewShowWithFixtures();
    // Kind 0 is the faders and kind 1 the buttons. A new show starts with one bank of each, which
    // makes the extra button bank added below the second.
    ASSERT_EQ(playbacks->GetBankCount(0), 1);
    ASSERT_EQ(playbacks->GetBankCount(1), 1);

    CCuelist* chase = cues->CreateCuelist("Chase", -1, false);
    CCueTarget* first = chase->AddTargetOfFixture(patched.fixtures->GetFixture(0), false);
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 2; ++i) {
        CCue* cue = chase->AddCue(-1, false, true);
        cue->GetStream(0)->GetOrAddChange(kColourRgb, true)->SetValue(CArgument::CArgumentOfFloat(0.5f));
        cue->GetStream(0)->GetOrAddChange(kDimmer, true)->SetValue(CArgument::CArgumentOfFloat(0.25f * (i + 1)));
    }
    // The second cue already has a dimmer change of 0.5 from the loop, so this sets the palette on
    // that change and adds no other. The saved cuelist thus holds both a plain value and a palette
    // reference.
    chase->GetCue(1)->GetStream(0)->GetOrAddChange(kDimmer, true)->SetPalette(7);
    cues->CreateCuelist("Solo List", -1, false)->AddCue(-1, false, true);

    CPlaybackBank* faders = playbacks->GetBank(0, 0);
    // The angle brackets and the ampersand must be escaped in the XML attribute; the xpath check
    // below expects them back unescaped.
    faders->SetLabel("Main <A&B>");
    CPlayback* fader = faders->GetPlayback(0);
    fader->AssignCuelist(chase);
    fader->SetLevel(0.5f);
    fader->SetFaderStart(true);
    fader->SetBundle(2);
    fader->SetFunctionPrimary(1);
    // A label that no cuelist bears yet: the playback must be saved by its label alone, and it
    // stays unbound until the end of the test.
    faders->GetPlayback(2)->SetLabel("Ghost", false);
    faders->GetPlayback(3)->SetLevel(0.7f); // a level alone is not written
    // Neither a label nor a cuelist is set here; speed and effect rate alone are enough to have
    // the playback written.
    faders->GetPlayback(4)->SetSpeed(0.75f);
    faders->GetPlayback(4)->SetFxRate(-0.25f);
    CPlayback* button = playbacks->GetBank(1, 0)->GetPlayback(1);
    button->AssignCuelist(cues->FindCuelist("Solo List"));
    button->SetBackground(true);
    button->SetLevel(0.3f);
    button->SetAttack(0.125f);
    CPlaybackBank* extra = playbacks->AddBank(1, 0, false);
    extra->SetLabel("Extra");
    extra->GetPlayback(7)->SetLabel("Far", false);
    // The functions are set by number and written by name: 5 becomes "-", 0 "Flash" and 3 "Go-",
    // as primary function 1 on the fader becomes "Solo".
    extra->GetPlayback(7)->SetFunctionTertiary(5);
    extra->GetPlayback(7)->SetFunctionQuadruple(0);
    extra->GetPlayback(7)->SetFunctionSecondary(3);

    ASSERT_TRUE(playbacks->IsModified());
    ASSERT_TRUE(files->Write());
    EXPECT_FALSE(playbacks->IsModified());
    // What another program may leave in the cuelists: a comment and a
    // duplicate target label. The first save after reading it is the one
    // every later save repeats.
    std::string edited = ReadAll(show);
    const std::string target = "<target>yoke01</target>";
    // Without this check a missing target would pass npos to insert, which throws
    // std::out_of_range.
    ASSERT_NE(edited.find(target), std::string::npos);
    edited.insert(edited.find(target), "<!-- kept by hand -->" + target);
    WriteText(show, edited);
    Open(show);
    ASSERT_TRUE(files->Write());
    // The reference for the last comparison, taken after the edited file has been read and saved
    // once, not from the first write.
    const std::string written = ReadAll(show);

    EXPECT_TRUE(RunCommand("xmllint --noout '" + show.string() + "'"));
    EXPECT_EQ(Query(show, "count(/show/playbacks/faders/bank)"), "1");
    EXPECT_EQ(Query(show, "count(/show/playbacks/buttons/bank)"), "2");
    EXPECT_EQ(Query(show, "string(/show/playbacks/faders/bank[1]/@label)"), "Main <A&B>");
    // Indexes 0, 2 and 4 are written. Index 3 has only a level, and the untouched ones are left
    // out.
    EXPECT_EQ(Query(show, "count(/show/playbacks/faders/bank[1]/playback)"), "3");
    // An xpath position counts from 1 and only over the elements present, while the index
    // attribute counts from 0. Here playback[1] is index 0.
    EXPECT_EQ(Query(show, "string(//faders/bank[1]/playback[1])"), "Chase") << "the label is the text child";
    EXPECT_EQ(Query(show, "count(//playback/@label)"), "0");
    EXPECT_EQ(Query(show, "string(//faders/bank[1]/playback[1]/@level)"), "0.500000");
    EXPECT_EQ(Query(show, "string(//faders/bank[1]/playback[1]/@fader_start)"), "true");
    EXPECT_EQ(Query(show, "string(//faders/bank[1]/playback[1]/@bundle)"), "2");
    EXPECT_EQ(Query(show, "string(//faders/bank[1]/playback[1]/@function_button_primair)"), "Solo");
    EXPECT_EQ(Query(show, "count(//faders/bank[1]/playback[@index=2]/@level)"), "0")
        << "a fader's level only when not 0";
    EXPECT_EQ(Query(show, "count(//faders/bank[1]/playback[@index=3])"), "0");
    EXPECT_EQ(Query(show, "string(//faders/bank[1]/playback[@index=4]/@fx_rate)"), "-0.250000");
    EXPECT_EQ(Query(show, "count(//buttons//playback/@level)"), "0") << "a button's level never";
    // Button 0 was never changed and so is not in the file, which makes playback[1] the button of
    // index 1.
    EXPECT_EQ(Query(show, "string(//buttons/bank[1]/playback[1]/@background)"), "true");
    EXPECT_EQ(Query(show, "string(//buttons/bank[1]/playback[1]/@attack)"), "0.125000");
    // Only button 7 of the extra bank had these functions changed. The fader's primary function is
    // another attribute and does not count here.
    EXPECT_EQ(Query(show, "count(//playback[@function_button_secundair or @function_button_tertiair or "
                          "@function_button_quadruple])"),
              "1")
        << "functions only when not their defaults";
    // Again a position and not an index: playback[1] of the second bank is index 7, the only one
    // written there.
    EXPECT_EQ(Query(show, "string(//buttons/bank[2]/playback[1]/@function_button_tertiair)"), "-");
    EXPECT_EQ(Query(show, "string(//buttons/bank[2]/playback[1]/@function_button_quadruple)"), "Flash");
    EXPECT_EQ(Query(show, "string(//buttons/bank[2]/playback[1]/@function_button_secundair)"), "Go-");

    // Opened again: the same playbacks, bound again, and the same bytes.
    Open(show);
    EXPECT_FALSE(playbacks->IsModified());
    // Looked up again after the load instead of reusing the pointers from before it, since the
    // load reads the banks anew.
    CPlayback* read = playbacks->GetPlayback(0, 0);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->GetCuelist(), nullptr);
    EXPECT_EQ(read->GetCuelist()->GetLabel(), "Chase");
    EXPECT_EQ(read->GetFunctionPrimary(), 1);
    // It was set to 0.3 before saving, but a button's level is not in the file, so the load can't
    // restore it.
    EXPECT_EQ(playbacks->GetPlayback(1, 1)->GetLevel(), 1.0f) << "a button's level reads back as 1";
    EXPECT_EQ(playbacks->GetPlayback(0, 3)->GetLevel(), 0.0f);
    ASSERT_TRUE(files->Write());
    EXPECT_EQ(ReadAll(show), written);

    // The named playback binds once a cuelist of its label exists.
    CPlayback* ghost = playbacks->GetPlayback(0, 2);
    EXPECT_EQ(ghost->GetCuelist(), nullptr);
    EXPECT_EQ(ghost->GetLabel(), "Ghost");
    CCuelist* made = cues->CreateCuelist("Ghost", -1, false);
    // No tick runs between creating the cuelist and this check: the playback is bound by the time
    // CreateCuelist returns.
    EXPECT_EQ(ghost->GetCuelist(), made);
}

// State 3 is a cuelist that is not running. The foreground button is set up the same way but
// without the background flag, so a load that started every playback would be noticed.
TEST_F(PlaybackShowFile, BackgroundPlaybacksStartAfterTheFirstLoadOnly)
{
    const fs::path show = NewShowWithFixtures();
    CCuelist* cuelist = cues->CreateCuelist("Background", -1, false);
    cuelist->AddCue(-1, false, true);
    CPlayback* button = playbacks->GetPlayback(1, 0);
    button->AssignCuelist(cuelist);
    button->SetBackground(true);
    CPlayback* foreground = playbacks->GetPlayback(1, 1);
    foreground->AssignCuelist(cues->CreateCuelist("Foreground", -1, false));
    foreground->GetCuelist()->AddCue(-1, false, true);
    ASSERT_TRUE(files->Write());

    // The show made by New above does not use up the first load: this Open still starts the
    // background playback.
    Open(show);
    button = playbacks->GetPlayback(1, 0);
    foreground = playbacks->GetPlayback(1, 1);
    ASSERT_NE(button->GetCuelist(), nullptr);
    EXPECT_NE(button->GetCuelist()->GetState(), 3u) << "the first load starts it";
    EXPECT_EQ(foreground->GetCuelist()->GetState(), 3u);

    playbacks->ReleaseAll();
    // At 0.025 s a tick this is 5 s, time for a release to finish. A cuelist still running
    // afterwards was left out by ReleaseAll and is not merely slow to stop.
    Ticks(200);
    EXPECT_NE(button->GetCuelist()->GetState(), 3u) << "release all leaves it running";
    // Releasing the playback itself does stop it; the background flag holds off only ReleaseAll.
    button->Release();
    Ticks(200);
    // Must hold before the next load, or the last check could not tell a cuelist that was never
    // stopped from one started again.
    ASSERT_EQ(button->GetCuelist()->GetState(), 3u);
    Open(show);
    EXPECT_EQ(playbacks->GetPlayback(1, 0)->GetCuelist()->GetState(), 3u) << "a later load starts nothing";
}

TEST_F(PlaybackShowFile, NumbersThatAreNotFiniteLeaveTheirFields)
{
    NewShowWithFixtures();
    // Playback 1 mixes forms that are accepted, a leading plus sign and blanks around the number,
    // with one that is not. Index 2 appears twice, and one element has another name, since the
    // index and not the name decides where it goes.
    OpenPlaybacks("<playbacks><faders><bank label=\"F\">"
                  "<playback index=\"0\" level=\"nan\" speed=\"inf\" attack=\"1e999\" fx_rate=\"-inf\">A</playback>"
                  "<playback index=\"1\" level=\"0.25\" speed=\"+0.75\" attack=\" 0.1 \" fx_rate=\"bad\">B</playback>"
                  "<playback index=\"2\" intensity=\"0.5\" bundle=\"-3\">C</playback>"
                  "<playback index=\"2\" bundle=\"4\" label=\"Attr\">Text</playback>"
                  "<playback index=\"8\">Outside</playback><other index=\"5\">Any name</other>"
                  "<playback>No index</playback>"
                  "</bank></faders></playbacks>");
    // None of its four numbers is usable, "1e999" being too large for a float, so the fields show
    // what a playback starts with: level 0, speed and attack 0.5, effect rate 0.
    const CPlayback* a = playbacks->GetPlayback(0, 0);
    EXPECT_EQ(a->GetLevel(), 0.0f);
    EXPECT_EQ(a->GetSpeed(), 0.5f);
    EXPECT_EQ(a->GetAttack(), 0.5f);
    EXPECT_EQ(a->GetFxRate(), 0.0f);
    const CPlayback* b = playbacks->GetPlayback(0, 1);
    EXPECT_EQ(b->GetLevel(), 0.25f);
    EXPECT_EQ(b->GetSpeed(), 0.75f);
    EXPECT_EQ(b->GetAttack(), 0.1f);
    EXPECT_EQ(b->GetFxRate(), 0.0f);
    const CPlayback* c = playbacks->GetPlayback(0, 2);
    // The level comes from the first element of index 2 and the bundle from the second: a later
    // element overwrites only the fields it names and does not reset the rest.
    EXPECT_EQ(c->GetLevel(), 0.5f) << "the older name of the level";
    EXPECT_EQ(c->GetBundle(), 4) << "the later element last; a negative bundle is ignored";
    EXPECT_EQ(c->GetLabel(), "Attr") << "the attribute wins over the text";
    EXPECT_EQ(playbacks->GetPlayback(0, 5)->GetLabel(), "Any name");
    EXPECT_EQ(playbacks->GetBankCount(1), 1) << "a kind without banks gets one";
    // The labels read here name no cuelist, so these ticks run the engine with unbound playbacks.
    Ticks(5);
}

TEST_F(PlaybackShowFile, AFileHoldsAtMost256BanksOfAKind)
{
    NewShowWithFixtures();
    std::string banks;
    for (int i = 0; i < 300; ++i)
        banks += "<bank label=\"B" + std::to_string(i) + "\"/>";
    OpenPlaybacks("<playbacks><buttons>" + banks + "</buttons><faders><bank label=\"F\"/></faders></playbacks>");
    EXPECT_EQ(playbacks->GetBankCount(1), 256);
    // The first 256 banks are kept in file order, B0 to B255, and the last 44 of the 300 are
    // dropped.
    EXPECT_EQ(playbacks->GetBank(1, 255)->GetLabel(), "B255");
    EXPECT_EQ(playbacks->GetBankCount(0), 1);
    // The limit for commands is lower than the one for files. A show may load with more than 32
    // banks, and adding by command is then refused with a null pointer.
    EXPECT_EQ(playbacks->AddBank(1, 0, false), nullptr) << "commands add none beyond 32";
}

} // namespace

namespace {

// The lines of one log source while it lives, as "level text".
class SourceLog
{
public:
    explicit SourceLog(const std::string& source)
    {
        // Source and lines are set before the sink is installed, so no line is judged by the
        // source of an earlier test or added to its leftovers.
        std::lock_guard<std::mutex> lock(Mutex());
        Source() = source;
        Lines().clear();
        SetLogSink(&Record);
    }
    // Removes the sink altogether instead of restoring an earlier one. The collected lines stay
    // until the next instance clears them.
    ~SourceLog() { SetLogSink(nullptr); }
    SourceLog(const SourceLog&) = delete;
    SourceLog& operator=(const SourceLog&) = delete;

    std::vector<std::string> Take() const
    {
        // Swapping under the lock empties the store, so each call returns only the lines logged
        // since the one before.
        std::lock_guard<std::mutex> lock(Mutex());
        std::vector<std::string> taken;
        taken.swap(Lines());
        return taken;
    }

private:
    static std::string& Source()
    {
        static std::string source;
        return source;
    }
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
    static void Record(const std::string& source, const std::string& text, int level)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        // The whole name must match: "Playback" and "Playbacks" are two sources, and each of the
        // tests below listens to just one of them.
        if (source == Source())
            Lines().push_back(std::to_string(level) + " " + text);
    }
};

} // namespace

TEST_F(PlaybackShowFile, ANumberThatIsNotFiniteIsLoggedWithItsPlaybackAndField)
{
    NewShowWithFixtures();
    // Begun after the new show is made, so only lines from the load below are collected.
    SourceLog log("Playback");
    OpenPlaybacks("<playbacks><faders><bank label=\"F\">"
                  "<playback index=\"0\" level=\"nan\">Not a number</playback>"
                  "<playback index=\"1\" speed=\"inf\">Infinite</playback>"
                  "<playback index=\"2\" attack=\"1e999\">Too big</playback>"
                  "<playback index=\"3\" fx_rate=\"bad\">Unparsable</playback>"
                  "<playback index=\"4\" level=\"0.25\" speed=\"1e-3\" attack=\"-0\" fx_rate=\"-0.5\">Fine</playback>"
                  "</bank></faders></playbacks>");
    // The leading 2 is the level that Record puts before the text. The lines follow the order of
    // the elements in the file; playback 4 adds none, as an exponent and a negative zero are
    // finite numbers.
    const std::vector<std::string> expected = {
        "2 Playback \"Not a number\": \"level\" is not a finite number; the value is kept",
        "2 Playback \"Infinite\": \"speed\" is not a finite number; the value is kept",
        "2 Playback \"Too big\": \"attack\" is not a finite number; the value is kept",
        "2 Playback \"Unparsable\": \"fx_rate\" is not a finite number; the value is kept",
    };
    EXPECT_EQ(log.Take(), expected) << "once each, and nothing for the numbers read";
}

TEST_F(PlaybackShowFile, BanksBeyond256AreLoggedOncePerKind)
{
    NewShowWithFixtures();
    const auto banks = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "<bank label=\"B" + std::to_string(i) + "\"/>";
        return text;
    };
    SourceLog log("Playbacks");
    // The two sides of the limit: 256 fader banks just fit and log nothing, while 257 button banks
    // leave one over, the count in brackets.
    OpenPlaybacks("<playbacks><faders>" + banks(256) + "</faders><buttons>" + banks(257) + "</buttons></playbacks>");
    EXPECT_EQ(playbacks->GetBankCount(0), 256);
    EXPECT_EQ(playbacks->GetBankCount(1), 256);
    EXPECT_EQ(log.Take(),
              std::vector<std::string>{"2 The show holds more than 256 button banks; the rest are skipped (1)"})
        << "256 banks are no more than the cap";

    // A second load reports again, so the line is once per kind and load, not once per run. The
    // counts are 400 - 256 = 144 and 300 - 256 = 44, with the faders reported before the buttons.
    OpenPlaybacks("<playbacks><faders>" + banks(400) + "</faders><buttons>" + banks(300) + "</buttons></playbacks>");
    const std::vector<std::string> both = {
        "2 The show holds more than 256 fader banks; the rest are skipped (144)",
        "2 The show holds more than 256 button banks; the rest are skipped (44)",
    };
    EXPECT_EQ(log.Take(), both);
}
