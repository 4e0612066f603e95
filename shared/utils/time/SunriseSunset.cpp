/*
 * Finds when the sun crosses the horizon on one local day. The sun's place is computed for the
 * day's start and end and interpolated for the hours between. Each hour whose two ends differ in
 * the sign of the altitude gets a parabola, and its root is the time of the event.
 */
#include "utils/time/SunriseSunset.h"

#include <cmath>

namespace {

// The constants as the method's single-precision source gives them.
constexpr double P = 3.1415927410125732;
// P2 is a full turn and DR one degree, both in radians. K1 is the hour angle gained in one clock
// hour, just over 15 degrees.
constexpr double P2 = 6.2831854820251465;
constexpr double DR = 0.01745329238474369;
constexpr double K1 = 0.26251616630945823;
constexpr double H0 = 0.014538068223208935;
// In hours. Added before cutting to whole minutes, it makes the cut a rounding.
constexpr double kHalfMinute = 0.008333333333333333;

struct SunPlace
{
    double ra;
    double dec;
};

SunPlace SunPosition(double x, double t)
{
    // l and g are first fractions of a turn. Taking off the floor keeps them within 0..1 for days
    // before the epoch too: -0.25 becomes 0.75.
    double l = 0.779072 + 0.00273790931 * x;
    l = (l - std::floor(l)) * 2 * P;
    double g = 0.993126 + 0.0027377785 * x;
    g = (g - std::floor(g)) * 2 * P;
    const double v = 0.39785 * std::sin(l) - 0.01 * std::sin(l - g) + 0.00333 * std::sin(l + g) -
                     0.00021 * t * std::sin(l);
    const double u = 1 - 0.03349 * std::cos(g) - 0.00014 * std::cos(2 * l) + 0.00008 * std::cos(l);
    const double w = -0.0001 - 0.04129 * std::sin(2 * l) + 0.03211 * std::sin(g) + 0.00104 * std::sin(2 * l - g) -
                     0.00035 * std::sin(2 * l + g) - 0.00008 * t * std::sin(g);
    double s = w / std::sqrt(u - v * v);
    SunPlace place;
    // The arctangent of s / sqrt(1 - s * s) is the arcsine of s.
    place.ra = l + std::atan(s / std::sqrt(1 - s * s));
    s = v / std::sqrt(u);
    place.dec = std::atan(s / std::sqrt(1 - s * s));
    return place;
}

int Sign(double value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

double JulianDayAtMidnight(const CDate& date)
{
    double y = date.GetYear();
    double m = date.GetMonth();
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of a year.
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    const double a = std::floor(y / 100);
    const double b = date.GetYear() >= 1583 ? 2 - a + std::floor(a * 0.25) : 0;
    // For 2000-01-01: 428 + 2452653 + 1 - 13 - 1524.5 = 2451544.5. The half is there because
    // Julian days begin at noon.
    return std::floor((m + 1) * 30.6001) + std::floor((y + 4716) * 365.25) + date.GetDay() + b - 1524.5;
}

} // namespace

CSunTimes ComputeSunriseSunset(const CDate& date, int32_t utcOffset, double latitude, double longitude)
{
    CSunTimes times;
    if (!std::isfinite(latitude) || !std::isfinite(longitude))
        return times;
    const double d = JulianDayAtMidnight(date) - 2451545;
    // Local midnight as a part of a UTC day: two hours ahead gives -2/24.
    const double tz = -static_cast<double>(utcOffset) / 24;
    const double t = d / 36525 + 1;
    const double s = (longitude / 360 * 86400 + (86636.6 * tz + (8640184.813 * d / 36525 + 24110.5))) / 86400;
    const double t0 = (s - std::floor(s)) * 360 * DR;

    const SunPlace p0 = SunPosition(d + tz, t);
    SunPlace p1 = SunPosition(d + tz + 1, t);
    // Right ascension starts again at 0 after a full turn. Without the added turn the
    // interpolation would run backwards round the circle.
    if (p1.ra < p0.ra)
        p1.ra += P2;

    const double sinLat = std::sin(latitude * DR);
    const double cosLat = std::cos(latitude * DR);
    auto altitude = [&](double h, double dec) {
        return cosLat * std::cos(dec) * std::cos(h) + sinLat * std::sin(dec) + H0;
    };

    double raA = p0.ra;
    double decA = p0.dec;
    double vA = 0;
    for (int k = 0; k < 24; ++k) {
        const double raB = p0.ra + (k + 1) * (p1.ra - p0.ra) / 24;
        const double decB = p0.dec + (k + 1) * (p1.dec - p0.dec) / 24;
        const double hA = t0 - raA + k * K1;
        const double hB = t0 - raB + k * K1 + K1;
        // Later hours take over the altitude from the end of the hour before, so neighbouring
        // hours agree on their shared edge.
        if (k == 0)
            vA = altitude(hA, decA);
        const double vB = altitude(hB, decB);
        if (Sign(vA) != Sign(vB)) {
            const double vM = altitude((hA + hB) / 2, (decA + decB) / 2);
            // a * e * e + b * e + vA passes through vA at e = 0, vM at 0.5 and vB at 1, with e the
            // part of the hour gone.
            const double a = 2 * vA - 4 * vM + 2 * vB;
            const double b = -3 * vA + 4 * vM - vB;
            double e = std::nan("");
            if (a == 0) {
                // The three altitudes lie on a line: its root.
                if (b != 0)
                    e = -vA / b;
            } else {
                const double disc = b * b - 4 * a * vA;
                if (disc >= 0) {
                    e = (std::sqrt(disc) - b) / (2 * a);
                    if (e > 1 || e < 0)
                        e = (-b - std::sqrt(disc)) / (2 * a);
                }
            }
            if (std::isfinite(e)) {
                // The sign changes within the hour, so the root lies in it;
                // rounding may put it a hair outside.
                e = std::fmin(std::fmax(e, 0.0), 1.0);
                // With k = 6 and e = 0.51 (30.6 minutes) this is 6.5183, which gives 06:31.
                const double when = k + e + kHalfMinute;
                const int hour = static_cast<int>(std::floor(when));
                const int minute = static_cast<int>(std::floor((when - hour) * 60));
                // An event in the last half minute of the day would round to
                // midnight, which is the start of this same day: it is held
                // at the day's last second instead, so it still comes after
                // everything else of the day.
                const CTime time = hour >= 24 ? CTime(23, 59, 59) : CTime(hour, minute, 0);
                if (vA < 0 && vB > 0) {
                    times.sunrise = time;
                    times.hasSunrise = true;
                } else if (vA > 0 && vB < 0) {
                    times.sunset = time;
                    times.hasSunset = true;
                }
            }
        }
        raA = raB;
        decA = decB;
        vA = vB;
    }
    return times;
}
