#include "gui/windows/cues/ProgressFraction.h"

#include <cmath>

float ProgressFraction(double dividend, double divisor)
{
    if (std::isnan(dividend) || std::isnan(divisor))
        return 0.0f;
    double fraction = 0.0;
    if (divisor == 0.0)
        fraction = dividend > 0.0 ? 1.0 : 0.0;
    else
        fraction = dividend / divisor;
    // An infinite time over an infinite time has no share either.
    if (std::isnan(fraction) || fraction <= 0.0)
        return 0.0f;
    if (fraction >= 1.0)
        return 1.0f;
    return static_cast<float>(fraction);
}
