// Pasting copies through the cuelist and cue-manager proxies: the batch a
// cue paste sends (its cue where the engine puts it, the targets it needs,
// each preview into the stream of the target it names) and its undo (the
// cue and, by label, only the targets it added); the cuelist paste at
// every kind of position, addressed where the engine puts each cuelist and
// undone the highest first.
#include "CueCopyRig.h"

#include "proxy/cues/PrxClipCue.h"
#include "proxy/cues/PrxClipCuelist.h"

#include <gtest/gtest.h>

using namespace cuetest;

namespace {

using Lines = std::vector<std::string>;

// Cuelist 0 "Source" with targets "Spot" and "Wash" and one cue "Open":
// Spot's stream has two changes, Wash's none. Cuelist 1 has two cues of
// three streams and its own targets, set by each test.
class PrxCuePasteTest : public ::testing::Test
{
protected:
    PrxCuePasteTest()
    {
        rig.Build(2, 0, 0, 0);
        rig.FromEngine(Reply(EObjectType::CueList, ECommand::GetCount, {0}, Number(1)));
        rig.FromEngine(Reply(EObjectType::Cue, ECommand::GetCount, {0, 0}, Number(2)));
        rig.FromEngine(Reply(EObjectType::CueList, ECommand::GetLabel, {0}, Text("Source")));
        FeedTargets(rig, 0, {"Spot", "Wash"});
        FeedCue(rig, 0, 0, {"Open", 0, 0, 3, 0, 0, CCueNumber(1, 0), CCueNumber()});
        FeedChanges(rig, 0, 0, 0, {{3, CArgument::CArgumentOfFloat(0.5f), -1}, {14, CArgument::CArgumentOfFloat(0.25f), 4}});
        copy.FromCue(rig.CueAt(0, 0));
        rig.FromEngine(Reply(EObjectType::CueList, ECommand::GetCount, {1}, Number(2)));
        rig.Posted();
    }

    // What the paste sends and what its undo sends, the cue macros (seven)
    // left out of the forward list.
    std::pair<Lines, Lines> Paste(int32_t position)
    {
        auto [forward, undo] = rig.Step([&] { rig.List(1).PasteCue(copy, position); });
        Lines kept;
        for (const std::string& line : forward)
            if (line.rfind("48/", 0) != 0 || line.rfind("48/159", 0) == 0)
                kept.push_back(line);
        return {kept, undo};
    }

    CueRig rig;
    CPrxClipCue copy;
};

TEST_F(PrxCuePasteTest, PreviewsGoToTheStreamsOfTheTargetsTheyNameInAnotherOrder)
{
    FeedTargets(rig, 1, {"Wash", "Beam", "SPOT"});
    const auto [forward, undo] = Paste(1);
    const Lines expected = {
        "47/20@1.1 false",
        "47/122@1 \"Spot\"",
        "47/122@1 \"Wash\"",
        "48/159@1.1.3 \"Spot\" | 0.5",
        "48/159@1.1.14 \"Spot\" | 0.25",
        "50/16@1.1.2 \"Spot\"",
        "50/20@1.1.2 3 | 0.5",
        "51/81@1.1.2.0 " + TimeText(0),
        "51/83@1.1.2.0 " + TimeText(0),
        "51/85@1.1.2.0 " + TimeText(0),
        "51/146@1.1.2.0 -1",
        "50/20@1.1.2 14 | 0.25",
        "51/81@1.1.2.1 " + TimeText(0),
        "51/83@1.1.2.1 " + TimeText(0),
        "51/85@1.1.2.1 " + TimeText(0),
        "51/146@1.1.2.1 4",
        "50/16@1.1.0 \"Wash\"",
    };
    EXPECT_EQ(forward, expected);
    // The cuelist held both targets: the undo takes only the cue.
    EXPECT_EQ(undo, (Lines{"47/28@1 1"}));
}

TEST_F(PrxCuePasteTest, TheUndoRemovesByLabelTheTargetsThePasteAdded)
{
    FeedTargets(rig, 1, {"Wash", "Beam"});
    struct Case
    {
        const char* name;
        int32_t position;
        int32_t cue;
    };
    // Appended (-1 and past the end) the cue stands behind the two others.
    const Case cases[] = {{"first", 0, 0}, {"after the first", 1, 1}, {"at the end", -1, 2}, {"past the end", 7, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [forward, undo] = Paste(c.position);
        const std::string at = "@1." + std::to_string(c.cue);
        ASSERT_GE(forward.size(), 6u);
        EXPECT_EQ(forward[0], c.position < 0 ? "47/20@1 false" : "47/20@1." + std::to_string(c.position) + " false");
        EXPECT_EQ(forward[3], "48/159" + at + ".3 \"Spot\" | 0.5");
        // Spot is new and comes third, behind Wash and Beam.
        EXPECT_EQ(forward[5], "50/16" + at + ".2 \"Spot\"");
        EXPECT_EQ(forward.back(), "50/16" + at + ".0 \"Wash\"");
        EXPECT_EQ(undo, (Lines{"47/28@1 " + std::to_string(c.cue), "47/123@1 \"Spot\""}));
    }
}

TEST_F(PrxCuePasteTest, CuelistsArePastedWhereTheEngineAddsThemAndUndoneTheHighestFirst)
{
    CPrxClipCuelist first;
    first.FromCuelist(rig.List(0));
    CPrxClipCuelist second;
    second.FromCuelist(rig.List(1));
    rig.Build(3, 0, 0, 0);

    struct Case
    {
        const char* name;
        int32_t position;
        int32_t at;
    };
    // The engine cannot insert at the front: 0 appends like -1 and past
    // the end.
    const Case cases[] = {{"end", -1, 3}, {"front", 0, 3}, {"second", 1, 1}, {"last", 2, 2}, {"past the end", 9, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [forward, undo] = rig.Step([&] { rig.cues.PasteCuelists(c.position, {first, second}); });
        const std::string a = std::to_string(c.at);
        const std::string b = std::to_string(c.at + 1);
        Lines adds;
        for (const std::string& line : forward)
            if (line.rfind("46/", 0) == 0)
                adds.push_back(line);
        EXPECT_EQ(adds, (Lines{"46/20@" + a + " \"Source\"", "46/20@" + b + " \"\""}));
        // Source: its add, five settings, two targets, one cue of 1 + 7
        // macros with previews of 1 + 2 x 5 and 1; the other: its add,
        // five settings and two empty cues.
        ASSERT_EQ(forward.size(), 28u + 22u);
        EXPECT_EQ(forward[1], "47/37@" + a + " " + TimeText(0));
        EXPECT_EQ(forward[8], "47/20@" + a + " false");
        EXPECT_EQ(forward[9], "48/75@" + a + ".0 " + ValueText(CArgument::CArgumentOfCueCondition(0), true));
        EXPECT_EQ(forward[16], "50/16@" + a + ".0.0 \"Spot\"");
        EXPECT_EQ(forward[28], "46/20@" + b + " \"\"");
        EXPECT_EQ(forward[33], "47/197@" + b + " " + ValueText(CArgument::CArgumentOfTempoDivider(3), true));
        EXPECT_EQ(forward[42], "47/20@" + b + " false");
        EXPECT_EQ(forward.back(), "48/16@" + b + ".1 \"\"");
        EXPECT_EQ(undo, (Lines{"46/28@" + b + " " + b, "46/28@" + a + " " + a}));
    }
}

TEST_F(PrxCuePasteTest, PastingNoCuelistsSendsNothingAndRecordsNoStep)
{
    const auto [forward, undo] = rig.Step([&] { rig.cues.PasteCuelists(-1, {}); });
    EXPECT_TRUE(forward.empty());
    EXPECT_TRUE(undo.empty());
    EXPECT_EQ(rig.hub.GetUndoCount(), 0u);
}

} // namespace
