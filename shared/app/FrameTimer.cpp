#include "app/FrameTimer.h"

#include <utility>

CFrameTimer::CFrameTimer(float rate, CClock* clock, CSchedulerTiming timing)
    : m_pacer(rate, clock, std::move(timing))
{
}
