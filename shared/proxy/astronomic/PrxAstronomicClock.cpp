/*
 * Mirrors the clock's latitude, longitude, UTC offset, sunrise and sunset. A notification from the
 * engine makes OnMacro send get requests through the hub; the answers arrive in OnMacro too,
 * update the stored values and notify observers. The setters go the other way: they send an edit
 * with its undo and leave the stored value alone until an answer brings the new one.
 */
#include "proxy/astronomic/PrxAstronomicClock.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Proxy.h"
#include "utils/argument/Argument.h"

#include <cmath>
#include <vector>

namespace {

constexpr int32_t kType = EObjectType::AstronomicClock;
constexpr int32_t kGetLatitude = 547;
constexpr int32_t kSetLatitude = 548;
constexpr int32_t kGetLongitude = 549;
constexpr int32_t kSetLongitude = 550;
constexpr int32_t kGetUtcOffset = 551;
constexpr int32_t kSetUtcOffset = 552;
constexpr int32_t kGetSunrise = 553;
constexpr int32_t kGetSunset = 554;

// Compares to the second; a difference in any finer part does not count as a change.
bool SameTime(const CTime& a, const CTime& b)
{
    return a.GetHours() == b.GetHours() && a.GetMinutes() == b.GetMinutes() && a.GetSeconds() == b.GetSeconds();
}

} // namespace

CPrxAstronomicClock::CPrxAstronomicClock(CProxy* hub)
    : m_hub(hub)
{
}

void CPrxAstronomicClock::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != kType)
        return;
    const CArgument& value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        // The full set stands for any notification not listed below, so an unspecific one
        // refreshes all five values.
        std::vector<int32_t> asks = {kGetLatitude, kGetLongitude, kGetUtcOffset, kGetSunrise, kGetSunset};
        switch (value.GetUnsigned()) {
        case kNotifyUtcOffset:
            asks = {kGetUtcOffset};
            break;
        case kNotifyLatitude:
            asks = {kGetLatitude};
            break;
        case kNotifyLongitude:
            asks = {kGetLongitude};
            break;
        case kNotifySunrise:
            asks = {kGetSunrise};
            break;
        case kNotifySunset:
            asks = {kGetSunset};
            break;
        default:
            break;
        }
        if (!m_hub)
            break;
        CMacroBatch batch;
        for (int32_t command : asks) {
            // Copying the notification keeps its address; only the command is replaced.
            CMacro ask = macro;
            ask.SetCommand(command);
            batch.Add(ask);
        }
        m_hub->Send(batch);
        break;
    }
    case kGetLatitude:
        // Observers hear of a value only when it differs from the stored one, so repeated answers
        // stay silent.
        if (value.GetFloat() != m_latitude) {
            m_latitude = value.GetFloat();
            Notify(kNotifyLatitude);
        }
        break;
    case kGetLongitude:
        if (value.GetFloat() != m_longitude) {
            m_longitude = value.GetFloat();
            Notify(kNotifyLongitude);
        }
        break;
    case kGetUtcOffset: {
        const float hours = value.GetFloat();
        // The range is checked before the cast, because converting a float that does not fit the
        // integer is undefined. The fraction is cut towards zero: 5.75 gives 5 and -3.5 gives -3,
        // while NaN, infinity or 1000 gives 0.
        const auto offset = std::isfinite(hours) && std::fabs(hours) < 1000.0f ? static_cast<int32_t>(hours) : 0;
        if (offset != m_utcOffset) {
            m_utcOffset = offset;
            Notify(kNotifyUtcOffset);
        }
        break;
    }
    case kGetSunrise:
        if (!SameTime(value.GetTime(), m_sunrise)) {
            m_sunrise = value.GetTime();
            Notify(kNotifySunrise);
        }
        break;
    case kGetSunset:
        if (!SameTime(value.GetTime(), m_sunset)) {
            m_sunset = value.GetTime();
            Notify(kNotifySunset);
        }
        break;
    default:
        break;
    }
}

// Both macros use the same set command. With 50 stored, a call for 52.5 sends 52.5 forward and
// keeps 50 as the undo, so the undo is only as current as the mirror.
void CPrxAstronomicClock::SetValue(int32_t command, float value, float old)
{
    if (!m_hub)
        return;
    CMacro forward(kType, command);
    forward.SetValue(CArgument::CArgumentOfFloat(value));
    CMacro back(kType, command);
    back.SetValue(CArgument::CArgumentOfFloat(old));
    CMacroBatch batch;
    batch.Add(forward);
    batch.AddUndo(back);
    m_hub->Send(batch);
}

void CPrxAstronomicClock::SetLatitude(float degrees)
{
    if (degrees != m_latitude)
        SetValue(kSetLatitude, degrees, m_latitude);
}

void CPrxAstronomicClock::SetLongitude(float degrees)
{
    if (degrees != m_longitude)
        SetValue(kSetLongitude, degrees, m_longitude);
}

void CPrxAstronomicClock::SetUtcOffset(int32_t hours)
{
    // The offset is a whole number here but travels as a float, the form in which OnMacro reads it
    // back.
    if (hours != m_utcOffset)
        SetValue(kSetUtcOffset, static_cast<float>(hours), static_cast<float>(m_utcOffset));
}
