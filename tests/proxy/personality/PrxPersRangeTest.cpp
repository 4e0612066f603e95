/*
 * Feeds hand-made macros to range mirrors and checks three outcomes: the values the mirror then
 * holds, the numbers its observers hear and the requests it sends. Requests travel from the range
 * through its wheel into the batches recorded by TestModelProxy, where they stay until
 * TakeRequests or a clear, so a test has to empty them before the step it measures. The last two
 * tests put a real engine model behind the mirror and carry macros both ways until the two sides
 * agree.
 */
#include "proxy/personality/PrxPersRange.h"

#include "PrxPersLeafSupport.h"
#include "PrxPersTestSupport.h"
#include "engine/personality/PersRange.h"
#include "engine/personality/PersWheel.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/personality/PrxPersSlot.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

using prxleaf::TestModelProxy;
using prxleaf::U;
using prxperstest::RecordingObserver;
using Lines = std::vector<std::string>;

namespace
{
// "<command>" and each value of a request as ",<unsigned>" when it holds one.
std::string Describe(const CMacro& macro)
{
    // A request with two unsigned values gives "242,0,4", one without any gives "272". Values of
    // another kind leave no trace in the line, so a digest or a string would look like a missing
    // value.
    std::string line = std::to_string(macro.GetCommand());
    for (const CArgument& value : {macro.GetValue(), macro.GetValue2()})
        if (value.GetKind() == ArgumentKind::Unsigned)
            line += "," + std::to_string(value.GetUnsigned());
    return line;
}

// Keeps the order of the macros, so comparing with a Lines list checks the order of the requests
// as well as their content.
Lines Describe(const std::vector<CMacro>& macros)
{
    Lines lines;
    for (const CMacro& macro : macros)
        lines.push_back(Describe(macro));
    return lines;
}

// The four indices are the address of the fixture's range.
// RequestsAreAddressedToTheRangeAndSentThroughTheWheel expects the same 3, 0, 0, 0 on what the
// mirror sends. Arguments left out stay default CArguments, which suits queries and replies with
// one value.
CMacro RangeMacro(int32_t command, const CArgument& value = CArgument(), const CArgument& value2 = CArgument())
{
    return prxleaf::Request(EObjectType::PersModelRange, command, {3, 0, 0, 0}, value, value2);
}

CMacro Note(uint32_t number)
{
    return RangeMacro(ECommand::Notify, U(number));
}

// A model wheel mirror holding one range mirror, watched by an observer.
class PrxPersRangeTest : public ::testing::Test
{
protected:
    // The order matters: the wheel must be mirrored before it is given a range, and the range
    // exists to be fetched once the count is 1. TakeRequests comes last to empty the record, so
    // that a test sees just the requests it causes itself.
    PrxPersRangeTest()
    {
        model.Mirror(0, 0, 1);
        CMacroBatch batch;
        model.GetWheel(0)->SetCountRange(1, batch);
        range = model.GetWheel(0)->GetRange(0);
        observer.Observe(range);
        model.TakeRequests();
    }

    TestModelProxy model;
    // Borrowed from the wheel inside model, which is declared first; it is not deleted here.
    CPrxPersRange* range = nullptr;
    RecordingObserver observer;
};
} // namespace

TEST_F(PrxPersRangeTest, ANewRangeHoldsTheDefaultsOfItsOwner)
{
    EXPECT_EQ(range->GetOffset(), 0);
    EXPECT_EQ(range->GetMin(), 0);
    EXPECT_EQ(range->GetMax(), 255);
    EXPECT_EQ(range->GetFunction(), 4); // Control
    EXPECT_EQ(range->GetObjectType(), EObjectType::PersModelRange);
    EXPECT_EQ(range->IndexInOwner(), 0);

    // The default function depends on the kind of owner: 0 below a slot, 4 below a wheel. This
    // range is built beside the slot and not added to it, so it finds no index of itself and
    // answers -1.
    CPrxPersSlot slot(nullptr, nullptr, 10, EObjectType::PersModeSlot);
    CPrxPersRange slotRange(&slot, EObjectType::PersModeSlotRange);
    EXPECT_EQ(slotRange.GetFunction(), 0); // On
    EXPECT_EQ(slotRange.IndexInOwner(), -1);
    // The cast selects the constructor that takes a wheel, since a bare nullptr would fit the slot
    // pointer equally well.
    CPrxPersRange orphan(static_cast<CPrxPersWheel*>(nullptr), EObjectType::PersModelRange);
    EXPECT_EQ(orphan.IndexInOwner(), -1);
    orphan.Receive(Note(0)); // nowhere to send: nothing happens
}

TEST_F(PrxPersRangeTest, ReplyTable)
{
    struct Case
    {
        const char* what;
        std::vector<CMacro> before; // applied first, their effects not checked
        CMacro received;
        int32_t offset;
        int min;
        int max;
        int32_t function;
        // Numbers in the order heard; an empty list means that the observers must hear nothing.
        std::vector<uint32_t> heard;
        // When empty, not even an empty batch may have been recorded.
        Lines requests; // all in one batch
    };
    // Observers hear 156 for a new offset, 22 for a new function, 158 for a new minimum and 157
    // for a new maximum, and nothing for a value equal to the one held. Minimum and maximum are
    // cut to a byte before that comparison: 300 is kept as 300 - 256 = 44, while 256 becomes 0,
    // which equals the minimum already held, so that span reply announces 157 alone.
    const Case cases[] = {
        {"notify 0 asks for everything with the values held", {}, Note(0), 0, 0, 255, 4, {}, {"242,0,4", "274,0,255"}},
        {"notify 0 after a change carries the new values",
         {RangeMacro(ECommand::ccGetOffsetType, U(7), U(13))},
         Note(0),
         7,
         0,
         255,
         13,
         {},
         {"242,7,13", "274,0,255"}},
        {"release is passed to the observers only", {}, Note(ENotification::NOTIFY_RELEASE), 0, 0, 255, 4, {6}, {}},
        {"offset", {RangeMacro(ECommand::ccGetOffset, U(3))}, Note(ENotification::NOTIFY_OFFSET), 3, 0, 255, 4, {}, {"276,3"}},
        {"maximum", {}, Note(ENotification::NOTIFY_MAX), 0, 0, 255, 4, {}, {"272"}},
        {"minimum", {}, Note(ENotification::NOTIFY_MIN), 0, 0, 255, 4, {}, {"270"}},
        {"other notifications ask nothing", {}, Note(ENotification::NOTIFY_LABEL), 0, 0, 255, 4, {}, {}},
        {"modified asks nothing", {}, Note(ENotification::NOTIFY_MODIFIED), 0, 0, 255, 4, {}, {}},
        {"offset and type", {}, RangeMacro(ECommand::ccGetOffsetType, U(10), U(13)), 10, 0, 255, 13, {156, 22}, {}},
        {"offset and type, only the type new", {}, RangeMacro(ECommand::ccGetOffsetType, U(0), U(13)), 0, 0, 255, 13, {22}, {}},
        {"offset and type unchanged", {}, RangeMacro(ECommand::ccGetOffsetType, U(0), U(4)), 0, 0, 255, 4, {}, {}},
        {"minimum kept as its low byte", {}, RangeMacro(ECommand::ccGetMin, U(300)), 0, 44, 255, 4, {158}, {}},
        {"maximum unchanged", {}, RangeMacro(ECommand::ccGetMax, U(255)), 0, 0, 255, 4, {}, {}},
        {"maximum", {}, RangeMacro(ECommand::ccGetMax, U(20)), 0, 0, 20, 4, {157}, {}},
        {"span", {}, RangeMacro(ECommand::ccGetMinMax, U(10), U(20)), 0, 10, 20, 4, {158, 157}, {}},
        {"span, only the maximum new", {}, RangeMacro(ECommand::ccGetMinMax, U(256), U(20)), 0, 0, 20, 4, {157}, {}},
        {"offset", {}, RangeMacro(ECommand::ccGetOffset, U(5)), 5, 0, 255, 4, {156}, {}},
        {"a command the mirror does not ask", {}, RangeMacro(ECommand::ccGetType, U(9)), 0, 0, 255, 4, {}, {}},
        {"the first digest reply refreshes even when equal",
         {},
         RangeMacro(ECommand::ccDigest, CArgument::CArgumentOfDigest(CPrxPersRange(static_cast<CPrxPersWheel*>(nullptr), EObjectType::PersModelRange).GetDigest())),
         0,
         0,
         255,
         4,
         {},
         {"242,0,4", "274,0,255"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh owner for each case keeps values, and the special treatment of the first digest
        // reply, from leaking into the next one.
        TestModelProxy owner;
        owner.Mirror(0, 0, 1);
        CMacroBatch batch;
        owner.GetWheel(0)->SetCountRange(1, batch);
        CPrxPersRange* subject = owner.GetWheel(0)->GetRange(0);
        for (const CMacro& macro : c.before)
            subject->Receive(macro);
        // Attached after the preparing macros and followed by clearing the batches, so that
        // neither their notes nor their requests count towards the result.
        RecordingObserver heard;
        heard.Observe(subject);
        owner.batches.clear();

        subject->Receive(c.received);

        EXPECT_EQ(subject->GetOffset(), c.offset);
        EXPECT_EQ(subject->GetMin(), c.min);
        EXPECT_EQ(subject->GetMax(), c.max);
        EXPECT_EQ(subject->GetFunction(), c.function);
        EXPECT_EQ(heard.heard, c.heard);
        if (c.requests.empty())
        {
            EXPECT_TRUE(owner.batches.empty());
            continue;
        }
        // More than one batch would mean that the requests were sent apart. The assertion also
        // ends the whole test, so later cases do not run after it fails.
        ASSERT_EQ(owner.batches.size(), 1u);
        EXPECT_EQ(Describe(owner.TakeRequests()), c.requests);
    }
}

TEST_F(PrxPersRangeTest, RequestsAreAddressedToTheRangeAndSentThroughTheWheel)
{
    range->Receive(Note(0));
    const std::vector<CMacro> requests = model.TakeRequests();
    ASSERT_EQ(requests.size(), 2u);
    for (const CMacro& request : requests)
    {
        EXPECT_EQ(request.GetObjectType(), EObjectType::PersModelRange);
        EXPECT_EQ(request.GetIndex0(), 3);
        EXPECT_EQ(request.GetIndex1(), 0);
        EXPECT_EQ(request.GetIndex2(), 0);
        EXPECT_EQ(request.GetIndex3(), 0);
        // A range below a model wheel needs four indices; the fifth stays at -1.
        EXPECT_EQ(request.GetIndex4(), -1);
    }
}

TEST_F(PrxPersRangeTest, DigestAfterTheFirstReplyRefreshesOnlyOnDifference)
{
    // The first digest reply causes a refresh even when it is equal, as the table shows. It is
    // spent here and its requests are dropped, so the second equal reply can show that nothing
    // more is asked.
    range->Receive(RangeMacro(ECommand::ccDigest, CArgument::CArgumentOfDigest(range->GetDigest())));
    model.TakeRequests();
    range->Receive(RangeMacro(ECommand::ccDigest, CArgument::CArgumentOfDigest(range->GetDigest())));
    EXPECT_TRUE(model.batches.empty());

    // A second range whose offset alone is changed supplies a digest that differs from the one
    // held.
    CPrxPersRange other(static_cast<CPrxPersWheel*>(nullptr), EObjectType::PersModelRange);
    other.Receive(RangeMacro(ECommand::ccGetOffset, U(1)));
    range->Receive(RangeMacro(ECommand::ccDigest, CArgument::CArgumentOfDigest(other.GetDigest())));
    // The refresh carries the values this range holds, offset 0 and function 4, then 0 and 255;
    // nothing is taken over from the differing digest itself.
    EXPECT_EQ(Describe(model.TakeRequests()), (Lines{"242,0,4", "274,0,255"}));
}

TEST_F(PrxPersRangeTest, ChangesInvalidateTheWheelAndAChangedOffsetItsChannels)
{
    CPrxPersWheel* wheel = model.GetWheel(0);
    EXPECT_EQ(wheel->GetChannelOffsets(), (std::set<int32_t>{0}));
    (void)wheel->GetDigest();
    // The digest was read just before, so the wheel had worked it out when this change arrives. A
    // new maximum makes the wheel stale but leaves its channel offsets alone.
    range->Receive(RangeMacro(ECommand::ccGetMax, U(100)));
    EXPECT_TRUE(wheel->IsStale());
    EXPECT_EQ(wheel->GetChannelOffsets(), (std::set<int32_t>{0}));

    const int before = model.channelInvalidations;
    range->Receive(RangeMacro(ECommand::ccGetOffset, U(6)));
    // Asks for at least one more invalidation, leaving the exact number open.
    EXPECT_GT(model.channelInvalidations, before);
    EXPECT_EQ(wheel->GetChannelOffsets(), (std::set<int32_t>{6}));
}

// Ranges (0, 0..25, "Blade 2B") and a new mirror (0, 0..255, "Control") feed
// the same text "002554"; the mirror still takes the engine's values.
TEST(PrxPersRangeConvergence, ANewMirrorOfACollidingRangeTakesTheEnginesValues)
{
    perstest::TestManufacturer manufacturer;
    CPersModel* engine = manufacturer.AddModel();
    TiXmlDocument document;
    document.Parse("<model label=\"Blades\"><part attribute=\"Frame\">"
                   "<range function=\"Blade 2B\" offset=\"0\">0,25</range></part></model>");
    engine->ReadXml(document.RootElement());
    // Drops what reading the XML recorded, so that the exchange below starts from an empty record.
    manufacturer.ClearRecords();
    ASSERT_EQ(engine->CountWheels(), 1);

    TestModelProxy mirror;
    mirror.Mirror(0, 0, 1);
    ASSERT_GE(prxleaf::Pump(*engine, manufacturer, mirror), 1);

    CPrxPersRange* range = mirror.GetWheel(0)->GetRange(0);
    ASSERT_NE(range, nullptr);
    // The joined texts are equal, so the digests are too.
    EXPECT_TRUE(range->GetDigest().Equals(CPrxPersRange(static_cast<CPrxPersWheel*>(nullptr), EObjectType::PersModelRange).GetDigest()));
    // Offset 0, minimum 0, maximum 25 and function 54 join to the same text as 0, 0, 255 and 4. A
    // mirror that trusted the equal digest would keep 255 and 4, so these values prove that the
    // first reply led to a refresh.
    EXPECT_EQ(range->GetOffset(), 0);
    EXPECT_EQ(range->GetMin(), 0);
    EXPECT_EQ(range->GetMax(), 25);
    EXPECT_EQ(range->GetFunction(), 54);
    EXPECT_TRUE(mirror.GetWheel(0)->GetDigest().Equals(engine->GetWheel(0)->GetDigest()));
}

// A new range mirror whose engine range is 10..20, "Rotate CW" at offset 3:
// one batch of both requests, then the four notifications.
TEST(PrxPersRangeConvergence, ANewMirrorAsksInOneBatchAndHearsEveryChange)
{
    perstest::TestManufacturer manufacturer;
    CPersModel* engine = manufacturer.AddModel();
    TiXmlDocument document;
    document.Parse("<model label=\"Spin\"><part attribute=\"Gobo\">"
                   "<range function=\"Rotate CW\" offset=\"3\">10,20</range></part></model>");
    engine->ReadXml(document.RootElement());
    manufacturer.ClearRecords();

    TestModelProxy mirror;
    mirror.Mirror(0, 0, 1);
    CMacroBatch batch;
    mirror.GetWheel(0)->SetCountRange(1, batch);
    CPrxPersRange* range = mirror.GetWheel(0)->GetRange(0);
    RecordingObserver heard;
    heard.Observe(range);
    mirror.TakeRequests();

    // Asks the engine for its digest by hand instead of using Pump, so that each step of the
    // exchange can be checked by itself.
    engine->OnMacro(prxleaf::Request(EObjectType::PersModelRange, ECommand::ccDigest, {3, 0, 0, 0}));
    const std::vector<CMacro> digest = manufacturer.Replies();
    // The digest reply was copied out above. Clearing the record here leaves just the answers to
    // the two value requests for the later loop.
    manufacturer.ClearRecords();
    ASSERT_EQ(digest.size(), 1u);
    mirror.Route(digest[0]);
    ASSERT_EQ(mirror.batches.size(), 1u);
    EXPECT_EQ(Describe(mirror.TakeRequests()), (Lines{"242,0,4", "274,0,255"}));

    // The requests caused by the digest were taken by the check above, so notification 0 makes the
    // mirror ask the same again, this time for the engine to answer.
    range->Receive(Note(0));
    for (const CMacro& request : mirror.TakeRequests())
        engine->OnMacro(request);
    for (const CMacro& answer : manufacturer.Replies())
        mirror.Route(answer);
    // All four values differ from the defaults, so each is announced: offset and function from the
    // first answer, then minimum and maximum from the second.
    EXPECT_EQ(heard.heard, (std::vector<uint32_t>{156, 22, 158, 157}));
    EXPECT_TRUE(range->GetDigest().Equals(engine->GetWheel(0)->GetRange(0)->GetDigest()));
}
