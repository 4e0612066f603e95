// The clipboard on its own and as the hub holds it: what it tells its
// observers, what reading past the end gives, the kinds and slots of its
// items, the text and action views the label editors and show control use,
// and the program-wide clipboard the hub publishes and withdraws.

#include "../ProxyTestSupport.h"

#include "engine/vocabulary/Notification.h"
#include "proxy/actions/PrxActionClipboard.h"
#include "proxy/clipboard/ClipboardItem.h"
#include "proxy/clipboard/PrxClipboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace proxytest;

namespace {

CClipboardItem TextItem(const std::string& text)
{
    CClipboardItem item;
    item.SetText(text);
    return item;
}

// Five calls give five zeros. The first and last Clear find nothing to remove and still notify, so
// a listener cannot take a notification as proof that the content changed.
TEST(PrxClipboardTest, EveryClearAndAddNotifiesZeroAlsoOnAnEmptyClipboard)
{
    CPrxClipboard clipboard;
    CountingObserver observer;
    observer.Observe(&clipboard);

    clipboard.Clear();
    clipboard.Add(TextItem("a"));
    clipboard.AddText("b");
    clipboard.Clear();
    clipboard.Clear();
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(clipboard.GetCount(), 0u);
    // Locals are destroyed in reverse order, so the observer goes before the clipboard. It is
    // detached here while both still exist.
    observer.Unobserve(&clipboard);
}

TEST(PrxClipboardTest, ItemsStayInTheOrderTheyWereAddedAndReadingPastTheEndGivesAnEmptyItem)
{
    CPrxClipboard clipboard;
    EXPECT_EQ(clipboard.GetItem(0).GetKind(), ClipboardKind::Empty);
    clipboard.Add(TextItem("first"));
    CClipboardItem number;
    number.SetUnsigned(7);
    clipboard.Add(number);

    // The reads below use indices 0 and 1, so a wrong count stops the test here.
    ASSERT_EQ(clipboard.GetCount(), 2u);
    EXPECT_EQ(clipboard.GetItem(0).GetText(), "first");
    EXPECT_EQ(clipboard.GetItem(1).GetUnsigned(), 7u);
    // With two items held, index 2 is the first one past the end. GetItem answers with an item of
    // kind 27 and empty text, while PeekItem answers with a null pointer that its callers have to
    // check.
    const CClipboardItem past = clipboard.GetItem(2);
    EXPECT_EQ(past.GetKind(), 27);
    EXPECT_EQ(past.GetText(), "");
    EXPECT_EQ(clipboard.PeekItem(2), nullptr);

    // A copy read out is the caller's: changing it leaves the clipboard alone.
    CClipboardItem copy = clipboard.GetItem(0);
    copy.SetText("changed");
    EXPECT_EQ(clipboard.GetItem(0).GetText(), "first");
}

TEST(PrxClipboardTest, EachSetGivesItsKindAndSlotAndLeavesTheOtherSlotsAlone)
{
    CIpAddress address;
    // The lambdas in the table capture the address by reference, so it must be parsed before they
    // run and must outlive the loop.
    ASSERT_TRUE(address.Parse("10.0.0.7:6454"));
    // One row per kind: set fills a slot, kind is the number the item must then report, and holds
    // reads the same slot back.
    struct Case
    {
        const char* name;
        std::function<void(CClipboardItem&)> set;
        int32_t kind;
        std::function<bool(const CClipboardItem&)> holds;
    };
    // The values are picked to survive exact comparison: -0.25 has an exact float form, and
    // 4000000000 lies above the signed 32-bit maximum of 2147483647, so a detour through a signed
    // type would be easier to notice.
    const Case cases[] = {
        {"ip address", [&](CClipboardItem& item) { item.SetIpAddress(address); }, 18,
         [&](const CClipboardItem& item) { return item.GetIpAddress().Equals(address) && item.GetIpAddress().GetPort() == 6454; }},
        {"unsigned", [](CClipboardItem& item) { item.SetUnsigned(4000000000u); }, 19,
         [](const CClipboardItem& item) { return item.GetUnsigned() == 4000000000u; }},
        {"text", [](CClipboardItem& item) { item.SetText("Wash 1"); }, 24,
         [](const CClipboardItem& item) { return item.GetText() == "Wash 1"; }},
        {"float", [](CClipboardItem& item) { item.SetFloat(-0.25f); }, 26,
         [](const CClipboardItem& item) { return item.GetFloat() == -0.25f; }},
        {"layer", [](CClipboardItem& item) { item.SetLayer(CMatrixLayerCopy(8, 4, CPoint(1, 2), "L")); }, 25,
         [](const CClipboardItem& item) { return item.GetLayer().GetLabel() == "L"; }},
        {"fixture",
         [](CClipboardItem& item) {
             CPrxClipFixture fixture;
             fixture.SetLabel("Spot 3");
             item.SetFixture(fixture);
         },
         1, [](const CClipboardItem& item) { return item.GetFixture().GetLabel() == "Spot 3"; }},
        {"universe", [](CClipboardItem& item) { item.SetUniverse(CBaseUniverse()); }, 0,
         [](const CClipboardItem& item) { return item.GetUniverse().GetLabel().empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CClipboardItem item;
        // Two slots are filled before the row's own set runs. The item then reports the kind of
        // the last set: in the float row it goes through 19 and 24 and ends at 26, with 11 and
        // "kept" still readable.
        item.SetUnsigned(11);
        item.SetText("kept");
        c.set(item);
        EXPECT_EQ(item.GetKind(), c.kind);
        EXPECT_TRUE(c.holds(item));
        // The slots of the other kinds hold what they held.
        if (c.kind != 19) {
            // The unsigned row is left out because its own set replaces 11 with 4000000000. The
            // text row is left out below for the same reason.
            EXPECT_EQ(item.GetUnsigned(), 11u);
        }
        if (c.kind != 24) {
            EXPECT_EQ(item.GetText(), "kept");
        }
        // Copies are whole.
        const CClipboardItem copy = item;
        EXPECT_EQ(copy.GetKind(), c.kind);
        EXPECT_TRUE(c.holds(copy));
    }
}

TEST(PrxClipboardTest, TheTextViewReadsOnlyTextItems)
{
    CPrxClipboard clipboard;
    // This is a reference to the same object, so what is added through either name shares one list
    // and one numbering: the text is item 0 and the number item 1.
    CTextClipboard& texts = clipboard;
    texts.AddText("Front");
    CClipboardItem number;
    number.SetUnsigned(3);
    clipboard.Add(number);

    std::string text = "unchanged";
    EXPECT_TRUE(texts.GetTextItem(0, text));
    EXPECT_EQ(text, "Front");
    text = "unchanged";
    // Two different refusals: item 1 exists but is no text, and item 2 is past the end. Neither
    // may write to the string, so one comparison after both calls covers them.
    EXPECT_FALSE(texts.GetTextItem(1, text));
    EXPECT_FALSE(texts.GetTextItem(2, text));
    EXPECT_EQ(text, "unchanged");
    // Clearing through the text view also removes the number, which that view cannot read.
    texts.Clear();
    EXPECT_EQ(clipboard.GetCount(), 0u);
}

TEST(PrxClipboardTest, TheActionViewSeesActionsAndTasksAmongTheOtherItems)
{
    CPrxClipboard clipboard;
    CPrxActionClipboard& actions = clipboard.GetActionClipboard();
    clipboard.AddText("not an action");
    actions.Add(CPrxClipAction());
    actions.Add(CPrxClipActionTask());

    // The view does not filter: the plain text counts too, so the action sits at index 1 and the
    // task at index 2, as in the clipboard itself.
    ASSERT_EQ(actions.GetCount(), 3u);
    // An item that is neither action nor task still reports its kind, but both pointers are null.
    // Callers must test the pointer before following it.
    const CPrxActionClipItem text = actions.GetItem(0);
    EXPECT_EQ(text.kind, 24);
    EXPECT_EQ(text.action, nullptr);
    EXPECT_EQ(text.task, nullptr);
    const CPrxActionClipItem action = actions.GetItem(1);
    EXPECT_EQ(action.kind, CPrxActionClipboard::kActionItem);
    EXPECT_NE(action.action, nullptr);
    const CPrxActionClipItem task = actions.GetItem(2);
    EXPECT_EQ(task.kind, CPrxActionClipboard::kTaskItem);
    EXPECT_NE(task.task, nullptr);
    // The same action read as a plain clipboard item has kind 16.
    EXPECT_EQ(clipboard.GetItem(1).GetKind(), 16);
    EXPECT_EQ(actions.GetItem(3).action, nullptr);
}

TEST(PrxClipboardTest, TheHubPublishesItsClipboardAndItsTeardownWithdrawsIt)
{
    // The engine is declared outside the block so that it outlives the hub that points to it.
    RecordingEngine engine;
    CPrxClipboard* published = nullptr;
    {
        TestHub hub(&engine.engine, ProxyFactory());
        published = CPrxClipboard::Get();
        ASSERT_NE(published, nullptr);
        EXPECT_EQ(hub.GetSlot(EProxySlot::Clipboard).object, published);
        EXPECT_EQ(hub.GetSlot(EProxySlot::Clipboard).subject, published);
        // It takes no macros.
        EXPECT_FALSE(hub.GetSlot(EProxySlot::Clipboard).handle);
        published->AddText("kept while the hub lives");
        EXPECT_EQ(CPrxClipboard::Get()->GetCount(), 1u);
    }
    // Only the program-wide getter is asked after the block. The pointer saved in published is not
    // followed once the hub is gone.
    EXPECT_EQ(CPrxClipboard::Get(), nullptr);
}

} // namespace
