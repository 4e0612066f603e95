// A cuelist copy: the settings' defaults, every setting, target and cue
// taken from a cuelist, and the five settings, the targets and per cue an
// append and its macros when pasted.
#include "CueCopyRig.h"

#include "proxy/cues/PrxClipCuelist.h"

#include <gtest/gtest.h>

using namespace cuetest;

namespace {

std::vector<std::string> LinesOf(const CMacroBatch& batch)
{
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < batch.GetCount(); ++i)
        lines.push_back(Line(batch.Get(i)));
    return lines;
}

TEST(PrxClipCuelistTest, ANewCopyHoldsTheCuelistDefaults)
{
    const CPrxClipCuelist copy;
    EXPECT_EQ(copy.GetTempoDivider(), 3u);
    EXPECT_EQ(copy.GetPrecedence(), 1u);
    EXPECT_EQ(copy.GetRepeat(), 0u);
    EXPECT_TRUE(copy.GetReleaseTime().Equals(CTime()));
    EXPECT_EQ(copy.GetLabel(), "");
    EXPECT_FALSE(copy.GetChase());
    EXPECT_EQ(copy.GetCount(), 0u);
    EXPECT_TRUE(copy.GetTargetLabels().empty());
}

// Cuelist 1 "Chaser" (HTP, bounce, chase, 1/2, release 2 s) with targets
// "Spot" and "Wash"; cuelist 0 is another.
class CuelistCopyTest : public ::testing::Test
{
protected:
    CuelistCopyTest()
    {
        rig.Build(2, 0, 0, 0);
        rig.FromEngine(Reply(EObjectType::CueList, ECommand::GetLabel, {1}, Text("Chaser")));
        rig.FromEngine(Reply(EObjectType::CueList, 594, {1}, Number(1)));
        rig.FromEngine(Reply(EObjectType::CueList, 596, {1}, Number(0)));
        rig.FromEngine(Reply(EObjectType::CueList, ECommand::ccGetChase, {1}, CArgument::CArgumentOfBool(true)));
        rig.FromEngine(Reply(EObjectType::CueList, ECommand::ccGetTempoDivider, {1}, CArgument::CArgumentOfTempoDivider(4)));
        rig.FromEngine(Reply(EObjectType::CueList, ECommand::ccGetReleaseTime, {1}, Seconds(2)));
        FeedTargets(rig, 1, {"Spot", "Wash"});
    }

    CueRig rig;
};

TEST_F(CuelistCopyTest, TwoTargetsAndNoCuesPasteAsSevenMacros)
{
    CPrxClipCuelist copy;
    copy.FromCuelist(rig.List(1));
    EXPECT_EQ(copy.GetLabel(), "Chaser");
    EXPECT_EQ(copy.GetTargetLabels(), (std::vector<std::string>{"Spot", "Wash"}));

    CMacroBatch batch;
    copy.AddMacros(batch, 5);
    EXPECT_EQ(LinesOf(batch), (std::vector<std::string>{
                                  "47/37@5 " + TimeText(2),
                                  "47/595@5 1",
                                  "47/597@5 0",
                                  "47/195@5 true",
                                  "47/197@5 " + ValueText(CArgument::CArgumentOfTempoDivider(4), true),
                                  "47/122@5 \"Spot\"",
                                  "47/122@5 \"Wash\"",
                              }));
    EXPECT_FALSE(batch.IsUndoable());
}

TEST_F(CuelistCopyTest, EachCueAppendsAnEmptyCueAndFillsItAtItsOwnPosition)
{
    rig.FromEngine(Reply(EObjectType::CueList, ECommand::GetCount, {1}, Number(2)));
    for (int32_t c = 0; c < 2; ++c)
        rig.FromEngine(Reply(EObjectType::Cue, ECommand::GetCount, {1, c}, Number(2)));
    FeedCue(rig, 1, 0, {"One", 0, 0, 1, 0, 0, CCueNumber(1, 0), CCueNumber()});
    FeedCue(rig, 1, 1, {"Two", 0, 0, 2, 0, 2, CCueNumber(4, 0), CCueNumber(1, 0)});
    FeedChanges(rig, 1, 1, 1, {{3, CArgument::CArgumentOfFloat(1.0f)}});

    CPrxClipCuelist copy;
    copy.FromCuelist(rig.List(1));
    ASSERT_EQ(copy.GetCount(), 2u);
    EXPECT_EQ(copy.GetCue(1).GetLabel(), "Two");
    EXPECT_EQ(copy.GetCue(1).GetPreview(1).GetLabel(), "Wash");

    CMacroBatch batch;
    copy.AddMacros(batch, 0);
    const std::vector<std::string> lines = LinesOf(batch);
    // 7, then per cue its append, seven cue macros and two labels; the
    // second cue's Wash stream adds one change of five macros.
    ASSERT_EQ(lines.size(), 7u + (1u + 7u + 2u) + (1u + 7u + 2u + 5u));
    EXPECT_EQ(lines[7], "47/20@0 false");
    EXPECT_EQ(lines[14], "48/16@0.0 \"One\"");
    EXPECT_EQ(lines[17], "47/20@0 false");
    EXPECT_EQ(lines[24], "48/16@0.1 \"Two\"");
    EXPECT_EQ(lines[26], "50/16@0.1.1 \"Wash\"");
    EXPECT_EQ(lines[27], "50/20@0.1.1 3 | 1");

    // The copy stays when its cuelist goes.
    rig.Build(0);
    CMacroBatch again;
    copy.AddMacros(again, 0);
    EXPECT_EQ(LinesOf(again), lines);
}

} // namespace
