/*
 * Drives the change log entries of a personality model through requests sent to the model, through
 * direct setters and through XML. A request carries the address of one entry, and the test
 * manufacturer records what follows: replies, notifications and how often a model was reported as
 * modified. Getters must answer without notifying, setters must notify only when a value really
 * changes, and reading XML must store values without doing either. The records pile up, so a test
 * clears them after its own preparations and before the step it checks.
 */
#include "engine/personality/PersChange.h"

#include "PersTestSupport.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/time/DateAndTime.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

using perstest::Request;
using perstest::TestManufacturer;

namespace
{
// The entry under test is the second of two in the first of two models, so a request that goes to
// the wrong entry or the wrong model is noticed.
class PersChangeTest : public ::testing::Test
{
protected:
    PersChangeTest()
    {
        model = manufacturer.AddModel();
        manufacturer.AddModel();
        model->AddChange("a", "first", CDateAndTime(), -1, true);
        entry = model->AddChange("", "", CDateAndTime(), -1, true);
        // Adding models and entries may itself mark or report something, so the flag and the
        // records are reset before a test starts.
        model->SetModified(false);
        manufacturer.ClearRecords();
    }
    // The three indexes are the manufacturer, model 0 and change 1, which is the address of the
    // entry. Getters leave the value at its default.
    CMacro EntryRequest(int32_t command, const CArgument& value = CArgument())
    {
        return Request(EObjectType::PersChange, command, {TestManufacturer::kIndex, 0, 1}, value);
    }

    TestManufacturer manufacturer;
    CPersModel* model = nullptr;
    CPersChange* entry = nullptr;
};
} // namespace

TEST_F(PersChangeTest, GettersAnswerAlwaysWithACopyOfTheRequest)
{
    entry->SetUsername("anne");
    entry->SetNotes("lamp");
    // The two setters above notify, and the test ends by expecting no notification at all.
    manufacturer.ClearRecords();
    // The order of the commands fixes the order of the replies that are checked by index below.
    for (int32_t command : {ECommand::GetUser, ECommand::ccGetNotes, ECommand::ccGetDate, ECommand::ccGetTime,
                            ECommand::ccGetDateTime, ECommand::ccDigest})
        model->OnMacro(EntryRequest(command));
    const std::vector<CMacro> replies = manufacturer.Replies();
    ASSERT_EQ(replies.size(), 6u);
    ASSERT_EQ(manufacturer.batches.size(), 6u);
    EXPECT_EQ(replies[0].GetValue().GetString(), "anne");
    EXPECT_EQ(replies[1].GetValue().GetString(), "lamp");
    EXPECT_EQ(replies[2].GetValue().GetKind(), ArgumentKind::Date);
    // The entry was made with a default date and time, and 2007-01-01 is the date this gives.
    EXPECT_EQ(replies[2].GetValue().GetDate().ToText(), "2007-01-01");
    EXPECT_EQ(replies[3].GetValue().GetKind(), ArgumentKind::Time);
    EXPECT_EQ(replies[4].GetValue().GetKind(), ArgumentKind::Date);
    // Date and time travel in one reply, the date as the first value and the time as the second.
    EXPECT_EQ(replies[4].GetValue2().GetKind(), ArgumentKind::Time);
    EXPECT_TRUE(replies[5].GetValue().GetDigest().Equals(entry->GetDigest()));
    for (const CMacro& reply : replies)
    {
        EXPECT_EQ(reply.GetObjectType(), EObjectType::PersChange);
        EXPECT_EQ(reply.GetIndex2(), 1);
    }
    EXPECT_TRUE(manufacturer.notified.empty());
}

TEST_F(PersChangeTest, SettersNotifyAtTheEntrysAddressAndMarkTheModel)
{
    struct Case
    {
        int32_t command;
        CArgument value;
        uint32_t notification;
    };
    CTime time(12, 30, 5);
    const Case cases[] = {
        {ECommand::SetUser, CArgument::CArgumentOfString("bob"), ENotification::NOTIFY_USER},
        {164, CArgument::CArgumentOfString("new lamp"), ENotification::NOTIFY_NOTES},
        {ECommand::ccSetDate, CArgument::CArgumentOfDate(CDate(2015, 6, 7)), 105},
        {ECommand::ccSetTime, CArgument::CArgumentOfTime(time), ENotification::NOTIFY_TIME},
    };
    for (const Case& c : cases)
    {
        // Without this reset the flags set by the previous case would hide a setter that fails to
        // mark anything.
        model->SetModified(false);
        manufacturer.ClearRecords();
        model->OnMacro(EntryRequest(c.command, c.value));
        // The report holds the address 3,0,1 (manufacturer, model, entry) and then the
        // notification, so the date case must end in "=105". Comparing the whole list also rules
        // out extra notifications.
        EXPECT_EQ(perstest::Reports(manufacturer),
                  (std::vector<std::string>{"15/N@3,0,1=" + std::to_string(c.notification)}))
            << c.command;
        // User name and notes mark the entry too, so that the edit is saved.
        EXPECT_TRUE(entry->IsModified()) << c.command;
        EXPECT_EQ(manufacturer.modelModified, 1) << c.command;
        EXPECT_TRUE(manufacturer.batches.empty());

        // The same value again changes nothing.
        manufacturer.ClearRecords();
        model->OnMacro(EntryRequest(c.command, c.value));
        EXPECT_TRUE(manufacturer.notified.empty()) << c.command;
    }
}

TEST_F(PersChangeTest, DateComparesYearMonthAndDayTimeTakesTheTimeOfADateAndTime)
{
    // Equal to the entry's default date, but its weekday has been asked for first. Setting it must
    // still count as no change.
    CDate date(2007, 1, 1);
    date.GetWeekday();
    model->OnMacro(EntryRequest(ECommand::ccSetDate, CArgument::CArgumentOfDate(date)));
    EXPECT_TRUE(manufacturer.notified.empty());
    EXPECT_FALSE(entry->IsModified());

    // Only 09:08:07 is taken from this value. The date of the entry stays at 2007-01-01 and does
    // not become 2020-02-03.
    const CDateAndTime stamp(CDate(2020, 2, 3), CTime(9, 8, 7));
    model->OnMacro(EntryRequest(ECommand::ccSetTime, CArgument::CArgumentOfDateAndTime(stamp)));
    EXPECT_EQ(entry->GetTime().ToStorageText(), "09-08-07-00");
    EXPECT_EQ(entry->GetDate().ToText(), "2007-01-01");
}

TEST_F(PersChangeTest, OtherCommandsAndOtherIndexesDoNothing)
{
    model->OnMacro(EntryRequest(ECommand::GetLabel));
    // The model has two entries, so index 2 is one past the end and -1 lies before the start. Both
    // are ignored without a reply.
    model->OnMacro(Request(EObjectType::PersChange, ECommand::GetUser, {3, 0, 2}));
    model->OnMacro(Request(EObjectType::PersChange, ECommand::GetUser, {3, 0, -1}));
    EXPECT_TRUE(manufacturer.batches.empty());
    EXPECT_TRUE(manufacturer.notified.empty());
}

TEST_F(PersChangeTest, DigestOfTheDefaultEntryMatchesTheTextFedByHand)
{
    // python3: hashlib.sha1(b"2007-01-0100-00-00-00").hexdigest()
    EXPECT_EQ(entry->GetDigest().ToText(), "2F42EB8D94AE0858821C6E7CEE243231E626EA8A");
}

TEST_F(PersChangeTest, WritesFourAttributesAndReadsThemBackQuietly)
{
    // Made directly rather than through AddChange, so the model's list still holds just the two
    // entries of the fixture. The notes contain quotes, an ampersand and angle brackets; they pass
    // through the element as plain values here, not through printed text.
    CPersChange source(model, "anne", "bulbs \"changed\" & <ok>", CDate(2012, 3, 5), CTime(12, 30, 5));
    TiXmlElement parent("changelogs");
    source.WriteXml(&parent);
    const TiXmlElement* written = parent.FirstChildElement();
    ASSERT_NE(written, nullptr);
    EXPECT_STREQ(written->Value(), "change");
    std::vector<std::string> names;
    // Collects the names in written order, as the order of the attributes is part of the format.
    for (const TiXmlAttribute* a = written->FirstAttribute(); a; a = a->Next())
        names.push_back(a->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"username", "notes", "date", "time"}));
    EXPECT_STREQ(written->Attribute("date"), "2012-03-05");
    EXPECT_STREQ(written->Attribute("time"), "12-30-05-00");

    manufacturer.ClearRecords();
    entry->ReadXml(written);
    EXPECT_EQ(entry->GetUsername(), "anne");
    EXPECT_EQ(entry->GetNotes(), "bulbs \"changed\" & <ok>");
    EXPECT_EQ(entry->GetDate().ToText(), "2012-03-05");
    EXPECT_TRUE(entry->GetTime().Equals(CTime(12, 30, 5)));
    // The reader stores quietly: no notification, nothing modified.
    EXPECT_TRUE(manufacturer.notified.empty());
    EXPECT_FALSE(entry->IsModified());
    EXPECT_EQ(manufacturer.modelModified, 0);
}

TEST_F(PersChangeTest, MillisecondsKeepOnlyTheirHundredthsThroughTheFile)
{
    CTime time;
    // The time is 12:30:05.123. The stored text has two digits for the fraction, so 123 ms becomes
    // 12 hundredths and comes back as 120 ms.
    time.SetFromSeconds(12 * 3600 + 30 * 60 + 5.123);
    CPersChange source(model, "", "", CDate(2012, 3, 5), time);
    TiXmlElement parent("changelogs");
    source.WriteXml(&parent);
    entry->ReadXml(parent.FirstChildElement());
    EXPECT_EQ(entry->GetTime().GetHundredths(), 12);
    EXPECT_EQ(entry->GetTime().GetTotalMilliseconds() % 1000, 120);
    EXPECT_EQ(entry->GetTime().ToStorageText(), "12-30-05-12");
}

TEST_F(PersChangeTest, AbsentAttributesLeaveTheFields)
{
    entry->SetUsername("keep");
    TiXmlElement element("change");
    element.SetAttribute("notes", "only notes");
    entry->ReadXml(&element);
    // A null element is accepted and changes nothing. The element before it has no username, so
    // "keep" survives while the notes are replaced.
    entry->ReadXml(nullptr);
    EXPECT_EQ(entry->GetUsername(), "keep");
    EXPECT_EQ(entry->GetNotes(), "only notes");
}
