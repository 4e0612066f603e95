// The group selection driven by its commands over the real table of 256
// groups: what it selects, what it reports and what it answers.
#include "../RecordingParent.h"

#include "engine/Macro.h"
#include "engine/groups/Group.h"
#include "engine/groups/GroupManager.h"
#include "engine/selection/SelectionGroup.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using enginetest::RecordingParent;

namespace {

// Wires a real group manager and the selection to two separate recorders, so what the selection
// sends can be told apart from what the groups send. Members are destroyed in reverse order, so
// the selection goes before the groups it uses, and both go before their parents.
class SelectionGroupTest : public ::testing::Test
{
protected:
    SelectionGroupTest() : groups(&groupsParent, nullptr), selection(&engine)
    {
        groups.Init(nullptr);
        selection.Init(&groups);
    }

    // Goes through OnMacro, the same entry that handles the other commands. The default of -1
    // serves commands that need no index.
    void Command(int32_t command, int32_t index0 = -1)
    {
        CMacro macro(EObjectType::SelectionGroup, command);
        macro.SetIndex0(index0);
        selection.OnMacro(macro);
    }
    // Selects the groups by command, then forgets what that reported.
    void Pick(const std::vector<int32_t>& indexes)
    {
        // A second Pick in one test starts from nothing instead of adding to the first.
        selection.Clear();
        for (int32_t index : indexes)
            Command(ECommand::Add, index);
        // Without this, the reports of the setup would be counted with those of the command under
        // test.
        engine.Clear();
    }
    // Keeps the order of selection, not of the table: after picking 7, 3, 9 it returns 7, 3, 9.
    std::vector<int32_t> Selected() const
    {
        std::vector<int32_t> indexes;
        for (uint32_t position = 0; position < selection.GetCount(); ++position)
            indexes.push_back(selection.GetItem(static_cast<int32_t>(position))->GetIndex());
        return indexes;
    }
    std::vector<uint32_t> Reports() const { return engine.Notifications(EObjectType::SelectionGroup); }

    RecordingParent groupsParent;
    RecordingParent engine;
    CGroupManager groups;
    CSelectionGroup selection;
};

// One row: the groups picked, in order, then the command and the selection it must leave.
struct StepCase
{
    const char* name;
    std::vector<int32_t> before;
    int32_t command;
    std::vector<int32_t> after;
};

class SelectionGroupStepTest : public SelectionGroupTest, public ::testing::WithParamInterface<StepCase>
{
};

TEST_P(SelectionGroupStepTest, StepsThroughTheTableWithWrap)
{
    const StepCase& step = GetParam();
    Pick(step.before);
    Command(step.command);
    EXPECT_EQ(Selected(), step.after);
    // Emptied (when something was selected), then added.
    const std::vector<uint32_t> expected(step.before.empty() ? 1 : 2, NOTIFY_LIST);
    // Stepping from {41} gives two reports, stepping from {} gives one, because there is nothing
    // to empty.
    EXPECT_EQ(Reports(), expected);
}

// From nothing, Next enters at group 0 and Previous at 255. With several selected, a step moves
// nowhere and only narrows the list to its first or last entry in picking order: {7, 3, 9} gives 7
// for Next and 9 for Previous.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionGroupStepTest,
    ::testing::Values(StepCase{"NextOfNothing", {}, ECommand::Next, {0}},
                      StepCase{"PreviousOfNothing", {}, ECommand::Previous, {255}},
                      StepCase{"NextOfLast", {255}, ECommand::Next, {0}},
                      StepCase{"PreviousOfFirst", {0}, ECommand::Previous, {255}},
                      StepCase{"NextOfOne", {41}, ECommand::Next, {42}},
                      StepCase{"PreviousOfOne", {41}, ECommand::Previous, {40}},
                      StepCase{"NextOfSeveralKeepsTheFirst", {7, 3, 9}, ECommand::Next, {7}},
                      StepCase{"PreviousOfSeveralKeepsTheLast", {7, 3, 9}, ECommand::Previous, {9}}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST_F(SelectionGroupTest, NextAndPreviousWalkAllGroupsRoundTheTable)
{
    // Ten steps from 250 cross the end of the table at 255 and stop at 4. The six steps back start
    // from that 4 and cross it the other way.
    Pick({250});
    std::vector<int32_t> seen;
    for (int i = 0; i < 10; ++i) {
        Command(ECommand::Next);
        seen.push_back(Selected().front());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{251, 252, 253, 254, 255, 0, 1, 2, 3, 4}));
    seen.clear();
    for (int i = 0; i < 6; ++i) {
        Command(ECommand::Previous);
        seen.push_back(Selected().front());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{3, 2, 1, 0, 255, 254}));
}

TEST_F(SelectionGroupTest, ToggleRemovesInPlaceAndAppendsAtTheEnd)
{
    Pick({7, 3, 9});
    Command(ECommand::Toggle, 3);
    EXPECT_EQ(Selected(), (std::vector<int32_t>{7, 9}));
    // Group 3 does not return to its old place between 7 and 9.
    Command(ECommand::Toggle, 3);
    EXPECT_EQ(Selected(), (std::vector<int32_t>{7, 9, 3}));
    EXPECT_EQ(Reports(), (std::vector<uint32_t>{NOTIFY_LIST, NOTIFY_LIST}));
}

TEST_F(SelectionGroupTest, SetReportsTwiceOverGroupsAndOnceOverNothing)
{
    Command(ECommand::Set, 12);
    EXPECT_EQ(Reports(), std::vector<uint32_t>{NOTIFY_LIST});
    engine.Clear();
    // Naming the group that is already selected is no shortcut: the list is emptied and filled
    // again, hence two reports.
    Command(ECommand::Set, 12);
    EXPECT_EQ(Selected(), std::vector<int32_t>{12});
    EXPECT_EQ(Reports(), (std::vector<uint32_t>{NOTIFY_LIST, NOTIFY_LIST}));
}

TEST_F(SelectionGroupTest, AllSelectsTheWholeTableInOrderWithOneReport)
{
    // Picked out of order, so a table that was merely appended to the old list would show.
    Pick({200, 5});
    Command(ECommand::All);
    const std::vector<int32_t> all = Selected();
    // Stops here on a wrong size, since the loop below would otherwise read past the end.
    ASSERT_EQ(all.size(), 256u);
    for (int32_t index = 0; index < 256; ++index)
        EXPECT_EQ(all[static_cast<size_t>(index)], index);
    EXPECT_EQ(Reports(), std::vector<uint32_t>{NOTIFY_LIST});
}

TEST_F(SelectionGroupTest, CommandsThatChangeNothingSendNothing)
{
    Pick({5});
    Command(ECommand::Add, 5);        // already selected
    Command(ECommand::Remove, 6);     // not selected
    Command(ECommand::Add, 256);      // no such group
    Command(ECommand::Add, -1);
    Command(ECommand::Toggle, 300);
    Command(ECommand::Remove, -3);
    Command(ECommand::ccGetIndex, 1); // beyond the list
    Command(ECommand::ccGetIndex, -1);
    Command(999);
    // Reports and replies are checked separately, so a refused ccGetIndex must not send an empty
    // answer either.
    EXPECT_TRUE(engine.notified.empty());
    EXPECT_TRUE(engine.batches.empty());
    EXPECT_EQ(Selected(), std::vector<int32_t>{5});

    // Group 5 is still selected, so the list is emptied and that report dropped before Clear is
    // tried on an empty list.
    selection.Clear();
    engine.Clear();
    Command(ECommand::Clear);
    EXPECT_TRUE(engine.notified.empty());
}

TEST_F(SelectionGroupTest, SetNamingNoGroupOnlyEmpties)
{
    Pick({1, 2});
    // The old list goes even though 999 finds no group, so the single report is for the emptying.
    Command(ECommand::Set, 999);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Reports(), std::vector<uint32_t>{NOTIFY_LIST});
}

TEST_F(SelectionGroupTest, AnswersCountAndIndexesAsCopiesOfTheRequest)
{
    Pick({7, 3});
    Command(ECommand::GetCount);
    Command(ECommand::ccGetIndex, 1);
    const std::vector<CMacro> replies = engine.Replies();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].GetObjectType(), EObjectType::SelectionGroup);
    EXPECT_EQ(replies[0].GetCommand(), ECommand::GetCount);
    EXPECT_EQ(replies[0].GetValue().GetUnsigned(), 2u);
    EXPECT_EQ(replies[1].GetCommand(), ECommand::ccGetIndex);
    // Index0 still holds the position asked for, 1, and index1 brings the index of the group found
    // there, 3.
    EXPECT_EQ(replies[1].GetIndex0(), 1);
    EXPECT_EQ(replies[1].GetIndex1(), 3);
    EXPECT_EQ(engine.batches.size(), 2u);
}

TEST_F(SelectionGroupTest, LeavesTheGroupsMarksAlone)
{
    Command(ECommand::All);
    Command(ECommand::Toggle, 4);
    // Membership lives in the selection's own list, so no group is flagged even with 255 of them
    // selected.
    for (uint32_t index = 0; index < groups.GetCount(); ++index)
        EXPECT_FALSE(groups.GetGroup(index)->IsSelected());
    EXPECT_TRUE(groupsParent.notified.empty());
}

TEST_F(SelectionGroupTest, WithoutGroupsFindsNothingAndStepsNowhere)
{
    Pick({3});
    // Group 3 stays in the list after Close. That is why Set below still has something to empty
    // and reports once.
    selection.Close();
    Command(ECommand::Next);
    Command(ECommand::Previous);
    Command(ECommand::All);
    Command(ECommand::Add, 4);
    EXPECT_TRUE(engine.notified.empty());
    Command(ECommand::Set, 4);
    EXPECT_EQ(selection.GetCount(), 0u);
    EXPECT_EQ(Reports(), std::vector<uint32_t>{NOTIFY_LIST});
}

} // namespace
