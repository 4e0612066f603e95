/*
 * Tests the action trigger, which serves both as a stored condition and as the event compared with
 * it. The tests first cover how source kind, type and value influence each other, then the
 * comparison of events with conditions, and last the way through XML and back. Order matters in
 * most of them: choosing a source kind selects a type, and a change of type may replace the value,
 * so the value is set last. Clock conditions also remember the time they last compared, so their
 * steps run in sequence on one trigger.
 */
#include "utils/actions/ActionTrigger.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "utils/cues/CueNumber.h"
#include "utils/time/DateAndTime.h"
#include "utils/midi/MidiKey.h"
#include "utils/time/Timecode.h"
#include "utils/time/WeekdayAndTime.h"

namespace {
// A fixed reading of the clock: Monday 5 March 2012, 14:30:15.
class ActionTriggerTest : public ::testing::Test
{
protected:
    // As a member of the fixture it outlives the triggers that a test body creates with its
    // address, and each test gets a new one.
    CDateAndTime m_clock{CDate(2012, 3, 5), CTime(14, 30, 15)};
};

CArgument Unsigned(std::uint32_t n) { return CArgument::CArgumentOfUnsigned(n); }
CArgument Cue(std::uint16_t major, std::uint16_t minor)
{
    return CArgument::CArgumentOfCueNumber(CCueNumber(major, minor));
}
CArgument Text(const std::string& text) { return CArgument::CArgumentOfString(text); }

// Takes patterns as well as real times, so it builds both sides of a comparison: "Weekdays
// 12:00:XX" for a condition and "Monday 12:00:00" for an event.
CArgument WeekdayAndTime(const std::string& text)
{
    CWeekdayAndTime value;
    value.FromText(text);
    return CArgument::CArgumentOfWeekdayAndTime(value);
}

// The constructor takes only type and flank and leaves the value Unknown, so the value is set
// afterwards. No source kind is chosen, so the value is stored without the dashboard limit.
CActionTrigger Trigger(std::int32_t type, std::int32_t flank, const CArgument& value)
{
    CActionTrigger trigger(type, flank);
    trigger.SetValue(value);
    return trigger;
}

// Returns a copy of the root because the document owns its elements and frees them when the
// function ends. The text must have a root element, as the pointer to it is dereferenced.
TiXmlElement Parse(const std::string& xml)
{
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    EXPECT_FALSE(doc.Error()) << xml;
    return *doc.RootElement();
}

std::string Print(const TiXmlElement& element)
{
    TiXmlPrinter printer;
    // Stream printing leaves out indentation and line breaks, so the expected texts can be written
    // as one plain line.
    printer.SetStreamPrinting();
    element.Accept(&printer);
    // The pointer belongs to the printer. Returning std::string copies the characters before the
    // printer is destroyed.
    return printer.CStr();
}
}

TEST_F(ActionTriggerTest, Defaults)
{
    const CActionTrigger trigger;
    EXPECT_EQ(trigger.GetType(), TriggerType::Unsigned);
    EXPECT_EQ(trigger.GetFlank(), TriggerFlank::Down);
    EXPECT_EQ(trigger.GetValue().GetKind(), ArgumentKind::Unknown);
    EXPECT_TRUE(CArgument::Equals(trigger.GetSpecifier(), Unsigned(0)));
    EXPECT_EQ(trigger.GetSourceKind(), ActionlistSource::Unknown);
    EXPECT_FALSE(trigger.HasLastMatchedTime());

    // Type and flank given to the constructor replace the defaults, but the value still starts as
    // Unknown.
    const CActionTrigger event(TriggerType::Sunset, TriggerFlank::Change);
    EXPECT_EQ(event.GetType(), TriggerType::Sunset);
    EXPECT_EQ(event.GetFlank(), TriggerFlank::Change);
    EXPECT_EQ(event.GetValue().GetKind(), ArgumentKind::Unknown);
}

TEST_F(ActionTriggerTest, SetTypeResetsTheValueOfSomeTypes)
{
    struct Case {
        std::int32_t type;
        std::string value;  // storage text afterwards; "kept" when the old value stays
        std::int32_t kind;
    };
    // Types with a value form of their own start with a neutral value of that form, and the others
    // leave the old value alone. The start value need not be zero: Channel, ShortDown and LongDown
    // begin at 1, Binary at 0.
    const std::vector<Case> cases = {
        {TriggerType::WeekdayAndTime, "Never 00:00:00", ArgumentKind::WeekdayAndTime},
        {TriggerType::DateAndTime, "2012-03-05 00:00:00", ArgumentKind::DateAndTime},  // today, midnight
        {TriggerType::String, "", ArgumentKind::String},
        {TriggerType::Channel, "1", ArgumentKind::Unsigned},
        {TriggerType::ShortDown, "1", ArgumentKind::Unsigned},
        {TriggerType::LongDown, "1", ArgumentKind::Unsigned},
        {TriggerType::Binary, "0", ArgumentKind::Unsigned},
        {TriggerType::Timecode, "kept", ArgumentKind::Float},
        {TriggerType::Message, "kept", ArgumentKind::Float},
        {TriggerType::Sunrise, "kept", ArgumentKind::Float},
        {TriggerType::Unknown, "kept", ArgumentKind::Float},
    };
    for (const Case& c : cases) {
        // State is not among the types tested, so each SetType below is a real change; asking for
        // the type already set would keep the value. The clock supplies the date for DateAndTime,
        // while its time of day, 14:30:15, is not taken over.
        CActionTrigger trigger(TriggerType::State, TriggerFlank::Down, &m_clock);
        // A float serves as the marker because none of the resets produces one, so its kind alone
        // tells a kept value from a replaced one.
        trigger.SetValue(CArgument::CArgumentOfFloat(0.25f));
        trigger.SetType(c.type);
        EXPECT_EQ(trigger.GetType(), c.type);
        EXPECT_EQ(trigger.GetValue().GetKind(), c.kind) << c.type;
        // Compares the number itself, so the check does not depend on how a float is written as
        // text.
        if (c.value == "kept")
            EXPECT_TRUE(trigger.GetValue().EqualsFloat(0.25f)) << c.type;
        else
            EXPECT_EQ(trigger.GetValue().ToText(), c.value) << c.type;
    }
}

TEST_F(ActionTriggerTest, SetTypeToTheSameTypeKeepsTheValue)
{
    CActionTrigger trigger(TriggerType::String, TriggerFlank::Down);
    trigger.SetValue(Text("GO"));
    // A real change to String would have emptied the text.
    trigger.SetType(TriggerType::String);
    EXPECT_EQ(trigger.GetValue().GetString(), "GO");
}

TEST_F(ActionTriggerTest, WithoutAClockADateConditionStartsAtTheDefaultDate)
{
    CActionTrigger trigger;
    trigger.SetType(TriggerType::DateAndTime);
    EXPECT_EQ(trigger.GetValue().ToText(), "2007-01-01 00:00:00");
}

TEST_F(ActionTriggerTest, SourceKindsAllowTheirTypes)
{
    struct Case {
        std::int32_t source;
        std::int32_t asked;
        std::int32_t allowed;
    };
    // A type that the source kind allows is returned as asked, and one it does not allow becomes
    // that source's first type. Sunset shows that this depends on the source: the scheduler keeps
    // it, while the system list turns it into Startup.
    const std::vector<Case> cases = {
        {ActionlistSource::Udp, TriggerType::Channel, TriggerType::String},
        {ActionlistSource::Osc, TriggerType::Unsigned, TriggerType::String},
        {ActionlistSource::Serial, TriggerType::String, TriggerType::String},
        {ActionlistSource::Scheduler, TriggerType::Channel, TriggerType::WeekdayAndTime},
        {ActionlistSource::Scheduler, TriggerType::DateAndTime, TriggerType::DateAndTime},
        {ActionlistSource::Scheduler, TriggerType::Sunset, TriggerType::Sunset},
        {ActionlistSource::Scheduler, TriggerType::Timecode, TriggerType::WeekdayAndTime},
        {ActionlistSource::System, TriggerType::Shutdown, TriggerType::Shutdown},
        {ActionlistSource::System, TriggerType::Sunset, TriggerType::Startup},
        {3, TriggerType::Channel, TriggerType::Channel},  // MIDI lists keep what they ask
        {ActionlistSource::Unknown, TriggerType::Unknown, TriggerType::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CActionTrigger::AllowedType(c.source, c.asked), c.allowed) << c.source << " " << c.asked;
}

TEST_F(ActionTriggerTest, SetSourceKindStartsWithTheFirstAllowedType)
{
    struct Case {
        std::int32_t source;
        std::int32_t type;
        std::string value;
    };
    // Where the new type has a start value, the value is reset just as SetType does it: "Never
    // 00:00:00" for the scheduler and an empty text for Udp and Osc. A "-" is the text of a value
    // that is still Unknown. Source 2 stays with Unsigned, the type of a new trigger.
    const std::vector<Case> cases = {
        {ActionlistSource::Scheduler, TriggerType::WeekdayAndTime, "Never 00:00:00"},
        {ActionlistSource::System, TriggerType::Startup, "-"},
        {ActionlistSource::Udp, TriggerType::String, ""},
        {ActionlistSource::Osc, TriggerType::String, ""},
        {2, TriggerType::Unsigned, "-"},
    };
    for (const Case& c : cases) {
        CActionTrigger trigger;
        trigger.SetSourceKind(c.source);
        EXPECT_EQ(trigger.GetSourceKind(), c.source);
        EXPECT_EQ(trigger.GetType(), c.type) << c.source;
        EXPECT_EQ(trigger.GetValue().ToText(), c.value) << c.source;
    }
}

TEST_F(ActionTriggerTest, DashboardPlaybackListsKeepLevelsBelowEight)
{
    struct Case {
        std::int32_t source;
        CArgument value;
        std::string stored;
    };
    // The limit cuts a number down to 7 and does not reject it: 8 and 200 are both stored as 7,
    // while 7 and 3 pass unchanged. A two-part value is left alone even when both parts are above
    // 7.
    const std::vector<Case> cases = {
        {ActionlistSource::DashboardPlaybackFader, Unsigned(8), "7"},
        {ActionlistSource::DashboardPlaybackButton, Unsigned(200), "7"},
        {ActionlistSource::DashboardPlaybackFader, Unsigned(7), "7"},
        {ActionlistSource::DashboardPlaybackFader, Unsigned(3), "3"},
        {ActionlistSource::DashboardPlaybackFader, Cue(9, 9), "9.9"},  // only numbers
        {19, Unsigned(8), "8"},                                        // the grid lists are not limited
        {ActionlistSource::Unknown, Unsigned(100), "100"},
    };
    for (const Case& c : cases) {
        CActionTrigger trigger;
        // The source kind comes first, because SetValue limits the number according to the source
        // the trigger has at that moment.
        trigger.SetSourceKind(c.source);
        trigger.SetValue(c.value);
        EXPECT_EQ(trigger.GetValue().ToText(), c.stored) << c.source;
    }
}

TEST_F(ActionTriggerTest, DiffersIgnoresTheSpecifier)
{
    // Base and other start equal, and each later line changes just one of type, flank and value,
    // so each of the three is shown to count by itself.
    const CActionTrigger base = Trigger(TriggerType::Channel, TriggerFlank::Up, Unsigned(4));
    CActionTrigger other = base;
    other.SetSpecifier(Unsigned(9));
    EXPECT_FALSE(base.Differs(other));
    EXPECT_TRUE(base.Differs(Trigger(TriggerType::Binary, TriggerFlank::Up, Unsigned(4))));
    EXPECT_TRUE(base.Differs(Trigger(TriggerType::Channel, TriggerFlank::Down, Unsigned(4))));
    EXPECT_TRUE(base.Differs(Trigger(TriggerType::Channel, TriggerFlank::Up, Unsigned(5))));
}

TEST_F(ActionTriggerTest, CopiesTakeTheFourFieldsAndNow)
{
    CActionTrigger original(TriggerType::String, TriggerFlank::Change, &m_clock);
    original.SetSourceKind(ActionlistSource::Udp);
    original.SetValue(Text("GO"));
    original.SetSpecifier(Unsigned(3));

    // The four fields are type, flank, value and specifier. The source kind is not copied and
    // starts again as Unknown.
    const CActionTrigger copy(original);
    EXPECT_FALSE(copy.Differs(original));
    EXPECT_TRUE(CArgument::Equals(copy.GetSpecifier(), Unsigned(3)));
    EXPECT_EQ(copy.GetSourceKind(), ActionlistSource::Unknown);
    // The original has not been compared with any event, so this time does not come from a match
    // but from the clock at the moment of copying. The assertion stands before the next line,
    // which reads the time.
    ASSERT_TRUE(copy.HasLastMatchedTime());
    EXPECT_TRUE(copy.GetLastMatchedTime().EqualsHms(CTime(14, 30, 15)));

    // The target gets another source kind than the original, so the check after the assignment can
    // tell a kept source kind from a copied one.
    CActionTrigger target(&m_clock);
    target.SetSourceKind(ActionlistSource::Osc);
    target = original;
    EXPECT_FALSE(target.Differs(original));
    EXPECT_TRUE(CArgument::Equals(target.GetSpecifier(), Unsigned(3)));
    EXPECT_EQ(target.GetSourceKind(), ActionlistSource::Osc);  // the source kind stays
    EXPECT_TRUE(target.HasLastMatchedTime());

    const CActionTrigger withoutClock(CActionTrigger{});
    EXPECT_FALSE(withoutClock.HasLastMatchedTime());
}

TEST_F(ActionTriggerTest, PreparedEvents)
{
    // One trigger is reused for all the events, so each call must replace type and value left by
    // the call before it.
    CActionTrigger trigger;
    trigger.SetDateAndTime(m_clock);
    EXPECT_EQ(trigger.GetType(), TriggerType::DateAndTime);
    EXPECT_EQ(trigger.GetFlank(), TriggerFlank::Down);
    EXPECT_EQ(trigger.GetValue().ToText(), "2012-03-05 14:30:15");

    // 5 March 2012 is a Monday, so the weekday in the expected text is derived from the date.
    trigger.SetWeekdayAndTime(CWeekdayAndTime::FromClock(m_clock));
    EXPECT_EQ(trigger.GetType(), TriggerType::WeekdayAndTime);
    EXPECT_EQ(trigger.GetValue().ToText(), "Monday 14:30:15");

    trigger.SetMidiAddress(CMidiKey(11, 2, 64));
    EXPECT_EQ(trigger.GetType(), TriggerType::Message);
    EXPECT_EQ(trigger.GetFlank(), TriggerFlank::Down);
    EXPECT_TRUE(trigger.GetValue().GetMidiAddress().Equals(CMidiKey(11, 2, 64)));

    CTimecode timecode;
    ASSERT_TRUE(timecode.ParseText("01:02:03:04"));
    trigger.SetTimecode(timecode);
    // A timecode event gets the type TC, not Timecode, and the flank Change, while the other
    // prepared events use Down.
    EXPECT_EQ(trigger.GetType(), TriggerType::TC);
    EXPECT_EQ(trigger.GetFlank(), TriggerFlank::Change);
    EXPECT_EQ(trigger.GetValue().ToText(), "01:02:03:04");
}

// Type and flank have to be equal in each matching case. After that the value decides, except for
// types 5 and 11, which match whatever the two values are. Two Unknown values count as equal.
TEST_F(ActionTriggerTest, MatchesByTypeFlankAndValue)
{
    struct Case {
        const char* what;
        CActionTrigger trigger;
        CActionTrigger event;
        bool matches;
    };
    // The wildcard stands on the condition's side, and the event carries a real channel.
    const CArgument anyChannel = CArgument::CArgumentOfMidiAddress(CMidiKey(11, CMidiKey::kAnyChannel, 7));
    const CArgument channel3 = CArgument::CArgumentOfMidiAddress(CMidiKey(11, 3, 7));
    // A plain number equals a two-part value when it is major times 8 plus minor: 1.5 gives 1 * 8
    // + 5 = 13, while 1.6 gives 14. This holds with the number on either side. The wide number 8 *
    // 65536 + 1 has the parts 65536 and 1; cut to 16 bits, the major part would become 0 and
    // wrongly match 0.1, so the comparison must not narrow it.
    const std::vector<Case> cases = {
        {"equal numbers", Trigger(0, 1, Unsigned(13)), Trigger(0, 1, Unsigned(13)), true},
        {"other number", Trigger(0, 1, Unsigned(13)), Trigger(0, 1, Unsigned(14)), false},
        {"other flank", Trigger(0, 1, Unsigned(13)), Trigger(0, 2, Unsigned(13)), false},
        {"other type", Trigger(0, 1, Unsigned(13)), Trigger(1, 1, Unsigned(13)), false},
        {"number against two parts", Trigger(23, 0, Unsigned(13)), Trigger(23, 0, Cue(1, 5)), true},
        {"number against other parts", Trigger(23, 0, Unsigned(13)), Trigger(23, 0, Cue(1, 6)), false},
        {"two parts against number", Trigger(23, 0, Cue(1, 5)), Trigger(23, 0, Unsigned(13)), true},
        {"other parts against number", Trigger(23, 0, Cue(1, 6)), Trigger(23, 0, Unsigned(13)), false},
        {"two parts", Trigger(23, 0, Cue(2, 1)), Trigger(23, 0, Cue(2, 1)), true},
        {"wide number is no wrapped part", Trigger(23, 0, Cue(0, 1)), Trigger(23, 0, Unsigned(8u * 65536u + 1u)),
         false},
        {"sunset whatever the values", Trigger(5, 1, Unsigned(1)), Trigger(5, 1, Text("x")), true},
        {"sunset needs the flank", Trigger(5, 1, Unsigned(1)), Trigger(5, 0, Unsigned(1)), false},
        {"receiving whatever the values", Trigger(11, 0, Unsigned(2)), Trigger(11, 0, Unsigned(3)), true},
        {"receiving needs the type", Trigger(11, 0, Unsigned(2)), Trigger(31, 0, Unsigned(2)), false},
        {"texts exactly", Trigger(9, 0, Text("GO")), Trigger(9, 0, Text("GO")), true},
        {"texts case-sensitively", Trigger(9, 0, Text("GO")), Trigger(9, 0, Text("go")), false},
        {"different kinds", Trigger(9, 0, Text("1")), Trigger(9, 0, Unsigned(1)), false},
        {"MIDI on any channel", Trigger(10, 1, anyChannel), Trigger(10, 1, channel3), true},
        {"MIDI on its channel", Trigger(10, 1, channel3), Trigger(10, 1, channel3), true},
        {"unknown values", Trigger(37, 1, CArgument()), Trigger(37, 1, CArgument()), true},
    };
    // Each case is copied because the list is const, while Matches may change the trigger it is
    // called on: clock conditions store the time there.
    for (Case c : cases)
        EXPECT_EQ(c.trigger.Matches(c.event), c.matches) << c.what;
}

TEST_F(ActionTriggerTest, ClockConditionsFireOncePerSecondOfMatchingTime)
{
    CActionTrigger trigger(TriggerType::WeekdayAndTime, TriggerFlank::Down);
    // Matches in any second of the minute 12:00, from Monday to Friday.
    trigger.SetValue(WeekdayAndTime("Weekdays 12:00:XX"));
    struct Step {
        const char* event;
        bool matches;
    };
    // The scheduler raises the clock twice a second.
    const std::vector<Step> steps = {
        {"Monday 12:00:00", true},   {"Monday 12:00:00", false},  {"Monday 12:00:01", true},
        {"Monday 12:00:01", false},  {"Monday 12:01:00", false},  {"Saturday 12:00:02", false},
        {"Saturday 12:00:02", false}, {"Tuesday 12:00:02", false},  // that second was taken by Saturday
        {"Tuesday 12:00:03", true},
    };
    // The trigger lives through all the steps, since each result depends on the time stored
    // before. Monday 12:00:00 matches once, its repeat is refused, and 12:00:01 is a new second.
    // Saturday 12:00:02 fails on the weekday but its time is stored all the same, so Tuesday
    // 12:00:02 looks like a repeat and 12:00:03 is the next to match.
    for (const Step& step : steps) {
        CActionTrigger event(TriggerType::WeekdayAndTime, TriggerFlank::Down);
        event.SetValue(WeekdayAndTime(step.event));
        EXPECT_EQ(trigger.Matches(event), step.matches) << step.event;
    }
}

TEST_F(ActionTriggerTest, DateConditionMatchesItsPattern)
{
    CDateAndTime pattern;
    // Each XX or XXXX accepts any number, so this means every full hour on 25 December of any
    // year.
    pattern.FromText("XXXX-12-25 XX:00:00");
    CActionTrigger trigger;
    trigger.SetDateAndTime(pattern);

    struct Step {
        const char* event;
        bool matches;
    };
    const std::vector<Step> steps = {
        {"2012-12-25 10:00:00", true},
        {"2013-12-25 10:00:00", false},  // the same time of day as before
        {"2013-12-25 11:00:00", true},
        {"2013-12-25 11:30:00", false},
        {"2013-12-24 12:00:00", false},
    };
    // What is remembered is the time of day without the date. After the match at 10:00:00 in 2012,
    // 10:00:00 a year later is taken for a repeat, and 11:00:00 matches again. The last two events
    // fail on the pattern itself, by their minute and by their day.
    for (const Step& step : steps) {
        CDateAndTime value;
        value.FromText(step.event);
        CActionTrigger event;
        event.SetDateAndTime(value);
        EXPECT_EQ(trigger.Matches(event), step.matches) << step.event;
    }
}

TEST_F(ActionTriggerTest, MatchesTimecodeOnceTheTimeIsReached)
{
    // The two conditions cover both ways to store a mark: type Timecode with a time, and type TC
    // with a timecode.
    CActionTrigger byTime(TriggerType::Timecode, TriggerFlank::Change);
    byTime.SetValue(CArgument::CArgumentOfTime(CTime(0, 0, 10)));
    CActionTrigger byTimecode(TriggerType::TC, TriggerFlank::Change);
    CTimecode mark;
    ASSERT_TRUE(mark.ParseText("00:01:00:00"));
    byTimecode.SetValue(CArgument::CArgumentOfTimecode(mark));

    struct Case {
        const char* running;
        bool reachedTime;      // 10 s
        bool reachedTimecode;  // one minute
    };
    // The comparison is "at or past the mark", not equality: 9 seconds and 29 frames fall short of
    // 10 seconds, 00:00:10:00 reaches them, and two hours still count. Unlike the clock
    // conditions, a mark once reached stays reached.
    const std::vector<Case> cases = {
        {"00:00:09:29", false, false},
        {"00:00:10:00", true, false},
        {"00:00:59:29", true, false},
        {"00:01:00:00", true, true},
        {"02:00:00:00", true, true},
    };
    for (const Case& c : cases) {
        CTimecode running;
        ASSERT_TRUE(running.ParseText(c.running));
        CActionTrigger event;
        event.SetTimecode(running);
        // SetTimecode leaves the type at TC. Changing it to Timecode keeps the value, as that type
        // has no start value. The event is then compared with both conditions, so the types
        // Timecode and TC need not be equal here.
        event.SetType(TriggerType::Timecode);
        EXPECT_EQ(CActionTrigger::MatchesTimecode(event, byTime), c.reachedTime) << c.running;
        EXPECT_EQ(CActionTrigger::MatchesTimecode(event, byTimecode), c.reachedTimecode) << c.running;
    }

    // Five hours are far past the 10-second mark, so the time cannot be the reason for the first
    // refusal below.
    CTimecode late;
    ASSERT_TRUE(late.ParseText("05:00:00:00"));
    CActionTrigger event;
    event.SetTimecode(late);
    event.SetFlank(TriggerFlank::Down);
    EXPECT_FALSE(CActionTrigger::MatchesTimecode(event, byTime));  // other flank
    // With the flank back at Change, the next refusal comes from the other trigger and not from
    // the flank.
    event.SetFlank(TriggerFlank::Change);
    CActionTrigger other(TriggerType::String, TriggerFlank::Change);
    EXPECT_FALSE(CActionTrigger::MatchesTimecode(event, other));  // not a timecode trigger
}

TEST_F(ActionTriggerTest, WriteXml)
{
    CActionTrigger trigger(TriggerType::String, TriggerFlank::Change);
    trigger.SetValue(Text("GO"));
    TiXmlElement element("trigger");
    trigger.WriteXml(&element);
    EXPECT_EQ(Print(element), "<trigger type=\"String\" flank=\"Change\">GO</trigger>");

    TiXmlElement unknown("trigger");
    // A value that was never set is written as "-", which ReadXml in turn treats as no value.
    CActionTrigger(TriggerType::Startup, TriggerFlank::Down).WriteXml(&unknown);
    EXPECT_EQ(Print(unknown), "<trigger type=\"Startup\" flank=\"Down\">-</trigger>");

    TiXmlElement flankOnly("trigger");
    // Only the flank attribute is written, without type or text.
    trigger.WriteFlankXml(&flankOnly);
    EXPECT_EQ(Print(flankOnly), "<trigger flank=\"Change\" />");

    // A null element is accepted and nothing is written; the test only needs both calls to return.
    trigger.WriteXml(nullptr);
    trigger.WriteFlankXml(nullptr);
}

TEST_F(ActionTriggerTest, XmlRoundTrip)
{
    // Each value has the form that belongs to its type, because ReadXml uses the type to decide
    // how the text is read. Wildcards in weekday, date and MIDI values have to survive as well.
    std::vector<CActionTrigger> triggers;
    triggers.push_back(Trigger(TriggerType::String, TriggerFlank::Change, Text("GO")));
    triggers.push_back(Trigger(TriggerType::Channel, TriggerFlank::Up, Unsigned(42)));
    triggers.push_back(Trigger(TriggerType::ButtonPrimair, TriggerFlank::Down, Cue(3, 7)));
    triggers.push_back(Trigger(TriggerType::WeekdayAndTime, TriggerFlank::Down, WeekdayAndTime("MoWe 12:XX:XX")));
    triggers.push_back(Trigger(TriggerType::Timecode, TriggerFlank::Change, CArgument::CArgumentOfTime(CTime(1, 2, 3))));
    triggers.push_back(Trigger(TriggerType::Message, TriggerFlank::Down,
                               CArgument::CArgumentOfMidiAddress(CMidiKey(11, CMidiKey::kAnyChannel, 9))));
    CDateAndTime christmas;
    christmas.FromText("XXXX-12-25 XX:00:00");
    triggers.push_back(Trigger(TriggerType::DateAndTime, TriggerFlank::Down, CArgument::CArgumentOfDateAndTime(christmas)));
    CTimecode timecode;
    ASSERT_TRUE(timecode.ParseText("10:20:30:15"));
    triggers.push_back(Trigger(TriggerType::TC, TriggerFlank::Change, CArgument::CArgumentOfTimecode(timecode)));

    for (const CActionTrigger& original : triggers) {
        TiXmlElement element("trigger");
        original.WriteXml(&element);
        // The copy has no source kind, so the type is taken as written. With a scheduler source,
        // for instance, Channel would become WeekdayAndTime.
        CActionTrigger copy;
        copy.ReadXml(&element);
        // Differs leaves out the specifier, so this says nothing about it.
        EXPECT_FALSE(copy.Differs(original)) << Print(element);
    }
}

TEST_F(ActionTriggerTest, ReadXmlTypeAndFlank)
{
    struct Case {
        std::int32_t source;
        std::string xml;
        std::int32_t type;
        std::int32_t flank;
    };
    // The type read is passed through the same rule as AllowedType: Udp turns Channel into String,
    // and an unreadable type becomes Startup for the system list but stays Unknown for source 2.
    // The flank is taken from "flank" and, where that is absent, from "specifier"; with both
    // present "flank" wins. An unreadable flank gives 3, the unknown one, while an absent one
    // leaves Down.
    const std::vector<Case> cases = {
        {ActionlistSource::Udp, "<trigger type=\"Channel\" flank=\"Up\"/>", TriggerType::String, 2},
        {ActionlistSource::Scheduler, "<trigger type=\"Channel\"/>", TriggerType::WeekdayAndTime, 1},
        {ActionlistSource::System, "<trigger type=\"shutdown\"/>", TriggerType::Shutdown, 1},
        {ActionlistSource::System, "<trigger type=\"nonsense\"/>", TriggerType::Startup, 1},
        {2, "<trigger type=\"nonsense\"/>", TriggerType::Unknown, 1},
        {2, "<trigger specifier=\"Up\"/>", TriggerType::Unsigned, 2},
        {2, "<trigger specifier=\"Up\" flank=\"Change\"/>", TriggerType::Unsigned, 0},
        {2, "<trigger flank=\"sideways\"/>", TriggerType::Unsigned, 3},
        {2, "<trigger/>", TriggerType::Unsigned, 1},
    };
    for (const Case& c : cases) {
        CActionTrigger trigger;
        // Must come before ReadXml, since the source kind decides which types the reading accepts.
        trigger.SetSourceKind(c.source);
        const TiXmlElement element = Parse(c.xml);
        trigger.ReadXml(&element);
        EXPECT_EQ(trigger.GetType(), c.type) << c.xml;
        EXPECT_EQ(trigger.GetFlank(), c.flank) << c.xml;
    }
}

// The type is applied first, with its reset, and then the text is read in the form of that type.
// Text that cannot be read leaves what the trigger holds at that point, which is the old 5 for
// types without a start value. In "70000.65537" each part loses 65536, which leaves 4464 and 1.
TEST_F(ActionTriggerTest, ReadXmlValueByType)
{
    struct Case {
        std::string xml;
        std::string value;  // storage text afterwards
    };
    // Every read starts from an "Unsigned" list trigger holding the number 5.
    const std::vector<Case> cases = {
        {"<trigger type=\"Unsigned\">13</trigger>", "13"},
        {"<trigger type=\"Unsigned\">1.5</trigger>", "1.5"},
        {"<trigger type=\"LevelPrimair\">70000.65537</trigger>", "4464.1"},  // parts cut to 16 bits
        {"<trigger type=\"Unsigned\">-</trigger>", "5"},
        {"<trigger type=\"Unsigned\">abc</trigger>", "5"},
        {"<trigger type=\"Unsigned\">7abc</trigger>", "7"},                 // as "%u" reads it
        {"<trigger type=\"Unsigned\">3.x</trigger>", "3"},
        {"<trigger type=\"Go+\">2.4</trigger>", "2.4"},
        {"<trigger type=\"Binary\">1</trigger>", "1"},
        {"<trigger type=\"Channel\"></trigger>", "1"},                      // no text: the type's reset stays
        {"<trigger type=\"String\">Hello World</trigger>", "Hello World"},
        {"<trigger type=\"WeekdayAndTime\">MoFr 07:30:00</trigger>", "MoFr 07:30:00"},
        {"<trigger type=\"DateAndTime\">2012-03-05 14:30:00</trigger>", "2012-03-05 14:30:00"},
        {"<trigger type=\"Timecode\">00-01-30-00</trigger>", "00-01-30-00"},
        {"<trigger type=\"Timecode\">90</trigger>", "5"},                   // no time: unchanged
        {"<trigger type=\"TC\">01:02:03:04</trigger>", "01:02:03:04"},
        {"<trigger type=\"TC\">24:00:00:00</trigger>", "5"},
        {"<trigger type=\"Message\">Channel 2 - Message 11 - Index 64</trigger>", "Channel 2 - Message 11 - Index 64"},
        {"<trigger type=\"Sunrise\">whatever</trigger>", "5"},              // other types ignore the text
        {"<trigger type=\"Tap\">9</trigger>", "5"},
    };
    for (const Case& c : cases) {
        CActionTrigger trigger;
        // Source 2 takes the types as they are written, so each case reaches the reading of its
        // own type.
        trigger.SetSourceKind(2);
        // The 5 marks an untouched value. The Channel case without text ends at 1 and not at 5,
        // which shows that the reset happened although nothing was read.
        trigger.SetValue(Unsigned(5));
        const TiXmlElement element = Parse(c.xml);
        trigger.ReadXml(&element);
        EXPECT_EQ(trigger.GetValue().ToText(), c.value) << c.xml;
    }
}

TEST_F(ActionTriggerTest, ReadXmlStoresValuesWithoutTheDashboardLimit)
{
    CActionTrigger trigger;
    trigger.SetSourceKind(ActionlistSource::DashboardPlaybackFader);
    // SetValue would store this 12 as 7 for the same source kind. A stored value is taken over as
    // it stands.
    const TiXmlElement element = Parse("<trigger type=\"LevelPrimair\">12</trigger>");
    trigger.ReadXml(&element);
    EXPECT_EQ(trigger.GetValue().ToText(), "12");
    // A null element leaves the trigger as it was.
    trigger.ReadXml(nullptr);
    EXPECT_EQ(trigger.GetValue().ToText(), "12");
}

// A timecode trigger pattern with wildcards, written into a show and read
// back, is the same trigger: "TC" holds a timecode, "Timecode" a time.
TEST_F(ActionTriggerTest, TimecodeTriggersWithWildcardsAreTheSameAfterASaveAndALoad)
{
    // Hours and seconds are wildcards while minutes and frames are fixed, so a wildcard that
    // spread to its neighbour or was lost would show up in the text XX:30:XX:12.
    CTimecode pattern;
    pattern.SetHours(CTimecode::kAnyHour);
    pattern.SetMinutes(30);
    pattern.SetSeconds(CTimecode::kAnySecond);
    pattern.SetFrames(12);
    const struct
    {
        std::int32_t type;
        CArgument value;
        const char* text;
    } cases[] = {
        {TriggerType::TC, CArgument::CArgumentOfTimecode(pattern), ">XX:30:XX:12<"},
        {TriggerType::Timecode, CArgument::CArgumentOfTime(CTime("XX-30-XX-50")), ">XX-30-XX-50<"},
    };
    for (const auto& c : cases) {
        CActionTrigger saved(c.type, TriggerFlank::Down);
        saved.SetValue(c.value);
        TiXmlElement element("trigger");
        saved.WriteXml(&element);
        // Adds the written XML to the message of any failure in the rest of this round.
        SCOPED_TRACE(Print(element));
        // The > and < in the expected text tie it to the whole content of the element, so extra
        // characters around the pattern would fail.
        EXPECT_NE(Print(element).find(c.text), std::string::npos);

        // The new trigger has the right type but no value, so an equal value afterwards can only
        // have come from the XML.
        CActionTrigger loaded(c.type, TriggerFlank::Down);
        loaded.ReadXml(&element);
        EXPECT_TRUE(CArgument::Equals(loaded.GetValue(), c.value)) << loaded.GetValue().ToText();
        TiXmlElement again("trigger");
        loaded.WriteXml(&again);
        // Writing again must give the same text, so that repeated saving and loading does not
        // alter a show.
        EXPECT_EQ(Print(again), Print(element));
    }
}
