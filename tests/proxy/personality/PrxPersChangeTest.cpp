/*
 * Feeds hand-made macros to one CPrxPersChange, with a recording parent in place of an owner and a
 * recording observer listening, so no engine is needed. What goes in through Receive comes out in
 * two places: requests the entry sends land in the parent's batches, and changes it announces land
 * in the observer's list. The tests cover notifications, which lead to requests, replies, which
 * store values and announce only real changes, and digests, which decide whether anything has to
 * be asked for again. Some tests clear a record between steps, because both records only grow.
 */
#include "proxy/personality/PrxPersChange.h"

#include "PrxPersTestSupport.h"
#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

using prxperstest::RecordingObserver;
using prxperstest::RecordingPrxParent;

namespace
{
// Every macro gets the same address, 2, 5, 1. The three numbers differ, so a request that swapped
// or dropped an index would fail the address checks below.
CMacro EntryMacro(int32_t command, const CArgument& value = CArgument())
{
    CMacro macro(EObjectType::PersChange, command);
    macro.SetIndex0(2);
    macro.SetIndex1(5);
    macro.SetIndex2(1);
    macro.SetValue(value);
    return macro;
}

CMacro Notification(uint32_t number)
{
    return EntryMacro(ECommand::Notify, CArgument::CArgumentOfUnsigned(number));
}

class PrxPersChangeTest : public ::testing::Test
{
protected:
    // Observing starts before any test body runs, so the first announcement is already recorded.
    PrxPersChangeTest() { observer.Observe(&entry); }

    // The order of these members matters: the entry takes the parent's address, so the parent is
    // built first, and destruction runs backwards, observer first and parent last.
    RecordingPrxParent parent;
    CPrxPersChange entry{&parent};
    RecordingObserver observer;
};
} // namespace

TEST_F(PrxPersChangeTest, NotificationsAskForWhatTheyName)
{
    struct Case
    {
        uint32_t notification;
        std::vector<int32_t> requests;
    };
    // An empty request list means the notification must send nothing. The plain number 77 expects
    // the same full refresh as NOTIFY_UNKNOWN, so a number the entry has no case for leads to
    // asking for everything, with date and time joined in one request.
    const Case cases[] = {
        {ENotification::NOTIFY_NOTES, {ECommand::ccGetNotes}},
        {ENotification::NOTIFY_TIME, {ECommand::ccGetTime}},
        {ENotification::NOTIFY_USER, {ECommand::GetUser}},
        {105, {ECommand::ccGetDate}},
        {ENotification::NOTIFY_MODIFIED, {}},
        {ENotification::NOTIFY_RELEASE, {}},
        {ENotification::NOTIFY_UNKNOWN, {ECommand::GetUser, ECommand::ccGetNotes, ECommand::ccGetDateTime}},
        {77, {ECommand::GetUser, ECommand::ccGetNotes, ECommand::ccGetDateTime}},
    };
    for (const Case& c : cases)
    {
        // The fixture is shared by all the cases, so batches left from the case before would spoil
        // the count.
        parent.batches.clear();
        entry.Receive(Notification(c.notification));
        if (c.requests.empty())
        {
            EXPECT_TRUE(parent.batches.empty()) << c.notification;
            continue;
        }
        // This has to stop the test on failure, since front() on an empty list is undefined.
        ASSERT_EQ(parent.batches.size(), 1u) << c.notification;
        EXPECT_EQ(parent.Commands().front(), c.requests) << c.notification;
        // Every request keeps the entry's address and carries no values.
        for (uint32_t i = 0; i < parent.batches.front().GetCount(); ++i)
        {
            const CMacro request = parent.batches.front().Get(i);
            EXPECT_EQ(request.GetObjectType(), EObjectType::PersChange);
            EXPECT_EQ(request.GetIndex0(), 2);
            EXPECT_EQ(request.GetIndex1(), 5);
            EXPECT_EQ(request.GetIndex2(), 1);
            EXPECT_EQ(request.GetValue().GetKind(), CArgument().GetKind());
        }
    }
}

TEST_F(PrxPersChangeTest, RepliesStoreChangedValuesAndNotifyOnlyThen)
{
    entry.Receive(EntryMacro(ECommand::GetUser, CArgument::CArgumentOfString("anne")));
    // The same name a second time must stay silent; the repeated date below checks the same for
    // dates.
    entry.Receive(EntryMacro(ECommand::GetUser, CArgument::CArgumentOfString("anne")));
    entry.Receive(EntryMacro(ECommand::ccGetNotes, CArgument::CArgumentOfString("bulbs changed")));
    entry.Receive(EntryMacro(ECommand::ccGetDate, CArgument::CArgumentOfDate(CDate(2012, 3, 5))));
    entry.Receive(EntryMacro(ECommand::ccGetDate, CArgument::CArgumentOfDate(CDate(2012, 3, 5))));
    entry.Receive(EntryMacro(ECommand::ccGetTime, CArgument::CArgumentOfTime(CTime(12, 30, 5))));
    // Six replies give four announcements, as the second "anne" and the second date change
    // nothing. Changed notes are announced as NOTIFY_LABEL, although a request for them is
    // prompted by NOTIFY_NOTES.
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{ENotification::NOTIFY_USER, ENotification::NOTIFY_LABEL, 105,
                                                      ENotification::NOTIFY_TIME}));
    EXPECT_EQ(entry.GetUsername(), "anne");
    EXPECT_EQ(entry.GetNotes(), "bulbs changed");
    EXPECT_EQ(entry.GetDate().ToText(), "2012-03-05");
    EXPECT_EQ(entry.GetTime().ToStorageText(), "12-30-05-00");
    // Storing a reply must not lead to a new request.
    EXPECT_TRUE(parent.batches.empty());

    // The date-and-time reply carries both.
    observer.heard.clear();
    // The date travels in the first value and the time in the second; the entry announces them in
    // that order, as two separate changes.
    CMacro both = EntryMacro(ECommand::ccGetDateTime, CArgument::CArgumentOfDate(CDate(2013, 1, 2)));
    both.SetValue2(CArgument::CArgumentOfTime(CTime(8, 0, 0)));
    entry.Receive(both);
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{105, ENotification::NOTIFY_TIME}));
}

TEST_F(PrxPersChangeTest, DigestMatchesTheTextFedByHand)
{
    // References from python3 hashlib: sha1(b"2007-01-0100-00-00-00") for an
    // entry that holds nothing yet (the default date, 00:00:00.00), and
    // sha1(b"annebulbs changed2012-03-0512-30-05-12").
    EXPECT_EQ(entry.GetDigest().ToText(), "2F42EB8D94AE0858821C6E7CEE243231E626EA8A");
    // The digest was already computed above, so these replies must also make it stale, or the
    // second check would see the first value again.
    entry.Receive(EntryMacro(ECommand::GetUser, CArgument::CArgumentOfString("anne")));
    entry.Receive(EntryMacro(ECommand::ccGetNotes, CArgument::CArgumentOfString("bulbs changed")));
    entry.Receive(EntryMacro(ECommand::ccGetDate, CArgument::CArgumentOfDate(CDate(2012, 3, 5))));
    CTime time(12, 30, 5);
    // The hundredths are set apart from the constructor's three numbers and give the "-12" that
    // ends the hashed text.
    time.SetHundredths(12);
    entry.Receive(EntryMacro(ECommand::ccGetTime, CArgument::CArgumentOfTime(time)));
    EXPECT_EQ(entry.GetDigest().ToText(), "69058C140B8C51F9F27BC9754B6D5DDCB167B61F");
}

TEST_F(PrxPersChangeTest, AnEqualDigestSendsNothingADifferentOneAsksForEverythingInOneBatch)
{
    entry.Receive(EntryMacro(ECommand::ccDigest, CArgument::CArgumentOfDigest(entry.GetDigest())));
    EXPECT_TRUE(parent.batches.empty());

    // A default CDigest differs from the entry's own, which stands for an engine entry with other
    // contents.
    entry.Receive(EntryMacro(ECommand::ccDigest, CArgument::CArgumentOfDigest(CDigest())));
    ASSERT_EQ(parent.batches.size(), 1u);
    EXPECT_EQ(parent.Commands().front(),
              (std::vector<int32_t>{ECommand::GetUser, ECommand::ccGetNotes, ECommand::ccGetDateTime}));
}

TEST_F(PrxPersChangeTest, AStaleDigestReachesTheOwnerOnce)
{
    // Both digests are computed first, so that both start out fresh. The first reply then makes
    // the entry stale and tells the parent; the second finds the entry stale already and must not
    // tell it again.
    entry.GetDigest();
    parent.GetDigest();
    entry.Receive(EntryMacro(ECommand::GetUser, CArgument::CArgumentOfString("bob")));
    entry.Receive(EntryMacro(ECommand::ccGetNotes, CArgument::CArgumentOfString("x")));
    EXPECT_EQ(parent.invalidations, 1);
    EXPECT_TRUE(parent.IsStale());
}
