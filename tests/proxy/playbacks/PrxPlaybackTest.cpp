// One playback proxy against an engine the test plays: the requests each
// notification yields, the replies and pushed values with the notification
// each gives its observers, and the edits with their undo lists.
#include "PlaybackProxyRig.h"

#include "proxy/playbacks/PrxCuelistLookup.h"
#include "utils/text/CompareNoCase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace playbacktest;

namespace {

using Lines = std::vector<std::string>;

// Keeps the notification numbers in the order they arrive, so a test can check how often an
// observer was told as well as what it was told.
class CHeard : public CObserver
{
public:
    void OnNotify(CSubject*, uint32_t notification) override { heard.push_back(notification); }
    std::vector<uint32_t> heard;
};

TEST(PrxPlayback, EachNotificationAsksForWhatItAnnounces)
{
    const Lines full = FullRefreshOf(1, 0, 3);
    // Pins the first entry before the list serves as the expected value below. It also shows the
    // form of a request: type, slash, command, then the two indexes after the at sign.
    ASSERT_EQ(full.front(), "65/266@0.3");
    struct Case
    {
        uint32_t number;
        Lines requests;
    };
    // The left number is a notification and the number after the slash is the command it asks
    // with; the two differ even where they look related. Notification 164 asks with command 266,
    // while notification 266 asks for the full refresh. 4 and 6 ask for nothing.
    const Case cases[] = {
        {3, {"65/1@0.3"}},    {4, {}},               {6, {}},
        {7, {"65/62@0.3"}},   {13, {"65/67@0.3"}},   {42, {"65/186@0.3"}},
        {66, {"65/71@0.3"}},  {160, {"65/278@0.3"}}, {164, {"65/266@0.3"}},
        {197, {"65/268@0.3"}}, {284, {"65/102@0.3"}}, {503, {"65/147@0.3"}},
        {1100, {"65/15@0.3"}}, {0, full},            {92, full},
        {151, full},          {266, full},
    };
    for (const Case& c : cases) {
        // A new rig for each case, so that Posted holds the requests of this notification alone.
        PlaybackRig rig;
        rig.FromEngine(Reply(EObjectType::PlaybackButton, ECommand::Notify, {0, 3}, Number(c.number)));
        EXPECT_EQ(rig.Posted(), c.requests) << c.number;
    }
    // The full refresh is thirteen requests in one batch.
    PlaybackRig rig;
    rig.FromEngine(Reply(EObjectType::PlaybackFader, ECommand::Notify, {0, 0}, Number(92)));
    rig.engine.DrainInbox();
    EXPECT_EQ(rig.kept.size(), 13u);
}

TEST(PrxPlayback, RepliesUpdateTheCopyAndTellTheObservers)
{
    struct Case
    {
        int32_t command;
        CArgument value;
        uint32_t notification;
        // Must be false for a playback that has received nothing, because the loop also applies it
        // to the neighbouring playback. A case that used a starting value would fail there.
        std::function<bool(const CPrxPlayback&)> holds;
    };
    // The replies close the circle of the test above: notification 42 asks with command 186, and
    // the answer to 186 tells the observers 42. The pairs 164 and 266, 197 and 268, 284 and 102
    // work the same way. Commands 584 and 586 fill two different values but share one
    // notification.
    const Case cases[] = {
        {1, Number(12), NOTIFY_LIST, [](const CPrxPlayback& p) { return p.GetCueCount() == 12; }},
        {15, Text("Chase"), NOTIFY_LABEL, [](const CPrxPlayback& p) { return p.GetLabel() == "Chase"; }},
        {62, CArgument::CArgumentOfPlayState(1), NOTIFY_STATE, [](const CPrxPlayback& p) { return p.GetState() == 1; }},
        {67, Real(0.9f), NOTIFY_SPEED, [](const CPrxPlayback& p) { return p.GetSpeed() == 0.9f; }},
        {71, Real(0.1f), NOTIFY_ATTACK, [](const CPrxPlayback& p) { return p.GetAttack() == 0.1f; }},
        {102, Real(0.3f), 284, [](const CPrxPlayback& p) { return p.GetFxRate() == 0.3f; }},
        {147, Real(0.6f), NOTIFY_INTENSITY, [](const CPrxPlayback& p) { return p.GetLevel() == 0.6f; }},
        {186, Number(4), 42, [](const CPrxPlayback& p) { return p.GetCueIndex() == 4; }},
        {266, Number(5), 164, [](const CPrxPlayback& p) { return p.GetBundle() == 5; }},
        {268, Flag(true), 197, [](const CPrxPlayback& p) { return p.GetBackground(); }},
        {278, Flag(true), NOTIFY_FADER_START, [](const CPrxPlayback& p) { return p.GetFaderStart(); }},
        {584, Number(6), NOTIFY_FUNCTION, [](const CPrxPlayback& p) { return p.GetFunctionPrimary() == 6; }},
        {586, Number(8), NOTIFY_FUNCTION, [](const CPrxPlayback& p) { return p.GetFunctionSecondary() == 8; }},
    };
    for (const Case& c : cases) {
        PlaybackRig rig;
        CPrxPlayback& playback = rig.Playback(0, 0, 2);
        CHeard heard;
        heard.Observe(&playback);
        rig.ToPlayback(0, 0, 2, c.command, c.value);
        EXPECT_TRUE(c.holds(playback)) << c.command;
        // Compares the whole list, so a second notification for the same reply would fail as well
        // as a wrong one.
        EXPECT_EQ(heard.heard, std::vector<uint32_t>{c.notification}) << c.command;
        // The same value again changes nothing and is not told.
        rig.ToPlayback(0, 0, 2, c.command, c.value);
        EXPECT_EQ(heard.heard.size(), 1u) << c.command;
        // A reply ends the exchange: storing it must not lead to a new request.
        EXPECT_TRUE(rig.Posted().empty()) << c.command;
        // The other playbacks keep their values.
        EXPECT_FALSE(c.holds(rig.Playback(0, 0, 3))) << c.command;
    }
}

TEST(PrxPlayback, ANumberThatIsNotANumberAlwaysCountsAsAChange)
{
    PlaybackRig rig;
    CPrxPlayback& playback = rig.Playback(0, 0, 0);
    CHeard heard;
    heard.Observe(&playback);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    rig.ToPlayback(0, 0, 0, ECommand::GetSpeed, Real(nan));
    rig.ToPlayback(0, 0, 0, ECommand::GetSpeed, Real(nan));
    // NaN is unequal to itself, so the second identical reply still looks like a change. With an
    // ordinary number such as 0.9 the repeat would be silent.
    EXPECT_EQ(heard.heard, (std::vector<uint32_t>{NOTIFY_SPEED, NOTIFY_SPEED}));
    // Tested with isnan because an equality check against NaN fails even when NaN was stored.
    EXPECT_TRUE(std::isnan(playback.GetSpeed()));
    // Commands a playback does not mirror are ignored.
    rig.ToPlayback(0, 0, 0, ECommand::SetSpeed, Real(0.2f));
    rig.ToPlayback(0, 0, 0, 264, Flag(true));
    EXPECT_EQ(heard.heard.size(), 2u);
}

TEST(PrxPlayback, EditsAndTheirUndoLists)
{
    struct Case
    {
        const char* name;
        std::function<void(CPrxPlayback&)> edit;
        Lines forward;
        Lines undo;
    };
    // An undo line carries the value the copy held when the edit was made: bundle 2 set to 4 sends
    // 4 and undoes with 2. In the held cases the new value equals the copy, so nothing is sent and
    // no undo line is made. Primary 0 and secondary 2 are starting values, as no reply below sets
    // them.
    const Case cases[] = {
        {"fader start", [](CPrxPlayback& p) { p.SetFaderStart(true); }, {"64/279@1.4 Bool:On"}, {"64/279@1.4 Bool:Off"}},
        {"fader start held", [](CPrxPlayback& p) { p.SetFaderStart(false); }, {}, {}},
        {"background", [](CPrxPlayback& p) { p.SetBackground(false); }, {"64/269@1.4 Bool:Off"}, {"64/269@1.4 Bool:On"}},
        {"background held", [](CPrxPlayback& p) { p.SetBackground(true); }, {}, {}},
        {"bundle", [](CPrxPlayback& p) { p.SetBundle(4); }, {"64/267@1.4 4"}, {"64/267@1.4 2"}},
        {"bundle held", [](CPrxPlayback& p) { p.SetBundle(2); }, {}, {}},
        {"primary", [](CPrxPlayback& p) { p.SetFunctionPrimary(3); }, {"64/585@1.4 3"}, {"64/585@1.4 0"}},
        {"primary held", [](CPrxPlayback& p) { p.SetFunctionPrimary(0); }, {}, {}},
        {"secondary", [](CPrxPlayback& p) { p.SetFunctionSecondary(9); }, {"64/587@1.4 9"}, {"64/587@1.4 2"}},
        {"secondary held", [](CPrxPlayback& p) { p.SetFunctionSecondary(2); }, {}, {}},
        {"no cuelist: sent although it changes nothing yet", [](CPrxPlayback& p) { p.AssignCuelist(nullptr); },
         {"64/311@1.4 \"\""}, {"64/311@1.4 \"Wash\"", "64/72@1.4 0.5"}},
        {"clear: undone with the label, bundle and background", [](CPrxPlayback& p) { p.Clear(); }, {"64/12@1.4"},
         {"64/311@1.4 \"Wash\"", "64/267@1.4 2", "64/269@1.4 Bool:On"}},
    };
    for (const Case& c : cases) {
        PlaybackRig rig;
        // Sets up two banks first, because the playback under test lies at index 1, which is the 1
        // in the expected "1.4".
        rig.Banks(0, 2);
        rig.ToPlayback(0, 1, 4, ECommand::GetLabel, Text("Wash"));
        rig.ToPlayback(0, 1, 4, 266, Number(2));
        // The flag starts out false, so without this reply the "background" case would set what is
        // already there and send nothing.
        rig.ToPlayback(0, 1, 4, 268, Flag(true));
        CPrxPlayback& playback = rig.Playback(0, 1, 4);
        // Step runs the edit and hands back what it sent, together with what undoing it would
        // send.
        const auto [forward, undo] = rig.Step([&] { c.edit(playback); });
        EXPECT_EQ(forward, c.forward) << c.name;
        EXPECT_EQ(undo, c.undo) << c.name;
        // The copies change only when the engine answers.
        EXPECT_EQ(playback.GetLabel(), "Wash") << c.name;
        // In the "bundle" case 4 has been sent by now, yet the copy must still read 2.
        EXPECT_EQ(playback.GetBundle(), 2) << c.name;
    }
}

TEST(PrxPlayback, WithoutTheCueManagerProxyNoCuelistIsFoundOrNamed)
{
    PlaybackRig rig;
    CPrxPlayback& playback = rig.Playback(1, 0, 0);
    rig.ToPlayback(1, 0, 0, ECommand::GetLabel, Text("Intro"));
    // The playback does have a label here, but no lookup was given to the manager. A label alone
    // therefore does not count as a cuelist.
    EXPECT_EQ(playback.GetCuelist(), nullptr);
    EXPECT_FALSE(playback.HasCuelist());
}

} // namespace

namespace {

// Stands where the cue-manager proxy will: cuelists known by label only.
// The cuelist proxies are never read here, so plain addresses stand for
// them.
class CLabelLookup : public CPrxCuelistLookup
{
public:
    explicit CLabelLookup(std::vector<std::string> labels) : m_labels(std::move(labels)) {}
    // The result is the address of a string in disguise: it may be compared but must not be used
    // as a cuelist. The index is not checked, so it must lie within the labels.
    CPrxCuelist* At(size_t index) const { return reinterpret_cast<CPrxCuelist*>(const_cast<std::string*>(&m_labels[index])); }
    // The lengths must agree too, so "Intr" does not find "Intro". The search runs from the front,
    // which lets the lower index win among equal labels.
    CPrxCuelist* FindCuelist(const std::string& label) const override
    {
        for (size_t index = 0; index < m_labels.size(); ++index)
            if (m_labels[index].size() == label.size() && CompareNoCase(m_labels[index], label) == 0)
                return At(index);
        return nullptr;
    }
    // Goes by address and not by text, so "Intro" and "intro" stay two cuelists. Null or an
    // unknown address gives the empty string.
    std::string LabelOfCuelist(const CPrxCuelist* cuelist) const override
    {
        for (size_t index = 0; index < m_labels.size(); ++index)
            if (At(index) == cuelist)
                return m_labels[index];
        return std::string();
    }

private:
    // Must keep its size and place after construction, since the addresses of its elements serve
    // as the cuelists.
    std::vector<std::string> m_labels;
};

TEST(PrxPlayback, FindsAndAssignsCuelistsThroughTheCueManagerProxy)
{
    PlaybackRig rig;
    // "Intro" and "intro" differ only in case, so a search for "INTRO" has two candidates and must
    // settle on index 0.
    CLabelLookup cuelists({"Intro", "Chase", "intro"});
    rig.manager.SetCuelistLookup(&cuelists);
    CPrxPlayback& playback = rig.Playback(0, 0, 1);
    rig.ToPlayback(0, 0, 1, ECommand::GetLabel, Text("INTRO"));
    // The first of equal labels, compared without regard to case.
    EXPECT_EQ(playback.GetCuelist(), cuelists.At(0));
    EXPECT_TRUE(playback.HasCuelist());
    rig.ToPlayback(0, 0, 1, ECommand::GetLabel, Text("Intr"));
    // The answer follows the label as it is now; the cuelist found a moment ago is not remembered.
    EXPECT_FALSE(playback.HasCuelist());

    auto [forward, undo] = rig.Step([&] { playback.AssignCuelist(cuelists.At(1)); });
    EXPECT_EQ(forward, Lines{"64/311@0.1 \"Chase\""});
    // The undo list brings back the old label as text, even though no cuelist is called "Intr".
    EXPECT_EQ(undo, (Lines{"64/311@0.1 \"Intr\"", "64/72@0.1 0.5"}));
    // The cuelist already assigned is assigned again.
    rig.ToPlayback(0, 0, 1, ECommand::GetLabel, Text("Chase"));
    // Assigns to the two names bound above, so both lists are replaced by those of the second
    // step.
    std::tie(forward, undo) = rig.Step([&] { playback.AssignCuelist(cuelists.At(1)); });
    EXPECT_EQ(forward, Lines{"64/311@0.1 \"Chase\""});
    EXPECT_EQ(undo, (Lines{"64/311@0.1 \"Chase\"", "64/72@0.1 0.5"}));
}

} // namespace
