// The programmer with its streams and changes over fixtures made in the
// test: what reaches the fixtures' programmer slots, the reports the user
// interface sees, clearing, knockout, flip, blind, palette references and
// the removal of deleted fixtures.
#include "engine/programmer/Programmer.h"

#include "TestRig.h"
#include "engine/Macro.h"
#include "engine/programmer/PaletteChangeLink.h"
#include "engine/programmer/ProgrammerChange.h"
#include "engine/programmer/ProgrammerStream.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/geometry/Coordinate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace enginetest;

namespace {

// Attribute numbers as the fixtures list them. The knockout and group tests rely on dimmer and
// zoom sharing group 0 and position lying in group 1, while colour belongs to neither.
constexpr int32_t kPosition = 0;
constexpr int32_t kDimmer = 3;
constexpr int32_t kShutter = 5;
constexpr int32_t kZoom = 9;
constexpr int32_t kColourRgb = 14;

CArgument Level(float value)
{
    return CArgument::CArgumentOfFloat(value);
}

// A palette change held by the test itself. Its fields are public so a test can edit the value in
// place, with no call to the programmer, and see when a change following it picks the new value
// up.
class TestPaletteChange : public CPaletteChangeLink
{
public:
    TestPaletteChange(uint32_t attribute, CArgument value, int32_t palette)
        : attribute(attribute), value(std::move(value)), palette(palette)
    {
    }
    uint32_t GetAttribute() const override { return attribute; }
    CArgument GetValue() const override { return value; }
    int32_t GetPaletteIndex() const override { return palette; }
    uint32_t attribute;
    CArgument value;
    int32_t palette;
};

class ProgrammerTest : public ::testing::Test
{
protected:
    // The programmer is given pointers to the three rig members, so they must exist before it.
    // Building the patch may leave notifications in the engine, and clearing them lets each test
    // start from an empty record.
    ProgrammerTest() : patch(&engine), programmer(&engine, &patch, &selection)
    {
        // Only this fixture gets sub-fixtures, which take dimmer and colour while the fixture
        // itself has no colour. The wash has colour and nothing else, so setting a dimmer for it
        // must be passed over.
        patch.AddFixture("Spot 1", {kPosition, kDimmer, kShutter, kZoom}, 2, {kDimmer, kColourRgb});
        patch.AddFixture("Spot 2", {kPosition, kDimmer, kShutter, kZoom});
        patch.AddFixture("Wash", {kColourRgb});
        engine.Clear();
    }
    // Closing here happens before any member is destroyed, while the fixtures can still give up
    // their slots. One test closes the programmer itself, so Close then runs a second time.
    ~ProgrammerTest() override { programmer.Close(); }

    // The order of the items matters: new streams are added in selection order, and the tests
    // address streams by the positions that result.
    void Select(std::vector<CFixtureSub*> items) { selection.items = std::move(items); }
    // "count N" for a programmer count report, "stream S:N" for a stream's
    // change count, "value S.C" for a change's value.
    std::vector<std::string> Reports() const
    {
        std::vector<std::string> lines;
        // A programmer macro counts only when it carries a count, so other programmer
        // notifications are left out. Stream and change macros are taken whatever their command.
        // The text of a change's report leaves out the value itself, so tests read that from the
        // change or the slot.
        for (const CMacro& macro : engine.notified) {
            if (macro.GetObjectType() == EObjectType::Programmer && macro.GetCommand() == ECommand::GetCount)
                lines.push_back("count " + std::to_string(macro.GetValue().GetUnsigned()));
            else if (macro.GetObjectType() == EObjectType::ProgrammerStream)
                lines.push_back("stream " + std::to_string(macro.GetIndex0()) + ":" +
                                std::to_string(macro.GetValue().GetUnsigned()));
            else if (macro.GetObjectType() == EObjectType::ProgrammerChange)
                lines.push_back("value " + std::to_string(macro.GetIndex0()) + "." +
                                std::to_string(macro.GetIndex1()));
        }
        return lines;
    }
    std::vector<CFixtureSub*> StreamFixtures() const
    {
        // The fixtures are collected in stream order, so comparing the result checks both which
        // items are programmed and where each stream sits.
        std::vector<CFixtureSub*> fixtures;
        for (uint32_t i = 0; i < programmer.GetCount(); ++i)
            fixtures.push_back(programmer.GetStream(i)->GetFixture());
        return fixtures;
    }

    // Members are built in this order and destroyed in reverse, so the programmer comes last: it
    // is made after the objects it points to and goes before them.
    RecordingParent engine;
    RigPatch patch;
    RigSelection selection;
    CProgrammer programmer;
};

// The selection is deliberately not in patch order. Spot 2 becomes stream 0 and Spot 1 becomes
// stream 1; the wash between them has no dimmer and takes up no position.
TEST_F(ProgrammerTest, SettingForTheSelectionProgramsOnlyTheItemsThatHaveTheAttributeInSelectionOrder)
{
    RigFixture* spot1 = patch.Fixture(0);
    RigFixture* spot2 = patch.Fixture(1);
    RigFixture* wash = patch.Fixture(2);
    Select({spot2, wash, spot1});

    programmer.SetValueForSelection(kDimmer, Level(0.5f));

    EXPECT_EQ(StreamFixtures(), (std::vector<CFixtureSub*>{spot2, spot1}));
    // A first value: the stream is counted, its change is counted, then its value.
    EXPECT_EQ(Reports(), (std::vector<std::string>{"count 1", "stream 0:1", "value 0.0", "count 2", "stream 1:1",
                                                   "value 1.0"}));
    // The value is applied when the change is built and again on the tick.
    programmer.Tick();
    EXPECT_FLOAT_EQ(spot2->ProgrammerSlot(kDimmer).GetFloat(), 0.5f);
    EXPECT_FALSE(wash->HasProgrammerSlot(kDimmer));

    engine.Clear();
    // Both changes already hold 0.5, so this also shows that no second stream or change is made
    // for an item that has one.
    programmer.SetValueForSelection(kDimmer, Level(0.5f));
    EXPECT_TRUE(Reports().empty()) << "the same value again reports nothing";

    programmer.SetValueForSelection(kZoom, Level(0.25f));
    // The streams exist already, so no programmer count is reported. Each stream goes from one
    // change to two, and the new zoom change sits at position 1 behind the dimmer.
    EXPECT_EQ(Reports(), (std::vector<std::string>{"stream 0:2", "value 0.1", "stream 1:2", "value 1.1"}));
}

TEST_F(ProgrammerTest, ASubFixtureHasAStreamOfItsOwnAddressedThroughItsOwner)
{
    // Sub-fixtures are addressed from zero but labelled from one: Sub(0, 1) is the second one of
    // Spot 1 and appears as "[02]".
    RigFixture* sub = patch.Sub(0, 1);
    Select({patch.Fixture(0), sub});
    programmer.SetValueForSelection(kDimmer, Level(1.0f));

    ASSERT_EQ(programmer.GetCount(), 2u);
    EXPECT_EQ(programmer.GetStream(1)->GetFixture(), sub);
    EXPECT_EQ(programmer.GetStream(1)->GetFixtureLabel(), "Spot 1 - [02]");

    // Removing the fixture from the patch removes both streams.
    programmer.RemoveFixture(patch.Fixture(0));
    // The sub-fixture is handed over in a call of its own, and the list is checked only after both
    // calls.
    programmer.RemoveFixture(sub);
    EXPECT_TRUE(programmer.IsEmpty());
    EXPECT_FALSE(sub->HasProgrammerSlot(kDimmer));
}

// Three streams are made, for fixtures 0, 1 and 2, with only fixture 1 selected at the end. The
// first Clear takes that one and leaves two; the second finds nothing selected that is programmed
// and takes the rest.
TEST_F(ProgrammerTest, ClearTakesTheSelectedStreamsFirstAndEverythingTheSecondTime)
{
    Select({patch.Fixture(0), patch.Fixture(1)});
    programmer.SetValueForSelection(kDimmer, Level(0.5f));
    Select({patch.Fixture(2)});
    programmer.SetValueForSelection(kColourRgb, Level(0.2f));
    Select({patch.Fixture(1)});
    engine.Clear();

    programmer.Clear();
    EXPECT_EQ(StreamFixtures(), (std::vector<CFixtureSub*>{patch.Fixture(0), patch.Fixture(2)}));
    EXPECT_EQ(Reports(), (std::vector<std::string>{"count 2"}));
    EXPECT_FALSE(patch.Fixture(1)->HasProgrammerSlot(kDimmer));
    EXPECT_TRUE(patch.Fixture(0)->HasProgrammerSlot(kDimmer));

    engine.Clear();
    programmer.Clear();
    EXPECT_TRUE(programmer.IsEmpty());
    EXPECT_EQ(Reports(), (std::vector<std::string>{"count 0"})) << "one report for the whole list";
    EXPECT_FALSE(patch.Fixture(0)->HasProgrammerSlot(kDimmer));

    engine.Clear();
    // With no streams left there is nothing to take, and a clear that changes nothing must not
    // report a count.
    programmer.Clear();
    EXPECT_TRUE(Reports().empty());
}

// Fixture 0 is selected and programmed, which is the case where Clear would take only its stream.
// ClearAll must ignore the selection and take fixture 1 as well.
TEST_F(ProgrammerTest, ClearAllEmptiesEvenWhenTheSelectionIsProgrammed)
{
    Select({patch.Fixture(0), patch.Fixture(1)});
    programmer.SetValueForSelection(kDimmer, Level(0.5f));
    Select({patch.Fixture(0)});
    programmer.ClearAll();
    EXPECT_TRUE(programmer.IsEmpty());
}

TEST_F(ProgrammerTest, KnockoutByAttributeAndByGroupRemovesStreamsLeftEmpty)
{
    // One knockout and what must remain after it. The number in `what` is a group when byGroup is
    // set and an attribute otherwise.
    struct Case
    {
        const char* name;
        bool byGroup;
        int32_t what;
        std::vector<int32_t> left;  // attributes left in the first stream; none: stream gone
        uint32_t streams;
    };
    // The first stream holds dimmer, zoom and position, in that order. Group 0 takes dimmer and
    // zoom and leaves position; group 1 takes position only. Group 8 and attributes 60 and -1
    // match nothing and must leave the streams as they are.
    const Case cases[] = {
        {"zoom only", false, kZoom, {kDimmer, kPosition}, 2},
        {"beam page", true, 0, {kPosition}, 2},
        {"position page", true, 1, {kDimmer, kZoom}, 2},
        {"colour page touches nothing selected", true, 2, {kDimmer, kZoom, kPosition}, 2},
        {"no such page", true, 8, {kDimmer, kZoom, kPosition}, 2},
        {"attribute out of range", false, 60, {kDimmer, kZoom, kPosition}, 2},
        {"negative attribute", false, -1, {kDimmer, kZoom, kPosition}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one programmer, so each one starts by emptying what the case before it
        // left.
        programmer.ClearAll();
        Select({patch.Fixture(0)});
        // The order of these three calls fixes the order of the changes in the stream, which the
        // expected lists follow: dimmer, zoom, position, not the order of the attribute numbers.
        programmer.SetValueForSelection(kDimmer, Level(0.5f));
        programmer.SetValueForSelection(kZoom, Level(0.5f));
        programmer.SetValueForSelection(kPosition, CArgument::CArgumentOfCoordinate(CCoordinate(0.1f, 0.2f)));
        Select({patch.Fixture(2)});
        programmer.SetValueForSelection(kColourRgb, Level(0.3f));
        // Spot 2 is selected without having a stream, so the knockout must pass over it. The wash
        // is programmed but not selected, so its colour must survive even the colour page, which
        // keeps the count at two.
        Select({patch.Fixture(0), patch.Fixture(1)});

        if (c.byGroup)
            programmer.KnockoutGroup(c.what);
        else
            programmer.KnockoutAttribute(c.what);

        // This has to stop the test on failure, because the lines below read stream 0.
        ASSERT_EQ(programmer.GetCount(), c.streams);
        std::vector<int32_t> left;
        for (uint32_t i = 0; i < programmer.GetStream(0)->GetCount(); ++i)
            left.push_back(static_cast<int32_t>(programmer.GetStream(0)->GetChange(i)->GetAttribute()));
        EXPECT_EQ(left, c.left);
        // The stage must agree with the stream: the fixture keeps its zoom slot exactly when zoom
        // is among the attributes left. No tick runs in between, so the slot must go with the
        // knockout itself.
        EXPECT_EQ(patch.Fixture(0)->HasProgrammerSlot(kZoom),
                  std::find(c.left.begin(), c.left.end(), kZoom) != c.left.end());
    }

    // The last attribute of a stream takes the stream with it at once.
    programmer.ClearAll();
    Select({patch.Fixture(1)});
    programmer.SetValueForSelection(kShutter, Level(1.0f));
    engine.Clear();
    programmer.KnockoutAttribute(kShutter);
    EXPECT_TRUE(programmer.IsEmpty());
    // The stream first reports that it has no changes left, then the programmer reports the
    // shorter list.
    EXPECT_EQ(Reports(), (std::vector<std::string>{"stream 0:0", "count 0"}));
}

// Streams 0 and 1 hold the same position, but only fixture 0 is selected. The wash is selected too
// and has no position, so its colour must come through untouched.
TEST_F(ProgrammerTest, FlipMirrorsOnlyTheSelectedPositionChanges)
{
    Select({patch.Fixture(0), patch.Fixture(1)});
    programmer.SetValueForSelection(kPosition, CArgument::CArgumentOfCoordinate(CCoordinate(0.25f, -0.5f)));
    Select({patch.Fixture(2)});
    programmer.SetValueForSelection(kColourRgb, Level(0.3f));
    Select({patch.Fixture(0), patch.Fixture(2)});

    programmer.Flip();

    // Flipping negates both coordinates, so (0.25, -0.5) becomes (-0.25, 0.5).
    const CCoordinate flipped = programmer.GetStream(0)->FindChange(kPosition)->GetValue().GetCoordinate();
    EXPECT_FLOAT_EQ(flipped.GetX(), -0.25f);
    EXPECT_FLOAT_EQ(flipped.GetY(), 0.5f);
    const CCoordinate kept = programmer.GetStream(1)->FindChange(kPosition)->GetValue().GetCoordinate();
    EXPECT_FLOAT_EQ(kept.GetX(), 0.25f) << "not selected";
    EXPECT_FLOAT_EQ(programmer.GetStream(2)->FindChange(kColourRgb)->GetValue().GetFloat(), 0.3f);
}

// Blind separates what the programmer holds from what the fixtures show. Going blind takes the
// slots away at once, edits made meanwhile are kept in the changes, and the first tick after blind
// ends puts the latest values out.
TEST_F(ProgrammerTest, BlindKeepsValuesOffTheStageUntilTheTickAfterItEnds)
{
    RigFixture* spot = patch.Fixture(0);
    Select({spot});
    programmer.SetValueForSelection(kDimmer, Level(0.5f));
    programmer.Tick();
    ASSERT_TRUE(spot->HasProgrammerSlot(kDimmer));

    programmer.SetBlind(true);
    EXPECT_FALSE(spot->HasProgrammerSlot(kDimmer)) << "off the stage at once";

    engine.Clear();
    // The dimmer change exists, so only its value is reported. Zoom is new to the stream, so the
    // stream's count of two comes before its value.
    programmer.SetValueForSelection(kDimmer, Level(0.8f));
    programmer.SetValueForSelection(kZoom, Level(0.1f));
    // A tick normally hands the values to the fixtures; while blind it must leave the slots empty.
    programmer.Tick();
    EXPECT_FALSE(spot->HasProgrammerSlot(kDimmer));
    EXPECT_FALSE(spot->HasProgrammerSlot(kZoom));
    EXPECT_EQ(Reports(), (std::vector<std::string>{"value 0.0", "stream 0:2", "value 0.1"}))
        << "blind values are still reported";

    // A fixture programmed while blind takes the flag too.
    Select({patch.Fixture(1)});
    programmer.SetValueForSelection(kDimmer, Level(0.3f));
    programmer.Tick();
    EXPECT_FALSE(patch.Fixture(1)->HasProgrammerSlot(kDimmer));

    programmer.SetBlind(false);
    EXPECT_FALSE(spot->HasProgrammerSlot(kDimmer)) << "not before the next tick";
    programmer.Tick();
    // The slot shows 0.8, set while blind, and not the 0.5 that was on stage before.
    EXPECT_FLOAT_EQ(spot->ProgrammerSlot(kDimmer).GetFloat(), 0.8f);
    EXPECT_FLOAT_EQ(spot->ProgrammerSlot(kZoom).GetFloat(), 0.1f);
    EXPECT_FLOAT_EQ(patch.Fixture(1)->ProgrammerSlot(kDimmer).GetFloat(), 0.3f);
}

// Ticks must hand over values that have not changed too. If a tick sent only edited changes, a
// slot taken away by something else would stay empty until the next edit.
TEST_F(ProgrammerTest, EveryTickHandsEveryChangeToItsFixtureAgain)
{
    RigFixture* spot = patch.Fixture(0);
    Select({spot, patch.Fixture(1)});
    programmer.SetValueForSelection(kDimmer, Level(0.5f));
    programmer.SetValueForSelection(kZoom, Level(0.7f));
    programmer.Tick();

    // Anything that takes the programmer slot away is undone by the next tick.
    spot->RemoveSource(programmer.GetStream(0)->FindChange(kDimmer), kDimmer);
    // A slot is released by naming the change that fills it as the source. Taking a different
    // attribute from each fixture shows that the tick restores more than the first change of the
    // first stream.
    patch.Fixture(1)->RemoveSource(programmer.GetStream(1)->FindChange(kZoom), kZoom);
    ASSERT_FALSE(spot->HasProgrammerSlot(kDimmer));
    programmer.Tick();
    EXPECT_FLOAT_EQ(spot->ProgrammerSlot(kDimmer).GetFloat(), 0.5f);
    EXPECT_FLOAT_EQ(patch.Fixture(1)->ProgrammerSlot(kZoom).GetFloat(), 0.7f);

    // A value set between ticks reaches the stage with the tick.
    programmer.SetValueForSelection(kDimmer, Level(0.9f));
    // Unlike a first value, which is applied as the change is built, a new value for an existing
    // change waits for the tick, so the slot still shows 0.5 here.
    EXPECT_FLOAT_EQ(spot->ProgrammerSlot(kDimmer).GetFloat(), 0.5f);
    programmer.Tick();
    EXPECT_FLOAT_EQ(spot->ProgrammerSlot(kDimmer).GetFloat(), 0.9f);
}

// The change reads its value from the palette change for as long as it points to it. Once that
// link is cut, it must stand on the last value it read.
TEST_F(ProgrammerTest, AChangeFollowsItsPaletteChangeAndKeepsTheLastValueWhenItGoes)
{
    RigFixture* spot = patch.Fixture(0);
    TestPaletteChange palette(kDimmer, Level(0.4f), 3);
    CProgrammerStream* stream = programmer.AddStream(spot);
    // Adding the stream directly reports a count too; clearing it leaves only the reports of the
    // reference.
    engine.Clear();

    // The palette change names the attribute, so the stream makes a dimmer change without being
    // told which one to use.
    CProgrammerChange* change = stream->ReferencePaletteChange(&palette);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->GetPalette(), 3);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"stream 0:1", "value 0.0"}));
    programmer.Tick();
    EXPECT_FLOAT_EQ(spot->ProgrammerSlot(kDimmer).GetFloat(), 0.4f);

    // The palette is edited: the next tick brings it without a report.
    engine.Clear();
    palette.value = Level(0.6f);
    programmer.Tick();
    EXPECT_FLOAT_EQ(spot->ProgrammerSlot(kDimmer).GetFloat(), 0.6f);
    EXPECT_TRUE(Reports().empty());

    // Referencing the same one again reports nothing; another one with an
    // equal value reports.
    stream->ReferencePaletteChange(&palette);
    EXPECT_TRUE(Reports().empty());
    // The value equals the one held, 0.6, but the palette index is 4 instead of 3. What the change
    // follows is different, so it must be reported even though the level stays the same.
    TestPaletteChange other(kDimmer, Level(0.6f), 4);
    stream->ReferencePaletteChange(&other);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"value 0.0"}));
    stream->ReferencePaletteChange(&palette);

    // The palette change is deleted.
    engine.Clear();
    programmer.ForgetPaletteChange(&palette);
    // Edited only after the link is cut, so a change still reading the palette change would show
    // 0.9 instead of 0.6, here or after the tick below.
    palette.value = Level(0.9f);
    EXPECT_EQ(change->GetPaletteChange(), nullptr);
    EXPECT_EQ(change->GetPalette(), -1);
    EXPECT_FLOAT_EQ(change->GetValue().GetFloat(), 0.6f);
    EXPECT_TRUE(Reports().empty());
    programmer.Tick();
    EXPECT_FLOAT_EQ(spot->ProgrammerSlot(kDimmer).GetFloat(), 0.6f);
}

// Setting 0.4 over a palette value of 0.4 changes no level, and so reports nothing, but it still
// makes the value the user's own. Stopping early on equal values would leave the change following
// later palette edits.
TEST_F(ProgrammerTest, SettingAValueDropsThePaletteEvenWhenEqual)
{
    TestPaletteChange palette(kZoom, Level(0.4f), 0);
    CProgrammerStream* stream = programmer.AddStream(patch.Fixture(0));
    CProgrammerChange* change = stream->ReferencePaletteChange(&palette);
    engine.Clear();
    change->SetValue(Level(0.4f));
    EXPECT_EQ(change->GetPalette(), -1);
    EXPECT_EQ(change->GetPaletteChange(), nullptr);
    EXPECT_TRUE(Reports().empty());
}

// Removing an attribute on the stream itself differs from a knockout through the programmer: the
// emptied stream is only marked and stays in the list until the next tick drops it.
TEST_F(ProgrammerTest, AStreamEmptiedByItsOwnRemovalGoesWithTheNextTick)
{
    Select({patch.Fixture(0)});
    programmer.SetValueForSelection(kDimmer, Level(0.5f));
    // The pointer is good only while the stream is in the list, so it is not used after the tick.
    CProgrammerStream* stream = programmer.GetStream(0);
    engine.Clear();
    stream->RemoveAttribute(kZoom);
    EXPECT_FALSE(stream->IsEmptied());
    EXPECT_TRUE(Reports().empty()) << "an attribute it does not hold";
    stream->RemoveAttribute(kDimmer);
    EXPECT_TRUE(stream->IsEmptied());
    EXPECT_EQ(programmer.GetCount(), 1u);
    programmer.Tick();
    EXPECT_TRUE(programmer.IsEmpty());
}

// Zoom is programmed on fixture 1 only. With fixture 0 alone selected the answers are no; once
// both are selected, one programmed item is enough for yes.
TEST_F(ProgrammerTest, ReadingTheSelectionsProgrammedAttributes)
{
    Select({patch.Fixture(1)});
    programmer.SetValueForSelection(kZoom, Level(0.5f));
    Select({patch.Fixture(0)});
    EXPECT_FALSE(programmer.IsSelectionProgrammed());
    EXPECT_FALSE(programmer.IsGroupProgrammed(0));
    Select({patch.Fixture(0), patch.Fixture(1)});
    EXPECT_TRUE(programmer.IsSelectionProgrammed());
    EXPECT_TRUE(programmer.IsAttributeProgrammed(kZoom));
    EXPECT_FALSE(programmer.IsAttributeProgrammed(kDimmer));
    EXPECT_TRUE(programmer.IsGroupProgrammed(0));
    EXPECT_FALSE(programmer.IsGroupProgrammed(1));
    EXPECT_FALSE(programmer.IsGroupProgrammed(9));
    // Fixture 0 comes first in the selection but has no stream, so the search must go on to
    // fixture 1 to find 0.5.
    EXPECT_FLOAT_EQ(programmer.GetFirstValue(kZoom).GetFloat(), 0.5f);
    // An attribute that no selected item has programmed gives an argument of unknown kind, which
    // keeps "no value" apart from a level of zero.
    EXPECT_EQ(programmer.GetFirstValue(kDimmer).GetKind(), ArgumentKind::Unknown);
}

// The lookup by item follows every way a stream comes and goes: the first
// stream of an item in stream order is the one found, positions shift as
// streams before it go, and a stream removed, cleared or knocked out is no
// longer found.
TEST_F(ProgrammerTest, FindingAStreamByItsItemFollowsAddingAndRemoving)
{
    RigFixture* spot1 = patch.Fixture(0);
    RigFixture* spot2 = patch.Fixture(1);
    RigFixture* sub = patch.Sub(0, 1);
    Select({spot1, spot2, sub});
    programmer.SetValueForSelection(kDimmer, Level(0.5f));
    // Looking up a null item is allowed and finds nothing: a null stream, or position -1.
    EXPECT_EQ(programmer.FindStream(nullptr), nullptr);
    EXPECT_EQ(programmer.FindStreamIndex(nullptr), -1);
    EXPECT_EQ(programmer.FindStreamIndex(sub), 2);

    // A second stream of the same item is found only once the first goes.
    CProgrammerStream* first = programmer.FindStream(spot2);
    // AddStream does not look for an existing stream of the item. The list is now Spot 1, Spot 2,
    // the sub-fixture, Spot 2 again, and the lookup must still give the one at position 1.
    CProgrammerStream* second = programmer.AddStream(spot2);
    EXPECT_EQ(programmer.FindStream(spot2), first);
    programmer.RemoveStream(first);
    EXPECT_EQ(programmer.FindStream(spot2), second);
    // Removing position 1 moves the later streams down by one: the sub-fixture from 2 to 1 and the
    // second Spot 2 stream from 3 to 2. Positions remembered from before the removal would be
    // wrong.
    EXPECT_EQ(programmer.FindStreamIndex(sub), 1);
    EXPECT_EQ(programmer.FindStreamIndex(spot2), 2);
    programmer.RemoveStream(second);
    EXPECT_EQ(programmer.FindStream(spot2), nullptr);

    // Knocked out, cleared and programmed again.
    programmer.KnockoutAttribute(kDimmer);
    EXPECT_EQ(programmer.FindStream(spot1), nullptr);
    EXPECT_EQ(programmer.FindStream(sub), nullptr);
    Select({sub});
    programmer.SetValueForSelection(kDimmer, Level(0.25f));
    ASSERT_NE(programmer.FindStream(sub), nullptr);
    EXPECT_FLOAT_EQ(programmer.FindStream(sub)->FindChange(kDimmer)->GetValue().GetFloat(), 0.25f);
    // Attribute queries must recover after a knockout as well: the dimmer was taken everywhere and
    // is programmed again through the sub-fixture alone.
    EXPECT_TRUE(programmer.IsAttributeProgrammed(kDimmer));
    programmer.ClearAll();
    EXPECT_EQ(programmer.FindStream(sub), nullptr);
    EXPECT_FALSE(programmer.IsAttributeProgrammed(kDimmer));
    Select({spot1});
    programmer.SetValueForSelection(kZoom, Level(0.75f));
    EXPECT_EQ(programmer.FindStreamIndex(spot1), 0);
    programmer.Close();
    EXPECT_EQ(programmer.FindStream(spot1), nullptr);
}

// The commands of the user interface, addressed by positions.
TEST_F(ProgrammerTest, CommandsAddressFixturesAndStreamsByPosition)
{
    // Builds a request and hands it to the programmer, whatever object type it is for, so requests
    // for streams and changes also test that the programmer passes them on. The indexes fill the
    // macro from index 0 upwards.
    auto command = [this](int32_t type, int32_t cmd, std::vector<int32_t> indexes, CArgument v1 = CArgument(),
                          CArgument v2 = CArgument()) {
        CMacro macro(type, cmd);
        for (size_t i = 0; i < indexes.size(); ++i)
            macro.SetIndex(static_cast<int>(i), indexes[i]);
        macro.SetValue(v1);
        macro.SetValue2(v2);
        programmer.OnMacro(macro);
    };
    const int32_t P = EObjectType::Programmer;
    // Add takes the attribute and then the fixture's position; AddSub takes the sub-fixture's
    // position as a third index. These first two calls make the only streams, and the six after
    // them must be turned down without adding any.
    command(P, ECommand::Add, {kDimmer, 1}, Level(0.5f));
    command(P, ECommand::AddSub, {kColourRgb, 0, 1}, Level(0.2f));
    command(P, ECommand::Add, {kColourRgb, 1}, Level(0.2f));        // Spot 2 has no colour
    command(P, ECommand::Add, {kDimmer, 7}, Level(0.2f));           // no such fixture
    command(P, ECommand::AddSub, {kDimmer, 0, 5}, Level(0.2f));     // no such sub-fixture
    command(P, ECommand::AddSub, {kDimmer, 0, -1}, Level(0.2f));    // not a sub-fixture
    command(P, ECommand::Add, {-3, 1}, Level(0.2f));                // no such attribute
    command(P, ECommand::Add, {75, 1}, Level(0.2f));
    EXPECT_EQ(StreamFixtures(), (std::vector<CFixtureSub*>{patch.Fixture(1), patch.Sub(0, 1)}));

    // Replies carry the request's address.
    engine.Clear();
    command(P, ECommand::GetCount, {});
    // A stream is addressed by its position in the programmer, and a change by its stream's
    // position followed by its own position in that stream.
    command(EObjectType::ProgrammerStream, ECommand::GetFixture, {1});
    command(EObjectType::ProgrammerChange, ECommand::GetAttribute, {1, 0});
    command(EObjectType::ProgrammerChange, ECommand::GetValue, {0, 0});
    command(EObjectType::ProgrammerChange, ECommand::GetValue, {0, 4});  // out of range
    command(EObjectType::ProgrammerStream, ECommand::GetCount, {9});     // out of range
    const std::vector<CMacro> replies = engine.Replies();
    // Six requests give four replies: one that points past the end of the changes or streams is
    // left unanswered. Stopping here on failure protects the reads by position below.
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[0].GetValue().GetUnsigned(), 2u);
    EXPECT_EQ(replies[1].GetValue().GetString(), "Spot 1 - [02]");
    EXPECT_EQ(replies[1].GetIndex0(), 1);
    EXPECT_EQ(replies[2].GetValue().GetUnsigned(), static_cast<uint32_t>(kColourRgb));
    EXPECT_FLOAT_EQ(replies[3].GetValue().GetFloat(), 0.5f);

    // SetValue for one selected item, then for the whole selection.
    Select({patch.Fixture(0), patch.Fixture(2)});
    // The index is a position in the selection, so 1 means the wash. The attribute travels in the
    // first value and the level in the second.
    command(P, ECommand::SetValue, {1}, CArgument::CArgumentOfUnsigned(kColourRgb), Level(0.9f));
    EXPECT_EQ(programmer.GetCount(), 3u);
    // Index -1 stands for the whole selection. Only Spot 1 has a shutter, so one stream is added,
    // and the list is now Spot 2, the sub-fixture, the wash and Spot 1.
    command(P, ECommand::SetValue, {-1}, CArgument::CArgumentOfUnsigned(kShutter), Level(1.0f));
    EXPECT_EQ(programmer.GetCount(), 4u);

    // RemoveAttribute falls back to the fixture when the sub-fixture is missing.
    command(P, ECommand::RemoveAttribute, {kDimmer, 1, -1});
    // The dimmer was Spot 2's only attribute, so its stream goes with it.
    EXPECT_EQ(programmer.FindStream(patch.Fixture(1)), nullptr);
    command(P, ECommand::ccRemoveFixture, {0, 1});
    EXPECT_EQ(programmer.FindStream(patch.Sub(0, 1)), nullptr);
    // Clear with an attribute knocks it out of the selection.
    command(P, ECommand::Clear, {}, CArgument::CArgumentOfUnsigned(kShutter));
    // Shutter was all that Spot 1 held, so its stream goes. The wash is selected as well but has
    // no shutter and stays as the last stream.
    EXPECT_EQ(programmer.FindStream(patch.Fixture(0)), nullptr);
    // Remove takes a stream position in its first value. Only position 0 exists now, so 5 must
    // change nothing.
    command(P, ECommand::Remove, {}, CArgument::CArgumentOfUnsigned(5));
    EXPECT_EQ(programmer.GetCount(), 1u);
    command(P, ECommand::Remove, {}, CArgument::CArgumentOfUnsigned(0));
    EXPECT_TRUE(programmer.IsEmpty());
}

// A change answers with a copy of the request whose first value is the
// answer, whatever kind the answer is and whatever else the request carries.
TEST_F(ProgrammerTest, AChangeAnswersACopyOfTheRequestWithTheAnswer)
{
    Select({patch.Fixture(0)});
    programmer.SetValueForSelection(kDimmer, Level(0.5f));
    CProgrammerChange* change = programmer.GetStream(0)->FindChange(kDimmer);
    ASSERT_NE(change, nullptr);
    const CArgument text = CArgument::CArgumentOfString("Open");
    const CArgument position = CArgument::CArgumentOfCoordinate(CCoordinate(0.25f, -0.5f));
    // `held` is the value the change has when asked, `second` is the request's second value, and
    // `answer` is what must come back as the reply's first value.
    struct Case
    {
        const char* what;
        int32_t command;
        CArgument held;
        CArgument second;
        CArgument answer;
    };
    const Case cases[] = {
        {"the attribute", ECommand::GetAttribute, Level(0.5f), CArgument(), CArgument::CArgumentOfUnsigned(kDimmer)},
        {"a level", ECommand::GetValue, Level(0.25f), CArgument(), Level(0.25f)},
        {"a position", ECommand::GetValue, position, CArgument(), position},
        {"a text", ECommand::GetValue, text, CArgument(), text},
        {"a request with a second value keeps it", ECommand::GetValue, Level(0.75f), text, Level(0.75f)},
        {"the attribute, asked with a second value", ECommand::GetAttribute, Level(0.75f), Level(0.1f),
         CArgument::CArgumentOfUnsigned(kDimmer)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        change->SetValue(c.held);
        // Setting the held value may itself report, so the record is cleared before the request is
        // sent.
        engine.Clear();
        CMacro request(EObjectType::ProgrammerChange, c.command);
        request.SetIndex0(0);
        request.SetIndex1(0);
        // The change does not need a third index, so 7 is there to show that the reply carries
        // back what it was given.
        request.SetIndex2(7);
        // No case expects 9.0, so a reply that kept the request's first value instead of replacing
        // it would fail.
        request.SetValue(Level(9.0f));
        request.SetValue2(c.second);
        // The request goes straight to the change, so the programmer's routing plays no part in
        // this test.
        change->OnMacro(request);
        const std::vector<CMacro> replies = engine.Replies();
        ASSERT_EQ(replies.size(), 1u);
        const CMacro& reply = replies[0];
        EXPECT_EQ(reply.GetObjectType(), EObjectType::ProgrammerChange);
        EXPECT_EQ(reply.GetCommand(), c.command);
        for (int n = 0; n < CMacro::kIndexCount; ++n)
            EXPECT_EQ(reply.GetIndex(n), request.GetIndex(n)) << "index " << n;
        EXPECT_TRUE(CArgument::Equals(reply.PeekValue(), c.answer));
        // The kind is compared separately, so the check does not depend on how Equals treats
        // arguments of different kinds.
        EXPECT_EQ(reply.PeekValue().GetKind(), c.answer.GetKind());
        EXPECT_TRUE(CArgument::Equals(reply.PeekValue2(), c.second));
    }
    engine.Clear();
    change->OnMacro(CMacro(EObjectType::ProgrammerChange, ECommand::GetCount));
    EXPECT_TRUE(engine.Replies().empty()) << "a command it does not answer";
}

// A second programmer on the same rig can be destroyed in mid-test, while the engine and the
// fixtures are still there to be looked at.
TEST_F(ProgrammerTest, DestructionReportsTheRelease)
{
    auto own = std::make_unique<CProgrammer>(&engine, &patch, &selection);
    Select({patch.Fixture(0)});
    own->SetValueForSelection(kDimmer, Level(1.0f));
    engine.Clear();
    own.reset();
    // The exact list is compared, so the release must be reported once. The slot must be gone too,
    // although the test did not call Close on this programmer.
    EXPECT_EQ(engine.Notifications(EObjectType::Programmer), (std::vector<uint32_t>{NOTIFY_RELEASE}));
    EXPECT_FALSE(patch.Fixture(0)->HasProgrammerSlot(kDimmer));
}

} // namespace
