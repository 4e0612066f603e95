/*
 * Checks how a selection reason becomes one call on a selection object, and how the items are
 * collected from a list that may hold nulls. RecordingSelection and EntryList stand in for the
 * real types: they offer the member names that Apply and Items use, so these names must stay in
 * step with those functions. The parameterised test runs each reason with and without a replacing
 * call, and the last test covers Items alone.
 */
#include "gui/widgets/SelectionCalls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Records each call with the list it was given.
struct RecordingSelection
{
    std::vector<std::string> calls;
    std::vector<int*> lastList;

    void Clear() { calls.push_back("Clear"); }
    void AddList(const std::vector<int*>& list) { Record("AddList", list); }
    void SetList(const std::vector<int*>& list) { Record("SetList", list); }
    void ReplaceList(const std::vector<int*>& list) { Record("ReplaceList", list); }
    void ToggleList(const std::vector<int*>& list) { Record("ToggleList", list); }

    // Keeps a copy of the list, so it can be compared after Apply has returned.
    void Record(const char* call, const std::vector<int*>& list)
    {
        calls.push_back(call);
        lastList = list;
    }
};

// Entries as a mirror holds them: null until the engine has answered.
struct EntryList
{
    std::vector<int*> entries;

    std::size_t GetCount() const { return entries.size(); }
    // An index past the end gives null, the same answer as an entry that has no item yet.
    int* GetItem(std::size_t i) const { return i < entries.size() ? entries[i] : nullptr; }
};

struct ReasonCase
{
    std::int32_t reason;
    const char* call; // null: no call at all
    // The call expected when ReplaceList is passed to Apply; it differs from call only for
    // kSelect.
    const char* replacingCall;
};

class SelectionCallsReasons : public testing::TestWithParam<ReasonCase>
{
};

TEST_P(SelectionCallsReasons, EachReasonMakesItsOneCallWithTheChosenItems)
{
    const ReasonCase& c = GetParam();
    int a = 0;
    int b = 0;
    // Listed in reverse of their declaration, to show that the order is passed on as given.
    const std::vector<int*> chosen = {&b, &a};

    RecordingSelection plain;
    selection_calls::Apply(plain, c.reason, chosen);
    RecordingSelection replacing;
    // The member pointer takes the place of SetList alone; the other reasons make the same call as
    // before.
    selection_calls::Apply(replacing, c.reason, chosen, &RecordingSelection::ReplaceList);

    const std::vector<std::string> none;
    EXPECT_EQ(plain.calls, c.call ? std::vector<std::string>{c.call} : none);
    EXPECT_EQ(replacing.calls, c.replacingCall ? std::vector<std::string>{c.replacingCall} : none);
    // The null test must come first, as a std::string cannot be made from null. Clear is left out
    // because it carries no list.
    if (c.call && std::string(c.call) != "Clear") {
        EXPECT_EQ(plain.lastList, chosen);
        EXPECT_EQ(replacing.lastList, chosen);
    }
}

// The last two reasons, -1 and 4, match no known one and must make no call at all.
INSTANTIATE_TEST_SUITE_P(
    GridReasons, SelectionCallsReasons,
    testing::Values(ReasonCase{selection_calls::kClear, "Clear", "Clear"},
                    ReasonCase{selection_calls::kAdd, "AddList", "AddList"},
                    ReasonCase{selection_calls::kSelect, "SetList", "ReplaceList"},
                    ReasonCase{selection_calls::kToggle, "ToggleList", "ToggleList"},
                    ReasonCase{-1, nullptr, nullptr}, ReasonCase{4, nullptr, nullptr}));

TEST(SelectionCalls, ItemsKeepTheEntriesOrderAndSkipEntriesWithoutAnItem)
{
    int a = 0;
    int b = 0;
    int c = 0;
    EntryList list;
    list.entries = {nullptr, &c, &a, nullptr, &b, nullptr};
    EXPECT_EQ(selection_calls::Items(&list), (std::vector<int*>{&c, &a, &b}));

    list.entries = {nullptr, nullptr};
    EXPECT_TRUE(selection_calls::Items(&list).empty());
    // The cast names the list type, which a bare nullptr would not tell Items. A missing list
    // counts as an empty one.
    EXPECT_TRUE(selection_calls::Items(static_cast<const EntryList*>(nullptr)).empty());
}

} // namespace
