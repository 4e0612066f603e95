// The group proxies and the group selection's mirror over the real engine
// thread and the hub, with the program's groups and group selection: a label
// set through a group proxy comes back and is undone, and the selection's
// mirror follows the engine as it steps round the 256 groups.
#include "../ProxyTestSupport.h"

#include "engine/groups/GroupManagerSlot.h"
#include "engine/selection/SelectionSlots.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/groups/PrxGroup.h"
#include "proxy/groups/PrxGroupManager.h"
#include "proxy/groups/PrxGroupMember.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/groups/PrxSelectionGroup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace proxytest;

namespace {

// A fixture proxy that shows the label it is given.
class CLabelledFixture : public CPrxFixtureSub
{
public:
    // Both base arguments are null: the fixture belongs to no hub or list and serves just to carry
    // a label into AddFixtures.
    explicit CLabelledFixture(std::string label) : CPrxFixtureSub(nullptr, nullptr), m_label(std::move(label)) {}
    std::string GetLabel() const override { return m_label; }

private:
    std::string m_label;
};

// The engine runs on its own thread here, so an edit's result is not there when the call returns.
// The tests therefore wait with FramesUntil() after an edit before they look at the mirrors or
// make the next edit.
class GroupProxyEndToEndTest : public ::testing::Test
{
protected:
    GroupProxyEndToEndTest()
        : engine(
              [](EPartSlot slot, CEngine& owner) {
                  if (slot == EPartSlot::GroupManager)
                      return MakeGroupManagerSlot(owner, nullptr);
                  if (slot == EPartSlot::SelectionGroup)
                      return MakeSelectionGroupSlot(owner);
                  return CPartSlot{};
              },
              true)
        , hub(&engine, ProxyFactory())
        , groups(*hub.GetGroupManager())
        , selection(*hub.GetSelectionGroup())
    {
        // Done in the body, after the members are built, so the engine's thread cannot report to a
        // hub that is still under construction.
        engine.SetProxy(&hub);
    }
    // The hub is destroyed before the engine, as it is declared later. Taking it off first keeps
    // the engine from delivering to a hub that is gone.
    ~GroupProxyEndToEndTest() override { engine.SetProxy(nullptr); }

    // Plays frames until done() holds, and gives up with false after 20 seconds. One round
    // delivers what the engine has reported, ticks the hub by 0.04 seconds and then checks, so
    // done() sees the state after that frame. The 2 ms pause leaves the engine's thread time to
    // work.
    bool FramesUntil(const std::function<bool()>& done)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < giveUp) {
            engine.DeliverToProxy();
            hub.Tick(0.04f);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Goes through the hub without the selection's mirror, so the mirror can learn the result from
    // the engine's reports alone.
    void SendSelection(int32_t command)
    {
        hub.Send(BatchOf({MakeMacro(EObjectType::SelectionGroup, command)}));
    }

    // Joins the labels in member order with a ";" after each, so A, B and C give "A;B;C;" and an
    // empty group gives an empty text. The index must name a group in the table, as the pointer is
    // not checked.
    std::string Members(int32_t index) const
    {
        std::string text;
        const CPrxGroup* group = groups.GetGroup(index);
        for (uint32_t position = 0; position < group->GetCount(); ++position)
            text += group->GetMember(static_cast<int32_t>(position))->GetLabel() + ";";
        return text;
    }

    // Compares proxies by address: the mirror must hold the very object the group table holds.
    bool SelectedOnly(int32_t index) const
    {
        return selection.GetCount() == 1 && selection.GetItem(0) == groups.GetGroup(index);
    }

    TestEngine engine;
    TestHub hub;
    CPrxGroupManager& groups;
    CPrxSelectionGroup& selection;
};

TEST_F(GroupProxyEndToEndTest, ALabelSetThroughTheProxyComesBackAndIsUndone)
{
    CPrxGroup& group = *groups.GetGroup(4);
    group.SetLabel("Fronts");
    // This wait is needed for the undo below. An undo macro carries the label the proxy holds at
    // the time of the edit, so without it the second edit could record the label from before
    // "Fronts".
    ASSERT_TRUE(FramesUntil([&] { return group.GetLabel() == "Fronts"; }));
    group.SetLabel("Backs");
    ASSERT_TRUE(FramesUntil([&] { return group.GetLabel() == "Backs"; }));
    // The group holds "Backs", so the lookup ignores case.
    EXPECT_EQ(groups.FindByLabel("backs"), &group);
    hub.Undo();
    ASSERT_TRUE(FramesUntil([&] { return group.GetLabel() == "Fronts"; }));
    hub.Redo();
    ASSERT_TRUE(FramesUntil([&] { return group.GetLabel() == "Backs"; }));
}

TEST_F(GroupProxyEndToEndTest, MemberEditsAreUndoneToWhatTheGroupHeld)
{
    CLabelledFixture a("A"), b("B"), c("C"), d("D"), lowerA("a");
    CPrxGroup& group = *groups.GetGroup(2);
    group.AddFixtures({&a, &b, &c});
    ASSERT_TRUE(FramesUntil([&] { return Members(2) == "A;B;C;"; })) << Members(2);

    // Adding a member already there (in another case) and a new one: the
    // undo takes out only the new one.
    group.AddFixtures({&lowerA, &d});
    ASSERT_TRUE(FramesUntil([&] { return Members(2) == "A;B;C;D;"; })) << Members(2);
    hub.Undo();
    ASSERT_TRUE(FramesUntil([&] { return Members(2) == "A;B;C;"; })) << Members(2);

    // Removed members come back at their positions.
    group.RemoveMembers({group.GetMember(0), group.GetMember(2)});
    ASSERT_TRUE(FramesUntil([&] { return Members(2) == "B;"; })) << Members(2);
    hub.Undo();
    ASSERT_TRUE(FramesUntil([&] { return Members(2) == "A;B;C;"; })) << Members(2);

    group.Clear();
    ASSERT_TRUE(FramesUntil([&] { return Members(2).empty(); })) << Members(2);
    hub.Undo();
    ASSERT_TRUE(FramesUntil([&] { return Members(2) == "A;B;C;"; })) << Members(2);
}

TEST_F(GroupProxyEndToEndTest, TheSelectionMirrorFollowsStepsRoundTheTable)
{
    // Starts at the last group to cross the end of the table both ways: next after 255 is 0, and
    // previous from 0 is 255.
    selection.Set(groups.GetGroup(255));
    ASSERT_TRUE(FramesUntil([&] { return SelectedOnly(255); }));
    SendSelection(ECommand::Next);
    ASSERT_TRUE(FramesUntil([&] { return SelectedOnly(0); }));
    SendSelection(ECommand::Previous);
    ASSERT_TRUE(FramesUntil([&] { return SelectedOnly(255); }));

    // The order 7, 3, 9 is neither rising nor falling, so finding 7 first and 9 last shows that
    // the list is kept as given.
    selection.SetList({groups.GetGroup(7), groups.GetGroup(3), groups.GetGroup(9)});
    ASSERT_TRUE(FramesUntil([&] {
        return selection.GetCount() == 3 && selection.GetItem(2) == groups.GetGroup(9) &&
               selection.GetItem(0) == groups.GetGroup(7);
    }));
    // With several groups selected, the step ends on 9, the last in the list, not on a table
    // neighbour such as 6 or 8.
    SendSelection(ECommand::Previous);
    ASSERT_TRUE(FramesUntil([&] { return SelectedOnly(9); }));

    SendSelection(ECommand::All);
    // The indexes arrive after the count, so the wait also looks at the last position and not just
    // at the 256.
    ASSERT_TRUE(FramesUntil([&] { return selection.GetCount() == 256 && selection.GetItem(255) == groups.GetGroup(255); }));
    EXPECT_EQ(hub.GetUndoCount(), 0u);
}

} // namespace
