#pragma once
#include "engine/EnginePart.h"
#include "engine/astronomic/BaseAstronomicClock.h"
#include "utils/time/Date.h"

#include <cstdint>

class CClock;
class CEngine;
class CMacro;
class COptions;

// Sunrise and sunset of today at the place the options name (object type
// AstronomicClock). The times follow the local date of the process clock
// and every change of the place; each raises its "Sunrise" or "Sunset"
// event once a day, as the clock passes it: a check every half second
// fires what lies between the previous check and now, so a stalled engine
// still fires it late, and never twice. A day without the event shows
// 00:00 and fires nothing.
//
// Engine thread only.
class CAstronomicClock : public CEnginePart, public CBaseAstronomicClock
{
public:
    static constexpr int32_t kSchedulerSource = 4;
    static constexpr int32_t kSunriseTrigger = 4;
    static constexpr int32_t kSunsetTrigger = 5;

    // The clock may be null: then nothing is checked.
    CAstronomicClock(CEngine* engine, const CClock* clock);

    // Takes the place from the options (null: keeps its own), computes the
    // times and notifies 0.
    void Init(COptions* options);
    void ReleaseParts();

    void SetLatitude(float degrees);
    void SetLongitude(float degrees);
    void SetUtcOffset(int32_t hours);
    void Recompute();
    void NotifyChange(uint32_t kind);
    void Tick(double period);
    void OnMacro(const CMacro& macro) override;

    bool HasSunrise() const { return m_hasSunrise; }
    bool HasSunset() const { return m_hasSunset; }
    const CDate& GetComputedDate() const { return m_date; }

private:
    void CheckDate();
    void CheckEvents();
    void Raise(int32_t type);

    CEngine* m_engine;
    const CClock* m_clock;
    COptions* m_options = nullptr;
    CDate m_date{2007, 1, 1};
    double m_accumulator = 0.0;
    bool m_hasSunrise = false;
    bool m_hasSunset = false;
    // The second of the day of the previous check, -1 before the first
    // check of the date, and the dates each event last fired on.
    bool m_checked = false;
    int32_t m_previousSecond = -1;
    int32_t m_previousDay = 0;
    int32_t m_sunriseFiredDay = INT32_MIN;
    int32_t m_sunsetFiredDay = INT32_MIN;
};
