/*
 * Feeds hand-built replies and notifications to a mirrored wheel and checks three results: the
 * state the wheel then holds, the notifications its observers hear and the requests it sends out
 * through a recording model proxy. The tests share the OneWheel fixture, which starts with an
 * empty request record. Macros go straight to OnReply, or through OnMacro where the object type
 * and indexes must lead them to the wheel, a slot or a range. Since TakeRequests empties the
 * record, an expected list holds only what was asked since the last call.
 */
#include "proxy/personality/PrxPersWheel.h"

#include "PrxPersLeafSupport.h"
#include "PrxPersTestSupport.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/Selection.h"
#include "proxy/personality/PrxPersRange.h"
#include "proxy/personality/PrxPersSlot.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>

using prxleaf::Describe;
using prxleaf::F;
using prxleaf::S;
using prxleaf::TestModelProxy;
using prxleaf::U;
using prxperstest::RecordingObserver;
using Lines = std::vector<std::string>;

namespace
{
// The model's wheel 0.
CMacro WheelMacro(int32_t command, const CArgument& value = CArgument(), const CArgument& value2 = CArgument())
{
    // The first two indexes, {3, 0}, are the model's address, as in the PersModel request of the
    // routing test, and the third is the wheel. A slot or range of the wheel adds a fourth index,
    // and a range of a slot a fifth.
    return prxleaf::Request(EObjectType::PersModelWheel, command, {3, 0, 0}, value, value2);
}

// A notification carries its number as the first value and no new state, so the wheel has to ask
// for whatever it needs.
CMacro Note(uint32_t number)
{
    return WheelMacro(ECommand::Notify, U(number));
}

// Built anew for each test and each row of the reply table, so no mirrored state carries over. The
// wheel pointer is borrowed from the model and is valid only as long as the model keeps that
// wheel.
struct OneWheel
{
    OneWheel()
    {
        model.Mirror(0, 0, 1);
        wheel = model.GetWheel(0);
        // Drops whatever the set-up asked for, so that a test sees only the requests it causes
        // itself.
        model.TakeRequests();
    }

    // Must stay above the model: members are built in this order, and the model takes the address
    // of this hub.
    prxleaf::GoboHub gobos;
    TestModelProxy model{&gobos.hub};
    CPrxPersWheel* wheel = nullptr;
};
} // namespace

TEST(PrxPersWheel, ANewWheelIsParkedWithTheDefaultTime)
{
    OneWheel fixture;
    EXPECT_EQ(fixture.wheel->GetPart(), static_cast<int32_t>(WheelPart::Parked));
    EXPECT_EQ(fixture.wheel->GetTime(), 5.0f);
    EXPECT_EQ(fixture.wheel->GetLabel(), "");
    EXPECT_EQ(fixture.wheel->GetIndex(), 0);
    EXPECT_EQ(fixture.wheel->GetObjectType(), EObjectType::PersModelWheel);

    // With no parent there is no list to find the wheel in, so its index is -1. FillAddress still
    // reports one index written and puts that -1 into the macro.
    CPrxPersWheel orphan(nullptr, EObjectType::PersModeWheel, nullptr, nullptr, nullptr);
    EXPECT_EQ(orphan.GetIndex(), -1);
    CMacro macro;
    EXPECT_EQ(orphan.FillAddress(macro), 1);
    EXPECT_EQ(macro.GetIndex0(), -1);
    orphan.OnReply(WheelMacro(ECommand::Notify, U(0))); // nowhere to send
}

TEST(PrxPersWheel, ReplyTable)
{
    // One row: a macro given to a fresh wheel, and everything that may be seen afterwards. Rows
    // that should change nothing still list the full state, so an unwanted side effect fails too.
    struct Case
    {
        const char* what;
        std::vector<CMacro> before; // applied first, their effects not checked
        CMacro received;
        int32_t part;
        std::string label;
        float time;
        int slots;
        int ranges;
        // In the order heard: a reply that changes both part and slots tells the part first.
        std::vector<uint32_t> heard;
        // Written as type/command@indexes=value: "8/376@3,0,0=5" is command 376 to an object of
        // type 8 at 3,0,0 with the value 5.
        Lines requests; // all in one batch
    };
    const int32_t parked = WheelPart::Parked;
    // A part reply may bring a slot count as its second value: Gobo with 3 makes three slots and
    // one request for each, while Dimmer with 4 makes none. Observers hear only of changes, but an
    // unchanged timed part or range count still sends its requests. The digest row passes the
    // digest of a wheel just built, equal to the fixture's own, and expects a refresh all the
    // same, because the first digest reply never counts as a match.
    const Case cases[] = {
        {"modified", {}, Note(ENotification::NOTIFY_MODIFIED), parked, "", 5, 0, 0, {}, {}},
        {"release", {}, Note(ENotification::NOTIFY_RELEASE), parked, "", 5, 0, 0, {}, {}},
        {"time carries the time held", {}, Note(ENotification::NOTIFY_TIME), parked, "", 5, 0, 0, {},
         {"8/376@3,0,0=5"}},
        {"slot list", {}, Note(ENotification::NOTIFY_LIST_SLOT), parked, "", 5, 0, 0, {}, {"8/108@3,0,0"}},
        {"range list", {}, Note(ENotification::NOTIFY_LIST_RANGE), parked, "", 5, 0, 0, {}, {"8/107@3,0,0"}},
        {"label", {}, Note(ENotification::NOTIFY_LABEL), parked, "", 5, 0, 0, {}, {"8/15@3,0,0"}},
        {"anything else", {}, Note(ENotification::NOTIFY_PART), parked, "", 5, 0, 0, {},
         {"8/86@3,0,0", "8/107@3,0,0"}},
        {"label reply", {}, WheelMacro(ECommand::GetLabel, S("Haze")), parked, "Haze", 5, 0, 0,
         {ENotification::NOTIFY_LABEL}, {}},
        {"label unchanged", {WheelMacro(ECommand::GetLabel, S("Haze"))}, WheelMacro(ECommand::GetLabel, S("Haze")),
         parked, "Haze", 5, 0, 0, {}, {}},
        {"gobo part with three slots", {}, WheelMacro(ECommand::ccGetPart, U(WheelPart::Gobo), U(3)), WheelPart::Gobo,
         "", 5, 3, 0, {ENotification::NOTIFY_PART, ENotification::NOTIFY_LIST_SLOT},
         {"9/352@3,0,0,0", "9/352@3,0,0,1", "9/352@3,0,0,2"}},
        {"timed part asks for the time", {}, WheelMacro(ECommand::ccGetPart, U(WheelPart::Lamp)), WheelPart::Lamp, "",
         5, 0, 0, {ENotification::NOTIFY_PART}, {"8/376@3,0,0=5"}},
        {"unchanged timed part still asks", {WheelMacro(ECommand::ccGetPart, U(WheelPart::Lamp))},
         WheelMacro(ECommand::ccGetPart, U(WheelPart::Lamp)), WheelPart::Lamp, "", 5, 0, 0, {}, {"8/376@3,0,0=5"}},
        {"custom part asks for the label", {}, WheelMacro(ECommand::ccGetPart, U(WheelPart::Custom)),
         WheelPart::Custom, "", 5, 0, 0, {ENotification::NOTIFY_PART}, {"8/15@3,0,0"}},
        {"other parts ask nothing more", {}, WheelMacro(ECommand::ccGetPart, U(WheelPart::Dimmer), U(4)),
         WheelPart::Dimmer, "", 5, 0, 0, {ENotification::NOTIFY_PART}, {}},
        {"range count", {}, WheelMacro(ECommand::ccGetCountRange, U(2)), parked, "", 5, 0, 2,
         {ENotification::NOTIFY_LIST_RANGE}, {"22/352@3,0,0,0", "22/352@3,0,0,1"}},
        {"range count unchanged asks every range", {WheelMacro(ECommand::ccGetCountRange, U(2))},
         WheelMacro(ECommand::ccGetCountRange, U(2)), parked, "", 5, 0, 2, {}, {"22/352@3,0,0,0", "22/352@3,0,0,1"}},
        {"slot count", {}, WheelMacro(ECommand::ccGetCountSlot, U(1)), parked, "", 5, 1, 0,
         {ENotification::NOTIFY_LIST_SLOT}, {"9/352@3,0,0,0"}},
        {"slot count shrinking sends no digest request",
         {WheelMacro(ECommand::ccGetCountSlot, U(2))},
         WheelMacro(ECommand::ccGetCountSlot, U(0)),
         parked, "", 5, 0, 0, {ENotification::NOTIFY_LIST_SLOT}, {}},
        {"first digest reply refreshes even when equal", {},
         WheelMacro(ECommand::ccDigest, CArgument::CArgumentOfDigest(
                                            CPrxPersWheel(nullptr, 8, nullptr, nullptr, nullptr).GetDigest())),
         parked, "", 5, 0, 0, {}, {"8/86@3,0,0", "8/107@3,0,0"}},
        {"time", {}, WheelMacro(ECommand::ccGetTime, F(2.5f)), parked, "", 2.5f, 0, 0, {ENotification::NOTIFY_TIME},
         {}},
        {"time unchanged", {}, WheelMacro(ECommand::ccGetTime, F(5.0f)), parked, "", 5, 0, 0, {}, {}},
        {"a command the mirror does not ask", {}, WheelMacro(ECommand::ccSetTime, F(1.0f)), parked, "", 5, 0, 0, {},
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OneWheel fixture;
        CPrxPersWheel* subject = fixture.wheel;
        // These run before the observer is attached and the batches are cleared, so their
        // notifications and requests don't count in the row.
        for (const CMacro& macro : c.before)
            subject->OnReply(macro);
        RecordingObserver heard;
        heard.Observe(subject);
        fixture.model.batches.clear();

        subject->OnReply(c.received);

        EXPECT_EQ(subject->GetPart(), c.part);
        EXPECT_EQ(subject->GetLabel(), c.label);
        EXPECT_EQ(subject->GetTime(), c.time);
        EXPECT_EQ(subject->GetCountSlot(), c.slots);
        EXPECT_EQ(subject->GetCountRange(), c.ranges);
        EXPECT_EQ(heard.heard, c.heard);
        // A reply that needs several answers must ask for them in one batch, and one that needs
        // none sends no batch. This has to come before TakeRequests, which empties the record.
        EXPECT_LE(fixture.model.batches.size(), 1u);
        EXPECT_EQ(Describe(fixture.model.TakeRequests()), c.requests);
    }
}

TEST(PrxPersWheel, NewSlotsTakeTheWheelsPartAndSurplusLeavesFromTheEnd)
{
    OneWheel fixture;
    CPrxPersWheel* wheel = fixture.wheel;
    // The second value makes three slots at once, and each takes the part that came in the same
    // reply.
    wheel->OnReply(WheelMacro(ECommand::ccGetPart, U(WheelPart::Prism), U(3)));
    wheel->OnReply(WheelMacro(ECommand::ccGetCountRange, U(3)));
    ASSERT_EQ(wheel->GetCountSlot(), 3);
    EXPECT_EQ(wheel->GetSlot(2)->GetPart(), static_cast<int32_t>(WheelPart::Prism));
    EXPECT_EQ(wheel->GetSlot(2)->GetObjectType(), EObjectType::PersModelSlot);
    EXPECT_EQ(wheel->GetRange(2)->GetObjectType(), EObjectType::PersModelRange);
    // Kept to show that shrinking leaves the remaining objects in place instead of building new
    // ones.
    CPrxPersSlot* first = wheel->GetSlot(0);
    CPrxPersRange* firstRange = wheel->GetRange(0);
    RecordingObserver onLast;
    CSelection<CPrxPersSlot> selection;
    selection.SetList({wheel->GetSlot(2), first});
    // One observer watches the last slot and the last range, so each of the two shrinking replies
    // should add one release to its list.
    onLast.Observe(wheel->GetSlot(2));
    onLast.Observe(wheel->GetRange(2));

    // Going from three slots to two drops index 2. The ranges go from three to one and lose 2 and
    // 1, but only range 2 is observed.
    wheel->OnReply(WheelMacro(ECommand::ccGetCountSlot, U(2)));
    wheel->OnReply(WheelMacro(ECommand::ccGetCountRange, U(1)));
    EXPECT_EQ(wheel->GetSlot(0), first);
    EXPECT_EQ(wheel->GetRange(0), firstRange);
    EXPECT_EQ(wheel->GetCountSlot(), 2);
    // The dropped slot stood first in the selection and has left it without any call to the
    // selection here.
    EXPECT_EQ(selection.GetItems(), (std::vector<CPrxPersSlot*>{first}));
    EXPECT_EQ(onLast.heard, (std::vector<uint32_t>{ENotification::NOTIFY_RELEASE, ENotification::NOTIFY_RELEASE}));
    EXPECT_EQ(wheel->GetSlot(-1), nullptr);
    // Index 2 was valid before the shrink and is now just past the end.
    EXPECT_EQ(wheel->GetSlot(2), nullptr);
    EXPECT_EQ(wheel->GetRange(-1), nullptr);
    EXPECT_EQ(wheel->IndexOfSlot(first), 0);
    EXPECT_EQ(wheel->IndexOfRange(nullptr), -1);
}

TEST(PrxPersWheel, RoutingByObjectTypeAndIndex)
{
    OneWheel fixture;
    CPrxPersWheel* wheel = fixture.wheel;
    wheel->OnReply(WheelMacro(ECommand::ccGetPart, U(WheelPart::Gobo), U(2)));
    wheel->OnReply(WheelMacro(ECommand::ccGetCountRange, U(2)));
    // The two slots and two ranges made above have sent requests of their own, which would
    // otherwise show up in the first case.
    fixture.model.TakeRequests();

    struct Case
    {
        CMacro macro;
        Lines requests;
    };
    // The request sent in answer shows who took the notification: type 8 is the wheel, 9 its slot
    // 1 and 22 its range 1. With two slots, index 1 is the last valid one, so the slot range under
    // slot 2 finds no owner.
    const Case cases[] = {
        {prxleaf::Request(EObjectType::PersModelWheel, ECommand::Notify, {3, 0, 0}, U(1100)), {"8/15@3,0,0"}},
        {prxleaf::Request(EObjectType::PersModelSlot, ECommand::Notify, {3, 0, 0, 1}, U(203)), {"9/86@3,0,0,1"}},
        {prxleaf::Request(EObjectType::PersModelRange, ECommand::Notify, {3, 0, 0, 1}, U(157)), {"22/272@3,0,0,1"}},
        // Past the list, negative, or of a type no wheel routes: ignored.
        {prxleaf::Request(EObjectType::PersModelSlotRange, ECommand::Notify, {3, 0, 0, 2, 0}, U(157)), {}},
        {prxleaf::Request(EObjectType::PersModelRange, ECommand::Notify, {3, 0, 0, -1}, U(157)), {}},
        {prxleaf::Request(EObjectType::PersModeSub, ECommand::Notify, {3, 0, 0, 0, 0}, U(0)), {}},
        {prxleaf::Request(EObjectType::PersModel, ECommand::Notify, {3, 0}, U(0)), {}},
    };
    for (const Case& c : cases)
    {
        wheel->OnMacro(c.macro);
        EXPECT_EQ(Describe(fixture.model.TakeRequests()), c.requests) << Describe(c.macro);
    }
}

TEST(PrxPersWheel, FeaturesFromTheMirroredRanges)
{
    OneWheel fixture;
    CPrxPersWheel* wheel = fixture.wheel;
    wheel->OnReply(WheelMacro(ECommand::ccGetPart, U(WheelPart::Gobo), U(1)));
    wheel->OnReply(WheelMacro(ECommand::ccGetCountRange, U(2)));
    EXPECT_FALSE(wheel->HasRotation());
    EXPECT_FALSE(wheel->HasShake());
    // The part alone gives this feature; the rotation feature also needs a rotating range, which
    // comes later.
    EXPECT_TRUE(wheel->HasFeature(Feature::Gobo1));
    EXPECT_FALSE(wheel->HasFeature(Feature::Gobo1Rotation));
    // Both ranges are still as they were made, and a new range counts under function 4.
    EXPECT_EQ(wheel->CountFunction(4), 2);

    // A rotating range of the wheel, and a shaking range of its slot.
    wheel->OnMacro(prxleaf::Request(EObjectType::PersModelRange, ECommand::ccGetOffsetType, {3, 0, 0, 1}, U(0), U(13)));
    // The slot needs its range before the next macro arrives, since an index past the list is
    // ignored.
    wheel->GetSlot(0)->Receive(
        prxleaf::Request(EObjectType::PersModelSlot, ECommand::ccGetCountRange, {3, 0, 0, 0}, U(1)));
    wheel->OnMacro(
        prxleaf::Request(EObjectType::PersModelSlotRange, ECommand::ccGetOffsetType, {3, 0, 0, 0, 0}, U(0), U(10)));
    EXPECT_TRUE(wheel->HasRotation());
    // The only shaking range belongs to the slot, so this looks into the slots, unlike
    // CountFunction below.
    EXPECT_TRUE(wheel->HasShake());
    EXPECT_TRUE(wheel->HasFeature(Feature::Gobo1Rotation));
    EXPECT_TRUE(wheel->HasFeature(Feature::GoboShake));
    EXPECT_EQ(wheel->CountFunction(13), 1);
    EXPECT_EQ(wheel->CountFunction(10), 0); // only the wheel's own ranges
}

TEST(PrxPersWheel, ChannelOffsetsJoinRangesAndSlotsAndAChangedHighestTellsTheModel)
{
    OneWheel fixture;
    CPrxPersWheel* wheel = fixture.wheel;
    EXPECT_TRUE(wheel->GetChannelOffsets().empty());
    wheel->OnReply(WheelMacro(ECommand::ccGetPart, U(WheelPart::Gobo), U(1)));
    wheel->OnReply(WheelMacro(ECommand::ccGetCountRange, U(1)));
    wheel->OnMacro(prxleaf::Request(EObjectType::PersModelRange, ECommand::ccGetOffset, {3, 0, 0, 0}, U(9)));
    wheel->GetSlot(0)->Receive(
        prxleaf::Request(EObjectType::PersModelSlot, ECommand::ccGetCountRange, {3, 0, 0, 0}, U(1)));
    wheel->OnMacro(prxleaf::Request(EObjectType::PersModelSlotRange, ECommand::ccGetOffset, {3, 0, 0, 0, 0}, U(8)));
    // The wheel's range gave 9 and the slot's range 8; both appear as received, in one sorted set.
    EXPECT_EQ(wheel->GetChannelOffsets(), (std::set<int32_t>{8, 9}));

    // Taken after the first read, so that the repeated read below proves that reading unchanged
    // offsets tells the model nothing.
    const int before = fixture.model.channelInvalidations;
    (void)wheel->GetChannelOffsets();
    EXPECT_EQ(fixture.model.channelInvalidations, before);
    // Moves the slot's range from 8 to 20, so 8 disappears and the highest offset rises from 9 to
    // 20. The count is checked after the next read, so the test doesn't fix whether the macro or
    // the read tells the model.
    wheel->OnMacro(prxleaf::Request(EObjectType::PersModelSlotRange, ECommand::ccGetOffset, {3, 0, 0, 0, 0}, U(20)));
    EXPECT_EQ(wheel->GetChannelOffsets(), (std::set<int32_t>{9, 20}));
    EXPECT_GT(fixture.model.channelInvalidations, before);
}

TEST(PrxPersWheel, EveryNotificationInvalidatesUpToTheModel)
{
    OneWheel fixture;
    (void)fixture.model.GetDigest();
    (void)fixture.wheel->GetDigest();
    // Both digests are read before this, so that the staleness found below comes from the label
    // reply and not from the set-up.
    const int before = fixture.model.invalidations;
    fixture.wheel->OnReply(WheelMacro(ECommand::GetLabel, S("x")));
    EXPECT_TRUE(fixture.wheel->IsStale());
    // Exactly one more: a single label change must not reach the model several times.
    EXPECT_EQ(fixture.model.invalidations, before + 1);
}
