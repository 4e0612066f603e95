// The palette, stream and change proxies: what their edits send, forward
// and undo lists compared macro by macro (the undo list read by undoing the
// step), how they follow the engine's stream and change counts, and the
// lists they derive for the palette window.
#include "PaletteProxyRig.h"

#include "engine/vocabulary/Notification.h"
#include "proxy/WatchSet.h"
#include "proxy/fixtures/PrxFixtureSub.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <string>
#include <vector>

using namespace palettetest;

namespace {

// A fixture proxy that shows the label it is given.
class CLabelledFixture : public CPrxFixtureSub
{
public:
    // Passes null for both base arguments, so the fixture stands alone and only its label matters
    // to the tests.
    explicit CLabelledFixture(std::string label) : CPrxFixtureSub(nullptr, nullptr), m_label(std::move(label)) {}
    std::string GetLabel() const override { return m_label; }

private:
    std::string m_label;
};

// Palette 3 "Reds": four streams, Spot 1 with Dimmer and Colour RGB, Spot 2
// with Dimmer, Wash with Colour RGB and Pan, Spot 3 with Pan.
void FillRedsInto(PaletteRig& rig)
{
    // The order here fixes the paths the tests expect: Wash is stream 2 and lists attribute 14
    // before 0, so its Pan change is 3.2.1. Attributes 3, 14 and 0 are each held by two streams,
    // which the tests on duplicates and first values rely on.
    rig.Fill(3, "Reds",
             {{"Spot 1", {{3, Level(0.5f)}, {14, Level(0.1f)}}},
              {"Spot 2", {{3, Level(0.25f)}}},
              {"Wash", {{14, Level(0.75f)}, {0, Level(0.2f)}}},
              {"Spot 3", {{0, Level(1.0f)}}}});
}

// Adds short ways to palette 3 to the rig. The constructor only creates empty palettes; a test
// that needs streams calls FillReds itself, so others can start from a different content.
class PrxPaletteTest : public ::testing::Test, public PaletteRig
{
protected:
    // Eight is enough for the highest index the tests use, which is 6; palettes 4, 5 and 6 serve
    // as an empty one, a foreign one and an unlabelled one.
    PrxPaletteTest() { Palettes(8); }

    void FillReds() { FillRedsInto(*this); }
    CPrxPalette& Reds() { return *palettes.GetPalette(3); }
    // Dereferences without a check, so the index must be below the present stream count. After a
    // count change the same index may mean another stream.
    CPrxPaletteStream& StreamOf(int32_t index) { return *Reds().GetStream(index); }
};

// ---------------------------------------------------------------------------
// Edits

using Fixtures = std::vector<CPrxFixtureSub*>;

struct EditCase
{
    const char* name;
    // Gets palette 3, the rig for cases that need a different palette, and two fixtures. It runs
    // after the palette has been filled, so streams can be looked up inside it.
    std::function<void(CPrxPalette&, PaletteRig&, const Fixtures&)> edit;
    std::vector<std::string> forward;
    // What undoing the step sends, in sending order. Empty means that the edit leaves nothing to
    // undo, even if its forward list is not empty.
    std::vector<std::string> undo;
};

// Lets googletest name a failing case; the std::function in the struct has no readable form of its
// own.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class PaletteEditTable : public PrxPaletteTest, public ::testing::WithParamInterface<EditCase>
{
};

// One body for the whole table: fill palette 3, run the edit once as a step, then compare both
// lists exactly, so the order of macros counts as much as their content.
TEST_P(PaletteEditTable, SendsTheForwardAndUndoLists)
{
    FillReds();
    // Local to the test and passed as plain pointers, so they live until the edit and its undo are
    // done.
    CLabelledFixture spot9("Spot 9"), wash("Wash");
    const Fixtures fixtures{&spot9, &wash};
    const auto [forward, undo] = Step([&] { GetParam().edit(Reds(), *this, fixtures); });
    EXPECT_EQ(forward, GetParam().forward);
    EXPECT_EQ(undo, GetParam().undo);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, PaletteEditTable,
    ::testing::Values(
        EditCase{"SetLabel", [](CPrxPalette& p, PaletteRig&, const Fixtures&) { p.SetLabel("Blues"); },
                 {"142/16@3 \"Blues\""}, {"142/16@3 \"Reds\""}},
        EditCase{"SetLabelEqualSendsNothing", [](CPrxPalette& p, PaletteRig&, const Fixtures&) { p.SetLabel("Reds"); }, {}, {}},
        EditCase{"SetLabelOtherCase", [](CPrxPalette& p, PaletteRig&, const Fixtures&) { p.SetLabel("REDS"); },
                 {"142/16@3 \"REDS\""}, {"142/16@3 \"Reds\""}},
        // Three fixtures on a palette of four streams: three appends, and
        // the undo takes the stream after the fourth away three times.
        EditCase{"AddFixtures",
                 [](CPrxPalette& p, PaletteRig&, const Fixtures& f) { p.AddFixtures({f[0], nullptr, f[1]}); },
                 {"142/20@3 \"Spot 9\"", "142/20@3 \"\"", "142/20@3 \"Wash\""},
                 {"142/28@3 4", "142/28@3 4", "142/28@3 4"}},
        EditCase{"AddFixturesOfNone", [](CPrxPalette& p, PaletteRig&, const Fixtures&) { p.AddFixtures({}); }, {}, {}},
        EditCase{"AddAttributeNoStreamHolds", [](CPrxPalette& p, PaletteRig&, const Fixtures&) { p.AddAttribute(5); },
                 {"142/126@3 5"}, {"142/127@3 5"}},
        // Spot 1 and Spot 2 hold Dimmer already: the undo takes the new
        // changes out of the other two streams only, so the values stay.
        EditCase{"AddAttributeSomeStreamsHold", [](CPrxPalette& p, PaletteRig&, const Fixtures&) { p.AddAttribute(3); },
                 {"142/126@3 3"}, {"143/28@3.2 2", "143/28@3.3 1"}},
        // Spot 1's Colour RGB was its last change: it is added back. Wash's
        // came first: Pan after it is taken away and both come back in order.
        EditCase{"RemoveAttribute", [](CPrxPalette& p, PaletteRig&, const Fixtures&) { p.RemoveAttribute(14); },
                 {"142/127@3 14"},
                 {"143/20@3.0 14 | 0.1", "143/28@3.2 0", "143/20@3.2 14 | 0.75", "143/20@3.2 0 | 0.2"}},
        EditCase{"RemoveAttributeNoStreamHolds", [](CPrxPalette& p, PaletteRig&, const Fixtures&) { p.RemoveAttribute(9); },
                 {"142/127@3 9"}, {}},
        // By position, highest first; back at the former positions in
        // ascending order, each with its values.
        EditCase{"RemoveStreams",
                 [](CPrxPalette& p, PaletteRig&, const Fixtures&) { p.RemoveStreams({p.GetStream(1), p.GetStream(3)}); },
                 {"142/28@3 3", "142/28@3 1"},
                 {"142/20@3.1 \"Spot 2\"", "143/20@3.1 3 | 0.25", "142/20@3.3 \"Spot 3\"", "143/20@3.3 0 | 1"}},
        // The first stream can only come back last; its values follow it
        // there. A stream named twice is removed once.
        EditCase{"RemoveStreamsWithTheFirst",
                 [](CPrxPalette& p, PaletteRig&, const Fixtures&) {
                     // Removing 3 before 0 keeps the lower position valid. On undo only Spot 2 and
                     // Wash are left, so Spot 1 is appended at position 2 and its values go to
                     // 3.2, not 3.0. Spot 3 then returns at 3, and the palette ends as Spot 2,
                     // Wash, Spot 1, Spot 3.
                     p.RemoveStreams({p.GetStream(3), p.GetStream(0), p.GetStream(3)});
                 },
                 {"142/28@3 3", "142/28@3 0"},
                 {"142/20@3.0 \"Spot 1\"", "143/20@3.2 3 | 0.5", "143/20@3.2 14 | 0.1", "142/20@3.3 \"Spot 3\"",
                  "143/20@3.3 0 | 1"}},
        EditCase{"RemoveNoStreams", [](CPrxPalette& p, PaletteRig&, const Fixtures&) { p.RemoveStreams({}); }, {}, {}},
        EditCase{"RemoveStreamsOfAnotherPalette",
                 [](CPrxPalette& p, PaletteRig& rig, const Fixtures&) {
                     // The foreign stream carries the same label as stream 0 of palette 3, which
                     // shows that streams are matched by belonging to the palette and not by
                     // label. The null entry is skipped too.
                     rig.Fill(5, "", {{"Spot 1", {}}});
                     p.RemoveStreams({rig.palettes.GetPalette(5)->GetStream(0), nullptr});
                 },
                 {}, {}},
        EditCase{"Clear", [](CPrxPalette& p, PaletteRig&, const Fixtures&) { p.Clear(); }, {"142/12@3"},
                 {"142/20@3 \"Spot 1\"", "143/20@3.0 3 | 0.5", "143/20@3.0 14 | 0.1", "142/20@3 \"Spot 2\"",
                  "143/20@3.1 3 | 0.25", "142/20@3 \"Wash\"", "143/20@3.2 14 | 0.75", "143/20@3.2 0 | 0.2",
                  "142/20@3 \"Spot 3\"", "143/20@3.3 0 | 1"}},
        EditCase{"ClearOfAnEmptyPaletteIsNoUndoStep",
                 [](CPrxPalette&, PaletteRig& rig, const Fixtures&) { rig.palettes.GetPalette(4)->Clear(); }, {"142/12@4"}, {}},
        EditCase{"ChangeSetArgument",
                 [](CPrxPalette& p, PaletteRig&, const Fixtures&) { p.GetStream(0)->GetChange(1)->SetArgument(Level(0.9f)); },
                 {"144/129@3.0.1 0.9"}, {"144/129@3.0.1 0.1"}},
        EditCase{"ChangeSetArgumentEqualSendsNothing",
                 [](CPrxPalette& p, PaletteRig&, const Fixtures&) { p.GetStream(0)->GetChange(1)->SetValue(Level(0.1f)); }, {},
                 {}},
        EditCase{"StreamSetValueOfHeldAttribute",
                 [](CPrxPalette& p, PaletteRig&, const Fixtures&) { p.GetStream(2)->SetValue(0, Level(0.3f)); },
                 {"144/129@3.2.1 0.3"}, {"144/129@3.2.1 0.2"}},
        // Without a change of the attribute the engine is asked to add one;
        // that is no undo step.
        EditCase{"StreamSetValueOfNewAttribute",
                 [](CPrxPalette& p, PaletteRig&, const Fixtures&) { p.GetStream(1)->SetValue(14, Level(0.9f)); },
                 {"143/20@3.1 14 | 0.9"}, {}}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// The engine owns the data: an edit only sends a request and records its undo. Were the copies
// changed at once, the later edits here would work on values the engine has not confirmed.
TEST_F(PrxPaletteTest, EditsChangeNoCopyBeforeTheEngineAnswers)
{
    FillReds();
    Reds().SetLabel("Blues");
    Reds().Clear();
    StreamOf(0).GetChange(0)->SetArgument(Level(0.9f));
    EXPECT_EQ(Reds().GetLabel(), "Reds");
    // Clear has been sent but not answered, so the four streams are still there, and the
    // SetArgument after it could still reach change 0 of stream 0.
    EXPECT_EQ(Reds().GetStreamCount(), 4);
    EXPECT_EQ(StreamOf(0).GetChange(0)->GetArgument().GetFloat(), 0.5f);
    // Three edits give three separate steps; they are not merged.
    EXPECT_EQ(hub.GetUndoCount(), 3u);
}

TEST_F(PrxPaletteTest, ProxiesWithoutOwnerSendNothing)
{
    // Without an owner there is no position to report and no way to the engine, so the index is -1
    // and edits end without a request or an undo step.
    CPrxPalette lone(nullptr);
    EXPECT_EQ(lone.GetIndex(), -1);
    lone.SetLabel("Lone");
    // Even a palette without owner follows a count it is handed and creates its stream, which
    // reports -1 as its palette in turn.
    lone.OnMacro(Reply(EObjectType::Palette, ECommand::GetCount, {-1}, Number(1)));
    ASSERT_EQ(lone.GetStreamCount(), 1);
    EXPECT_EQ(lone.GetStream(0)->GetPaletteIndex(), -1);
    CPrxPaletteStream orphan(nullptr);
    orphan.SetValue(3, Level(1.0f));
    CPrxPaletteChange change(nullptr);
    change.SetArgument(Level(1.0f));
    EXPECT_EQ(change.GetIndex(), -1);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(hub.GetUndoCount(), 0u);
}

// ---------------------------------------------------------------------------
// Streams of a palette

TEST_F(PrxPaletteTest, AShrinkingStreamCountTakesStreamsFromTheFront)
{
    FillReds();
    // Addresses taken before the count drops from four to three; the proxies that stay must be
    // these same objects, moved one position down.
    CPrxPaletteStream* second = Reds().GetStream(1);
    CPrxPaletteStream* last = Reds().GetStream(3);
    CountingObserver onPalette, onFirst;
    onPalette.Observe(&Reds());
    onFirst.Observe(Reds().GetStream(0));
    // Called for its effect: reading the count builds the fixture list. Only a list that is up to
    // date is reported as stale, so without this line NOTIFY_FIXTURE would be missing below.
    Reds().GetFixtureCount();

    FromEngine(Reply(EObjectType::Palette, ECommand::GetCount, {3}, Number(3)));
    ASSERT_EQ(Reds().GetStreamCount(), 3);
    EXPECT_EQ(Reds().GetStream(0), second);
    EXPECT_EQ(Reds().GetStream(2), last);
    EXPECT_EQ(second->GetIndex(), 0);
    EXPECT_EQ(Reds().GetStreamIndex(last), 2);
    EXPECT_EQ(onFirst.heard, std::vector<uint32_t>{NOTIFY_RELEASE});
    // The order is part of the check: fixtures first, then the list, then the attributes.
    EXPECT_EQ(onPalette.heard, (std::vector<uint32_t>{NOTIFY_FIXTURE, NOTIFY_LIST, NOTIFY_POSITION}));
    EXPECT_EQ(Posted(), (std::vector<std::string>{"143/1@3.0", "143/15@3.0", "143/1@3.1", "143/15@3.1",
                                                  "143/1@3.2", "143/15@3.2"}));
}

TEST_F(PrxPaletteTest, ACountChangeOnAStaleFixtureListNotifiesListAndAttributesOnly)
{
    // The fixture list is deliberately not read after filling. It is still stale, so the growth
    // from four to five streams has no fixture notice to give.
    FillReds();
    CountingObserver onPalette;
    onPalette.Observe(&Reds());
    FromEngine(Reply(EObjectType::Palette, ECommand::GetCount, {3}, Number(5)));
    EXPECT_EQ(onPalette.heard, (std::vector<uint32_t>{NOTIFY_LIST, NOTIFY_POSITION}));

    // The same count asks every stream again without any notice.
    onPalette.heard.clear();
    Posted();
    FromEngine(Reply(EObjectType::Palette, ECommand::GetCount, {3}, Number(5)));
    EXPECT_TRUE(onPalette.heard.empty());
    // Five streams with two requests each, for count and label.
    EXPECT_EQ(Posted().size(), 10u);
}

TEST_F(PrxPaletteTest, LabelsAreCopiedOnlyWhenTheyDiffer)
{
    CPrxPalette& palette = *palettes.GetPalette(6);
    CountingObserver onPalette;
    onPalette.Observe(&palette);
    FromEngine(Reply(EObjectType::Palette, ECommand::GetLabel, {6}, Text("Wash")));
    FromEngine(Reply(EObjectType::Palette, ECommand::GetLabel, {6}, Text("Wash")));
    // Differs from the copy in case only, yet is taken over and notified. The comparison is exact
    // here, unlike the lookup by label, which ignores case. Three answers therefore give two
    // notices.
    FromEngine(Reply(EObjectType::Palette, ECommand::GetLabel, {6}, Text("wash")));
    EXPECT_EQ(palette.GetLabel(), "wash");
    EXPECT_EQ(onPalette.heard, (std::vector<uint32_t>{NOTIFY_LABEL, NOTIFY_LABEL}));
}

TEST_F(PrxPaletteTest, AStreamLabelChangeMakesTheFixtureListStaleOnce)
{
    FillReds();
    CountingObserver onPalette, onStream;
    onPalette.Observe(&Reds());
    onStream.Observe(&StreamOf(1));
    // Builds the fixture list, so the first label change below has something to make stale.
    ASSERT_EQ(Reds().GetFixtureCount(), 4);

    FromEngine(Reply(EObjectType::PaletteStream, ECommand::GetLabel, {3, 1}, Text("Spot 1")));
    // The list is already stale from the answer before, so the palette stays silent this time. The
    // observer on stream 1 hears nothing either, as this label belongs to stream 2.
    FromEngine(Reply(EObjectType::PaletteStream, ECommand::GetLabel, {3, 2}, Text("Spot 1")));
    EXPECT_EQ(onStream.heard, std::vector<uint32_t>{NOTIFY_LABEL});
    EXPECT_EQ(onPalette.heard, std::vector<uint32_t>{NOTIFY_FIXTURE});
    // Three streams labelled Spot 1 give one entry, at the first one's place.
    ASSERT_EQ(Reds().GetFixtureLabelCount(), 2);
    EXPECT_EQ(Reds().GetFixtureLabel(0), "Spot 1");
    EXPECT_EQ(Reds().GetFixtureLabel(1), "Spot 3");
    EXPECT_EQ(Reds().GetFixtureLabel(2), "");
    EXPECT_EQ(Reds().GetFixtureLabel(-1), "");
}

TEST_F(PrxPaletteTest, TheAttributeListHoldsEachAttributeOnceInFirstSeenOrder)
{
    FillReds();
    // Asking for the count is what brings the list up to date, so it has to come before the reads
    // by position. Going through the streams gives 3, 14, then 3 again, 14 again, 0 and 0 again,
    // hence 3, 14, 0.
    ASSERT_EQ(Reds().GetAttributeCount(), 3);
    EXPECT_EQ(Reds().GetAttributes(), (std::vector<uint32_t>{3, 14, 0}));
    EXPECT_EQ(Reds().GetAttribute(2), 0u);
    // A position outside the list gives 60. Zero could not serve for that, being a valid attribute
    // that the line above has just returned.
    EXPECT_EQ(Reds().GetAttribute(3), 60u);
    EXPECT_EQ(Reds().GetAttribute(-1), 60u);
    ASSERT_EQ(StreamOf(2).GetAttributeCount(), 2);
    EXPECT_EQ(StreamOf(2).GetAttribute(0), 14u);
    EXPECT_EQ(StreamOf(2).GetAttribute(2), 60u);

    // The reading is not rebuilt by the plain lookups: a new attribute
    // shows after the count is asked again.
    FromEngine(Reply(EObjectType::PaletteChange, ECommand::GetAttribute, {3, 0, 0}, Number(7)));
    // Still the former reading, because only asking for the count rebuilds it. The new one starts
    // with 7 and 14 from Spot 1; attribute 3 now appears first in Spot 2 and so moves to third
    // place.
    EXPECT_EQ(Reds().GetAttribute(0), 3u);
    ASSERT_EQ(Reds().GetAttributeCount(), 4);
    EXPECT_EQ(Reds().GetAttributes(), (std::vector<uint32_t>{7, 14, 3, 0}));
}

TEST_F(PrxPaletteTest, AnAttributeChangeNotifies500OnThePaletteEveryTimeAndOnTheStreamWhenFresh)
{
    FillReds();
    CPrxPaletteChange& change = *StreamOf(0).GetChange(0);
    CountingObserver onPalette, onStream, onChange;
    onPalette.Observe(&Reds());
    onStream.Observe(&StreamOf(0));
    onChange.Observe(&change);
    // Makes the stream's attribute list fresh. The stream tells its observers only when a fresh
    // list turns stale, so without this read it would stay silent below.
    ASSERT_EQ(StreamOf(0).GetAttributeCount(), 2);

    FromEngine(Reply(EObjectType::PaletteChange, ECommand::GetAttribute, {3, 0, 0}, Number(7)));
    EXPECT_EQ(change.GetAttribute(), 7u);
    EXPECT_EQ(onChange.heard, std::vector<uint32_t>{NOTIFY_POSITION});
    EXPECT_EQ(onStream.heard, std::vector<uint32_t>{NOTIFY_POSITION});
    EXPECT_EQ(onPalette.heard, std::vector<uint32_t>{NOTIFY_POSITION});

    // The stream's list is stale now: the palette hears it again, the stream not.
    FromEngine(Reply(EObjectType::PaletteChange, ECommand::GetAttribute, {3, 0, 0}, Number(8)));
    EXPECT_EQ(onStream.heard, std::vector<uint32_t>{NOTIFY_POSITION});
    EXPECT_EQ(onPalette.heard, (std::vector<uint32_t>{NOTIFY_POSITION, NOTIFY_POSITION}));

    // An equal attribute changes nothing.
    FromEngine(Reply(EObjectType::PaletteChange, ECommand::GetAttribute, {3, 0, 0}, Number(8)));
    // Three answers but two notices: the last one repeats 8 and stops at the change itself, so
    // neither the stream nor the palette hears of it.
    EXPECT_EQ(onChange.heard.size(), 2u);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(PrxPaletteTest, ValuesAreCopiedOnlyWhenTheyDiffer)
{
    FillReds();
    CPrxPaletteChange& change = *StreamOf(1).GetChange(0);
    CountingObserver onChange;
    onChange.Observe(&change);
    // The same kind and the same number as the copy, so nothing is replaced and nobody is
    // notified.
    FromEngine(Reply(EObjectType::PaletteChange, ECommand::GetArgument, {3, 1, 0}, Level(0.25f)));
    EXPECT_TRUE(onChange.heard.empty());
    // The text spells the same number, but the kind of the argument differs. That makes it a
    // different value, so it is copied as a string and notified once.
    FromEngine(Reply(EObjectType::PaletteChange, ECommand::GetArgument, {3, 1, 0}, Text("0.25")));
    EXPECT_EQ(change.GetValue().GetKind(), ArgumentKind::String);
    EXPECT_EQ(onChange.heard, std::vector<uint32_t>{NOTIFY_ARGUMENT});
    EXPECT_EQ(change.GetPalette(), -1);
    EXPECT_EQ(change.GetStream(), &StreamOf(1));
}

TEST_F(PrxPaletteTest, AStreamCountOf2AfterThreeDropsTheFirstAndReasksByPosition)
{
    Fill(3, "", {{"Spot 1", {{3, Level(0.1f)}, {14, Level(0.2f)}, {0, Level(0.3f)}}}});
    CPrxPaletteStream& stream = StreamOf(0);
    CPrxPaletteChange* second = stream.GetChange(1);
    CPrxPaletteChange* third = stream.GetChange(2);
    // Reading the count makes the attribute list fresh, which is why NOTIFY_POSITION can be
    // expected when the first change goes.
    ASSERT_EQ(stream.GetAttributeCount(), 3);
    CountingObserver onStream, onFirst;
    onStream.Observe(&stream);
    onFirst.Observe(stream.GetChange(0));

    FromEngine(Reply(EObjectType::PaletteStream, ECommand::GetCount, {3, 0}, Number(2)));
    ASSERT_EQ(stream.GetCount(), 2);
    EXPECT_EQ(stream.GetChange(0), second);
    EXPECT_EQ(stream.GetChange(1), third);
    EXPECT_EQ(stream.IndexOf(third), 1);
    EXPECT_EQ(onFirst.heard, std::vector<uint32_t>{NOTIFY_RELEASE});
    // The stream reports its attributes before its list, the reverse of the order the palette uses
    // for the same two notices.
    EXPECT_EQ(onStream.heard, (std::vector<uint32_t>{NOTIFY_POSITION, NOTIFY_LIST}));
    EXPECT_EQ(Posted(), (std::vector<std::string>{"144/58@3.0.0", "144/128@3.0.0", "144/58@3.0.1", "144/128@3.0.1"}));

    // The engine's answers bring the remaining proxies in line by position.
    FromEngine(Reply(EObjectType::PaletteChange, ECommand::GetAttribute, {3, 0, 0}, Number(14)));
    FromEngine(Reply(EObjectType::PaletteChange, ECommand::GetArgument, {3, 0, 0}, Level(0.2f)));
    FromEngine(Reply(EObjectType::PaletteChange, ECommand::GetAttribute, {3, 0, 1}, Number(0)));
    FromEngine(Reply(EObjectType::PaletteChange, ECommand::GetArgument, {3, 0, 1}, Level(0.3f)));
    EXPECT_EQ(stream.FindChange(3), nullptr);
    EXPECT_EQ(stream.FindChange(0), third);
    EXPECT_EQ(Reds().GetValue(14).GetFloat(), 0.2f);

    // An equal count reasks but notifies nothing.
    onStream.heard.clear();
    FromEngine(Reply(EObjectType::PaletteStream, ECommand::GetCount, {3, 0}, Number(2)));
    EXPECT_TRUE(onStream.heard.empty());
    EXPECT_EQ(Posted().size(), 4u);
}

TEST_F(PrxPaletteTest, TheValueOfAnAttributeComesFromTheFirstStreamThatHoldsIt)
{
    FillReds();
    // Spot 1 holds attribute 14 at 0.1 and Wash at 0.75, and the earlier stream decides. In the
    // same way attribute 0 comes from Wash at 0.2, not from Spot 3 at 1.
    EXPECT_EQ(Reds().GetValue(14).GetFloat(), 0.1f);
    EXPECT_EQ(Reds().GetFirstValue(0).GetFloat(), 0.2f);
    // No stream holds attribute 9. The result is an argument of kind Unknown rather than a zero
    // level, so a caller has to look at the kind before using the number.
    EXPECT_EQ(Reds().GetValue(9).GetKind(), ArgumentKind::Unknown);
    EXPECT_EQ(StreamOf(2).FindChange(0), StreamOf(2).GetChange(1));
    EXPECT_EQ(StreamOf(2).FindChange(3), nullptr);
}

TEST_F(PrxPaletteTest, WatchSetsTakeStreamsChangesOrTheChangesOfOneAttribute)
{
    FillReds();
    CountingObserver area;
    CWatchSet set;
    Reds().ObserveStreams(&area, &set);
    EXPECT_EQ(set.GetCount(), 4u);
    EXPECT_TRUE(area.IsObserving(&StreamOf(3)));

    // The set is emptied before it is filled again, so the streams are no longer observed. The six
    // changes are two of Spot 1, one of Spot 2, two of Wash and one of Spot 3.
    Reds().ObserveChanges(&area, &set);
    EXPECT_EQ(set.GetCount(), 6u);
    EXPECT_FALSE(area.IsObserving(&StreamOf(3)));
    EXPECT_TRUE(area.IsObserving(StreamOf(3).GetChange(0)));

    // Only Spot 1 and Wash hold attribute 14, at positions 1 and 0, so the set shrinks to those
    // two changes.
    Reds().ObserveChangesOfAttribute(&area, &set, 14);
    EXPECT_EQ(set.GetCount(), 2u);
    EXPECT_TRUE(set.Contains(StreamOf(0).GetChange(1)));
    EXPECT_TRUE(set.Contains(StreamOf(2).GetChange(0)));
    EXPECT_FALSE(area.IsObserving(StreamOf(3).GetChange(0)));

    // A set that is full keeps what it took; no set does nothing; no
    // palette only empties the set.
    CWatchSet small(2);
    CPrxPalette::WatchChanges(&Reds(), &small, &area);
    EXPECT_EQ(small.GetCount(), 2u);
    Reds().ObserveStreams(&area, nullptr);
    CPrxPalette::WatchStreams(nullptr, &set, &area);
    EXPECT_EQ(set.GetCount(), 0u);
    // The larger set has let go of this change, and the small one never took it: its two places
    // went to the changes of Spot 1.
    EXPECT_FALSE(area.IsObserving(StreamOf(2).GetChange(0)));
    // Attribute 0 is held by Wash and Spot 3, one change each. A set that was emptied can be
    // filled again.
    CPrxPalette::WatchChangesOf(&Reds(), 0, &set, &area);
    EXPECT_EQ(set.GetCount(), 2u);
}

} // namespace
