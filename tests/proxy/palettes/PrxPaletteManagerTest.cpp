// The palette proxies as the engine's reports and replies reach them: which
// requests each received macro makes them send, how the manager follows the
// engine's palette count, and the lookups the windows and the rename dialog
// use.
#include "PaletteProxyRig.h"

#include "engine/vocabulary/Notification.h"
#include "proxy/WatchSet.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace palettetest;

namespace {

// Joins the palette rig to googletest's fixture. The framework builds a new object for each test,
// so palettes, undo steps and recorded requests do not carry over from one test to the next.
class PrxPaletteManagerTest : public ::testing::Test, public PaletteRig
{
};

// ---------------------------------------------------------------------------
// The requests each received macro makes the proxies send. Four palettes;
// palette 2 holds two streams, the second with two changes.

struct ReplyCase
{
    // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    CMacro received;
    // Compared as a whole and in order; an empty list means that the macro must cause no request
    // at all.
    std::vector<std::string> requests;
};

// Found by googletest through the namespace of ReplyCase, so it has to stay beside the struct; a
// failing case is then printed by name instead of as raw bytes.
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

// The indexes run from the outermost object inwards: {2, 1} with the stream type names stream 1 of
// palette 2. The notification number travels as the macro's argument.
CMacro NotifyOf(int32_t type, std::vector<int32_t> indexes, uint32_t number)
{
    return Reply(type, ECommand::Notify, std::move(indexes), Number(number));
}

class ReplyTableTest : public PrxPaletteManagerTest, public ::testing::WithParamInterface<ReplyCase>
{
};

// The setup must leave nothing in the request record, since the comparison takes in everything
// posted up to then.
TEST_P(ReplyTableTest, AsksForWhatTheMacroNames)
{
    Palettes(4);
    Fill(2, "Reds", {{"Spot 1", {}}, {"Spot 2", {{3, Level(0.5f)}, {14, Level(0.25f)}}}});
    FromEngine(GetParam().received);
    EXPECT_EQ(Posted(), GetParam().requests);
    // Asking the engine for data is not an edit, so whatever the macro, no undo step may appear.
    EXPECT_EQ(hub.GetUndoCount(), 0u);
}

constexpr int32_t kManager = EObjectType::PaletteManager;
constexpr int32_t kPalette = EObjectType::Palette;
constexpr int32_t kStream = EObjectType::PaletteStream;
constexpr int32_t kChange = EObjectType::PaletteChange;
constexpr int32_t kSelection = EObjectType::SelectionPalette;

INSTANTIATE_TEST_SUITE_P(
    Macros, ReplyTableTest,
    ::testing::Values(
        ReplyCase{"ManagerUnknown", NotifyOf(kManager, {}, NOTIFY_UNKNOWN), {"141/1"}},
        ReplyCase{"ManagerList", NotifyOf(kManager, {}, NOTIFY_LIST), {"141/1"}},
        ReplyCase{"ManagerModified", NotifyOf(kManager, {}, NOTIFY_MODIFIED), {}},
        ReplyCase{"ManagerRelease", NotifyOf(kManager, {}, NOTIFY_RELEASE), {}},
        ReplyCase{"ManagerRemovesPalette", NotifyOf(kManager, {1}, 113), {}},
        ReplyCase{"PaletteList", NotifyOf(kPalette, {2}, NOTIFY_LIST), {"142/1@2"}},
        ReplyCase{"PaletteModified", NotifyOf(kPalette, {2}, NOTIFY_MODIFIED), {}},
        ReplyCase{"PaletteRelease", NotifyOf(kPalette, {2}, NOTIFY_RELEASE), {}},
        ReplyCase{"PaletteLabel", NotifyOf(kPalette, {2}, NOTIFY_LABEL), {"142/15@2"}},
        ReplyCase{"PaletteUnknown", NotifyOf(kPalette, {2}, NOTIFY_UNKNOWN), {"142/1@2", "142/15@2"}},
        ReplyCase{"PaletteOtherNumber", NotifyOf(kPalette, {2}, NOTIFY_FIXTURE), {"142/1@2", "142/15@2"}},
        ReplyCase{"PaletteOutOfRange", NotifyOf(kPalette, {4}, NOTIFY_UNKNOWN), {}},
        ReplyCase{"PaletteSameCount", Reply(kPalette, ECommand::GetCount, {2}, Number(2)),
                  {"143/1@2.0", "143/15@2.0", "143/1@2.1", "143/15@2.1"}},
        ReplyCase{"PaletteLabelReply", Reply(kPalette, ECommand::GetLabel, {2}, Text("Blues")), {}},
        ReplyCase{"StreamList", NotifyOf(kStream, {2, 1}, NOTIFY_LIST), {"143/1@2.1"}},
        ReplyCase{"StreamLabel", NotifyOf(kStream, {2, 1}, NOTIFY_LABEL), {"143/15@2.1"}},
        ReplyCase{"StreamUnknown", NotifyOf(kStream, {2, 1}, NOTIFY_UNKNOWN), {"143/1@2.1", "143/15@2.1"}},
        ReplyCase{"StreamRelease", NotifyOf(kStream, {2, 1}, NOTIFY_RELEASE), {}},
        ReplyCase{"StreamModified", NotifyOf(kStream, {2, 1}, NOTIFY_MODIFIED), {}},
        ReplyCase{"StreamOutOfRange", NotifyOf(kStream, {2, 2}, NOTIFY_UNKNOWN), {}},
        ReplyCase{"StreamSameCount", Reply(kStream, ECommand::GetCount, {2, 1}, Number(2)),
                  {"144/58@2.1.0", "144/128@2.1.0", "144/58@2.1.1", "144/128@2.1.1"}},
        ReplyCase{"ChangeArgument", NotifyOf(kChange, {2, 1, 0}, NOTIFY_ARGUMENT), {"144/128@2.1.0"}},
        ReplyCase{"ChangeAttribute", NotifyOf(kChange, {2, 1, 0}, NOTIFY_POSITION), {"144/58@2.1.0"}},
        ReplyCase{"ChangeUnknown", NotifyOf(kChange, {2, 1, 1}, NOTIFY_UNKNOWN), {"144/58@2.1.1", "144/128@2.1.1"}},
        ReplyCase{"ChangeOtherNumber", NotifyOf(kChange, {2, 1, 1}, NOTIFY_LIST), {"144/58@2.1.1", "144/128@2.1.1"}},
        ReplyCase{"ChangeRelease", NotifyOf(kChange, {2, 1, 0}, NOTIFY_RELEASE), {}},
        ReplyCase{"ChangeModified", NotifyOf(kChange, {2, 1, 0}, NOTIFY_MODIFIED), {}},
        ReplyCase{"ChangeOutOfRange", NotifyOf(kChange, {2, 1, 2}, NOTIFY_UNKNOWN), {}},
        ReplyCase{"ChangeInStreamWithoutChanges", NotifyOf(kChange, {2, 0, 0}, NOTIFY_UNKNOWN), {}},
        ReplyCase{"SelectionUnknown", NotifyOf(kSelection, {}, NOTIFY_UNKNOWN), {"145/1"}},
        ReplyCase{"SelectionList", NotifyOf(kSelection, {}, NOTIFY_LIST), {"145/1"}},
        ReplyCase{"SelectionOtherNumber", NotifyOf(kSelection, {}, NOTIFY_LABEL), {}},
        ReplyCase{"SelectionCount", Reply(kSelection, ECommand::GetCount, {}, Number(3)),
                  {"145/186@0", "145/186@1", "145/186@2"}}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The palette count

TEST_F(PrxPaletteManagerTest, HoldsNoPaletteUntilTheFirstCount)
{
    EXPECT_EQ(palettes.GetCount(), 0);
    // An index beyond the count gives null, and that holds for index 0 too while the list is
    // empty.
    EXPECT_EQ(palettes.GetPalette(0), nullptr);
    EXPECT_EQ(palettes.GetUsedCount(), 0);
}

TEST_F(PrxPaletteManagerTest, FollowsCountsOf15Then3Then500ShrinkingFromTheFront)
{
    CountingObserver onManager;
    onManager.Observe(&palettes);
    // Reading the record also empties it, so this call drops whatever came before and the later
    // comparisons see only what follows.
    Posted();

    // Taken as a starting value because only the difference counts: the engine may have received
    // batches before this point.
    const uint32_t batchesBefore = engine.GetReceivedBatchCount();
    FromEngine(Reply(kManager, ECommand::GetCount, {}, Number(15)));
    ASSERT_EQ(palettes.GetCount(), 15);
    EXPECT_EQ(onManager.heard, std::vector<uint32_t>{NOTIFY_LIST});
    // Each palette asks for its stream count and label, in a batch of its own.
    const std::vector<std::string> asked = Posted();
    EXPECT_EQ(engine.GetReceivedBatchCount() - batchesBefore, 15u);
    // Stops the test here on a wrong size, as the element accesses below go up to index 29.
    ASSERT_EQ(asked.size(), 30u);
    EXPECT_EQ(asked[0], "142/1@0");
    EXPECT_EQ(asked[1], "142/15@0");
    EXPECT_EQ(asked[29], "142/15@14");

    // Going from 15 to 3 drops the first twelve, so the proxies at 12 and 14 should end up at 0
    // and 2. Holding their addresses proves that the same objects move and are not built anew.
    CPrxPalette* twelfth = palettes.GetPalette(12);
    CPrxPalette* last = palettes.GetPalette(14);
    CountingObserver onFirst, onTwelfth;
    onFirst.Observe(palettes.GetPalette(0));
    onTwelfth.Observe(twelfth);
    onManager.heard.clear();

    FromEngine(Reply(kManager, ECommand::GetCount, {}, Number(3)));
    ASSERT_EQ(palettes.GetCount(), 3);
    EXPECT_EQ(palettes.GetPalette(0), twelfth);
    EXPECT_EQ(palettes.GetPalette(2), last);
    // A proxy's index is its present position in the list, so it changes with every removal before
    // it.
    EXPECT_EQ(twelfth->GetIndex(), 0);
    EXPECT_EQ(onFirst.heard, std::vector<uint32_t>{NOTIFY_RELEASE});
    EXPECT_TRUE(onTwelfth.heard.empty());
    EXPECT_EQ(onManager.heard, std::vector<uint32_t>{NOTIFY_LIST});
    // The survivors ask again under their new positions, because what the engine holds at index 0
    // need not be what this proxy copied at index 12.
    EXPECT_EQ(Posted(), (std::vector<std::string>{"142/1@0", "142/15@0", "142/1@1", "142/15@1", "142/1@2",
                                                  "142/15@2"}));

    // The same count again asks every palette again but changes no list.
    onManager.heard.clear();
    FromEngine(Reply(kManager, ECommand::GetCount, {}, Number(3)));
    EXPECT_TRUE(onManager.heard.empty());
    EXPECT_EQ(Posted().size(), 6u);

    FromEngine(Reply(kManager, ECommand::GetCount, {}, Number(500)));
    ASSERT_EQ(palettes.GetCount(), 500);
    // Growth appends at the end, so the proxy at the front keeps its place while 497 new ones
    // follow it. All 500 then ask for two things each.
    EXPECT_EQ(palettes.GetPalette(0), twelfth);
    EXPECT_EQ(palettes.GetPalette(499)->GetIndex(), 499);
    EXPECT_EQ(onManager.heard, std::vector<uint32_t>{NOTIFY_LIST});
    EXPECT_EQ(Posted().size(), 1000u);
}

TEST_F(PrxPaletteManagerTest, IgnoresMacrosOfOtherObjectTypes)
{
    Palettes(4);
    // Handed straight to the manager, not through FromEngine. The same selection macro does cause
    // a request in the table above, so it is another receiver that answers it there.
    palettes.OnMacro(NotifyOf(EObjectType::Group, {2}, NOTIFY_UNKNOWN));
    palettes.OnMacro(NotifyOf(kSelection, {}, NOTIFY_UNKNOWN));
    EXPECT_TRUE(Posted().empty());
}

TEST_F(PrxPaletteManagerTest, Notification113RemovesTheNamedPaletteAndReleaseIsOnlyPassedOn)
{
    Palettes(4);
    // Once palette 1 is removed this proxy must be found at index 1. Unlike a smaller count, which
    // drops from the front, notification 113 takes out exactly the index it names.
    CPrxPalette* third = palettes.GetPalette(2);
    CountingObserver onManager;
    onManager.Observe(&palettes);

    FromEngine(NotifyOf(kManager, {1}, 113));
    ASSERT_EQ(palettes.GetCount(), 3);
    EXPECT_EQ(palettes.GetPalette(1), third);
    EXPECT_EQ(onManager.heard, std::vector<uint32_t>{NOTIFY_LIST});

    onManager.heard.clear();
    // An index past the end or below zero removes nothing, and observers are not told of a list
    // change that did not happen.
    FromEngine(NotifyOf(kManager, {7}, 113));
    FromEngine(NotifyOf(kManager, {-1}, 113));
    EXPECT_EQ(palettes.GetCount(), 3);
    EXPECT_TRUE(onManager.heard.empty());

    FromEngine(NotifyOf(kManager, {}, NOTIFY_RELEASE));
    EXPECT_EQ(onManager.heard, std::vector<uint32_t>{NOTIFY_RELEASE});
    EXPECT_EQ(palettes.GetCount(), 3);
    // Covers the whole test: neither the removal nor the release makes the remaining palettes ask
    // the engine again.
    EXPECT_TRUE(Posted().empty());
}

TEST_F(PrxPaletteManagerTest, TheManagerTellsItsReleaseBeforeItsPalettesGo)
{
    // Kept on the heap so that the test can destroy it at a chosen moment, while the observers are
    // still alive to hear it.
    auto manager = std::make_unique<CPrxPaletteManager>(nullptr);
    manager->OnMacro(Reply(kManager, ECommand::GetCount, {}, Number(2)));
    // Palette proxies of a manager without hub ask nothing and crash nothing.
    ASSERT_EQ(manager->GetCount(), 2);

    // All three observers append to one shared list, which records the order between subjects;
    // separate lists would show only what each one heard.
    struct OrderObserver : CObserver
    {
        std::vector<std::string>* order;
        std::string name;
        void OnNotify(CSubject*, uint32_t n) override { order->push_back(name + ":" + std::to_string(n)); }
    };
    std::vector<std::string> order;
    OrderObserver onManager, onFirst, onSecond;
    // Has to be set before any observing starts, because OnNotify uses the pointer unchecked. The
    // list is declared ahead of the observers and so outlives them.
    onManager.order = onFirst.order = onSecond.order = &order;
    onManager.name = "manager";
    onFirst.name = "0";
    onSecond.name = "1";
    onManager.Observe(manager.get());
    onFirst.Observe(manager->GetPalette(0));
    onSecond.Observe(manager->GetPalette(1));
    manager.reset();
    // Its own release first, then the palettes from the last, then the
    // manager's subject part once more.
    EXPECT_EQ(order, (std::vector<std::string>{"manager:6", "1:6", "0:6", "manager:6"}));
}

// ---------------------------------------------------------------------------
// Lookups

TEST_F(PrxPaletteManagerTest, PalettesInUseHaveALabelOrStreams)
{
    Palettes(8);
    // One palette with streams but no label and one with a label but no streams: either is enough
    // to count as used. Used position 0 is therefore palette 2, and position 1 is palette 5.
    Fill(2, "", {{"Spot 1", {}}});
    Fill(5, "Blues", {});
    EXPECT_EQ(palettes.GetUsedCount(), 2);
    EXPECT_EQ(palettes.GetUsedPalette(0), palettes.GetPalette(2));
    EXPECT_EQ(palettes.GetUsedPalette(1), palettes.GetPalette(5));
    EXPECT_EQ(palettes.GetUsedPalette(2), nullptr);
    EXPECT_EQ(palettes.GetUsedPalette(-1), nullptr);
    EXPECT_TRUE(palettes.GetPalette(0)->IsEmpty());

    // A label makes an empty palette count; the other names give the same.
    FromEngine(Reply(kPalette, ECommand::GetLabel, {0}, Text("Greens")));
    EXPECT_EQ(palettes.GetNonEmptyCount(), 3);
    EXPECT_EQ(palettes.GetNonEmptyPalette(0), palettes.GetPalette(0));
    // The index counts all palettes, not just the used ones; among those, palette 5 now stands at
    // position 2.
    EXPECT_EQ(palettes.GetIndexOf(palettes.GetPalette(5)), 5);
    EXPECT_EQ(palettes.GetIndex(nullptr), -1);
    EXPECT_EQ(palettes.GetPalette(8), nullptr);
    EXPECT_EQ(palettes.GetPalette(-1), nullptr);
}

TEST_F(PrxPaletteManagerTest, TheRenameContextListsLabelsAndFindsThemIgnoringCase)
{
    Palettes(4);
    Fill(1, "Reds", {});
    Fill(3, "reds", {});
    const CLabelContext& context = palettes;
    EXPECT_EQ(context.GetLabelCount(), 4u);
    EXPECT_EQ(context.GetLabelAt(1), "Reds");
    // An unlabelled palette and an index out of range both give an empty string, so a caller has
    // to go by GetLabelCount to tell them apart.
    EXPECT_EQ(context.GetLabelAt(0), "");
    EXPECT_EQ(context.GetLabelAt(4), "");
    // The first in index order; a label must match in length as well.
    EXPECT_EQ(context.FindLabelled("REDS"), static_cast<CLabelledObject*>(palettes.GetPalette(1)));
    EXPECT_EQ(context.FindLabelled("Red"), nullptr);

    // Renaming goes to the engine; the copy changes with the answer only.
    CLabelledObject* palette = palettes.GetPalette(1);
    palette->SetLabel("Ambers");
    EXPECT_EQ(Posted(), std::vector<std::string>{"142/16@1 \"Ambers\""});
    EXPECT_EQ(palette->GetLabel(), "Reds");
}

TEST_F(PrxPaletteManagerTest, WatchesEveryPalette)
{
    Palettes(5);
    CountingObserver area;
    // Room for three of the five palettes: indexes 0 to 2 are taken, and 3 is left unobserved
    // without any error.
    CWatchSet set(3);
    palettes.ObservePalettes(&area, &set);
    EXPECT_EQ(set.GetCount(), 3u);
    EXPECT_TRUE(area.IsObserving(palettes.GetPalette(2)));
    EXPECT_FALSE(area.IsObserving(palettes.GetPalette(3)));

    CWatchSet all;
    palettes.WatchPalettes(&all, &area);
    EXPECT_EQ(all.GetCount(), 5u);
    // Without a set the call does nothing, so the other set keeps its five entries.
    palettes.ObservePalettes(&area, nullptr);
    EXPECT_EQ(all.GetCount(), 5u);
}

} // namespace
