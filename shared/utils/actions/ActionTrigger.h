#pragma once
#include <cstdint>

#include "utils/actions/BaseActionTrigger.h"
#include "utils/time/Time.h"

class CDateAndTime;
class CMidiKey;
class CTimecode;
class CWeekdayAndTime;
class TiXmlElement;

// The engine's trigger: an event that an input raises, or the condition an
// action waits for, with the matching rule between the two. It knows the
// source kind of the actionlist its action belongs to, which limits its types
// and values, and guards clock conditions so that they fire once per second of
// matching time although the clock events come twice a second.
//
// "Now" is read from the clock given at construction (the process-wide clock;
// not owned, may be null). Without a clock the guard starts unset and a new
// "DateAndTime" condition is reset to the default date.
class CActionTrigger : public CBaseActionTrigger
{
public:
    explicit CActionTrigger(const CDateAndTime* clock = nullptr);
    CActionTrigger(std::int32_t type, std::int32_t flank, const CDateAndTime* clock = nullptr);
    // Type, flank, value and specifier; the guard set to now; source kind
    // "Unknown". The copy reads the same clock.
    CActionTrigger(const CActionTrigger& other);
    // Type, flank, value and specifier; the guard set to now; the source kind
    // and the clock stay.
    CActionTrigger& operator=(const CActionTrigger& other);
    ~CActionTrigger() override = default;

    void SetClock(const CDateAndTime* clock) { m_clock = clock; }

    // The type changes only when it differs; the value of "WeekdayAndTime",
    // "DateAndTime", "String", "Channel", "Binary", "ShortDown" and "LongDown"
    // then starts again from the type's default.
    void SetType(std::int32_t type) override;
    void SetFlank(std::int32_t flank) override;
    // Stores a copy when it differs. Playback elements of dashboards have
    // eight levels: there an "Unsigned" of 8 or more becomes 7.
    void SetValue(const CArgument& value) override;

    // Stores the source kind and makes the trigger the first type that kind
    // allows ("WeekdayAndTime" for scheduler lists, "Startup" for system
    // lists, "String" for UDP, OSC and serial lists, else "Unsigned").
    void SetSourceKind(std::int32_t sourceKind);
    std::int32_t GetSourceKind() const { return m_sourceKind; }
    // The type that a list of the source kind allows in place of the asked one.
    static std::int32_t AllowedType(std::int32_t sourceKind, std::int32_t type);

    // The events the clocks, MIDI and timecode raise: type and flank in one
    // step, then the value.
    void SetDateAndTime(const CDateAndTime& dateAndTime);
    void SetWeekdayAndTime(const CWeekdayAndTime& weekdayAndTime);
    void SetMidiAddress(const CMidiKey& key);
    void SetTimecode(const CTimecode& timecode);

    // Whether the event fires this (an action's) trigger: equal type and flank,
    // then by the kind of this trigger's value. Clock conditions remember the
    // second they last saw and do not match it again.
    bool Matches(const CBaseActionTrigger& event);
    // The running timecode has reached the trigger: for triggers of type
    // "Timecode" or "TC" with the event's flank.
    static bool MatchesTimecode(const CBaseActionTrigger& event, const CBaseActionTrigger& trigger);

    // The "trigger" element: attributes "type" and "flank" by name, the value's
    // storage text as content. WriteFlankXml writes the flank only.
    void WriteXml(TiXmlElement* element) const;
    void WriteFlankXml(TiXmlElement* element) const;
    // Reads that element: the type (as this list's source kind allows it), the
    // flank ("specifier" is an older name of it; "flank" wins), then the
    // content as the value the type holds. Content that does not read leaves
    // the value as it was.
    void ReadXml(const TiXmlElement* element);

    // The time of day of the last clock event this trigger matched against.
    bool HasLastMatchedTime() const { return m_hasLastMatched; }
    CTime GetLastMatchedTime() const { return m_lastMatched; }

private:
    void TakeNowAsLastMatched();
    void ReadValueText(const char* text);

    const CDateAndTime* m_clock = nullptr;
    CTime m_lastMatched;
    bool m_hasLastMatched = false;
    std::int32_t m_sourceKind = ActionlistSource::Unknown;
};
