/*
 * Holds one trigger condition, made of a type, a flank and a value, and decides whether an
 * incoming event fulfils it. The type governs which kind of argument the value holds and how its
 * text is read, so reading sets the type before the value, and the source kind, which limits the
 * types, has to be set before that. Matching compares flank and type first and then the values by
 * the kind of the stored argument. Clock values also remember the last time of day examined, so
 * that one second is not answered twice. Setters and readers call Touch when they change the
 * trigger.
 */
#include "utils/actions/ActionTrigger.h"

#include <cstdlib>
#include <cstring>

#include <tinyxml.h>

#include "utils/cues/CueNumber.h"
#include "utils/time/DateAndTime.h"
#include "utils/log/ItemLogTally.h"
#include "utils/midi/MidiKey.h"
#include "utils/time/Timecode.h"
#include "utils/time/WeekdayAndTime.h"

namespace {
// Types whose value is a number or a two-part number.
bool HoldsNumber(std::int32_t type)
{
    // The ranges rely on the numbering: 23 to 32 covers the button and level types with "Channel"
    // and "Binary", 103 to 110 runs from "Intensity" to "LongDown". "BPM", 36, lies outside, so
    // its text is not read as a number.
    return type == TriggerType::Unsigned || type == TriggerType::State ||
           (type >= TriggerType::ButtonPrimair && type <= TriggerType::Binary) || type == TriggerType::Pickup ||
           (type >= TriggerType::Intensity && type <= TriggerType::LongDown);
}

// One number read the way sscanf's "%u" reads it: leading blanks, an optional
// sign (a negative number wraps), digits; the end is where reading stopped.
bool ScanUnsigned(const char* text, std::uint32_t& value, const char*& end)
{
    char* stop = nullptr;
    const unsigned long number = std::strtoul(text, &stop, 10);
    // No digits were found; value and end stay as the caller set them.
    if (stop == text)
        return false;
    // Keeps the low 32 bits where unsigned long is wider. "-1" becomes 4294967295.
    value = static_cast<std::uint32_t>(number);
    end = stop;
    return true;
}

// A clock event's number against a two-part number: the number u stands for
// u / 8 and u mod 8, a bank of eight and a position in it.
bool NumberMatchesTwoParts(std::uint32_t number, const CCueNumber& parts)
{
    // 19 equals 2.3, because 19 / 8 is 2 and 19 mod 8 is 3. A second part of 8 or more can never
    // match.
    return number / 8u == parts.GetMajor() && number % 8u == parts.GetMinor();
}

void LogUnread(std::int32_t type, const char* text)
{
    static constexpr SItemLineKind kKept{"Kept the values of ", " triggers in all: unreadable texts"};
    LogItem(kKept, "ActionTrigger",
            "Kept the value of a \"" + ActionTriggerTypeName(type) + "\" trigger: unreadable text \"" + text + "\"",
            1);
}
}

CActionTrigger::CActionTrigger(const CDateAndTime* clock) : m_clock(clock) {}

CActionTrigger::CActionTrigger(std::int32_t type, std::int32_t flank, const CDateAndTime* clock)
    : CBaseActionTrigger(type, flank), m_clock(clock)
{
}

// A copy shares the source's clock but starts its own record of the last match from the present
// time.
CActionTrigger::CActionTrigger(const CActionTrigger& other) : CBaseActionTrigger(other), m_clock(other.m_clock)
{
    TakeNowAsLastMatched();
}

CActionTrigger& CActionTrigger::operator=(const CActionTrigger& other)
{
    // Returning here also leaves the last matched time alone; going on would replace it with the
    // present time.
    if (this == &other)
        return *this;
    // The clock pointer is not assigned: the target keeps its own clock and reads the present time
    // from it below.
    CBaseActionTrigger::operator=(other);
    TakeNowAsLastMatched();
    return *this;
}

// Marks the current time of day as already handled. A trigger for 12:00:00 that is copied at
// 12:00:00 therefore does not fire on that second's clock event. Without a clock nothing is
// marked, and the first clock event is compared normally.
void CActionTrigger::TakeNowAsLastMatched()
{
    m_hasLastMatched = m_clock != nullptr;
    m_lastMatched = m_clock ? m_clock->GetTime() : CTime();
}

// Gives the value a default that suits the new type. Setting the same type again returns early and
// so preserves the value. Types without a case below keep the previous argument, even one of
// another kind, until a value is set or read.
void CActionTrigger::SetType(std::int32_t type)
{
    if (type == m_type)
        return;
    m_type = type;
    Touch();
    switch (type) {
    case TriggerType::WeekdayAndTime:
        m_value = CArgument::CArgumentOfWeekdayAndTime(CWeekdayAndTime());
        break;
    case TriggerType::DateAndTime: {
        // The default is today's date from the clock with a default-constructed time; without a
        // clock the date is default-constructed too.
        const CDate today = m_clock ? m_clock->GetDate() : CDate();
        m_value = CArgument::CArgumentOfDateAndTime(CDateAndTime(today, CTime()));
        break;
    }
    case TriggerType::String:
        m_value = CArgument::CArgumentOfString(std::string());
        break;
    case TriggerType::Channel:
    case TriggerType::ShortDown:
    case TriggerType::LongDown:
        m_value = CArgument::CArgumentOfUnsigned(1);
        break;
    case TriggerType::Binary:
        m_value = CArgument::CArgumentOfUnsigned(0);
        break;
    default:
        break;
    }
}

void CActionTrigger::SetFlank(std::int32_t flank)
{
    m_flank = flank;
    Touch();
}

// For the two dashboard playback sources a plain number is limited to 0..7, so 8 and 200 both
// become 7. The limit is applied before the comparison: setting 9 on a trigger that holds 7 is no
// change and does not call Touch. Two-part numbers pass unaltered.
void CActionTrigger::SetValue(const CArgument& value)
{
    CArgument copy(value);
    if ((m_sourceKind == ActionlistSource::DashboardPlaybackFader ||
         m_sourceKind == ActionlistSource::DashboardPlaybackButton) &&
        copy.GetKind() == ArgumentKind::Unsigned && copy.GetUnsigned() >= 8)
        copy.SetUnsigned(7);
    if (CArgument::Differs(copy, m_value)) {
        m_value = copy;
        Touch();
    }
}

// Maps a wanted type to one the source can have. A scheduler accepts 2 to 5, so "Timecode", 6,
// turns into "WeekdayAndTime", while "Sunset" stays. The three text sources always give "String",
// and sources not named here accept whatever is asked.
std::int32_t CActionTrigger::AllowedType(std::int32_t sourceKind, std::int32_t type)
{
    switch (sourceKind) {
    case ActionlistSource::Udp:
    case ActionlistSource::Osc:
    case ActionlistSource::Serial:
        return TriggerType::String;
    case ActionlistSource::Scheduler:
        return (type >= TriggerType::WeekdayAndTime && type <= TriggerType::Sunset) ? type
                                                                                     : TriggerType::WeekdayAndTime;
    case ActionlistSource::System:
        return (type == TriggerType::Startup || type == TriggerType::Shutdown) ? type : TriggerType::Startup;
    default:
        return type;
    }
}

void CActionTrigger::SetSourceKind(std::int32_t sourceKind)
{
    m_sourceKind = sourceKind;
    // Starts again from "Unsigned", so the former type is lost even if the source allows it: a
    // scheduler trigger on "Sunset" goes back to "WeekdayAndTime".
    SetType(AllowedType(sourceKind, TriggerType::Unsigned));
}

void CActionTrigger::SetDateAndTime(const CDateAndTime& dateAndTime)
{
    // Type, flank and value are written directly, as in the three setters below, so they change
    // together with one Touch and neither SetType's default nor AllowedType comes into play.
    m_type = TriggerType::DateAndTime;
    m_flank = TriggerFlank::Down;
    m_value = CArgument::CArgumentOfDateAndTime(dateAndTime);
    Touch();
}

void CActionTrigger::SetWeekdayAndTime(const CWeekdayAndTime& weekdayAndTime)
{
    m_type = TriggerType::WeekdayAndTime;
    m_flank = TriggerFlank::Down;
    m_value = CArgument::CArgumentOfWeekdayAndTime(weekdayAndTime);
    Touch();
}

void CActionTrigger::SetMidiAddress(const CMidiKey& key)
{
    m_type = TriggerType::Message;
    m_flank = TriggerFlank::Down;
    m_value = CArgument::CArgumentOfMidiAddress(key);
    Touch();
}

void CActionTrigger::SetTimecode(const CTimecode& timecode)
{
    // "TC" holds a Timecode argument while the "Timecode" type holds a Time, as ReadValueText
    // shows. The flank is "Change" here, where the other setters use "Down".
    m_type = TriggerType::TC;
    m_flank = TriggerFlank::Change;
    m_value = CArgument::CArgumentOfTimecode(timecode);
    Touch();
}

// Not const, because a clock comparison records the time it looked at.
bool CActionTrigger::Matches(const CBaseActionTrigger& event)
{
    if (event.GetFlank() != m_flank || event.GetType() != m_type)
        return false;
    // The event alone decides; the stored value is not consulted for these two types.
    if (m_type == TriggerType::Sunrise || m_type == TriggerType::Sunset)
        return true;

    const CArgument& eventValue = event.Value();
    bool matches = false;
    switch (m_value.GetKind()) {
    case ArgumentKind::DateAndTime:
    case ArgumentKind::WeekdayAndTime: {
        const CTime timeOfDay = eventValue.GetClockTime();
        // A second event within the same second is turned down. If events come at 08:00:00,
        // 08:00:00 and 08:00:01, only the first and third are compared.
        if (m_hasLastMatched && timeOfDay.EqualsHms(m_lastMatched))
            break;
        // Recorded before the comparison, so a time that does not match is also used up for that
        // second.
        m_lastMatched = timeOfDay;
        m_hasLastMatched = true;
        matches = CArgument::Matches(m_value, eventValue);
        break;
    }
    case ArgumentKind::Unsigned:
        // Events may give a position as a plain number or as two parts. A stored 19 matches an
        // event value of 2.3, and the CueNumber case does the same with the roles exchanged.
        if (eventValue.GetKind() == ArgumentKind::CueNumber)
            matches = NumberMatchesTwoParts(m_value.GetUnsigned(), eventValue.GetCueNumber());
        else
            matches = CArgument::Equals(m_value, eventValue);
        break;
    case ArgumentKind::CueNumber:
        if (eventValue.GetKind() == ArgumentKind::Unsigned)
            matches = NumberMatchesTwoParts(eventValue.GetUnsigned(), m_value.GetCueNumber());
        else
            matches = CArgument::Equals(m_value, eventValue);
        break;
    default:
        matches = CArgument::Matches(m_value, eventValue);
        break;
    }
    // "Receiving" asks only that something arrived: once type and flank agree, any value will do.
    return matches || m_type == TriggerType::Receiving;
}

// True once the event's position has reached the trigger's, not just when they are equal, so a
// jump over the exact position still counts. It also stays true for later positions. Only the
// trigger's type is tested, and both flanks must agree.
bool CActionTrigger::MatchesTimecode(const CBaseActionTrigger& event, const CBaseActionTrigger& trigger)
{
    if (trigger.GetType() != TriggerType::Timecode && trigger.GetType() != TriggerType::TC)
        return false;
    if (trigger.GetFlank() != event.GetFlank())
        return false;
    const CArgument eventValue = event.GetValue();
    const CArgument triggerValue = trigger.GetValue();
    // The kinds differ here, so the trigger's time is first converted to a timecode and the two
    // are compared on one scale.
    if (eventValue.GetKind() == ArgumentKind::Timecode && triggerValue.GetKind() == ArgumentKind::Time)
        return eventValue.GetTimecode().IsGreaterOrEqual(CTimecode(triggerValue.GetTime()));
    return eventValue.IsGreaterOrEqual(triggerValue);
}

void CActionTrigger::WriteXml(TiXmlElement* element) const
{
    if (!element)
        return;
    element->SetAttribute("type", ActionTriggerTypeName(m_type));
    element->SetAttribute("flank", ActionTriggerFlankName(m_flank));
    // TinyXML stores a clone of the text node, so the temporary may end here. Each call appends
    // another node, so the element should have no text yet.
    element->InsertEndChild(TiXmlText(m_value.ToText()));
}

void CActionTrigger::WriteFlankXml(TiXmlElement* element) const
{
    if (element)
        element->SetAttribute("flank", ActionTriggerFlankName(m_flank));
}

// Missing parts leave the present values in place. The type comes first because it selects how the
// text is parsed, and SetType may replace the value with a default that the text then overrides.
void CActionTrigger::ReadXml(const TiXmlElement* element)
{
    if (!element)
        return;
    if (const char* type = element->Attribute("type"))
        SetType(AllowedType(m_sourceKind, ActionTriggerTypeFromName(type)));
    if (const char* specifier = element->Attribute("specifier"))
        SetFlank(ActionTriggerFlankFromName(specifier));
    // Read after "specifier", so "flank" wins when an element carries both.
    if (const char* flank = element->Attribute("flank"))
        SetFlank(ActionTriggerFlankFromName(flank));
    if (const char* text = element->GetText())
        ReadValueText(text);
}

void CActionTrigger::ReadValueText(const char* text)
{
    // Called up front, so the trigger counts as touched even if the text turns out unreadable and
    // the old value stays.
    Touch();
    if (HoldsNumber(m_type)) {
        // A lone dash keeps the current value without a log entry, unlike other text that has no
        // number.
        if (std::strcmp(text, "-") == 0)
            return;
        std::uint32_t major = 0, minor = 0;
        const char* end = nullptr;
        if (!ScanUnsigned(text, major, end)) {
            LogUnread(m_type, text);
            return;
        }
        const char* after = nullptr;
        // "2.3" gives the two-part number 2.3, while "2" and "2." give the plain number 2. Each
        // part is cut to 16 bits, so 65537.1 becomes 1.1.
        if (*end == '.' && ScanUnsigned(end + 1, minor, after))
            m_value = CArgument::CArgumentOfCueNumber(
                CCueNumber(static_cast<std::uint16_t>(major), static_cast<std::uint16_t>(minor)));
        else
            m_value = CArgument::CArgumentOfUnsigned(major);
        return;
    }
    switch (m_type) {
    case TriggerType::WeekdayAndTime: {
        CWeekdayAndTime weekdayAndTime;
        weekdayAndTime.FromText(text);
        m_value = CArgument::CArgumentOfWeekdayAndTime(weekdayAndTime);
        break;
    }
    case TriggerType::DateAndTime: {
        CDateAndTime dateAndTime;
        dateAndTime.FromText(text);
        m_value = CArgument::CArgumentOfDateAndTime(dateAndTime);
        break;
    }
    case TriggerType::Timecode: {
        CTime time;
        if (time.ParseText(text))
            m_value = CArgument::CArgumentOfTime(time);
        else
            LogUnread(m_type, text);
        break;
    }
    case TriggerType::TC: {
        CTimecode timecode;
        if (timecode.ParseText(text))
            m_value = CArgument::CArgumentOfTimecode(timecode);
        else
            LogUnread(m_type, text);
        break;
    }
    case TriggerType::String:
        m_value = CArgument::CArgumentOfString(text);
        break;
    case TriggerType::Message: {
        CMidiKey key;
        key.FromText(text);
        m_value = CArgument::CArgumentOfMidiAddress(key);
        break;
    }
    // Types such as "Sunrise" or "Startup" take no value from text.
    default:
        break;
    }
}
