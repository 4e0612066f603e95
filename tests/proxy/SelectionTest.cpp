/*
 * Drives a bounded selection through its operations and compares the items it holds, the change
 * list of the last operation and the numbers an observer heard. Single-item operations are heard
 * as 0, list operations as 3, and the end of the selection itself as 6. The fixture's recorder
 * observes the selection, and Start sets up a state with quiet calls, so what is heard afterwards
 * comes from the tested call. Later tests release items that are selected, or merely named by the
 * change list, and use observer counts to show which items are still watched.
 */
#include "proxy/Selection.h"

#include "proxy/Observer.h"
#include "proxy/Subject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class Item : public CSubject
{
public:
    explicit Item(std::string name) : name(std::move(name)) {}
    std::string name;
};

using Selection = CSelection<Item>;

// The number is stored before the hook runs. The hook lets a test look at the selection in the
// middle of a notification, when observers see it, and not just after the call returned.
class Recorder : public CObserver
{
public:
    std::vector<uint32_t> heard;
    std::function<void(CSubject*, uint32_t)> onNotify;
    void OnNotify(CSubject* subject, uint32_t number) override
    {
        heard.push_back(number);
        if (onNotify)
            onNotify(subject, number);
    }
};

class SelectionTest : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order: the recorder first, so a hook that refers to locals
    // of a finished test is not called for the selection's release, then the selection, and last
    // the items it points to.
    Item a{"A"}, b{"B"}, c{"C"};
    Selection selection{512};
    Recorder recorder;

    void SetUp() override { recorder.Observe(&selection); }

    // Joins the names in order, so one string comparison checks membership and order together: A
    // followed by C reads "AC".
    static std::string Names(const std::vector<Item*>& items)
    {
        std::string text;
        for (const Item* item : items)
            text += item->name;
        return text;
    }
    std::string Items() const { return Names(selection.GetItems()); }
    std::string Changed() const { return Names(selection.GetChanged()); }

    // Puts the selection in a state quietly and forgets what was heard.
    void Start(const std::vector<Item*>& items)
    {
        selection.Clear(true);
        // Each quiet Add replaces the change list, so after Start({&a, &b}) it names b alone.
        // Tests that look at the change list afterwards have to reckon with that.
        for (Item* item : items)
            selection.Add(item, true);
        recorder.heard.clear();
    }
};

struct SingleCase
{
    const char* what;
    std::string start;
    char op; // S set, A add, R remove, T toggle, C clear
    char item; // A B C, or 0 for a null item
    std::string items;
    std::string changed;
    std::vector<uint32_t> heard;
};

TEST_F(SelectionTest, SingleItemOperations)
{
    // For Set, the change list names the items that left, then the one that joined, and leaves out
    // one that stays: AB set to A gives "B", AB set to C gives "ABC".
    const std::vector<SingleCase> cases = {
        {"set narrows to one", "AB", 'S', 'A', "A", "B", {0}},
        {"set on exactly that item does nothing", "A", 'S', 'A', "A", "", {}},
        {"set replaces", "AB", 'S', 'C', "C", "ABC", {0}},
        {"set null empties", "AB", 'S', 0, "", "AB", {0}},
        {"set null on empty still notifies", "", 'S', 0, "", "", {0}},
        {"add appends", "A", 'A', 'B', "AB", "B", {0}},
        {"add present does nothing", "AB", 'A', 'A', "AB", "", {}},
        {"add null notifies with empty change list", "A", 'A', 0, "A", "", {0}},
        {"remove keeps order and names the removed item", "ABC", 'R', 'B', "AC", "B", {0}},
        {"remove absent does nothing", "A", 'R', 'B', "A", "", {}},
        {"remove null does nothing", "A", 'R', 0, "A", "", {}},
        {"toggle present leaves", "AB", 'T', 'A', "B", "A", {0}},
        {"toggle absent joins", "A", 'T', 'C', "AC", "C", {0}},
        {"toggle null changes nothing but notifies", "A", 'T', 0, "A", "", {0}},
        {"clear", "AB", 'C', 0, "", "AB", {0}},
        {"clear empty does nothing", "", 'C', 0, "", "", {}},
    };
    for (const SingleCase& test : cases) {
        SCOPED_TRACE(test.what);
        std::vector<Item*> start;
        for (char name : test.start)
            start.push_back(name == 'A' ? &a : name == 'B' ? &b : &c);
        Start(start);
        // The change list is only checked where the operation did
        // something; a no-op leaves the previous one.
        Item* item = test.item == 'A' ? &a : test.item == 'B' ? &b : test.item == 'C' ? &c : nullptr;
        switch (test.op) {
        case 'S': selection.Set(item); break;
        case 'A': selection.Add(item); break;
        case 'R': selection.Remove(item); break;
        case 'T': selection.Toggle(item); break;
        case 'C': selection.Clear(); break;
        }
        EXPECT_EQ(Items(), test.items);
        if (!test.heard.empty()) {
            EXPECT_EQ(Changed(), test.changed);
        }
        EXPECT_EQ(recorder.heard, test.heard);
    }
}

TEST_F(SelectionTest, QuietOperationsChangeWithoutNotifying)
{
    // The steps give A, AB, ABC and then BC. Clear then leaves "BC" in the change list, so quiet
    // suppresses the notification but not the record of what changed.
    selection.Set(&a, true);
    selection.Add(&b, true);
    selection.Toggle(&c, true);
    selection.Remove(&a, true);
    EXPECT_EQ(Items(), "BC");
    selection.Clear(true);
    EXPECT_EQ(Items(), "");
    EXPECT_EQ(Changed(), "BC");
    EXPECT_TRUE(recorder.heard.empty());
}

TEST_F(SelectionTest, ListOperations)
{
    Start({&a, &b});
    // b is in both lists and counts as unchanged: a left and c joined, hence "AC". The whole list
    // is heard as a single 3, not as one number per item.
    selection.SetList({&b, &c});
    EXPECT_EQ(Items(), "BC");
    EXPECT_EQ(Changed(), "AC");
    EXPECT_EQ(recorder.heard, std::vector<uint32_t>{3});

    // Duplicates and nulls in the list never reach the items.
    Start({});
    selection.SetList({&a, nullptr, &a, &b});
    EXPECT_EQ(Items(), "AB");
    EXPECT_EQ(recorder.heard, std::vector<uint32_t>{3});

    Start({});
    selection.SetList({});
    EXPECT_TRUE(recorder.heard.empty());
    Start({&a});
    selection.SetList({});
    EXPECT_EQ(Items(), "");
    EXPECT_EQ(Changed(), "A");
    EXPECT_EQ(recorder.heard, std::vector<uint32_t>{3});

    Start({&a});
    // Start left "A" in the change list. An empty AddList is silent, yet it still resets that
    // list.
    selection.AddList({});
    EXPECT_TRUE(recorder.heard.empty());
    EXPECT_EQ(Changed(), "");
    selection.AddList({&a});
    EXPECT_TRUE(recorder.heard.empty());
    // c and b join in the order of the argument and a is skipped as present. The single 3 checked
    // below also shows that the two AddList calls before were silent.
    selection.AddList({&c, &b, &a});
    EXPECT_EQ(Items(), "ACB");
    EXPECT_EQ(Changed(), "CB");
    EXPECT_EQ(recorder.heard, std::vector<uint32_t>{3});

    Start({&a});
    // Each entry is toggled on its own: a was selected and leaves, b was not and joins.
    selection.ToggleList({&a, &b});
    EXPECT_EQ(Items(), "B");
    EXPECT_EQ(recorder.heard, std::vector<uint32_t>{3});
    Start({&a});
    selection.ToggleList({});
    EXPECT_EQ(Items(), "A");
    EXPECT_EQ(Changed(), "");
    EXPECT_TRUE(recorder.heard.empty());
}

TEST_F(SelectionTest, MaximumIsKeptButAddStillNotifies)
{
    std::vector<std::unique_ptr<Item>> items;
    for (int i = 0; i < 513; ++i)
        items.push_back(std::make_unique<Item>(std::to_string(i)));
    for (int i = 0; i < 512; ++i)
        selection.Add(items[i].get(), true);
    ASSERT_EQ(selection.GetCount(), 512u);
    // The selection is full at 512, so this item is refused and the change list is emptied, but 0
    // is still sent. An observer can therefore be told of an operation that changed no items.
    selection.Add(items[512].get());
    EXPECT_EQ(selection.GetCount(), 512u);
    EXPECT_FALSE(selection.Contains(items[512].get()));
    EXPECT_TRUE(selection.GetChanged().empty());
    EXPECT_EQ(recorder.heard, std::vector<uint32_t>{0});

    Selection small(2);
    // A list that is too long is cut at the maximum, not refused as a whole: a and b enter, c does
    // not. An index at or past the count yields null.
    small.SetList({&a, &b, &c});
    EXPECT_EQ(small.GetCount(), 2u);
    EXPECT_EQ(small.GetItem(1), &b);
    EXPECT_EQ(small.GetItem(2), nullptr);
    // The items are locals and go before the fixture's selection. Emptied first, it has no
    // selected item whose release it would have to announce.
    selection.Clear(true);
}

TEST_F(SelectionTest, ReleasedItemLeavesTheSelection)
{
    auto doomed = std::make_unique<Item>("D");
    selection.SetList({&a, doomed.get(), &b});
    recorder.heard.clear();
    std::vector<std::string> seen;
    // Reads the items inside the notification: the released one must already be out when observers
    // hear of it.
    recorder.onNotify = [&](CSubject*, uint32_t) { seen.push_back(Items()); };
    doomed.reset();
    EXPECT_EQ(Items(), "AB");
    EXPECT_EQ(recorder.heard, std::vector<uint32_t>{0});
    EXPECT_EQ(seen, std::vector<std::string>{"AB"});

    // A release announced by a living proxy (its engine object went) drops
    // it as well, and an item that left is no longer watched.
    a.Notify(6);
    EXPECT_EQ(Items(), "B");
    EXPECT_EQ(a.GetObserverCount(), 0u);
    EXPECT_EQ(b.GetObserverCount(), 1u);
    selection.Remove(&b);
    // Still named by the change list, until the next operation.
    EXPECT_EQ(b.GetObserverCount(), 1u);
    // The change list now names a, so b is neither selected nor named and its observation ends.
    selection.Add(&a, true);
    EXPECT_EQ(b.GetObserverCount(), 0u);
    recorder.heard.clear();
    // c was never in this selection, so its release must not reach the recorder.
    c.Notify(6);
    EXPECT_TRUE(recorder.heard.empty());
}

TEST_F(SelectionTest, ReleasedItemLeavesTheChangeListSilently)
{
    auto doomed = std::make_unique<Item>("D");
    selection.SetList({doomed.get(), &a});
    // D and A leave and B joins, which puts the doomed item in the change list only. Its release
    // then shortens "DAB" to "AB" without a notification, as the selected items stay the same.
    selection.Set(&b);
    ASSERT_EQ(Changed(), "DAB");
    recorder.heard.clear();
    doomed.reset();
    EXPECT_EQ(Items(), "B");
    EXPECT_EQ(Changed(), "AB");
    EXPECT_TRUE(recorder.heard.empty());
    // Once the change list moves on, the items that are neither selected
    // nor changed are no longer watched.
    selection.Add(&c);
    EXPECT_EQ(Changed(), "C");
    EXPECT_EQ(a.GetObserverCount(), 0u);
    EXPECT_EQ(b.GetObserverCount(), 1u);
    EXPECT_EQ(c.GetObserverCount(), 1u);
}

TEST_F(SelectionTest, RemovedItemStaysInTheChangeListUntilItGoes)
{
    auto doomed = std::make_unique<Item>("D");
    Start({&a, doomed.get(), &b});
    selection.Remove(doomed.get(), true);
    EXPECT_EQ(Items(), "AB");
    EXPECT_EQ(Changed(), "D");
    EXPECT_TRUE(recorder.heard.empty());
    // Still watched through the change list: its release empties that
    // silently instead of leaving a dead pointer there.
    EXPECT_EQ(doomed->GetObserverCount(), 1u);
    doomed.reset();
    EXPECT_EQ(Changed(), "");
    EXPECT_EQ(Items(), "AB");
    EXPECT_TRUE(recorder.heard.empty());
}

TEST_F(SelectionTest, ASelectedItemThatGoesIsNeverInTheChangeList)
{
    auto doomed = std::make_unique<Item>("D");
    Start({&a, doomed.get()});
    std::vector<std::string> changedWhenHeard;
    // Start added the doomed item last, so it is both selected and in the change list. It has to
    // leave both before observers are told, or they could pick up a pointer to an item that is
    // being destroyed.
    recorder.onNotify = [&](CSubject*, uint32_t) { changedWhenHeard.push_back(Changed()); };
    doomed.reset();
    EXPECT_EQ(Items(), "A");
    EXPECT_EQ(changedWhenHeard, std::vector<std::string>{""});
}

TEST_F(SelectionTest, OtherNotificationsOfItemsAreIgnored)
{
    selection.Set(&a);
    recorder.heard.clear();
    // Only a release makes the selection act on an item; 0 and 3 are numbers it sends itself, and
    // from an item they mean nothing to it.
    a.Notify(0);
    a.Notify(3);
    EXPECT_EQ(Items(), "A");
    EXPECT_TRUE(recorder.heard.empty());
}

TEST(SelectionLifetime, DestructionNotifiesReleaseWithItemsReadable)
{
    Item a("A");
    Recorder recorder;
    size_t countAtRelease = 99;
    {
        Selection selection(512);
        selection.Set(&a);
        recorder.Observe(&selection);
        // The value 99 marks that no release was heard yet. The count is read at the first 6 only,
        // while the items still exist; a further 6 would not touch the selection again.
        recorder.onNotify = [&](CSubject* subject, uint32_t number) {
            if (number == 6 && countAtRelease == 99)
                countAtRelease = static_cast<Selection*>(subject)->GetCount();
        };
    }
    ASSERT_FALSE(recorder.heard.empty());
    EXPECT_EQ(recorder.heard.front(), 6u);
    EXPECT_EQ(countAtRelease, 1u);
    // The item is no longer watched by the gone selection.
    EXPECT_EQ(a.GetObserverCount(), 0u);
}

// Entries that are no subjects (such as gobo libraries, which live as long
// as their manager) are held, const or not, without being watched.
struct PlainEntry
{
    int number;
};

TEST(SelectionOfPlainEntries, HoldsAndNotifiesWithoutWatching)
{
    const PlainEntry a{1};
    const PlainEntry b{2};
    CSelection<const PlainEntry> selection(1);
    Recorder recorder;
    recorder.Observe(&selection);
    selection.Set(&a);
    selection.Set(&a);
    EXPECT_EQ(selection.GetItems(), (std::vector<const PlainEntry*>{&a}));
    // The limit of one keeps b out.
    selection.Add(&b);
    EXPECT_EQ(selection.GetCount(), 1u);
    // Set replaces the whole content, so it works at the limit of one where Add was refused: a
    // leaves and b joins.
    selection.Set(&b);
    EXPECT_EQ(selection.GetItems(), (std::vector<const PlainEntry*>{&b}));
    EXPECT_EQ(selection.GetChanged(), (std::vector<const PlainEntry*>{&a, &b}));
    selection.Clear();
    EXPECT_EQ(selection.GetCount(), 0u);
    // The four numbers come from the first Set, the refused Add, the second item's Set and the
    // Clear. Setting a again was silent.
    EXPECT_EQ(recorder.heard, (std::vector<uint32_t>{NOTIFY_UNKNOWN, NOTIFY_UNKNOWN, NOTIFY_UNKNOWN, NOTIFY_UNKNOWN}));
    recorder.Unobserve(&selection);
}

} // namespace
