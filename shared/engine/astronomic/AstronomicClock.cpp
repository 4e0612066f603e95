/*
 * Keeps today's sunrise and sunset for one place and raises a trigger when the clock passes
 * either. Tick first follows the date, which recomputes the times when the day changes, then looks
 * for passed events about twice a second. The setters and the macro commands change the place and
 * end in the same recomputation, which notifies only the times that differ. The event check relies
 * on the times belonging to the date it reads, so the date check has to come first.
 */
#include "engine/astronomic/AstronomicClock.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/options/Options.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/argument/Argument.h"
#include "utils/time/Clock.h"
#include "utils/time/SunriseSunset.h"

#include <cmath>

namespace {

constexpr int32_t kGetLatitude = 547;
constexpr int32_t kSetLatitude = 548;
constexpr int32_t kGetLongitude = 549;
constexpr int32_t kSetLongitude = 550;
constexpr int32_t kGetUtcOffset = 551;
constexpr int32_t kSetUtcOffset = 552;
constexpr int32_t kGetSunrise = 553;
constexpr int32_t kGetSunset = 554;

// 06:30:15 gives 21600 + 1800 + 15 = 23415, so times of one day compare as plain integers.
int32_t SecondOfDay(const CTime& time)
{
    return time.GetHours() * 3600 + time.GetMinutes() * 60 + time.GetSeconds();
}

bool SameTime(const CTime& a, const CTime& b)
{
    return a.GetHours() == b.GetHours() && a.GetMinutes() == b.GetMinutes() && a.GetSeconds() == b.GetSeconds();
}

} // namespace

CAstronomicClock::CAstronomicClock(CEngine* engine, const CClock* clock)
    : CEnginePart(engine, EObjectType::AstronomicClock)
    , m_engine(engine)
    , m_clock(clock)
{
}

void CAstronomicClock::Init(COptions* options)
{
    m_options = options;
    if (m_options) {
        m_latitude = m_options->GetLatitude();
        m_longitude = m_options->GetLongitude();
        m_utcOffset = m_options->GetUtcOffset();
    }
    // CheckDate recomputes only when the date differs from the stored one; the call after it
    // covers a null clock or an unchanged date, where the place may still be new.
    CheckDate();
    Recompute();
    NotifyChange(kNotifyInit);
}

// The setters keep working afterwards, but no longer write the place back to the options.
void CAstronomicClock::ReleaseParts()
{
    m_options = nullptr;
}

void CAstronomicClock::SetLatitude(float degrees)
{
    // A refused or unchanged value stops here, so it causes no notification, no write to the
    // options and no recomputation.
    if (!CBaseOptions::ClampLatitude(degrees) || degrees == m_latitude)
        return;
    // The member is set before the notification, so a listener that reads it back gets the new
    // value; changed sun times are notified later, from Recompute.
    m_latitude = degrees;
    NotifyChange(kNotifyLatitude);
    if (m_options)
        m_options->SetLatitude(degrees);
    Recompute();
}

void CAstronomicClock::SetLongitude(float degrees)
{
    if (!CBaseOptions::ClampLongitude(degrees) || degrees == m_longitude)
        return;
    m_longitude = degrees;
    NotifyChange(kNotifyLongitude);
    if (m_options)
        m_options->SetLongitude(degrees);
    Recompute();
}

// Takes the hours as they come: the macro path clamps them before calling.
void CAstronomicClock::SetUtcOffset(int32_t hours)
{
    if (hours == m_utcOffset)
        return;
    m_utcOffset = hours;
    NotifyChange(kNotifyUtcOffset);
    if (m_options)
        m_options->SetUtcOffset(hours);
    Recompute();
}

void CAstronomicClock::Recompute()
{
    const CSunTimes times = ComputeSunriseSunset(m_date, m_utcOffset, m_latitude, m_longitude);
    // Both flags are stored before either notification goes out. A change of a flag alone, with
    // the time equal, notifies nothing.
    m_hasSunrise = times.hasSunrise;
    m_hasSunset = times.hasSunset;
    if (!SameTime(times.sunrise, m_sunrise)) {
        m_sunrise = times.sunrise;
        NotifyChange(kNotifySunrise);
    }
    if (!SameTime(times.sunset, m_sunset)) {
        m_sunset = times.sunset;
        NotifyChange(kNotifySunset);
    }
}

void CAstronomicClock::NotifyChange(uint32_t kind)
{
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(kind));
}

void CAstronomicClock::CheckDate()
{
    if (!m_clock)
        return;
    const CDate today = m_clock->GetDate();
    if (!today.Differs(m_date))
        return;
    m_date = today;
    Recompute();
}

void CAstronomicClock::Tick(double period)
{
    CheckDate();
    // A period that is not finite would spoil the sum for good, and a negative one would turn it
    // back, so both are left out.
    if (std::isfinite(period) && period > 0.0)
        m_accumulator += period;
    if (m_accumulator <= 0.5)
        return;
    // Keeps only the remainder: 0.6 leaves 0.1, and a stall of 2.3 seconds leaves 0.3 after a
    // single check, since one check covers the whole gap.
    m_accumulator = std::fmod(m_accumulator, 0.5);
    CheckEvents();
}

void CAstronomicClock::CheckEvents()
{
    if (!m_clock)
        return;
    // Read separately, the date could come from before midnight and the time from after it.
    CDate date;
    CTime time;
    {
        // One reading of both.
        const CDateAndTime now(*m_clock);
        date = now.GetDate();
        time = now.GetTime();
    }
    const int32_t day = date.GetDayNumber();
    const int32_t second = SecondOfDay(time);
    // From the start of a new day on, everything since midnight counts; the
    // first check ever fires nothing already past.
    int32_t previous = m_previousSecond;
    if (!m_checked)
        previous = second;
    else if (m_previousDay != day)
        previous = -1;
    // The window moves on before the test below, so an event passed while triggers cannot be
    // raised is not made up for later.
    m_checked = true;
    m_previousDay = day;
    m_previousSecond = second;
    if (!m_engine || !m_engine->CanRaiseTriggers() || date.Differs(m_date))
        return;
    // The window excludes its start and includes its end. With sunrise at 21600 and checks at
    // 21599, 21600 and 21601, only the second fires. On a new day the start is -1, so an event at
    // second 0 still counts. The fired day stops a repeat when the clock is set back or the place
    // changes after the event.
    auto passed = [&](bool has, const CTime& at, int32_t firedDay) {
        const int32_t when = SecondOfDay(at);
        return has && firedDay != day && previous < when && when <= second;
    };
    if (passed(m_hasSunrise, m_sunrise, m_sunriseFiredDay)) {
        m_sunriseFiredDay = day;
        Raise(kSunriseTrigger);
    }
    if (passed(m_hasSunset, m_sunset, m_sunsetFiredDay)) {
        m_sunsetFiredDay = day;
        Raise(kSunsetTrigger);
    }
}

// Uses the engine unchecked, because CheckEvents has already returned when it is null.
void CAstronomicClock::Raise(int32_t type)
{
    CActionTrigger trigger;
    trigger.SetType(type);
    m_engine->RaiseTrigger(kSchedulerSource, trigger, CArgument::CArgumentOfFloat(0.0f), 0);
}

void CAstronomicClock::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != EObjectType::AstronomicClock)
        return;
    // The answer is a copy of the request with its values replaced, so the rest of the macro goes
    // back as it came.
    auto reply = [&](const CArgument& value) {
        CMacro answer = macro;
        answer.ClearValues();
        answer.SetValue(value);
        CMacroBatch batch;
        batch.Add(answer);
        SendBatch(batch);
    };
    const float value = macro.GetValue().GetFloat();
    switch (macro.GetCommand()) {
    case kGetLatitude:
        reply(CArgument::CArgumentOfFloat(m_latitude));
        break;
    case kSetLatitude:
        SetLatitude(value);
        break;
    case kGetLongitude:
        reply(CArgument::CArgumentOfFloat(m_longitude));
        break;
    case kSetLongitude:
        SetLongitude(value);
        break;
    case kGetUtcOffset:
        reply(CArgument::CArgumentOfFloat(static_cast<float>(m_utcOffset)));
        break;
    // The limits of a million either way come before the integer conversion, which is undefined
    // for a float out of range; 5.9 becomes 5 and -3.7 becomes -3.
    case kSetUtcOffset:
        // Truncated toward zero; a value that is not a number changes nothing.
        if (std::isfinite(value))
            SetUtcOffset(CBaseOptions::ClampUtcOffset(static_cast<int64_t>(std::trunc(std::fmax(std::fmin(value, 1e6f), -1e6f)))));
        break;
    case kGetSunrise:
        reply(CArgument::CArgumentOfTime(m_sunrise));
        break;
    case kGetSunset:
        reply(CArgument::CArgumentOfTime(m_sunset));
        break;
    default:
        break;
    }
}
