#pragma once
// A monotonic clock that a test moves by hand, for the pacing of the engine
// thread and of the user-interface loop. A sleep moves it by the time asked
// plus whatever oversleep the test sets, and is recorded.
#include "engine/Pacer.h"

#include <chrono>
#include <cstdint>
#include <vector>

struct SFakeTime
{
    std::chrono::microseconds now{1'000'000};
    std::chrono::microseconds oversleep{0};
    std::vector<uint32_t> sleeps;

    CSchedulerTiming Timing()
    {
        CSchedulerTiming timing;
        timing.now = [this] { return now; };
        timing.sleep = [this](uint32_t ms) {
            sleeps.push_back(ms);
            now += std::chrono::milliseconds(ms) + oversleep;
        };
        return timing;
    }
};
