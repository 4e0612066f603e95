// The edits of the cue proxies: what each sends, when it sends nothing, and
// the undo list it records, read as the engine receives them.
#include "CueProxyRig.h"

#include "engine/vocabulary/Notification.h"
#include "proxy/cues/PrxCuelistHolders.h"
#include "proxy/palettes/PrxPalette.h"

#include <gtest/gtest.h>

using namespace cuetest;

namespace {

using Lines = std::vector<std::string>;

std::string L(int32_t type, int32_t command, const std::string& rest = "")
{
    return std::to_string(type) + "/" + std::to_string(command) + rest;
}

constexpr int32_t kManager = EObjectType::CueManager;
constexpr int32_t kList = EObjectType::CueList;
constexpr int32_t kCue = EObjectType::Cue;
constexpr int32_t kStream = EObjectType::CueStream;
constexpr int32_t kChange = EObjectType::CueChange;
constexpr int32_t kTarget = EObjectType::CueTarget;

std::string TimeText(int seconds) { return " Time:" + CArgument::CArgumentOfTime(CTime(0, 0, seconds)).ToText(); }
std::string NumberText(uint16_t major, uint16_t minor)
{
    return " Cue Number:" + CArgument::CArgumentOfCueNumber(CCueNumber(major, minor)).ToText();
}

// Two cuelists "A" and "B"; B has two targets "Spot", "Wash" and three cues
// of two streams each.
class CueEditTest : public ::testing::Test
{
protected:
    // Counts come before the replies that address what they count: the labels at 1.0 and 1.1 need
    // the two targets, and the cues need the count of 3 before their own fields. Cue c gets number
    // c + 1, so the cue at position 1 is number 2.0.
    CueEditTest()
    {
        rig.Build(2, 0, 0, 0);
        rig.FromEngine(Reply(kList, ECommand::GetLabel, {0}, Text("A")));
        rig.FromEngine(Reply(kList, ECommand::GetLabel, {1}, Text("B")));
        rig.FromEngine(Reply(kList, ECommand::GetCountTarget, {1}, Number(2)));
        rig.FromEngine(Reply(kTarget, ECommand::GetLabel, {1, 0}, Text("Spot")));
        rig.FromEngine(Reply(kTarget, ECommand::GetLabel, {1, 1}, Text("Wash")));
        rig.FromEngine(Reply(kList, ECommand::GetCount, {1}, Number(3)));
        for (int32_t c = 0; c < 3; ++c) {
            rig.FromEngine(Reply(kCue, ECommand::GetCount, {1, c}, Number(2)));
            rig.FromEngine(Reply(kCue, 230, {1, c}, CArgument::CArgumentOfCueNumber(CCueNumber(static_cast<uint16_t>(c + 1), 0))));
            rig.FromEngine(Reply(kCue, ECommand::GetCondition, {1, c}, CArgument::CArgumentOfCueCondition(0)));
        }
        rig.Posted();
    }

    // Fills one stream of cuelist 1 with attribute and value pairs, by replies as the engine would
    // send them. Palettes go with the changes by position: a shorter list leaves the rest without
    // a palette reply, and -1 stands for no palette.
    void Changes(int32_t cue, int32_t stream, const std::vector<std::pair<uint32_t, CArgument>>& changes,
                 std::vector<int32_t> palettes = {})
    {
        rig.FromEngine(Reply(kStream, ECommand::GetCount, {1, cue, stream}, Number(static_cast<uint32_t>(changes.size()))));
        for (size_t i = 0; i < changes.size(); ++i) {
            const std::vector<int32_t> at = {1, cue, stream, static_cast<int32_t>(i)};
            rig.FromEngine(Reply(kChange, ECommand::GetAttribute, at, Number(changes[i].first)));
            rig.FromEngine(Reply(kChange, ECommand::GetArgument, at, changes[i].second));
            if (i < palettes.size())
                rig.FromEngine(Reply(kChange, 145, at, CArgument::CArgumentOfFloat(static_cast<float>(palettes[i]))));
        }
        rig.Posted();
    }

    CueRig rig;
};

// Runs each edit on its own and compares what is sent and what is recorded for undo. The engine
// never answers here, so the cached values stay as the fixture left them and each case starts from
// the same state: the undo of setting repeat to 2 is the 0 still cached.
TEST_F(CueEditTest, SettersSendOnlyWhereTheyMustAndRecordTheirUndo)
{
    CPrxCuelist& b = rig.List(1);
    CPrxCue& cue = rig.CueAt(1, 0);
    struct Case
    {
        const char* name;
        std::function<void()> edit;
        Lines forward;
        Lines undo;
    };
    // An unchanged chase, repeat, release time, wait, delay or condition sends nothing, while
    // labels and the fade-in are sent even when equal. Clearing targets, jumping, renumbering and
    // generating send a line but record no undo. An added cue goes to position 3, the count before
    // the edit, and that number is what its undo removes. The null among the targets to remove is
    // passed over.
    const std::vector<Case> cases = {
        {"cuelist label, also the same", [&] { b.SetLabel("B"); }, {L(kList, ECommand::SetLabel, "@1 \"B\"")},
         {L(kList, ECommand::SetLabel, "@1 \"B\"")}},
        {"chase as cached", [&] { b.SetChase(false); }, {}, {}},
        {"chase", [&] { b.SetChase(true); }, {L(kList, ECommand::ccSetChase, "@1 true")},
         {L(kList, ECommand::ccSetChase, "@1 false")}},
        {"repeat as cached", [&] { b.SetRepeat(0); }, {}, {}},
        {"repeat", [&] { b.SetRepeat(2); }, {L(kList, 595, "@1 2")}, {L(kList, 595, "@1 0")}},
        {"precedence", [&] { b.SetPrecedence(0); }, {L(kList, 597, "@1 0")}, {L(kList, 597, "@1 1")}},
        {"release time as cached", [&] { b.SetReleaseTime(CTime()); }, {}, {}},
        {"release time", [&] { b.SetReleaseTime(CTime(0, 0, 2)); },
         {L(kList, ECommand::ccSetReleaseTime, "@1" + TimeText(2))}, {L(kList, ECommand::ccSetReleaseTime, "@1" + TimeText(0))}},
        {"add target", [&] { b.AddTarget("Beam"); }, {L(kList, ECommand::AddTarget, "@1 \"Beam\"")},
         {L(kList, ECommand::RemoveTarget, "@1 \"Beam\"")}},
        {"remove targets", [&] { b.RemoveTargets({b.GetTarget(1), nullptr, b.GetTarget(0)}); },
         {L(kList, ECommand::RemoveTarget, "@1 \"Wash\""), L(kList, ECommand::RemoveTarget, "@1 \"Spot\"")},
         {L(kList, ECommand::AddTarget, "@1 \"Wash\""), L(kList, ECommand::AddTarget, "@1 \"Spot\"")}},
        {"clear targets", [&] { b.ClearTargets(); }, {L(kList, ECommand::ClearTarget, "@1")}, {}},
        {"add cue", [&] { b.AddCue(false); }, {L(kList, ECommand::Add, "@1.3 false")}, {L(kList, ECommand::Remove, "@1 3")}},
        {"insert cue", [&] { b.InsertCue(1); }, {L(kList, ECommand::Add, "@1.1 false")}, {L(kList, ECommand::Remove, "@1 1")}},
        {"jump", [&] { b.Jump(2); }, {L(kList, ECommand::ccJump, "@1 2")}, {}},
        {"renumber", [&] { b.Renumber(CCueNumber(5, 1)); }, {L(kList, 231, "@1" + NumberText(5, 1))}, {}},
        {"cue label", [&] { cue.SetLabel(""); }, {L(kCue, ECommand::SetLabel, "@1.0 \"\"")},
         {L(kCue, ECommand::SetLabel, "@1.0 \"\"")}},
        {"cue wait as cached", [&] { cue.SetWait(CTime()); }, {}, {}},
        {"cue wait", [&] { cue.SetWait(CTime(0, 0, 2)); }, {L(kCue, ECommand::SetWait, "@1.0" + TimeText(2))},
         {L(kCue, ECommand::SetWait, "@1.0" + TimeText(0))}},
        {"cue delay as cached", [&] { cue.SetDelay(CTime()); }, {}, {}},
        {"cue delay", [&] { cue.SetDelay(CTime(0, 0, 1)); }, {L(kCue, ECommand::SetDelay, "@1.0" + TimeText(1))},
         {L(kCue, ECommand::SetDelay, "@1.0" + TimeText(0))}},
        {"cue fade-in as cached", [&] { cue.SetFadeIn(CTime()); }, {L(kCue, ECommand::SetFadeIn, "@1.0" + TimeText(0))},
         {L(kCue, ECommand::SetFadeIn, "@1.0" + TimeText(0))}},
        {"cue fade-out", [&] { cue.SetFadeOut(CTime(0, 0, 3)); }, {L(kCue, ECommand::SetFadeOut, "@1.0" + TimeText(3))},
         {L(kCue, ECommand::SetFadeOut, "@1.0" + TimeText(0))}},
        {"cue condition as cached", [&] { cue.SetCondition(0); }, {}, {}},
        {"cue link", [&] { cue.SetLink(CCueNumber(3, 0)); }, {L(kCue, 229, "@1.0" + NumberText(3, 0))},
         {L(kCue, 229, "@1.0" + NumberText(0, 0))}},
        {"target label, also the same", [&] { b.GetTarget(0)->SetLabel("Spot"); },
         {L(kTarget, ECommand::SetLabel, "@1.0 \"Spot\"")}, {L(kTarget, ECommand::SetLabel, "@1.0 \"Spot\"")}},
        {"generate chase", [&] { rig.cues.GenerateChase(); }, {L(kManager, ECommand::ccGenerate, " 0")}, {}},
        {"generate test", [&] { rig.cues.GenerateTest(); }, {L(kManager, ECommand::ccGenerate, " 1")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [forward, undo] = rig.Step(c.edit);
        EXPECT_EQ(forward, c.forward);
        EXPECT_EQ(undo, c.undo);
    }
}

TEST_F(CueEditTest, AddingACuelistIsUndoneAtThePositionItTook)
{
    rig.Build(6);
    EXPECT_EQ(rig.Step([&] { rig.cues.AddCuelist(3, ""); }),
              std::make_pair(Lines{L(kManager, ECommand::Add, "@3 \"\"")}, Lines{L(kManager, ECommand::Remove, "@3 3")}));
    // -1 appends, so the macro has no address, and the undo has to take the position from the
    // count of cuelists. That is 6 and not 7, because the add before it was never answered and the
    // mirror still holds six.
    EXPECT_EQ(rig.Step([&] { rig.cues.AddCuelist(-1, "X"); }),
              std::make_pair(Lines{L(kManager, ECommand::Add, " \"X\"")}, Lines{L(kManager, ECommand::Remove, " 6")}));
}

TEST_F(CueEditTest, RemovedCuesComeBackInAscendingOrderWithNumberLinkValuesAndPalettes)
{
    Changes(1, 0, {{3, CArgument::CArgumentOfFloat(0.5f)}, {14, CArgument()}}, {-1, 7});
    // Command 228 answers the link, which the undo writes back with 229. The number 2.0 that the
    // undo also restores comes from the fixture.
    rig.FromEngine(Reply(kCue, 228, {1, 1}, CArgument::CArgumentOfCueNumber(CCueNumber(3, 0))));
    rig.FromEngine(Reply(kCue, ECommand::GetLabel, {1, 1}, Text("Two")));
    rig.Posted();
    CPrxCuelist& b = rig.List(1);
    // The cues are passed out of order, and the macros go from the highest position down: removing
    // 2 first leaves 1 and 0 where they were. The undo runs upwards instead, since cue 1 can
    // return to position 1 only once cue 0 is back.
    const auto [forward, undo] = rig.Step([&] { b.RemoveCues({b.GetCue(0), b.GetCue(2), b.GetCue(1)}); });
    EXPECT_EQ(forward, (Lines{L(kList, ECommand::Remove, "@1 2"), L(kList, ECommand::Remove, "@1 1"),
                              L(kList, ECommand::Remove, "@1 0")}));
    // Cue 1's part of the undo: re-added at 1, its fields, number and link,
    // then its two changes in stream "Spot", the second with palette 7.
    const Lines second = {
        L(kList, ECommand::Add, "@1.1 false"),
        L(kCue, ECommand::SetCondition, "@1.1 Cue Condition:" + CArgument::CArgumentOfCueCondition(0).ToText()),
        L(kCue, ECommand::SetWait, "@1.1" + TimeText(0)),
        L(kCue, ECommand::SetDelay, "@1.1" + TimeText(0)),
        L(kCue, ECommand::SetFadeIn, "@1.1" + TimeText(0)),
        L(kCue, ECommand::SetFadeOut, "@1.1" + TimeText(0)),
        L(kCue, ECommand::SetLabel, "@1.1 \"Two\""),
        L(kCue, 231, "@1.1" + NumberText(2, 0)),
        L(kCue, 229, "@1.1" + NumberText(3, 0)),
        L(kCue, ECommand::ccAddChange, "@1.1.3 \"Spot\" | 0.5"),
        L(kCue, ECommand::ccAddChange, "@1.1.14 \"Spot\""),
        L(kChange, 146, "@1.1.0.1 7"),
    };
    // The undo list holds three cues, so the part of cue 1 is found by its first line, the add at
    // 1.1, and then compared as one unbroken run. In it the palette line addresses change 1 of
    // stream 0, because the change of attribute 14 is added after that of attribute 3.
    auto at = std::find(undo.begin(), undo.end(), second.front());
    ASSERT_NE(at, undo.end());
    ASSERT_GE(undo.end() - at, static_cast<long>(second.size()));
    EXPECT_EQ(Lines(at, at + static_cast<long>(second.size())), second);
    // Each cue's action comes back too, at the cue's address.
    EXPECT_NE(std::find(undo.begin(), undo.end(), L(EObjectType::CueAction, ECommand::SetLabel, "@1.1 \"\"")), undo.end());
    // The re-adds run 0, 1, 2.
    Lines adds;
    for (const std::string& line : undo)
        if (line.rfind(L(kList, ECommand::Add), 0) == 0)
            adds.push_back(line);
    EXPECT_EQ(adds, (Lines{L(kList, ECommand::Add, "@1.0 false"), L(kList, ECommand::Add, "@1.1 false"),
                           L(kList, ECommand::Add, "@1.2 false")}));
}

TEST_F(CueEditTest, RemovingAFeatureIsUndoneWithEachStreamsValue)
{
    // Both streams hold attribute 5 with values of their own, 0.1 and 0.2, and only the second has
    // a palette. One value for the whole cue could not restore this.
    Changes(0, 0, {{3, CArgument::CArgumentOfFloat(0.5f)}, {5, CArgument::CArgumentOfFloat(0.1f)}});
    Changes(0, 1, {{5, CArgument::CArgumentOfFloat(0.2f)}}, {4});
    CPrxCue& cue = rig.CueAt(1, 0);
    // One macro takes the attribute from the whole cue, but the undo needs an add per stream. The
    // palette follows its add and addresses change 0 of stream 1, since that stream held nothing
    // else.
    EXPECT_EQ(rig.Step([&] { cue.RemoveAttribute(5); }),
              std::make_pair(Lines{L(kCue, ECommand::RemoveAttribute, "@1.0 5")},
                             Lines{L(kStream, ECommand::Add, "@1.0.0 5 | 0.1"), L(kStream, ECommand::Add, "@1.0.1 5 | 0.2"),
                                   L(kChange, 146, "@1.0.1.0 4")}));
    // Adding a feature one stream holds: the undo gives that stream its
    // change back after taking the feature away.
    EXPECT_EQ(rig.Step([&] { cue.AddAttribute(3); }),
              std::make_pair(Lines{L(kCue, ECommand::AddAttribute, "@1.0 3")},
                             Lines{L(kCue, ECommand::RemoveAttribute, "@1.0 3"), L(kStream, ECommand::Add, "@1.0.0 3 | 0.5")}));
}

TEST_F(CueEditTest, ARemovedTargetComesBackWithItsValues)
{
    // Streams go with targets by position: stream 0 holds the values of "Spot". Cue 1 gets no
    // changes and so adds nothing to the undo.
    Changes(0, 0, {{3, CArgument::CArgumentOfFloat(0.5f)}, {14, CArgument()}}, {-1, 6});
    Changes(2, 0, {{5, CArgument::CArgumentOfFloat(0.1f)}});
    CPrxCuelist& b = rig.List(1);
    // The values come back by target label, after the target itself. The palette line says stream
    // 1, although "Spot" was at 0: with it gone "Wash" moves to 0, and the target added again goes
    // behind it. An empty argument, as for attribute 14, leaves the line without its " | " part.
    EXPECT_EQ(rig.Step([&] { b.RemoveTargets({b.GetTarget(0)}); }),
              std::make_pair(Lines{L(kList, ECommand::RemoveTarget, "@1 \"Spot\"")},
                             Lines{L(kList, ECommand::AddTarget, "@1 \"Spot\""),
                                   L(kCue, ECommand::ccAddChange, "@1.0.3 \"Spot\" | 0.5"),
                                   L(kCue, ECommand::ccAddChange, "@1.0.14 \"Spot\""),
                                   L(kChange, 146, "@1.0.1.1 6"),
                                   L(kCue, ECommand::ccAddChange, "@1.2.5 \"Spot\" | 0.1")}));
}

// Each edit of a stream's change is one undo step: a change it edits gets
// back its value and then its palette (a value takes the palette away); a
// change it adds goes again with its attribute, and the streams that held
// the attribute get theirs back.
TEST_F(CueEditTest, StreamEditsGoThroughTheChangeOrMakeOneWithItsPaletteAndAreUndone)
{
    Changes(0, 0, {{3, CArgument::CArgumentOfFloat(0.5f)}}, {2});
    CPrxCueStream& stream = rig.StreamAt(1, 0, 0);
    CPrxCueChange& change = *stream.GetChange(0);
    EXPECT_EQ(change.GetPaletteIndex(), 2);
    CPrxPalette palette(nullptr); // no manager: index -1
    // Shared by the cases that edit the existing change: even when only its palette is edited,
    // both its value and its palette are written back.
    const Lines restore = {L(kStream, ECommand::Add, "@1.0.0 3 | 0.5"), L(kChange, 146, "@1.0.0.0 2")};
    struct Case
    {
        const char* name;
        std::function<void()> edit;
        Lines forward;
        Lines undo;
    };
    // Attribute 3 is there, so it is edited in place at change 0; 9 and 14 are not, so a change is
    // added and its undo takes the attribute from the whole cue. For 9 the palette line addresses
    // change 1, the place the new change takes behind the one already there. A line with a palette
    // on an existing change sends the palette alone and passes over the value; with -1 it sends
    // the value alone.
    const std::vector<Case> cases = {
        {"same value", [&] { stream.SetChangeValue(3, CArgument::CArgumentOfFloat(0.5f)); }, {}, {}},
        {"new value", [&] { stream.SetChangeValue(3, CArgument::CArgumentOfFloat(0.75f)); },
         {L(kChange, ECommand::ccSetArgument, "@1.0.0.0 0.75")}, restore},
        {"value of a new attribute", [&] { stream.SetChangeValue(14, CArgument::CArgumentOfFloat(1.0f)); },
         {L(kStream, ECommand::Add, "@1.0.0 14 | 1")}, {L(kCue, ECommand::RemoveAttribute, "@1.0 14")}},
        {"same palette", [&] { change.SetPaletteIndex(2); }, {}, {}},
        {"another palette", [&] { change.SetPaletteIndex(7); }, {L(kChange, 146, "@1.0.0.0 7")}, restore},
        {"palette of a new attribute", [&] { stream.SetChangeLine(9, CArgument::CArgumentOfFloat(0.3f), 5); },
         {L(kStream, ECommand::Add, "@1.0.0 9 | 0.3"), L(kChange, 146, "@1.0.0.1 5")},
         {L(kCue, ECommand::RemoveAttribute, "@1.0 9")}},
        {"line with palette on the change", [&] { stream.SetChangeLine(3, CArgument(), 6); },
         {L(kChange, 146, "@1.0.0.0 6")}, restore},
        {"line without palette", [&] { stream.SetChangeLine(3, CArgument::CArgumentOfFloat(0.1f), -1); },
         {L(kChange, ECommand::ccSetArgument, "@1.0.0.0 0.1")}, restore},
        {"no palette for a new attribute", [&] { stream.SetChangePalette(20, &palette); }, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [forward, undo] = rig.Step(c.edit);
        EXPECT_EQ(forward, c.forward);
        EXPECT_EQ(undo, c.undo);
    }
    // The copies follow only the engine: 145 of 2.9 is palette 2, -1.0 none.
    rig.FromEngine(Reply(kChange, 145, {1, 0, 0, 0}, CArgument::CArgumentOfFloat(2.9f)));
    EXPECT_EQ(change.GetPaletteIndex(), 2);
    rig.FromEngine(Reply(kChange, 145, {1, 0, 0, 0}, CArgument::CArgumentOfFloat(-1.0f)));
    EXPECT_EQ(change.GetPaletteIndex(), -1);
}

TEST_F(CueEditTest, ATargetOfASpecialCuelistIsAddressedWithoutPosition)
{
    // Built by hand with another object type and not among the rig's cuelists, so there is no
    // position to send. The macro text leaves out an index of -1, which is why the expected line
    // has no @ part.
    CPrxCuelist special(&rig.cues, EObjectType::CueListGlobal);
    CPrxCueTarget target(&special);
    target.SetLabel("X");
    // Not one of the special list's targets either: both indexes -1.
    EXPECT_EQ(rig.Posted(), Lines{L(kTarget, ECommand::SetLabel, " \"X\"")});
}

// The playbacks that hold a label, as the playback proxies would know them.
class CTwoHolders : public CPrxCuelistHolders
{
public:
    // Each macro serves only as an address. The undo keeps its object type and indexes and puts
    // command 311 and the label in place of Notify, so the fader at 0.3 gets "A" back through a
    // line at @0.3.
    std::vector<CMacro> HoldersOf(const std::string& label) const override
    {
        // Holders are looked up by label, so removing a cuelist with another label gives no
        // playback lines.
        if (label != "A")
            return {};
        CMacro fader(EObjectType::PlaybackFader, ECommand::Notify);
        fader.SetIndex0(0);
        fader.SetIndex1(3);
        CMacro button(EObjectType::PlaybackButton, ECommand::Notify);
        button.SetIndex0(1);
        button.SetIndex1(0);
        return {fader, button};
    }
};

TEST_F(CueEditTest, RemovingTheFirstCuelistIsUndoneAtTheFrontAndOntoItsPlaybacks)
{
    CTwoHolders holders;
    rig.cues.SetHolders(&holders);
    const auto [forward, undo] = rig.Step([&] { rig.cues.RemoveCuelists({rig.cues.GetCuelist(0)}); });
    EXPECT_EQ(forward, Lines{L(kManager, ECommand::Remove, " 0")});
    // Appended behind B, moved to the front, restored there, given back.
    const Lines expected = {
        L(kManager, ECommand::Add, "@1 \"A\""),
        L(kManager, ECommand::Move, "@1 -1"),
        L(kList, ECommand::SetLabel, "@0 \"A\""),
        L(kList, 595, "@0 0"),
        L(kList, 597, "@0 1"),
        L(kList, ECommand::ccSetChase, "@0 false"),
        L(kList, ECommand::ccSetReleaseTime, "@0" + TimeText(0)),
        L(EObjectType::PlaybackFader, 311, "@0.3 \"A\""),
        L(EObjectType::PlaybackButton, 311, "@1.0 \"A\""),
    };
    // The address of A changes along the way: with A gone B stands at 0, so A returns at 1, and
    // moving it by -1 puts it at 0. The settings follow only then, since their lines say @0, which
    // is B until the move.
    EXPECT_EQ(undo, expected);
}

// With several cuelists in one edit, the order of the macros decides whether the later positions
// still hold. Nothing is answered between the steps, so each starts from the same five cuelists at
// 0 to 4. Moving 1 and 2 by one sends 2 to 3 first and then 1 to 2; the undo takes 2 back to 1 and
// then 3 back to 2.
TEST_F(CueEditTest, RemovingAndMovingSeveralCuelistsIsUndoneExactly)
{
    rig.Build(5);
    const auto [forward, undo] = rig.Step([&] { rig.cues.RemoveCuelists({rig.cues.GetCuelist(1), rig.cues.GetCuelist(3)}); });
    EXPECT_EQ(forward, (Lines{L(kManager, ECommand::Remove, " 3"), L(kManager, ECommand::Remove, " 1")}));
    Lines adds;
    // Moves are kept along with the adds, so the comparison also shows that cuelists added at 1
    // and 3, in that order, need no move to reach their places.
    for (const std::string& line : undo)
        if (line.rfind(L(kManager, ECommand::Add), 0) == 0 || line.rfind(L(kManager, ECommand::Move), 0) == 0)
            adds.push_back(line);
    EXPECT_EQ(adds, (Lines{L(kManager, ECommand::Add, "@1 \"B\""), L(kManager, ECommand::Add, "@3 \"\"")}));

    // Moving 1 and 2 down by one moves the block: the lower one goes
    // first, and the undo runs backwards.
    EXPECT_EQ(rig.Step([&] { rig.cues.MoveCuelists({rig.cues.GetCuelist(1), rig.cues.GetCuelist(2)}, 1); }),
              std::make_pair(Lines{L(kManager, ECommand::Move, "@2 1"), L(kManager, ECommand::Move, "@1 1")},
                             Lines{L(kManager, ECommand::Move, "@2 -1"), L(kManager, ECommand::Move, "@3 -1")}));
    // Up by two from 3 and 4 (listed in that order) ends at 1 and 2.
    EXPECT_EQ(rig.Step([&] { rig.cues.MoveCuelists({rig.cues.GetCuelist(4), rig.cues.GetCuelist(3)}, -2); }),
              std::make_pair(Lines{L(kManager, ECommand::Move, "@3 -2"), L(kManager, ECommand::Move, "@4 -2")},
                             Lines{L(kManager, ECommand::Move, "@2 2"), L(kManager, ECommand::Move, "@1 2")}));
    // At the end nothing moves, so nothing is undone.
    EXPECT_EQ(rig.Step([&] { rig.cues.MoveCuelists({rig.cues.GetCuelist(4)}, 2); }),
              std::make_pair(Lines{L(kManager, ECommand::Move, "@4 2")}, Lines{}));
}

// Clear is one macro without an address, so the undo alone carries the contents. Cuelist A returns
// first, because position 1 of B needs it there.
TEST_F(CueEditTest, ClearingRestoresEveryCuelistInOrder)
{
    const auto [forward, undo] = rig.Step([&] { rig.cues.Clear(); });
    EXPECT_EQ(forward, Lines{L(kManager, ECommand::Clear)});
    Lines adds;
    for (const std::string& line : undo)
        if (line.rfind(L(kManager, ECommand::Add), 0) == 0 || line.rfind(L(kList, ECommand::Add), 0) == 0)
            adds.push_back(line);
    // A returns at 0 without a move, as the list is empty by then. The three cues of B are added
    // without a position, one behind the other, unlike the undo of RemoveCues, whose adds name the
    // position.
    EXPECT_EQ(adds, (Lines{L(kManager, ECommand::Add, "@0 \"A\""), L(kManager, ECommand::Add, "@1 \"B\""),
                           L(kList, ECommand::Add, "@1 false"), L(kList, ECommand::Add, "@1 false"),
                           L(kList, ECommand::Add, "@1 false")}));
    EXPECT_NE(std::find(undo.begin(), undo.end(), L(kList, ECommand::AddTarget, "@1 \"Wash\"")), undo.end());
}

} // namespace
