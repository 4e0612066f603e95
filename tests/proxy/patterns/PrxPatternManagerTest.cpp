// The pattern proxies and their selections on their own: how the tree
// follows the engine's counts and answers, and what the requests send
// forward and when undone, compared macro by macro.
#include "../matrix/MatrixPatternProxyRig.h"

#include "proxy/patterns/PatternPageCopy.h"
#include "proxy/patterns/PrxPattern.h"
#include "proxy/patterns/PrxPatternManager.h"
#include "proxy/patterns/PrxPatternPage.h"
#include "proxy/patterns/PrxPatternParameter.h"
#include "proxy/patterns/PrxSelectionPattern.h"
#include "proxy/patterns/PrxSelectionPatternPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace mxprxtest;

namespace {

constexpr int32_t kManager = EObjectType::PatternManager;
constexpr int32_t kPage = EObjectType::PatternPage;
constexpr int32_t kPattern = EObjectType::Pattern;
constexpr int32_t kParameter = EObjectType::PatternParameter;

struct SPattern
{
    uint32_t type;
    std::string label;
    std::vector<float> values; // one parameter "P<i>" each
};

struct SPage
{
    std::string label;
    std::vector<SPattern> patterns;
};

// Tests feed a library in as engine answers, then make requests or send further answers. Requests
// do not change the tree by themselves, so their result is read from what rig.Step() collects: the
// macros sent forward, those sent on undo, and the number of undo steps.
class PrxPatternManagerTest : public ::testing::Test
{
protected:
    PrxPatternManagerTest()
        : manager(*rig.hub.GetPatternManager())
        , pages(*rig.hub.GetSelectionPatternPage())
        , patterns(*rig.hub.GetSelectionPattern())
    {
    }

    // The library as the engine would report it.
    void Library(const std::vector<SPage>& library)
    {
        // Parents are answered before their children, since a count answer is what creates the
        // child proxies; a label or value for an address without a proxy would have nowhere to go.
        rig.FromEngine(kManager, ECommand::GetCount, {}, Number(static_cast<uint32_t>(library.size())));
        for (size_t p = 0; p < library.size(); ++p) {
            const auto page = static_cast<int32_t>(p);
            rig.FromEngine(kPage, ECommand::GetLabel, {page}, Text(library[p].label));
            rig.FromEngine(kPage, ECommand::GetCount, {page},
                           Number(static_cast<uint32_t>(library[p].patterns.size())));
            for (size_t i = 0; i < library[p].patterns.size(); ++i) {
                const SPattern& pattern = library[p].patterns[i];
                const auto at = static_cast<int32_t>(i);
                rig.FromEngine(kPattern, ECommand::GetLabel, {page, at}, Text(pattern.label));
                rig.FromEngine(kPattern, ECommand::ccGetType, {page, at}, Number(pattern.type));
                rig.FromEngine(kPattern, ECommand::GetCount, {page, at},
                               Number(static_cast<uint32_t>(pattern.values.size())));
                for (size_t k = 0; k < pattern.values.size(); ++k) {
                    const auto parameter = static_cast<int32_t>(k);
                    rig.FromEngine(kParameter, ECommand::GetLabel, {page, at, parameter},
                                   Text("P" + std::to_string(k)));
                    rig.FromEngine(kParameter, ECommand::GetValue, {page, at, parameter}, Real(pattern.values[k]));
                }
            }
        }
        // The counts make the new proxies ask for their fields; those requests are dropped here so
        // that a test's first Posted() starts from nothing.
        rig.Posted();
    }

    // Gives the patterns types 0 to 30 and then starts over, so the 32nd pattern, index 31, has
    // type 0 again. Type 31 is left out: it is what a pattern proxy reports before its type is
    // answered.
    static SPage PageOf(const std::string& label, size_t count)
    {
        SPage page{label, {}};
        for (size_t i = 0; i < count; ++i)
            page.patterns.push_back({static_cast<uint32_t>(i % 31), label + "-" + std::to_string(i), {}});
        return page;
    }

    // Dereferences without a check, so the index must name an existing page; GetPage() returns
    // null for an index past the end.
    CPrxPatternPage& Page(int32_t index) { return *manager.GetPage(index); }

    // Must stay declared before the references: members are initialised in declaration order, and
    // the constructor takes the references from rig.hub.
    MatrixPatternProxyRig rig;
    CPrxPatternManager& manager;
    CPrxSelectionPatternPage& pages;
    CPrxSelectionPattern& patterns;
};

// ---------------------------------------------------------------------------
// Following the engine

TEST_F(PrxPatternManagerTest, CountAnswersBuildTheTreeAndRefreshEveryChild)
{
    CountingObserver observer;
    observer.Observe(&manager);
    rig.FromEngine(kManager, ECommand::GetCount, {}, Number(2));
    // Two requests go out per new page, while the observer hears a single list notice for both
    // pages.
    EXPECT_EQ(rig.Posted(), (std::vector<std::string>{"138/15@0", "138/1@0", "138/15@1", "138/1@1"}));
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_LIST}));

    rig.FromEngine(kPage, ECommand::GetCount, {1}, Number(1));
    EXPECT_EQ(rig.Posted(), (std::vector<std::string>{"139/15@1.0", "139/1@1.0", "139/240@1.0"}));
    rig.FromEngine(kPattern, ECommand::GetCount, {1, 0}, Number(2));
    EXPECT_EQ(rig.Posted(), (std::vector<std::string>{"140/15@1.0.0", "140/130@1.0.0", "140/15@1.0.1",
                                                      "140/130@1.0.1"}));
    CPrxPattern& pattern = *Page(1).GetPattern(0);
    // What a pattern reports between its creation and the first answers about it.
    EXPECT_EQ(pattern.GetType(), 31);
    EXPECT_EQ(pattern.GetLabel(), "Unknown");

    // An equal count: everything asked again, nothing created or announced.
    observer.heard.clear();
    // The pointer is kept to prove that an equal count leaves the proxy object itself in place,
    // not an equal replacement.
    CPrxPatternPage* kept = manager.GetPage(1);
    rig.FromEngine(kManager, ECommand::GetCount, {}, Number(2));
    EXPECT_EQ(rig.Posted(), (std::vector<std::string>{"138/15@0", "138/1@0", "138/15@1", "138/1@1"}));
    EXPECT_EQ(manager.GetPage(1), kept);
    EXPECT_TRUE(observer.heard.empty());

    // A count of 0 destroys every page.
    rig.FromEngine(kManager, ECommand::GetCount, {}, Number(0));
    EXPECT_EQ(manager.GetPageCount(), 0u);
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_LIST}));
}

// The notification number selects which fields are asked for again, and the choice depends on the
// receiving type: 6 asks for nothing at a pattern but for two fields at a parameter. At a page or
// a pattern, 0 repeats the full set of requests made on creation.
TEST_F(PrxPatternManagerTest, NotificationsAskForWhatTheyName)
{
    Library({{"A", {{3, "S", {0.5f}}}}});
    struct Case
    {
        int32_t type;
        std::vector<int32_t> at;
        uint32_t number;
        std::vector<std::string> asked;
    };
    // The last two rows address a second parameter and a fifth pattern, which this library lacks;
    // such a notification is dropped without a request.
    const Case cases[] = {
        {kManager, {}, 3, {"137/1@-1"}},
        {kManager, {}, 4, {}},
        {kManager, {}, 1100, {"137/1@-1"}},
        {kPage, {0}, 0, {"138/15@0", "138/1@0"}},
        {kPage, {0}, 1100, {"138/15@0"}},
        {kPage, {0}, 4, {}},
        {kPattern, {0, 0}, 22, {"139/240@0.0"}},
        {kPattern, {0, 0}, 6, {}},
        {kPattern, {0, 0}, 0, {"139/15@0.0", "139/1@0.0", "139/240@0.0"}},
        {kParameter, {0, 0, 0}, 84, {"140/130@0.0.0"}},
        {kParameter, {0, 0, 0}, 6, {"140/15@0.0.0", "140/130@0.0.0"}},
        {kParameter, {0, 0, 1}, 0, {}},
        {kPattern, {0, 4}, 0, {}},
    };
    for (const Case& c : cases) {
        // Posted() empties the record, so each row is compared with its own requests alone.
        rig.FromEngine(c.type, ECommand::Notify, c.at, Number(c.number));
        EXPECT_EQ(rig.Posted(), c.asked) << c.type << " " << c.number;
    }
}

// All three levels receive the same release, yet the pattern's observer hears nothing. A release
// also leaves the tree standing: the page is still counted afterwards.
TEST_F(PrxPatternManagerTest, AReleaseReachesManagerAndPageObserversButNotAPatterns)
{
    Library({{"A", {{3, "S", {}}}}});
    CountingObserver onManager, onPage, onPattern;
    onManager.Observe(&manager);
    onPage.Observe(&Page(0));
    onPattern.Observe(Page(0).GetPattern(0));
    rig.FromEngine(kManager, ECommand::Notify, {}, Number(NOTIFY_RELEASE));
    rig.FromEngine(kPage, ECommand::Notify, {0}, Number(NOTIFY_RELEASE));
    rig.FromEngine(kPattern, ECommand::Notify, {0, 0}, Number(NOTIFY_RELEASE));
    EXPECT_EQ(onManager.heard, (std::vector<uint32_t>{NOTIFY_RELEASE}));
    EXPECT_EQ(onPage.heard, (std::vector<uint32_t>{NOTIFY_RELEASE}));
    EXPECT_TRUE(onPattern.heard.empty());
    EXPECT_EQ(manager.GetPageCount(), 1u);
}

TEST_F(PrxPatternManagerTest, ThePageGoneNotificationRemovesThatPageOnly)
{
    Library({PageOf("A", 1), PageOf("B", 2), PageOf("C", 0)});
    // Held by pointer to show later that C's proxy survives and merely moves from index 2 to 1.
    CPrxPatternPage* c = manager.GetPage(2);
    // Both selections mix something of page B, which will go, with something that stays.
    pages.SetList({manager.GetPage(1), c});
    patterns.SetList({Page(1).GetPattern(0), Page(0).GetPattern(0)});
    CountingObserver observer;
    observer.Observe(&manager);

    // The pages are 0 to 2, so index 3 names none: no page goes and no notice is sent.
    rig.FromEngine(kManager, ECommand::Notify, {3}, Number(CPrxPatternManager::kNotifyPageGone));
    EXPECT_EQ(manager.GetPageCount(), 3u);
    EXPECT_TRUE(observer.heard.empty());

    rig.FromEngine(kManager, ECommand::Notify, {1}, Number(CPrxPatternManager::kNotifyPageGone));
    ASSERT_EQ(manager.GetPageCount(), 2u);
    EXPECT_EQ(manager.GetPage(1), c);
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_LIST}));
    // The selections lost the page and its patterns and kept the others.
    EXPECT_EQ(pages.GetItems(), (std::vector<CPrxPatternPage*>{c}));
    EXPECT_EQ(patterns.GetItems(), (std::vector<CPrxPattern*>{Page(0).GetPattern(0)}));
}

TEST_F(PrxPatternManagerTest, FieldAnswersStoreAndNotifyOnlyChanges)
{
    Library({{"A", {{3, "S", {0.5f}}}}});
    CPrxPattern& pattern = *Page(0).GetPattern(0);
    CPrxPatternParameter& parameter = *pattern.GetParameter(0);
    CountingObserver onPattern, onParameter;
    onPattern.Observe(&pattern);
    onParameter.Observe(&parameter);
    // The answers come in pairs, first the stored value and then a new one, so one notice is
    // expected from each pair. Labels are compared with their letter case here, unlike in lookups:
    // "s" replaces "S" and is announced.
    rig.FromEngine(kPattern, ECommand::ccGetType, {0, 0}, Number(3));
    rig.FromEngine(kPattern, ECommand::ccGetType, {0, 0}, Number(4));
    rig.FromEngine(kPattern, ECommand::GetLabel, {0, 0}, Text("S"));
    rig.FromEngine(kPattern, ECommand::GetLabel, {0, 0}, Text("s"));
    rig.FromEngine(kParameter, ECommand::GetValue, {0, 0, 0}, Real(0.5f));
    // The answer replaces the whole value, kind included: a float parameter becomes an unsigned
    // one.
    rig.FromEngine(kParameter, ECommand::GetValue, {0, 0, 0}, Number(7));
    EXPECT_EQ(onPattern.heard, (std::vector<uint32_t>{CPrxPattern::kNotifyType, NOTIFY_LABEL}));
    EXPECT_EQ(onParameter.heard, (std::vector<uint32_t>{CPrxPatternParameter::kNotifyValue}));
    EXPECT_EQ(parameter.GetValue().GetKind(), ArgumentKind::Unsigned);
    EXPECT_EQ(pattern.GetLabel(), "s");
}

// ---------------------------------------------------------------------------
// Requests and their undo

TEST_F(PrxPatternManagerTest, AddsUndoByThePositionTheEngineGivesTheNewItem)
{
    // Page A has 5 patterns, and page E has 32, which is as many as a page takes.
    Library({PageOf("A", 5), PageOf("B", 0), PageOf("C", 0), PageOf("D", 0), PageOf("E", 32)});
    struct Case
    {
        const char* name;
        std::function<void()> request;
        std::vector<std::string> forward;
        std::vector<std::string> undo;
    };
    // The request carries the position as asked, but the undo must name where the item lands. With
    // five pages, -1 and 9 both land at 5, so both are undone by removing 5; a position inside the
    // list, such as 1, is used as it stands. Patterns follow the same rule, except that -1 is left
    // out of the address. A full page sends nothing, so there is nothing to undo either.
    const Case cases[] = {
        {"page at the end", [&] { manager.AddPage(-1); }, {"137/20@-1 false"}, {"137/28@-1 5"}},
        {"page at 1", [&] { manager.AddPage(1); }, {"137/20@1 false"}, {"137/28@-1 1"}},
        {"page past the end", [&] { manager.AddPage(9); }, {"137/20@9 false"}, {"137/28@-1 5"}},
        {"full page", [&] { manager.AddDefaultPage(0); }, {"137/20@0 true"}, {"137/28@-1 0"}},
        {"pattern at 2", [&] { Page(0).AddPattern(4, 2); }, {"138/20@0.2 4"}, {"138/28@0 2"}},
        {"pattern at the end", [&] { Page(0).AddPattern(4, -1); }, {"138/20@0 4"}, {"138/28@0 5"}},
        {"pattern past the end", [&] { Page(0).AddPattern(4, 7); }, {"138/20@0.7 4"}, {"138/28@0 5"}},
        {"pattern on a full page", [&] { Page(4).AddPattern(4, -1); }, {}, {}},
    };
    for (const Case& c : cases) {
        // The rows do not disturb each other: no engine answer follows a request, so the library
        // keeps its five pages and page A its five patterns throughout.
        const auto step = rig.Step(c.request);
        EXPECT_EQ(step.forward, c.forward) << c.name;
        EXPECT_EQ(step.undo, c.undo) << c.name;
    }
}

TEST_F(PrxPatternManagerTest, RemovalsGoByPositionWhateverTheOrderAndUndoRefillsWhereTheyStood)
{
    Library({{"A", {{3, "S0", {0.25f}}, {4, "S1", {}}, {5, "S2", {}}, {6, "S3", {0.5f, 0.75f}}}},
             {"a", {{7, "T", {}}}}});
    CPrxPatternPage& page = Page(0);
    // The highest position goes first: removing 1 first would shift S3 from 3 to 2, and the second
    // removal would miss it.
    const std::vector<std::string> patternForward = {"138/28@0 3", "138/28@0 1"};
    // Undo runs the other way, lowest first. With S0 and S2 left, S1 goes back to 1, which pushes
    // S2 to 2, and then 3 is again the place of S3. Label and values follow their own add, because
    // they are addressed by the position it has just filled.
    const std::vector<std::string> patternUndo = {"138/20@0.1 4",        "139/16@0.1 \"S1\"", "138/20@0.3 6",
                                                  "139/16@0.3 \"S3\"",   "140/131@0.3.0 0.5f",
                                                  "140/131@0.3.1 0.75f"};
    // The second list is out of order and holds a null, a duplicate and a pattern of the other
    // page; it must come down to the same two removals.
    for (const auto& list : {std::vector<CPrxPattern*>{page.GetPattern(1), page.GetPattern(3)},
                             std::vector<CPrxPattern*>{page.GetPattern(3), nullptr, page.GetPattern(1),
                                                       page.GetPattern(3), Page(1).GetPattern(0)}}) {
        const auto step = rig.Step([&] { page.RemovePatterns(list); });
        EXPECT_EQ(step.forward, patternForward);
        EXPECT_EQ(step.undo, patternUndo);
    }

    // Two pages share a label ignoring case: each goes by its position.
    const auto step = rig.Step([&] { manager.RemovePages({manager.GetPage(1), manager.GetPage(0)}); });
    EXPECT_EQ(step.forward, (std::vector<std::string>{"137/28@-1 1", "137/28@-1 0"}));
    // Page A takes 13 lines: 2 for the page and its label, 3 for S0 with its value, 2 each for S1
    // and S2, and 4 for S3 with its two values. The second page takes the other 4, starting at
    // index 13.
    ASSERT_EQ(step.undo.size(), 17u);
    EXPECT_EQ(step.undo[0], "137/20@0 \"A\"");
    EXPECT_EQ(step.undo[1], "138/16@0 \"A\"");
    // A page that is put back starts without patterns, so they are added in order and need no
    // position.
    EXPECT_EQ(step.undo[2], "138/20@0 3");
    EXPECT_EQ(step.undo[3], "139/16@0.0 \"S0\"");
    EXPECT_EQ(step.undo[4], "140/131@0.0.0 0.25f");
    EXPECT_EQ(step.undo[12], "140/131@0.3.1 0.75f");
    EXPECT_EQ(step.undo[13], "137/20@1 \"a\"");
    EXPECT_EQ(step.undo[16], "139/16@1.0 \"T\"");

    // An empty or all-null list records no step, so undo never has an entry from it that does
    // nothing.
    EXPECT_EQ(rig.Step([&] { page.RemovePatterns({}); }).steps, 0u);
    EXPECT_EQ(rig.Step([&] { manager.RemovePages({nullptr}); }).steps, 0u);
}

TEST_F(PrxPatternManagerTest, ClearsUndoByRebuildingEveryItem)
{
    Library({{"A", {{3, "S0", {0.25f}}}}, {"B", {}}});
    // The forward side is a single clear that carries no content, so the undo has to restate the
    // pages with their labels, types and values from the tree as it stood.
    auto step = rig.Step([&] { manager.ClearPages(); });
    EXPECT_EQ(step.forward, (std::vector<std::string>{"137/12@-1"}));
    EXPECT_EQ(step.undo, (std::vector<std::string>{"137/20@0", "138/16@0 \"A\"", "138/20@0 3", "139/16@0.0 \"S0\"",
                                                   "140/131@0.0.0 0.25f", "137/20@1", "138/16@1 \"B\""}));
    // Page(0) still exists here because the clear was only requested; no engine answer has emptied
    // the tree.
    step = rig.Step([&] { Page(0).ClearPatterns(); });
    EXPECT_EQ(step.forward, (std::vector<std::string>{"138/12@0"}));
    // The page itself remains this time, so the lines begin with its pattern, which is given an
    // explicit position.
    EXPECT_EQ(step.undo, (std::vector<std::string>{"138/20@0.0 3", "139/16@0.0 \"S0\"", "140/131@0.0.0 0.25f"}));
}

TEST_F(PrxPatternManagerTest, PastesCountOnlyItemsOfTheirKindAndPatternsOnlyWhatFits)
{
    Library({PageOf("A", 30), PageOf("B", 0), PageOf("C", 0)});
    CPatternPageCopy first;
    // Page B gives a copy without patterns; the label and one pattern are then put in by hand, so
    // the paste shows the copy's content rather than the page's.
    first.FromPage(Page(1));
    first.SetLabel("Copy");
    CPatternCopy pattern;
    pattern.GetPattern().AssignType(5);
    pattern.GetPattern().AssignLabel("Five");
    first.GetPatterns().push_back(pattern);
    CTestClipboard clipboard;
    // In total the clipboard gets three patterns, two pages and one matrix layer, mixed, so each
    // paste has to pick out its own kind.
    clipboard.Add(CClipboardItem::OfPattern(pattern));
    clipboard.Add(CClipboardItem::OfPatternPage(first));
    clipboard.Add(CClipboardItem::OfMatrixLayer(CMatrixLayerCopy()));
    clipboard.Add(CClipboardItem::OfPatternPage(CPatternPageCopy()));
    clipboard.Add(CClipboardItem::OfPattern(pattern));
    clipboard.Add(CClipboardItem::OfPattern(pattern));

    auto step = rig.Step([&] { manager.PastePages(&clipboard); });
    // The two pages go after the existing three, at 3 and 4. If the other clipboard items were
    // counted too, the positions would come out higher.
    EXPECT_EQ(step.forward, (std::vector<std::string>{"137/20@3", "138/16@3 \"Copy\"", "138/20@3 5",
                                                      "139/16@3.0 \"Five\"", "137/20@4", "138/16@4 \"\""}));
    // Position 3 appears twice because the second pasted page moves from 4 to 3 once the first is
    // removed.
    EXPECT_EQ(step.undo, (std::vector<std::string>{"137/28@-1 3", "137/28@-1 3"}));

    // Three patterns on the clipboard, room for two.
    step = rig.Step([&] { Page(0).PastePatterns(&clipboard); });
    // Page A holds 30 patterns and a page takes 32, so places 30 and 31 are filled; the third
    // pattern is left out without cancelling the other two.
    EXPECT_EQ(step.forward, (std::vector<std::string>{"138/20@0.30 5", "139/16@0.30 \"Five\"", "138/20@0.31 5",
                                                      "139/16@0.31 \"Five\""}));
    // As with the pages, both removals name the first pasted place, since the second pattern
    // slides down to 30.
    EXPECT_EQ(step.undo, (std::vector<std::string>{"138/28@0 30", "138/28@0 30"}));

    CTestClipboard layersOnly;
    layersOnly.Add(CClipboardItem::OfMatrixLayer(CMatrixLayerCopy()));
    // A clipboard without an item of the wanted kind sends nothing and records no step.
    EXPECT_EQ(rig.Step([&] { manager.PastePages(&layersOnly); }).steps, 0u);
    EXPECT_EQ(rig.Step([&] { Page(1).PastePatterns(&layersOnly); }).steps, 0u);
}

TEST_F(PrxPatternManagerTest, LabelsValuesAndMovesSendOnlyRealChanges)
{
    Library({{"A", {{3, "S0", {0.25f}}, {4, "S1", {}}}}, {"B", {}}});
    CPrxPattern& pattern = *Page(0).GetPattern(1);
    CPrxPatternParameter& parameter = *Page(0).GetPattern(0)->GetParameter(0);
    struct Case
    {
        const char* name;
        std::function<void()> request;
        std::vector<std::string> forward;
        std::vector<std::string> undo;
    };
    // A change of letter case alone, B to b, counts as real. The undo of a move starts from where
    // the item has gone: page 0 moved by 1 stands at 1, so the undo moves page 1 by -1. A pattern
    // can be moved only through the page that holds it.
    const Case cases[] = {
        {"same page label", [&] { Page(1).SetLabel("B"); }, {}, {}},
        {"page label", [&] { Page(1).SetLabel("b"); }, {"138/16@1 \"b\""}, {"138/16@1 \"B\""}},
        {"same pattern label", [&] { pattern.SetLabel("S1"); }, {}, {}},
        {"pattern label", [&] { pattern.SetLabel("New"); }, {"139/16@0.1 \"New\""}, {"139/16@0.1 \"S1\""}},
        {"same value", [&] { parameter.SetValue(Real(0.25f)); }, {}, {}},
        {"value", [&] { parameter.SetValue(Real(0.5f)); }, {"140/131@0.0.0 0.5f"}, {"140/131@0.0.0 0.25f"}},
        {"page down", [&] { manager.MovePage(manager.GetPage(0), 1); }, {"137/55@0 1f"}, {"137/55@1 -1f"}},
        {"no page", [&] { manager.MovePage(nullptr, 1); }, {}, {}},
        {"pattern up", [&] { Page(0).MovePattern(&pattern, -1); }, {"138/55@0.1 -1f"}, {"138/55@0.0 1f"}},
        {"another page's pattern", [&] { Page(1).MovePattern(&pattern, -1); }, {}, {}},
    };
    for (const Case& c : cases) {
        const auto step = rig.Step(c.request);
        EXPECT_EQ(step.forward, c.forward) << c.name;
        EXPECT_EQ(step.undo, c.undo) << c.name;
        // Counting the steps as well catches a request that records an undo step without sending
        // anything.
        EXPECT_EQ(step.steps, c.forward.empty() ? 0u : 1u) << c.name;
    }
}

TEST_F(PrxPatternManagerTest, PageCopiesKeepEveryPatternAndParameter)
{
    Library({{"A", {{3, "S0", {0.25f, 0.5f}}, {4, "S1", {}}}}});
    CPatternPageCopy copy;
    copy.FromPage(Page(0));
    // Goes through a second copy so that the checks below also cover Assign(), down to the labels
    // and values of the parameters.
    CPatternPageCopy assigned;
    assigned.Assign(copy);
    EXPECT_EQ(assigned.GetLabel(), "A");
    ASSERT_EQ(assigned.GetPatterns().size(), 2u);
    EXPECT_EQ(assigned.GetPatterns()[0].GetPattern().GetType(), 3);
    EXPECT_EQ(assigned.GetPatterns()[0].GetPattern().GetLabel(), "S0");
    ASSERT_EQ(assigned.GetPatterns()[0].GetParameters().size(), 2u);
    EXPECT_EQ(assigned.GetPatterns()[0].GetParameters()[1].GetLabel(), "P1");
    EXPECT_EQ(assigned.GetPatterns()[0].GetParameters()[1].GetValue().GetFloat(), 0.5f);

    // The From functions build the copy from the proxy itself, whereas the Of functions in the
    // paste test take a finished copy.
    const CClipboardItem page = CClipboardItem::FromPatternPage(Page(0));
    EXPECT_EQ(page.GetKind(), ClipboardKind::PatternPage);
    EXPECT_EQ(page.GetPatternPageCopy().GetPatterns().size(), 2u);
    const CClipboardItem pattern = CClipboardItem::FromPattern(*Page(0).GetPattern(1));
    EXPECT_EQ(pattern.GetKind(), ClipboardKind::Pattern);
    EXPECT_EQ(pattern.GetPatternCopy().GetPattern().GetLabel(), "S1");
    // Asking a clipboard that holds nothing for its first item yields an item of kind Empty.
    EXPECT_EQ(CTestClipboard().GetItem(0).GetKind(), ClipboardKind::Empty);

    CMacroBatch batch;
    // The copy was taken from page 0 but is written for page 6, so the target index replaces the
    // source's in the addresses. The batch starts with the label and not with adding a page, so
    // the page must be there beforehand.
    copy.AppendRebuild(batch, 6);
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < batch.GetCount(); ++i)
        lines.push_back(Line(batch.Get(i)));
    EXPECT_EQ(lines.front(), "138/16@6 \"A\"");
    EXPECT_EQ(lines[1], "138/20@6 3");
    EXPECT_EQ(lines[2], "139/16@6.0 \"S0\"");
    // Searched for rather than indexed, since the lines for S0's parameters come in between.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "138/20@6 4"), lines.end());
}

TEST_F(PrxPatternManagerTest, LookupsIgnoreLetterCaseAndNameTheSiblings)
{
    Library({{"Page01", {{3, "Fill", {}}}}, {"Mine", {}}});
    EXPECT_EQ(manager.FindPage("MINE"), manager.GetPage(1));
    // The whole label has to match; a leading part is not enough.
    EXPECT_EQ(manager.FindPage("Min"), nullptr);
    EXPECT_EQ(Page(0).FindPattern("fill"), Page(0).GetPattern(0));
    EXPECT_EQ(manager.GetLabelCount(), 2u);
    EXPECT_EQ(manager.GetLabelAt(1), "Mine");
    // One past the last label gives an empty text, where a page or pattern index outside the range
    // gives null.
    EXPECT_EQ(manager.GetLabelAt(2), "");
    EXPECT_EQ(manager.FindLabelled("page01"), static_cast<CLabelledObject*>(manager.GetPage(0)));
    EXPECT_EQ(Page(0).FindLabelled("FILL"), static_cast<CLabelledObject*>(Page(0).GetPattern(0)));
    EXPECT_EQ(manager.GetPage(5), nullptr);
    EXPECT_EQ(Page(0).GetPattern(-1), nullptr);
    EXPECT_EQ(Page(0).GetPattern(0)->GetParameter(0), nullptr);

    CountingObserver area;
    CWatchSet set;
    manager.ObservePatterns(&area, &set);
    // Each of the two calls adds one entry to the set, although the library has two pages, and the
    // area does not end up observing the pattern itself.
    EXPECT_EQ(set.GetCount(), 1u);
    manager.ObservePages(&area, &set);
    EXPECT_EQ(set.GetCount(), 2u);
    EXPECT_FALSE(area.IsObserving(Page(0).GetPattern(0)));
}

// ---------------------------------------------------------------------------
// Selections

TEST_F(PrxPatternManagerTest, SelectNextAndPreviousWrapAtTheEnds)
{
    // Without a library there is nothing to step to, and both selections stay empty.
    pages.SelectNext();
    patterns.SelectPrevious();
    EXPECT_EQ(pages.GetCount(), 0u);
    EXPECT_EQ(patterns.GetCount(), 0u);

    // Page A has three patterns, as many as there are pages, so one expected index serves both
    // halves of the loop.
    Library({PageOf("A", 3), PageOf("B", 0), PageOf("C", 2)});
    struct Case
    {
        int32_t selected; // -1: nothing
        bool next;
        int32_t expected;
    };
    // From 2, next wraps to 0; from 0, previous wraps to 2. With nothing selected, next takes the
    // first item and previous the last.
    const Case cases[] = {{2, true, 0}, {0, false, 2}, {-1, true, 0}, {-1, false, 2}, {1, true, 2}, {1, false, 0}};
    for (const Case& c : cases) {
        pages.Clear();
        if (c.selected >= 0)
            pages.Set(manager.GetPage(c.selected));
        c.next ? pages.SelectNext() : pages.SelectPrevious();
        EXPECT_EQ(pages.GetItems(), (std::vector<CPrxPatternPage*>{manager.GetPage(c.expected)}))
            << "page " << c.selected << (c.next ? " next" : " previous");

        // The same over the patterns of the first page.
        pages.Set(manager.GetPage(0));
        // The selected page decides which patterns are stepped through, which is why page 0 is
        // selected again in each round.
        patterns.Clear();
        if (c.selected >= 0)
            patterns.Set(Page(0).GetPattern(c.selected));
        c.next ? patterns.SelectNext() : patterns.SelectPrevious();
        EXPECT_EQ(patterns.GetItems(), (std::vector<CPrxPattern*>{Page(0).GetPattern(c.expected)}))
            << "pattern " << c.selected << (c.next ? " next" : " previous");
    }

    // A page without patterns: nothing happens.
    pages.Set(manager.GetPage(1));
    // Page B is the selected page, so the step finds nothing even though page A has three
    // patterns.
    patterns.Clear();
    patterns.SelectNext();
    EXPECT_EQ(patterns.GetCount(), 0u);
}

TEST_F(PrxPatternManagerTest, TheSelectionsHoldAtMost512AndDropDestroyedProxies)
{
    std::vector<SPage> library;
    // 17 pages of 32 patterns make 544, which is 32 more than the selection takes.
    for (int i = 0; i < 17; ++i)
        library.push_back(PageOf("P" + std::to_string(i), 32));
    Library(library);
    std::vector<CPrxPattern*> all;
    for (uint32_t p = 0; p < manager.GetPageCount(); ++p)
        for (uint32_t i = 0; i < Page(static_cast<int32_t>(p)).GetPatternCount(); ++i)
            all.push_back(Page(static_cast<int32_t>(p)).GetPattern(static_cast<int32_t>(i)));
    patterns.SetList(all);
    EXPECT_EQ(patterns.GetCount(), 512u);
    CountingObserver observer;
    observer.Observe(&patterns);
    // The last of the 544 did not fit, and adding it to the full selection is ignored rather than
    // pushing another entry out.
    patterns.Add(all.back());
    EXPECT_EQ(patterns.GetCount(), 512u);
    EXPECT_FALSE(patterns.Contains(all.back()));

    pages.Set(manager.GetPage(15));
    observer.heard.clear();
    pages.Set(manager.GetPage(15));
    CountingObserver onPages;
    onPages.Observe(&pages);
    // Setting the page that is already the whole selection sends no notice.
    pages.Set(manager.GetPage(15));
    EXPECT_TRUE(onPages.heard.empty());

    // The engine's library shrinks to one page: the selections hold only
    // what is left.
    rig.FromEngine(kManager, ECommand::GetCount, {}, Number(1));
    // Page 15 was the selected one and is gone. Of the 512 patterns the 32 of page 0 remain, so
    // that page's patterns were all among those the selection took.
    EXPECT_EQ(pages.GetCount(), 0u);
    EXPECT_EQ(patterns.GetCount(), 32u);
    // A page's own count destroys patterns as well, and the selection drops them in the same way.
    rig.FromEngine(kPage, ECommand::GetCount, {0}, Number(0));
    EXPECT_EQ(patterns.GetCount(), 0u);
}

} // namespace
