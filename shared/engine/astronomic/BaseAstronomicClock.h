#pragma once
#include "utils/time/Time.h"

#include <cstdint>

// What the astronomic clock and its proxy share: today's sunrise and sunset
// (hours and minutes) and the place they are computed for.
class CBaseAstronomicClock
{
public:
    static constexpr uint32_t kNotifyInit = 0;
    static constexpr uint32_t kNotifyUtcOffset = 198;
    static constexpr uint32_t kNotifyLatitude = 200;
    static constexpr uint32_t kNotifyLongitude = 201;
    static constexpr uint32_t kNotifySunrise = 259;
    static constexpr uint32_t kNotifySunset = 260;

    CBaseAstronomicClock() = default;
    virtual ~CBaseAstronomicClock() = default;
    CBaseAstronomicClock(const CBaseAstronomicClock&) = delete;
    CBaseAstronomicClock& operator=(const CBaseAstronomicClock&) = delete;

    const CTime& GetSunrise() const { return m_sunrise; }
    const CTime& GetSunset() const { return m_sunset; }
    float GetLatitude() const { return m_latitude; }
    float GetLongitude() const { return m_longitude; }
    int32_t GetUtcOffset() const { return m_utcOffset; }

protected:
    CTime m_sunrise;
    CTime m_sunset;
    float m_latitude = 0.0f;
    float m_longitude = 0.0f;
    int32_t m_utcOffset = 0;
};
