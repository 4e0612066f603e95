/*
 * Checks a slot mirror that hangs in a tree: a model mirror holds a wheel mirror, and the wheel
 * has made the slot. Receive hands the slot a macro of its own, Dispatch one for a colour entry or
 * range below it. Count replies create or drop those children, part replies decide what is asked
 * for next, and requests reach the model, where they pile up in batches until TakeRequests empties
 * them. An expected request is written as type/command@indexes, with =value added when it carries
 * one. A test that checks requests first takes or clears those of its setup.
 */
#include "proxy/personality/PrxPersSlot.h"

#include "PrxPersLeafSupport.h"
#include "PrxPersTestSupport.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/Selection.h"
#include "proxy/libraries/PrxGobo.h"
#include "proxy/personality/PrxPersRange.h"
#include "proxy/personality/PrxPersSlotColour.h"
#include "utils/colour/ColourValue.h"

#include <gtest/gtest.h>

using prxleaf::Describe;
using prxleaf::S;
using prxleaf::TestModelProxy;
using prxleaf::U;
using prxperstest::RecordingObserver;
using Lines = std::vector<std::string>;

namespace
{
// The part decides what the slot's argument is: NOTIFY_ARGUMENT makes a slot of part 10 ask with
// command 139, while parts 8 and 11 ask with 141 and send their facet count along.
constexpr int32_t kColourFix = 8;
constexpr int32_t kGobo = 10;
constexpr int32_t kPrism = 11;

// Slot 0 of the model's wheel 0.
CMacro SlotMacro(int32_t command, const CArgument& value = CArgument(), const CArgument& value2 = CArgument())
{
    // The first two indexes lead to the model, the third picks the wheel and the fourth the slot.
    return prxleaf::Request(EObjectType::PersModelSlot, command, {3, 0, 0, 0}, value, value2);
}

CMacro Note(uint32_t number)
{
    return SlotMacro(ECommand::Notify, U(number));
}

// A model mirror with one wheel of a part whose engine wheel holds one slot:
// the wheel mirror has made the slot mirror.
struct OneSlot
{
    // The order matters: Mirror makes the wheel, and the wheel's part reply, whose second value 1
    // is the slot count, makes the slot. GetSlot can find it only after that.
    explicit OneSlot(int32_t part)
    {
        model.Mirror(0, 0, 1);
        wheel = model.GetWheel(0);
        wheel->OnReply(prxleaf::Request(EObjectType::PersModelWheel, ECommand::ccGetPart, {3, 0, 0}, U(part), U(1)));
        slot = wheel->GetSlot(0);
        model.TakeRequests();
    }

    // The model gets the address of this hub and so has to come after it. The two pointers below
    // lead into the tree and own nothing.
    prxleaf::GoboHub gobos;
    TestModelProxy model{&gobos.hub};
    CPrxPersWheel* wheel = nullptr;
    CPrxPersSlot* slot = nullptr;
};
} // namespace

TEST(PrxPersSlot, ReplyTable)
{
    struct Case
    {
        const char* what;
        int32_t part;                // of the wheel, so of the new slot
        std::vector<CMacro> before;  // applied first, their effects not checked
        CMacro received;
        int32_t wantPart;
        uint32_t facet;
        std::string gobo;            // the key held
        int colours;
        int ranges;
        std::vector<uint32_t> heard;
        Lines requests;              // all in one batch
    };
    // A refresh takes two steps. A notification without a case of its own asks for the part (86)
    // and the range count (107); only the reply to the part settles the third question: the gobo
    // (139), the colour count (1) or the facet count (141). An unchanged part notifies nobody but
    // still asks that question. Gobo keys match regardless of case: with PA_STAR held, pa_star
    // counts as unchanged.
    const Case cases[] = {
        {"list", kGobo, {}, Note(ENotification::NOTIFY_LIST), kGobo, 1, "", 0, 0, {}, {"9/1@3,0,0,0"}},
        {"modified", kGobo, {}, Note(ENotification::NOTIFY_MODIFIED), kGobo, 1, "", 0, 0, {}, {}},
        {"release", kGobo, {}, Note(ENotification::NOTIFY_RELEASE), kGobo, 1, "", 0, 0, {}, {}},
        {"argument of a gobo slot", kGobo, {}, Note(ENotification::NOTIFY_ARGUMENT), kGobo, 1, "", 0, 0, {},
         {"9/139@3,0,0,0"}},
        {"argument of a prism slot carries the facet count", kPrism, {SlotMacro(ECommand::ccGetFacet, U(3))},
         Note(ENotification::NOTIFY_ARGUMENT), kPrism, 3, "", 0, 0, {}, {"9/141@3,0,0,0=3"}},
        {"argument of a colour slot", kColourFix, {}, Note(ENotification::NOTIFY_ARGUMENT), kColourFix, 1, "", 0, 0,
         {}, {"9/141@3,0,0,0=1"}},
        {"range list", kGobo, {}, Note(ENotification::NOTIFY_LIST_RANGE), kGobo, 1, "", 0, 0, {}, {"9/107@3,0,0,0"}},
        {"part", kGobo, {}, Note(ENotification::NOTIFY_PART), kGobo, 1, "", 0, 0, {}, {"9/86@3,0,0,0"}},
        {"anything else", kGobo, {}, Note(ENotification::NOTIFY_LABEL), kGobo, 1, "", 0, 0, {},
         {"9/86@3,0,0,0", "9/107@3,0,0,0"}},
        {"colour count", kColourFix, {}, SlotMacro(ECommand::GetCount, U(2)), kColourFix, 1, "", 2, 0,
         {ENotification::NOTIFY_LIST}, {"30/352@3,0,0,0,0", "30/352@3,0,0,0,1"}},
        {"unchanged gobo part asks for the gobo", kGobo, {}, SlotMacro(ECommand::ccGetPart, U(kGobo)), kGobo, 1, "", 0,
         0, {}, {"9/139@3,0,0,0"}},
        {"new colour part asks for the colour count", kGobo, {}, SlotMacro(ECommand::ccGetPart, U(kColourFix)),
         kColourFix, 1, "", 0, 0, {ENotification::NOTIFY_PART}, {"9/1@3,0,0,0"}},
        {"other parts ask for the facet count", kGobo, {}, SlotMacro(ECommand::ccGetPart, U(kPrism)), kPrism, 1, "", 0,
         0, {ENotification::NOTIFY_PART}, {"9/141@3,0,0,0=1"}},
        {"range count", kGobo, {}, SlotMacro(ECommand::ccGetCountRange, U(2)), kGobo, 1, "", 0, 2,
         {ENotification::NOTIFY_LIST_RANGE}, {"26/352@3,0,0,0,0", "26/352@3,0,0,0,1"}},
        {"gobo", kGobo, {}, SlotMacro(ECommand::ccGetGobo, S("PA_STAR")), kGobo, 1, "PA_STAR", 0, 0,
         {ENotification::NOTIFY_ARGUMENT}, {}},
        {"gobo unchanged", kGobo, {SlotMacro(ECommand::ccGetGobo, S("PA_STAR"))},
         SlotMacro(ECommand::ccGetGobo, S("pa_star")), kGobo, 1, "PA_STAR", 0, 0, {}, {}},
        {"gobo not found drops the gobo held", kGobo, {SlotMacro(ECommand::ccGetGobo, S("PA_STAR"))},
         SlotMacro(ECommand::ccGetGobo, S("ZZ_NOWHERE")), kGobo, 1, "", 0, 0, {ENotification::NOTIFY_ARGUMENT}, {}},
        {"facet", kPrism, {}, SlotMacro(ECommand::ccGetFacet, U(3)), kPrism, 3, "", 0, 0,
         {ENotification::NOTIFY_ARGUMENT}, {}},
        {"facet unchanged", kPrism, {}, SlotMacro(ECommand::ccGetFacet, U(1)), kPrism, 1, "", 0, 0, {}, {}},
        {"first digest reply refreshes even when equal", kGobo, {},
         SlotMacro(ECommand::ccDigest, CArgument::CArgumentOfDigest(CPrxPersSlot(nullptr, nullptr, kGobo, 9).GetDigest())),
         kGobo, 1, "", 0, 0, {}, {"9/86@3,0,0,0", "9/107@3,0,0,0"}},
        {"a command the mirror does not ask", kGobo, {}, SlotMacro(ECommand::ccGetRotating, U(1)), kGobo, 1, "", 0, 0,
         {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh tree, since a slot remembers its part, its lists and whether a
        // digest reply has come.
        OneSlot fixture(c.part);
        CPrxPersSlot* subject = fixture.slot;
        ASSERT_NE(subject, nullptr);
        for (const CMacro& macro : c.before)
            subject->Receive(macro);
        RecordingObserver heard;
        // The observer registers and the batches are cleared only after the earlier macros, so
        // what those cause is neither heard nor counted.
        heard.Observe(subject);
        fixture.model.batches.clear();

        subject->Receive(c.received);

        EXPECT_EQ(subject->GetPart(), c.wantPart);
        EXPECT_EQ(subject->GetFacet(), c.facet);
        EXPECT_EQ(subject->GetGobo() ? subject->GetGobo()->GetKey() : "", c.gobo);
        EXPECT_EQ(subject->GetCountColour(), c.colours);
        EXPECT_EQ(subject->GetCountRange(), c.ranges);
        EXPECT_EQ(heard.heard, c.heard);
        // Has to stand before TakeRequests, which empties the batches.
        EXPECT_LE(fixture.model.batches.size(), 1u);
        EXPECT_EQ(Describe(fixture.model.TakeRequests()), c.requests);
    }
}

TEST(PrxPersSlot, ADigestReplyAfterTheFirstRefreshesOnlyOnDifference)
{
    OneSlot fixture(kGobo);
    // The first digest reply refreshes whatever it says; taking its requests leaves only the later
    // replies to be judged.
    fixture.slot->Receive(SlotMacro(ECommand::ccDigest, CArgument::CArgumentOfDigest(CDigest())));
    fixture.model.TakeRequests();
    fixture.slot->Receive(SlotMacro(ECommand::ccDigest, CArgument::CArgumentOfDigest(fixture.slot->GetDigest())));
    EXPECT_TRUE(fixture.model.batches.empty());
    fixture.slot->Receive(SlotMacro(ECommand::ccDigest, CArgument::CArgumentOfDigest(CDigest())));
    EXPECT_EQ(Describe(fixture.model.TakeRequests()), (Lines{"9/86@3,0,0,0", "9/107@3,0,0,0"}));
}

// Surplus colour entries and ranges leave from the front: the first mirrors
// go (their observers hear the release), the rest now stand for the engine's
// children at their positions and refresh on their next digest reply.
TEST(PrxPersSlot, CountsTrimFromTheFrontAndTheRestResync)
{
    OneSlot fixture(kColourFix);
    CPrxPersSlot* slot = fixture.slot;
    slot->Receive(SlotMacro(ECommand::GetCount, U(3)));
    slot->Receive(SlotMacro(ECommand::ccGetCountRange, U(3)));
    // Plain pointers tell which mirrors survive, whatever position they move to. The test calls
    // nothing on the dropped ones after the trim.
    std::vector<CPrxPersSlotColour*> colours;
    std::vector<CPrxPersRange*> ranges;
    for (int i = 0; i < 3; ++i)
    {
        colours.push_back(slot->GetColourEntry(i));
        ranges.push_back(slot->GetRange(i));
        // Each answers its first digest reply, so that a later equal one
        // would be taken as up to date.
        ranges[i]->Receive(prxleaf::Request(EObjectType::PersModelSlotRange, ECommand::ccDigest, {3, 0, 0, 0, i},
                                            CArgument::CArgumentOfDigest(CDigest())));
    }
    RecordingObserver onFirstColour;
    RecordingObserver onFirstRange;
    RecordingObserver onSlot;
    CSelection<CPrxPersRange> selection;
    // Of the two selected ranges the first will be dropped and the last will stay, so the
    // selection must lose one by itself.
    selection.SetList({ranges[0], ranges[2]});
    onFirstColour.Observe(colours[0]);
    onFirstRange.Observe(ranges[0]);
    onSlot.Observe(slot);
    fixture.model.TakeRequests();

    // From three to two: entry 0 goes, the old entries 1 and 2 move to positions 0 and 1, and both
    // are asked again under their new indexes.
    slot->Receive(SlotMacro(ECommand::GetCount, U(2)));
    EXPECT_EQ(onFirstColour.heard, (std::vector<uint32_t>{ENotification::NOTIFY_RELEASE}));
    EXPECT_FALSE(onFirstColour.IsObserving(colours[0]));
    EXPECT_EQ(slot->GetColourEntry(0), colours[1]);
    EXPECT_EQ(slot->GetColourEntry(1), colours[2]);
    EXPECT_EQ(Describe(fixture.model.TakeRequests()), (Lines{"30/352@3,0,0,0,0", "30/352@3,0,0,0,1"}));

    // From three to one: ranges 0 and 1 go and the old range 2 lands at position 0, so the request
    // ends in index 0.
    slot->Receive(SlotMacro(ECommand::ccGetCountRange, U(1)));
    EXPECT_EQ(onFirstRange.heard, (std::vector<uint32_t>{ENotification::NOTIFY_RELEASE}));
    ASSERT_EQ(slot->GetCountRange(), 1);
    EXPECT_EQ(slot->GetRange(0), ranges[2]);
    EXPECT_EQ(selection.GetItems(), (std::vector<CPrxPersRange*>{ranges[2]}));
    EXPECT_EQ(Describe(fixture.model.TakeRequests()), (Lines{"26/352@3,0,0,0,0"}));
    // One notification per changed list, though two ranges left at once.
    EXPECT_EQ(onSlot.heard, (std::vector<uint32_t>{ENotification::NOTIFY_LIST, ENotification::NOTIFY_LIST_RANGE}));

    // The moved range refreshes on its digest reply even when the texts agree.
    ranges[2]->Receive(prxleaf::Request(EObjectType::PersModelSlotRange, ECommand::ccDigest, {3, 0, 0, 0, 0},
                                        CArgument::CArgumentOfDigest(ranges[2]->GetDigest())));
    // The reply carried the range's own digest, and the range had already answered one in the loop
    // above; the move set it back to refreshing on the next reply. Its requests use the new index
    // 0, not 2.
    EXPECT_EQ(Describe(fixture.model.TakeRequests()), (Lines{"26/242@3,0,0,0,0=0=0", "26/274@3,0,0,0,0=0=255"}));

    // An equal count changes nothing, tells nobody, and still asks each child.
    onSlot.heard.clear();
    slot->Receive(SlotMacro(ECommand::GetCount, U(2)));
    EXPECT_TRUE(onSlot.heard.empty());
    EXPECT_EQ(Describe(fixture.model.TakeRequests()), (Lines{"30/352@3,0,0,0,0", "30/352@3,0,0,0,1"}));
}

TEST(PrxPersSlot, DispatchRoutesChildrenByTheirIndexLevel)
{
    OneSlot fixture(kColourFix);
    CPrxPersSlot* slot = fixture.slot;
    slot->Receive(SlotMacro(ECommand::GetCount, U(2)));
    slot->Receive(SlotMacro(ECommand::ccGetCountRange, U(1)));
    fixture.model.TakeRequests();

    // The object type picks the list and the fifth index the child in it, here colour entry 1;
    // entry 0 keeps its name.
    slot->Dispatch(prxleaf::Request(EObjectType::PersModelSlotColour, ECommand::GetLabel, {3, 0, 0, 0, 1}, S("Sea")));
    EXPECT_EQ(slot->GetColourEntry(1)->GetName(), "Sea");
    EXPECT_EQ(slot->GetColourEntry(0)->GetName(), "");
    slot->Dispatch(prxleaf::Request(EObjectType::PersModelSlotRange, ECommand::ccGetOffset, {3, 0, 0, 0, 0}, U(4)));
    EXPECT_EQ(slot->GetRange(0)->GetOffset(), 4);
    // Past the lists, at a negative index, or of another type: dropped.
    slot->Dispatch(prxleaf::Request(EObjectType::PersModelSlotRange, ECommand::ccGetOffset, {3, 0, 0, 0, 1}, U(9)));
    slot->Dispatch(prxleaf::Request(EObjectType::PersModelSlotColour, ECommand::Notify, {3, 0, 0, 0, -1}, U(0)));
    // The type is that of a range below a mode's wheel. This slot hangs below a model's wheel and
    // so ignores it, although the indexes fit range 0.
    slot->Dispatch(prxleaf::Request(EObjectType::PersModeSlotRange, ECommand::ccGetOffset, {3, 0, 0, 0, 0}, U(9)));
    EXPECT_EQ(slot->GetRange(0)->GetOffset(), 4);
    EXPECT_TRUE(fixture.model.batches.empty());

    // A position outside the list gives null for a child pointer and a default colour for
    // GetColour, which returns a value; a range that is not listed has index -1.
    EXPECT_EQ(slot->GetRange(-1), nullptr);
    EXPECT_EQ(slot->GetColourEntry(-1), nullptr);
    EXPECT_EQ(slot->GetColourEntry(2), nullptr);
    EXPECT_EQ(slot->GetColour(-1), CColourRgba());
    EXPECT_EQ(slot->IndexOfRange(nullptr), -1);
}

// The part sets the kind of value: a colour slot gives its entry's colour, a gobo slot the key as
// text, a prism slot its facet count.
TEST(PrxPersSlot, ValueByPart)
{
    {
        OneSlot colour(kColourFix);
        colour.slot->Receive(SlotMacro(ECommand::GetCount, U(1)));
        colour.slot->Dispatch(prxleaf::Request(EObjectType::PersModelSlotColour, ECommand::GetColour,
                                               {3, 0, 0, 0, 0},
                                               CArgument::CArgumentOfColourRgba(CColourRgba(255, 0, 0))));
        const CArgument value = colour.slot->GetValue();
        EXPECT_EQ(value.GetKind(), ArgumentKind::Colour);
        EXPECT_TRUE(value.GetColour().Equals(CColourValue(CColourRgba(255, 0, 0))));
    }
    {
        OneSlot gobo(kGobo);
        // Without a gobo the slot falls back to a colour value; the key appears as text once a
        // gobo is held.
        EXPECT_EQ(gobo.slot->GetValue().GetKind(), ArgumentKind::Colour);
        gobo.slot->Receive(SlotMacro(ECommand::ccGetGobo, S("GB_OPEN")));
        EXPECT_EQ(gobo.slot->GetValue().GetKind(), ArgumentKind::String);
        EXPECT_EQ(gobo.slot->GetValue().GetString(), "GB_OPEN");
    }
    {
        OneSlot prism(kPrism);
        prism.slot->Receive(SlotMacro(ECommand::ccGetFacet, U(6)));
        EXPECT_EQ(prism.slot->GetValue().GetKind(), ArgumentKind::Unsigned);
        EXPECT_EQ(prism.slot->GetValue().GetUnsigned(), 6u);
    }
}

TEST(PrxPersSlot, ChannelOffsetsAreTheRangesOffsetsAndChangesReachTheWheel)
{
    OneSlot fixture(kGobo);
    CPrxPersSlot* slot = fixture.slot;
    slot->Receive(SlotMacro(ECommand::ccGetCountRange, U(3)));
    const uint32_t offsets[] = {8, 8, 9};
    for (int i = 0; i < 3; ++i)
        slot->Dispatch(prxleaf::Request(EObjectType::PersModelSlotRange, ECommand::ccGetOffset, {3, 0, 0, 0, i},
                                        U(offsets[i])));
    // The 1 already in the set must survive: GetChannelOffsets adds to the caller's set and does
    // not clear it.
    std::set<int32_t> set{1};
    slot->GetChannelOffsets(set);
    EXPECT_EQ(set, (std::set<int32_t>{1, 8, 9}));
    EXPECT_EQ(fixture.wheel->GetChannelOffsets(), (std::set<int32_t>{8, 9}));

    // The wheel's answer has to follow the change although it was read just before: 9 goes with
    // range 2's move to 12, while 8 stays through ranges 0 and 1.
    slot->Dispatch(prxleaf::Request(EObjectType::PersModelSlotRange, ECommand::ccGetOffset, {3, 0, 0, 0, 2}, U(12)));
    EXPECT_EQ(fixture.wheel->GetChannelOffsets(), (std::set<int32_t>{8, 12}));
    // None of the ranges was given a function, so all three count under 0.
    EXPECT_EQ(slot->CountRangesOfFunction(0), 3);
}
