#pragma once
#include "utils/time/Date.h"
#include "utils/time/Time.h"

#include <cstdint>

// Sunrise and sunset of one local date, to the nearest minute; one in the
// last half minute of the day is 23:59:59, never 00:00 of the same date.
struct CSunTimes
{
    // 00:00 and false on a day the sun does not rise (or does not set).
    CTime sunrise;
    CTime sunset;
    bool hasSunrise = false;
    bool hasSunset = false;
};

// Sunrise and sunset of the local date at the place (degrees, north and east
// positive) whose local time is utcOffset whole hours ahead of UTC, by
// Sinnott's hour-by-hour search on the low-precision solar coordinates of
// Van Flandern and Pulkkinen, with the sun's centre 0.833 degrees below the
// horizon. Pure: it keeps no state between calls.
CSunTimes ComputeSunriseSunset(const CDate& date, int32_t utcOffset, double latitude, double longitude);
