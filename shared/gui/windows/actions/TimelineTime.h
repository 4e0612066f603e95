#pragma once
#include "utils/time/Time.h"

#include <cstdint>

// The timeline counts whole milliseconds of the day, so that paging by
// 10 ms through a whole day lands exactly where it started.
namespace timeline_time {

constexpr std::int64_t kDay = 86400000;

inline CTime ToTime(std::int64_t milliseconds)
{
    CTime time(int(milliseconds / 3600000), int(milliseconds / 60000 % 60), int(milliseconds / 1000 % 60));
    time.SetHundredths(int(milliseconds % 1000 / 10));
    return time;
}

} // namespace timeline_time
