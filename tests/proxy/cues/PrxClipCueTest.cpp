// A cue copy: taken from a cue of two streams (three changes, and none) with
// every field but the number, pasted as the seven cue macros, the action's
// task groups and the previews, also after the cue is gone.
#include "CueCopyRig.h"

#include "proxy/cues/PrxClipCue.h"

#include <gtest/gtest.h>

using namespace cuetest;

namespace {

// Turns each macro into its text form, so that two batches can be compared line by line, order
// included.
std::vector<std::string> LinesOf(const CMacroBatch& batch)
{
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < batch.GetCount(); ++i)
        lines.push_back(Line(batch.Get(i)));
    return lines;
}

// Cuelist 0 with targets "Spot" and "Wash" and one cue "Open", number 2.5,
// linked to 1.0: Spot's stream has three changes, Wash's none.
class PrxClipCueTest : public ::testing::Test
{
protected:
    PrxClipCueTest()
    {
        // Build comes first because the feeds below address cuelist 0, cue 0 and stream 0, which
        // have to be mirrored by then.
        rig.Build(1, 1, 0, 2);
        FeedTargets(rig, 0, {"Spot", "Wash"});
        // The four times all differ, so two of them swapped in the copy or the paste would show.
        FeedCue(rig, 0, 0, {"Open", 1, 2, 3, 4, 1, CCueNumber(2, 5), CCueNumber(1, 0)});
        FeedChanges(rig, 0, 0, 0,
                    {{3, CArgument::CArgumentOfFloat(0.5f), -1, 1},
                     {14, CArgument::CArgumentOfFloat(0.25f), 4},
                     {27, CArgument::CArgumentOfUnsigned(2)}});
    }

    CueRig rig;
};

TEST_F(PrxClipCueTest, ACueOfTwoStreamsPastesAsTwentyFourMacros)
{
    CPrxClipCue copy;
    copy.FromCue(rig.CueAt(0, 0));
    EXPECT_EQ(copy.GetLabel(), "Open");
    // The cue is number 2.5, yet the copy reports a default number, while the link 1.0 is carried
    // over.
    EXPECT_EQ(copy.GetNumber(), CCueNumber());
    EXPECT_EQ(copy.GetLink(), CCueNumber(1, 0));
    ASSERT_EQ(copy.GetCount(), 2u);
    EXPECT_EQ(copy.GetPreview(0).GetLabel(), "Spot");
    EXPECT_EQ(copy.GetPreview(0).GetCount(), 3u);
    EXPECT_EQ(copy.GetPreview(1).GetLabel(), "Wash");
    EXPECT_TRUE(copy.GetAction().GetTasks().empty());

    CMacroBatch batch;
    // The cue was copied from 0.0 but is pasted at 3.6: the target indexes come from these
    // arguments and not from the source.
    copy.AddMacros(batch, 3, 6);
    const std::vector<std::string> lines = LinesOf(batch);
    // Seven macros for the cue, one label for each of the two streams and five for each of the
    // three changes: 7 + 2 + 15 = 24.
    ASSERT_EQ(lines.size(), 24u);
    const std::vector<std::string> head(lines.begin(), lines.begin() + 8);
    EXPECT_EQ(head, (std::vector<std::string>{
                        "48/75@3.6 " + ValueText(CArgument::CArgumentOfCueCondition(1), true),
                        "48/79@3.6 " + TimeText(1),
                        "48/81@3.6 " + TimeText(2),
                        "48/83@3.6 " + TimeText(3),
                        "48/85@3.6 " + TimeText(4),
                        "48/229@3.6 " + ValueText(CArgument::CArgumentOfCueNumber(CCueNumber(1, 0)), true),
                        "48/16@3.6 \"Open\"",
                        "50/16@3.6.0 \"Spot\"",
                    }));
    EXPECT_EQ(lines[8], "50/20@3.6.0 3 | 0.5");
    // A change's five lines end with this one, so the three stand at 12, 17 and 22. The second
    // change was fed a 4 and gives 4; the others give -1.
    EXPECT_EQ(lines[12], "51/146@3.6.0.0 -1");
    EXPECT_EQ(lines[17], "51/146@3.6.0.1 4");
    EXPECT_EQ(lines[22], "51/146@3.6.0.2 -1");
    EXPECT_EQ(lines[23], "50/16@3.6.1 \"Wash\"");
    EXPECT_FALSE(batch.IsUndoable());
}

TEST_F(PrxClipCueTest, ACopyPastesInFullAfterItsCueIsGone)
{
    CPrxClipCue copy;
    copy.FromCue(rig.CueAt(0, 0));
    // The reference batch, written while the cue still exists.
    CMacroBatch before;
    copy.AddMacros(before, 0, 1);

    // Copied before the cuelists go, so the later paste can draw only on what the copy holds.
    // Assign is checked further down in the same way.
    const CPrxClipCue kept(copy);
    rig.Build(0);
    ASSERT_EQ(rig.cues.GetCount(), 0);
    CMacroBatch after;
    kept.AddMacros(after, 0, 1);
    EXPECT_EQ(LinesOf(after), LinesOf(before));

    CPrxClipCue assigned;
    assigned.Assign(kept);
    CMacroBatch again;
    assigned.AddMacros(again, 0, 1);
    EXPECT_EQ(LinesOf(again), LinesOf(before));
}

TEST_F(PrxClipCueTest, TheActionsTasksFollowTheLabelEachAddBeforeItsValues)
{
    rig.FromEngine(Reply(EObjectType::CueAction, ECommand::GetCount, {0, 0}, Number(2)));
    rig.FromEngine(Reply(EObjectType::CueActionTask, ECommand::ccGetType, {0, 0, 0}, Number(5)));
    rig.FromEngine(Reply(EObjectType::CueActionTask, ECommand::ccGetType, {0, 0, 1}, Number(8)));
    rig.Posted();
    CPrxClipCue copy;
    copy.FromCue(rig.CueAt(0, 0));
    ASSERT_EQ(copy.GetAction().GetTasks().size(), 2u);

    CMacroBatch batch;
    copy.AddMacros(batch, 0, 2);
    const std::vector<std::string> lines = LinesOf(batch);
    // Each task adds six lines, its add and five values, so two tasks make 12 on top of the 24.
    ASSERT_EQ(lines.size(), 24u + 2u * 6u);
    EXPECT_EQ(lines[6], "48/16@0.2 \"Open\"");
    EXPECT_EQ(lines[7], "147/20@0.2 5");
    for (int i = 8; i < 13; ++i)
        EXPECT_EQ(lines[i].rfind("148/", 0), 0u) << lines[i];
    EXPECT_NE(lines[8].find("@0.2.0"), std::string::npos) << lines[8];
    EXPECT_EQ(lines[13], "147/20@0.2 8");
    EXPECT_NE(lines[14].find("@0.2.1"), std::string::npos) << lines[14];
    // The streams start only after both task groups: 7 cue lines and 12 task lines put the first
    // stream's label at 19.
    EXPECT_EQ(lines[19], "50/16@0.2.0 \"Spot\"");
}

} // namespace
