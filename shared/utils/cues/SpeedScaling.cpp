#include "utils/cues/SpeedScaling.h"

#include <algorithm>

double ScaleBySpeed(double period, float speed)
{
    const double s = speed;
    double scaled = period;
    if (s > 0.5)
        scaled = period * ((s - 0.5) * 2.0 * 9.0 + 1.0);
    else if (s < 0.5)
        scaled = period * 2.0 * s;
    return std::max(scaled, 0.001);
}

uint32_t TempoDividerOfSpeed(float speed)
{
    // The middle thresholds compare in single precision, the outer ones with
    // the speed widened to double: 0.9f lies below 0.9 and gives "4/1".
    const double wide = speed;
    if (speed > 0.5f) {
        if (wide > 0.9)
            return 0;
        if (speed > 0.75f)
            return 1;
        if (wide > 0.6)
            return 2;
        return 3;
    }
    if (wide < 0.1)
        return 6;
    if (speed < 0.25f)
        return 5;
    if (wide < 0.4)
        return 4;
    return 3;
}
