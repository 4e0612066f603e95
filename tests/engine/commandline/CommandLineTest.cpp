// The command line over a patch made in the test and the real selection,
// groups and programmer: lines typed and entered with the selection, the
// programmer values and the history they leave, the swaps and recordings it
// asks for, and the history itself.
#include "engine/commandline/CommandLine.h"

#include "../programmer/TestRig.h"
#include "../selection/RelayingParent.h"
#include "engine/Macro.h"
#include "engine/groups/Group.h"
#include "engine/groups/GroupManager.h"
#include "engine/programmer/Programmer.h"
#include "engine/programmer/ProgrammerChange.h"
#include "engine/programmer/ProgrammerPanel.h"
#include "engine/programmer/ProgrammerStream.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

// The patch gives this number to its fixtures and Dimmers() searches the programmer under the same
// one, so the two have to agree.
constexpr int32_t kDimmer = 3;

// Stands in for the button panel with a plain map. Tests press a button through SetButton and
// afterwards read whether the command line let go of it; a button nobody touched reads as off.
class TestPanel : public CProgrammerPanel
{
public:
    // The count check comes first because at() throws on a missing key, and operator[] would
    // insert one, which a const method cannot do.
    bool GetButton(int32_t button) const override { return buttons.count(button) && buttons.at(button); }
    int32_t GetAttributeGroup() const override { return kNoGroup; }
    void SetButton(int32_t button, bool on) override { buttons[button] = on; }
    void ReleaseButton(int32_t button) override { buttons[button] = false; }
    void MarkForRefresh() override {}
    std::map<int32_t, bool> buttons;
};

// Puts a real command line on top of real groups, selection and programmer, with the host replaced
// by callbacks that write text into calls. A test types a line, enters it and compares labels,
// dimmer values, history and calls.
class CommandLineTest : public ::testing::Test
{
protected:
    CommandLineTest()
        : patch(&engine), groups(&engine, &patch), selection(&engine), programmer(&engine, &patch, &selection),
          commandLine(&engine, MakeHost())
    {
        // Labels count from 1 like the numbers typed on the line. Only F2 gets two parts of its
        // own; they show up as "F2 - [01]" and "F2 - [02]" when a line selects "all" or steps on
        // from F2 with "next".
        for (int i = 1; i <= 6; ++i)
            patch.AddFixture("F" + std::to_string(i), {kDimmer}, i == 2 ? 2 : 0, {kDimmer});
        groups.Init(nullptr);
        selection.Init(&patch, &groups, nullptr, nullptr);
        commandLine.Init(&selection, &programmer, &patch, &groups, &panel);
        // This is a plain pointer to a member of the fixture, which the destructor takes back
        // before the members go away.
        engine.selection = &selection;
        groups.GetGroup(0)->SetLabel("Front");
        groups.GetGroup(0)->SetFixtures({F(1)});
        groups.GetGroup(2)->SetLabel("Back");
        // This member is added by label and not as a patched fixture, so the swap test can follow
        // it by its label alone.
        groups.GetGroup(2)->AddMember("Gone", -1, false);
        // Drops what the setup itself reported, so that tests begin with an empty record.
        engine.Clear();
    }
    // The body runs before any member is destroyed, so the programmer closes while the patch, the
    // selection and the engine still exist.
    ~CommandLineTest() override
    {
        programmer.Close();
        engine.selection = nullptr;
    }

    // Runs inside the constructor's initialiser list. The callbacks capture this and append to
    // calls, which therefore has to be declared ahead of commandLine.
    CCommandLineHost MakeHost()
    {
        CCommandLineHost host;
        host.editionName = "Stagorin";
        host.version = CVersionNumber(1, 2, 3);
        host.raiseTrigger = [this](const std::string& newest) { calls.push_back("trigger " + newest); };
        host.quit = [this] { calls.push_back("quit"); };
        // Numbers arrive counted from 0, each followed by its kind, 1 for pb and 0 for pf: "swap
        // pb1 pb2" is recorded as "0/1 1/1", and the pf2.3 of another row as "10/0".
        host.swapPlaybacks = [this](int32_t a, int32_t ka, int32_t b, int32_t kb) {
            calls.push_back("swap playbacks " + std::to_string(a) + "/" + std::to_string(ka) + " " +
                            std::to_string(b) + "/" + std::to_string(kb));
        };
        host.swapPalettes = [this](int32_t a, int32_t b) {
            calls.push_back("swap palettes " + std::to_string(a) + " " + std::to_string(b));
        };
        // Cue and playback both count from 0 here: "dump 5PB1.1 " is recorded as "dump 4 0 1", the
        // last number being the kind.
        host.dumpPlayback = [this](int32_t cue, int32_t playback, int32_t kind) {
            calls.push_back("dump " + std::to_string(cue) + " " + std::to_string(playback) + " " +
                            std::to_string(kind));
        };
        host.dumpCue = [this](int32_t cue) { calls.push_back("dump cue " + std::to_string(cue)); };
        return host;
    }

    // Takes the number as it is typed on the line; the patch counts from 0, so F(1) is Fixture(0).
    CFixtureSub* F(int number) const { return patch.Fixture(number - 1); }
    // Hands over one character per call, as single key presses would, so the line has to grow
    // correctly from partial words. It does not press Enter.
    void Type(const std::string& text)
    {
        for (char c : text)
            commandLine.AddText(std::string(1, c));
    }
    // Keeps the order of the selection, so comparing the result checks the order as well as the
    // members.
    std::vector<std::string> Selected() const
    {
        std::vector<std::string> labels;
        for (CFixtureSub* fixture : selection.GetFixtures())
            labels.push_back(fixture->GetLabel());
        return labels;
    }
    // "label=value" of every programmed dimmer, in stream order.
    std::vector<std::string> Dimmers() const
    {
        std::vector<std::string> values;
        for (uint32_t i = 0; i < programmer.GetCount(); ++i) {
            const CProgrammerStream* stream = programmer.GetStream(i);
            // Streams without a dimmer change are left out, so an empty result means that no level
            // is programmed, even if fixtures are selected.
            if (const CProgrammerChange* change = stream->FindChange(kDimmer)) {
                char text[32];
                // %g prints six significant digits without trailing zeros: 0.5 stays "0.5", a full
                // level becomes "1" and 21474836.47 becomes "2.14748e+07".
                std::snprintf(text, sizeof text, "%g", change->GetValue().GetFloat());
                values.push_back(stream->GetFixtureLabel() + "=" + text);
            }
        }
        return values;
    }
    // The history runs from the newest line to the oldest. The count is capped at the number of
    // lines, so asking for 9 returns the whole history and also proves that nothing else is in it.
    std::vector<std::string> Newest(size_t count) const
    {
        const auto& lines = commandLine.GetLines();
        return std::vector<std::string>(lines.begin(), lines.begin() + std::min(count, lines.size()));
    }
    // rfind with position 0 can match only at the start, which makes this a prefix test; "dump"
    // finds the dumps of playbacks and of cues alike.
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }

    RelayingParent engine;
    RigPatch patch;
    CGroupManager groups;
    CSelectionFixture selection;
    CProgrammer programmer;
    TestPanel panel;
    std::vector<std::string> calls;
    // Declared last, so it is built after everything its callbacks and Init use, and destroyed
    // first.
    CCommandLine commandLine;
};

using Lines = std::vector<std::string>;

// Runs the rows one after another on the same command line. Programmer, selection and recorded
// calls are reset for each row, while the history carries on. The rows also fix finer rules: "1
// full" selects F1 but programs nothing because there is no @, and a line that opens with "@" or
// "-" works on the selection already there.
TEST_F(CommandLineTest, LinesEnteredSelectSetLevelsAndLeaveTheirHistory)
{
    struct Row
    {
        std::string line;
        std::vector<int> before;  // fixtures selected first
        Lines selected;
        Lines dimmers;
        Lines calls;              // of the host, without the triggers
        Lines newest;             // the newest lines afterwards
    };
    // Forty digits fit no built-in integer. Typed as a fixture number they leave nothing selected;
    // as a level they stop at 2147483647, which divided by 100 gives the 2.14748e+07 expected
    // below.
    const std::string huge = "1234567890123456789012345678901234567890";
    const Row rows[] = {
        {"1 thru 4 @ 50", {}, {"F1", "F2", "F3", "F4"}, {"F1=0.5", "F2=0.5", "F3=0.5", "F4=0.5"}, {}, {"> ", "> 1 thru 4 @ 50"}},
        {"4 thru 1", {6}, {"F1", "F2", "F3", "F4"}, {}, {}, {"> ", "> 4 thru 1"}},
        {"1 + 3 + 5", {}, {"F1", "F3", "F5"}, {}, {}, {"> "}},
        {"1 @ 50", {2}, {"F1"}, {"F1=0.5"}, {}, {"> "}},
        {"@ full", {2, 3}, {"F2", "F3"}, {"F2=1", "F3=1"}, {}, {"> "}},
        {"1 full", {}, {"F1"}, {}, {}, {"> "}},
        {"-3", {1, 2, 3, 4}, {"F1", "F2", "F4"}, {}, {}, {"> "}},
        {"3 - 5", {3, 5, 6}, {"F6"}, {}, {}, {"> "}},
        {"all", {}, {"F1", "F2", "F2 - [01]", "F2 - [02]", "F3", "F4", "F5", "F6"}, {}, {}, {"> "}},
        {"NEXT", {2}, {"F2 - [01]"}, {}, {}, {"> "}},
        {"next 5", {1}, {"F2"}, {}, {}, {"> "}},
        {"1.5", {4}, {"F1"}, {}, {}, {"> "}},
        {"gr12", {}, {"F2"}, {}, {}, {"> "}},
        {"swap pb1 pb2", {3}, {"F3"}, {}, {"swap playbacks 0/1 1/1"}, {"> "}},
        {"swap pf2.3 pb1", {}, {}, {}, {"swap playbacks 10/0 0/1"}, {"> "}},
        {"swap pa1 pa4", {}, {}, {}, {"swap palettes 0 3"}, {"> "}},
        {"swap pb1 gr2", {}, {}, {}, {}, {"> "}},
        {"dump 5PB1.1 ", {}, {}, {}, {"dump 4 0 1"}, {"> "}},
        {"dump 3", {}, {}, {}, {"dump cue 2"}, {"> "}},
        {"dump pb2", {}, {}, {}, {}, {"> "}},
        {"version", {1}, {"F1"}, {}, {}, {"> ", "v1.2.3", "> version"}},
        {"quit", {}, {}, {}, {"quit"}, {"> ", "bye", "> quit"}},
        {"1 thru all", {}, {"F1", "F2", "F3", "F4", "F5", "F6"}, {}, {}, {"> "}},
        {huge, {1}, {}, {}, {}, {"> "}},
        {"2 @ " + huge, {}, {"F2"}, {"F2=2.14748e+07"}, {}, {"> "}},
        {"swap pb99999999999999999999.1 pb1", {}, {}, {}, {"swap playbacks 2147483647/1 0/1"}, {"> "}},
        {"hello 1", {5}, {"F5"}, {}, {}, {"> "}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // Without this, levels programmed by the row before would turn up in Dimmers().
        programmer.ClearAll();
        std::vector<CFixtureSub*> before;
        for (int number : row.before)
            before.push_back(F(number));
        // An empty list counts too: it removes the selection left by the previous row.
        selection.SetList(before);
        calls.clear();

        // Entering an empty prompt only opens a new one. It leaves the selection alone, which the
        // rows that build on fixtures selected first depend on.
        commandLine.Enter();
        Type(row.line);
        commandLine.Enter();

        EXPECT_EQ(Selected(), row.selected);
        EXPECT_EQ(Dimmers(), row.dimmers);
        std::vector<std::string> hostCalls;
        for (const std::string& call : calls)
            if (call.rfind("trigger", 0) != 0)
                hostCalls.push_back(call);
        EXPECT_EQ(hostCalls, row.calls);
        // Only as many lines are compared as the row names, so older rows do not matter; a row
        // with just "> " checks that a fresh prompt was opened.
        EXPECT_EQ(Newest(row.newest.size()), row.newest);
        // No row presses this button, so the check catches a line that would leave it switched on.
        EXPECT_FALSE(panel.GetButton(CProgrammerPanel::kDump));
    }
}

// Typed group numbers count from 1, so gr1 and gr3 are the groups at 0 and 2. Label and members
// have to change places together.
TEST_F(CommandLineTest, SwapsGroupsAndSwitchesTheSwapButtonOff)
{
    panel.SetButton(CProgrammerPanel::kSwap, true);
    Type("swap gr1 gr3");
    commandLine.Enter();
    EXPECT_EQ(groups.GetGroup(0)->GetLabel(), "Back");
    EXPECT_EQ(groups.GetGroup(0)->GetMemberLabels(), (Lines{"Gone"}));
    EXPECT_EQ(groups.GetGroup(2)->GetLabel(), "Front");
    EXPECT_EQ(groups.GetGroup(2)->GetMemberFixtures(), (std::vector<CFixtureSub*>{F(1)}));
    EXPECT_FALSE(panel.GetButton(CProgrammerPanel::kSwap));

    // A playback and a group cannot be swapped with each other: the group stays as it was, but the
    // button is released all the same.
    panel.SetButton(CProgrammerPanel::kSwap, true);
    Type("swap pb1 gr2");
    commandLine.Enter();
    EXPECT_EQ(groups.GetGroup(0)->GetLabel(), "Back");
    EXPECT_FALSE(panel.GetButton(CProgrammerPanel::kSwap));
}

// The first clear takes only the value of the last line, F3 at 0.6, and leaves F1 and F2; the
// second one empties the programmer.
TEST_F(CommandLineTest, ClearTakesTheProgrammerInTwoStages)
{
    Type("1 thru 2 @ 40");
    commandLine.Enter();
    Type("3 @ 60");
    commandLine.Enter();
    Type("clear");
    commandLine.Enter();
    EXPECT_EQ(Dimmers(), (Lines{"F1=0.4", "F2=0.4"}));
    Type("clear");
    commandLine.Enter();
    EXPECT_TRUE(programmer.IsEmpty());
    // Selects two fixtures again so that "none" has something to remove.
    Type("1 + 2");
    commandLine.Enter();
    Type("none");
    commandLine.Enter();
    EXPECT_TRUE(Selected().empty());
}

// No show is loaded after the banner: the first line typed still starts at
// a prompt of its own and is carried out.
TEST_F(CommandLineTest, TheBannerEndsWithAPromptAndTheFirstLineWorks)
{
    EXPECT_EQ(Newest(9), (Lines{"> ", "Stagorin v1.2.3"}));
    Type("1 thru 4 @ 5");
    // The text joins the open prompt and is visible in the history before Enter.
    EXPECT_EQ(commandLine.GetLines().front(), "> 1 thru 4 @ 5");
    commandLine.Enter();
    EXPECT_EQ(Selected(), (Lines{"F1", "F2", "F3", "F4"}));
    // Levels are typed in percent, so 5 is stored as 0.05.
    EXPECT_EQ(Dimmers(), (Lines{"F1=0.05", "F2=0.05", "F3=0.05", "F4=0.05"}));
    EXPECT_EQ(Newest(3), (Lines{"> ", "> 1 thru 4 @ 5", "Stagorin v1.2.3"}));
}

// Print shares the history with typed lines but must not carry out its text, even where the words
// are commands.
TEST_F(CommandLineTest, PrintedLinesAreHistoryOnly)
{
    Type("1 @ 50");
    commandLine.Enter();
    calls.clear();
    commandLine.Print("quit");
    commandLine.Print("clear");
    commandLine.Print("dump 5");
    commandLine.Print("2 thru 4");
    EXPECT_TRUE(Calls("quit").empty());
    EXPECT_TRUE(Calls("dump").empty());
    // The level from the typed line survives the printed "clear".
    EXPECT_EQ(Dimmers(), (Lines{"F1=0.5"}));
    EXPECT_EQ(Selected(), (Lines{"F1"}));
    // Each printed line is followed by a new prompt, so two prints account for four entries, the
    // later one first.
    EXPECT_EQ(Newest(4), (Lines{"> ", "2 thru 4", "> ", "dump 5"}));
    // Typing goes on after the prompt that follows the printed line.
    Type("2");
    commandLine.Enter();
    EXPECT_EQ(Selected(), (Lines{"F2"}));
}

// Checks the splitting alone, without carrying anything out. Blanks and ">" give no token. A
// number's meaning depends on what stands before it: a fixture at the start, a level after @, an
// argument after next. The word pb counts only once another character follows, so "pa3pb" ends
// with the palette. Numbers too large stop at 2147483647.
TEST_F(CommandLineTest, TokensOfTypedText)
{
    using K = CCommandToken;
    struct Case
    {
        const char* line;
        std::vector<std::pair<int32_t, int32_t>> tokens;  // kind, value (keyword number for keywords)
    };
    const Case cases[] = {
        {"> 1 thru 4 @ 50", {{K::FixtureNumber, 1}, {K::Thru, 0}, {K::FixtureNumber, 4}, {K::At, 0}, {K::Level, 50}}},
        {"nextprevious", {{K::Keyword, 0}, {K::Keyword, 1}}},
        {"next 5", {{K::Keyword, 0}, {K::Argument, 5}}},
        {"gr12", {{K::Group, 1}, {K::FixtureNumber, 2}}},
        {"pa3pb", {{K::Palette, 3}}},
        {"pa3pb ", {{K::Palette, 3}, {K::Playback, 3}}},
        {"pbx", {{K::Playback, 0}}},
        {"PF2.3", {{K::Playback, 10}}},
        {"pb7", {{K::Playback, 6}}},
        {"1.5", {{K::FixtureNumber, 1}}},
        {"99999999999", {{K::FixtureNumber, 2147483647}}},
        {"@99999999999", {{K::At, 0}, {K::Level, 2147483647}}},
        {"all full", {{K::FixtureNumber, -1}, {K::Level, 100}}},
        {"", {}},
        {">>>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::pair<int32_t, int32_t>> found;
        // Keywords are told apart by their keyword number and the other kinds by their value, so
        // one list of pairs can describe both.
        for (const CCommandToken& token : CCommandLine::Tokenize(c.line))
            found.emplace_back(token.kind, token.kind == K::Keyword ? token.keyword : token.value);
        EXPECT_EQ(found, c.tokens);
    }
    // Both words give tokens of the kind Playback; only the fader flag tells pf from pb.
    const std::vector<CCommandToken> faders = CCommandLine::Tokenize("pf1 pb1");
    ASSERT_EQ(faders.size(), 2u);
    EXPECT_TRUE(faders[0].fader);
    EXPECT_FALSE(faders[1].fader);
}

TEST_F(CommandLineTest, TheHistoryKeepsSevenLinesAndTheBackspaceSparesThePrompt)
{
    EXPECT_EQ(Newest(9), (Lines{"> ", "Stagorin v1.2.3"}));
    // Two lines are there already, so seven more would make nine; the oldest two have to drop out.
    for (int i = 0; i < 7; ++i)
        commandLine.Enter();
    EXPECT_EQ(commandLine.GetLines().size(), 7u);

    engine.Clear();
    calls.clear();
    // On a bare prompt there is nothing to take away, and neither a notification nor a trigger may
    // follow.
    commandLine.Backspace();
    EXPECT_EQ(commandLine.GetLines().front(), "> ");
    EXPECT_TRUE(engine.notified.empty());
    EXPECT_TRUE(calls.empty()) << "no trigger";

    Type("12");
    commandLine.Backspace();
    EXPECT_EQ(commandLine.GetLines().front(), "> 1");
    EXPECT_EQ(calls.back(), "trigger > 1");
    ASSERT_FALSE(engine.notified.empty());
    EXPECT_EQ(engine.notified.back().GetCommand(), ECommand::GetLabel);
    // Index 0 is the newest line, the one being edited.
    EXPECT_EQ(engine.notified.back().GetIndex0(), 0);

    // The newest line holds at most 256 bytes.
    Type(std::string(300, '1'));
    // The line already holds the three bytes "> 1", so 253 of the 300 digits fit and the others
    // are dropped.
    EXPECT_EQ(commandLine.GetLines().front().size(), 256u);

    // Older lines answer by their position.
    engine.Clear();
    CMacro ask(EObjectType::CommandLine, ECommand::GetLabel);
    ask.SetIndex0(1);
    commandLine.OnMacro(ask);
    ask.SetIndex0(9);
    commandLine.OnMacro(ask);
    ask.SetCommand(ECommand::GetCount);
    commandLine.OnMacro(ask);
    const std::vector<CMacro> replies = engine.Replies();
    // Three questions bring two replies: position 1 and the count are answered, while position 9
    // lies outside the seven lines and gets none.
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].GetValue().GetString(), "> ");
    EXPECT_EQ(replies[1].GetValue().GetUnsigned(), 7u);

    // Clear drops every line; the next text starts a line of its own.
    commandLine.Clear();
    // Even the prompt goes, which is why the text added next stands as "1" without "> " in front.
    EXPECT_TRUE(commandLine.GetLines().empty());
    EXPECT_EQ(calls.back(), "trigger ");
    commandLine.AddText("1");
    EXPECT_EQ(Newest(9), (Lines{"1"}));
}

// Writes each report as command number and value, to compare kind, content and order in one go.
// Enter reports the new line and then the count; typing reports only the changed line, since the
// count stays the same.
TEST_F(CommandLineTest, ReportsOfEnterAndTyping)
{
    engine.Clear();
    commandLine.Enter();
    Type("1");
    commandLine.Enter();
    std::vector<std::string> reports;
    // Other objects may notify through the same parent, so reports are filtered by object type.
    for (const CMacro& macro : engine.notified)
        if (macro.GetObjectType() == EObjectType::CommandLine)
            reports.push_back(std::to_string(macro.GetCommand()) + ":" +
                              (macro.GetCommand() == ECommand::GetCount ? std::to_string(macro.GetValue().GetUnsigned())
                                                                         : macro.GetValue().GetString()));
    // The banner and its prompt make two lines, so the first Enter reports 3 and the second 4.
    EXPECT_EQ(reports, (Lines{"46:> ", "1:3", "15:> 1", "46:> ", "1:4"}));
}

} // namespace
