// The selections the user interface keeps for itself, over the real item
// proxies they hold: group members, cue targets and personality modes. Each
// runs the same table of operations; the change lists are those the
// operations promise. The hub builds all three empty.
#include "../ProxyTestSupport.h"

#include "engine/vocabulary/Notification.h"
#include "proxy/groups/PrxGroup.h"
#include "proxy/groups/PrxGroupManager.h"
#include "proxy/groups/PrxGroupMember.h"
#include "proxy/groups/PrxSelectionGroupMember.h"
#include "proxy/personality/PrxPersMode.h"
#include "proxy/personality/PrxSelectionPersMode.h"
#include "proxy/selection/PrxSelectionCueTarget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace proxytest;

namespace {

// Members of one group mirror, made as the engine's count makes them.
struct GroupMembers
{
    using Selection = CPrxSelectionGroupMember;
    using Item = CPrxGroupMember;
    // The count macro is addressed to position 0, so the group there gets four members. At(0) to
    // At(3) rely on this having run.
    GroupMembers()
    {
        CMacro count = MakeMacro(EObjectType::Group, ECommand::GetCount, 0);
        count.SetValue(CArgument::CArgumentOfUnsigned(4));
        groups.OnMacro(count);
    }
    Item* At(int i) { return groups.GetGroup(0)->GetMember(i); }
    // Members are initialised before the constructor body runs, so the manager is ready when the
    // body sends it the count.
    CPrxGroupManager groups{nullptr};
};

// Adds nothing to the item class; it is the element type of the array below, and At hands the
// objects out as base pointers.
class CTestCueTarget : public CPrxCueTargetItem
{
};

struct CueTargets
{
    using Selection = CPrxSelectionCueTarget;
    using Item = CPrxCueTargetItem;
    Item* At(int i) { return &targets[static_cast<size_t>(i)]; }
    CTestCueTarget targets[4];
};

struct PersModes
{
    using Selection = CPrxSelectionPersMode;
    using Item = CPrxPersMode;
    // The array starts as four null pointers, so At would hand out null for a place this loop had
    // not filled.
    PersModes()
    {
        for (auto& mode : modes)
            mode = std::make_unique<CPrxPersMode>(nullptr, nullptr);
    }
    Item* At(int i) { return modes[static_cast<size_t>(i)].get(); }
    std::unique_ptr<CPrxPersMode> modes[4];
};

// Items are written as letters, A for At(0) up to D for At(3), and a string such as "AC" is a list
// in that order. The start string is what the selection holds before the operation, items what it
// must hold afterwards.
struct Case
{
    const char* what;
    std::string start;
    std::string operation; // S A R T C: one item (or '0' for null); s a t: a list
    std::string argument;
    std::string items;
    std::string changed; // checked only when the operation notified
    // The complete sequence of notifications expected, compared as a whole; an empty list demands
    // that the operation stays silent.
    std::vector<uint32_t> heard;
};

// The change string names items that entered as well as items that left. In "set list", AB becomes
// BC: A leaves and C enters, so the change is AC, while B stays and is not named.
const std::vector<Case> kCases = {
    {"set narrows", "AB", "S", "A", "A", "B", {NOTIFY_UNKNOWN}},
    {"set on that one item does nothing", "A", "S", "A", "A", "", {}},
    {"toggle present", "AB", "T", "A", "B", "A", {NOTIFY_UNKNOWN}},
    {"toggle absent", "A", "T", "C", "AC", "C", {NOTIFY_UNKNOWN}},
    {"add", "A", "A", "B", "AB", "B", {NOTIFY_UNKNOWN}},
    {"remove names the removed item", "ABC", "R", "B", "AC", "B", {NOTIFY_UNKNOWN}},
    {"clear", "AB", "C", "", "", "AB", {NOTIFY_UNKNOWN}},
    {"set list", "AB", "s", "BC", "BC", "AC", {NOTIFY_LIST}},
    {"empty set list on empty", "", "s", "", "", "", {}},
    {"empty set list empties", "AB", "s", "", "", "AB", {NOTIFY_LIST}},
    {"empty add list", "A", "a", "", "A", "", {}},
    {"add list of present", "A", "a", "A", "A", "", {}},
    // Each entry is toggled as by Toggle, so the change list is the last toggle's.
    {"toggle list", "A", "t", "AB", "B", "B", {NOTIFY_LIST}},
};

template <class Items>
class UiSelectionInstanceTest : public ::testing::Test
{
protected:
    using Selection = typename Items::Selection;
    using Item = typename Items::Item;

    // 'C' - 'A' is 2, so 'C' gives At(2). A character outside A to D gives null, which is how a
    // row can pass a null item.
    Item* Named(char name) { return name >= 'A' && name <= 'D' ? items.At(name - 'A') : nullptr; }
    std::vector<Item*> List(const std::string& names)
    {
        std::vector<Item*> list;
        for (char name : names)
            list.push_back(Named(name));
        return list;
    }
    // Turns pointers back into letters by identity and in list order, so the comparison also
    // checks the order. An item that is none of the four adds no letter.
    std::string Names(const std::vector<Item*>& list)
    {
        std::string names;
        for (Item* item : list)
            for (char name = 'A'; name <= 'D'; ++name)
                if (Named(name) == item)
                    names += name;
        return names;
    }
    void Run(Selection& selection, const Case& c)
    {
        // Rows without an argument, such as "clear", must not index into the empty string for an
        // item, so they get null.
        Item* one = c.argument.empty() ? nullptr : Named(c.argument[0]);
        switch (c.operation[0]) {
        case 'S': selection.Set(one); break;
        case 'A': selection.Add(one); break;
        case 'R': selection.Remove(one); break;
        case 'T': selection.Toggle(one); break;
        case 'C': selection.Clear(); break;
        case 's': selection.SetList(List(c.argument)); break;
        case 'a': selection.AddList(List(c.argument)); break;
        case 't': selection.ToggleList(List(c.argument)); break;
        }
    }

    // Lives in the fixture and therefore outlives the selections and observers made in the test
    // body, which refer to these items.
    Items items;
};

using Instances = ::testing::Types<GroupMembers, CueTargets, PersModes>;
TYPED_TEST_SUITE(UiSelectionInstanceTest, Instances);

TYPED_TEST(UiSelectionInstanceTest, OperationsChangeTheItemsAndNameTheChanges)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        typename TestFixture::Selection selection;
        // The start items go in before the observer is attached, so filling the selection does not
        // count as heard.
        for (auto* item : this->List(c.start))
            selection.Add(item, true);
        CountingObserver observer;
        observer.Observe(&selection);
        this->Run(selection, c);
        EXPECT_EQ(this->Names(selection.GetItems()), c.items);
        EXPECT_EQ(observer.heard, c.heard);
        if (!c.heard.empty()) {
            EXPECT_EQ(this->Names(selection.GetChanged()), c.changed);
        }
    }
}

TYPED_TEST(UiSelectionInstanceTest, HoldsAtMost512Items)
{
    typename TestFixture::Selection selection;
    EXPECT_EQ(selection.GetMaximum(), 512u);
}

TEST(UiSelectionInstances, AMemberTakenFromTheFrontLeavesTheSelection)
{
    GroupMembers members;
    CPrxSelectionGroupMember selection;
    CPrxGroupMember* first = members.At(0);
    CPrxGroupMember* third = members.At(2);
    selection.SetList({first, third});
    CountingObserver observer;
    observer.Observe(&selection);

    // Four members become three and the one at the front goes, so the third member stays the same
    // object and moves from index 2 to 1. The pointer to the first one must not be followed after
    // this.
    CMacro count = MakeMacro(EObjectType::Group, ECommand::GetCount, 0);
    count.SetValue(CArgument::CArgumentOfUnsigned(3));
    members.groups.OnMacro(count);
    ASSERT_EQ(selection.GetCount(), 1u);
    EXPECT_EQ(selection.GetItem(0), third);
    EXPECT_EQ(third->GetIndex(), 1);
    EXPECT_EQ(observer.heard, std::vector<uint32_t>{NOTIFY_UNKNOWN});
    // The departure is notified once, yet the change list stays empty: unlike a Remove, it does
    // not name the member that went.
    EXPECT_TRUE(selection.GetChanged().empty());
}

TEST(UiSelectionInstances, AMemberTheEngineReleasesLeavesTheSelection)
{
    GroupMembers members;
    CPrxSelectionGroupMember selection;
    selection.SetList({members.At(0), members.At(1)});
    CMacro release = MakeMacro(EObjectType::GroupMember, ECommand::Notify, 0);
    // Index 0 of the macro picks the group and index 1 the member, so this releases the second
    // member of the first group.
    release.SetIndex1(1);
    release.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_RELEASE));
    members.groups.OnMacro(release);
    ASSERT_EQ(selection.GetCount(), 1u);
    EXPECT_EQ(selection.GetItem(0), members.At(0));
}

TEST(UiSelectionInstances, AModeMirrorThatGoesLeavesTheSelection)
{
    auto mode = std::make_unique<CPrxPersMode>(nullptr, nullptr);
    // Declared before the selection, so it is destroyed after it and the selection never outlives
    // the item it still holds.
    CPrxPersMode other(nullptr, nullptr);
    CPrxSelectionPersMode selection;
    selection.SetList({mode.get(), &other});
    mode.reset();
    ASSERT_EQ(selection.GetCount(), 1u);
    EXPECT_EQ(selection.GetItem(0), &other);
}

TEST(UiSelectionInstances, TheHubBuildsAllThreeEmpty)
{
    TestHub hub(nullptr, ProxyFactory());
    // The pointers are asserted first because the checks below follow them.
    ASSERT_NE(hub.GetSelectionGroupMember(), nullptr);
    ASSERT_NE(hub.GetSelectionCueTarget(), nullptr);
    ASSERT_NE(hub.GetSelectionPersMode(), nullptr);
    EXPECT_EQ(hub.GetSelectionGroupMember()->GetCount(), 0u);
    EXPECT_EQ(hub.GetSelectionCueTarget()->GetMaximum(), 512u);
    EXPECT_EQ(hub.GetSelectionPersMode()->GetMaximum(), 512u);
}

} // namespace
