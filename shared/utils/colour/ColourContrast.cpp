/*
 * Rates how well colours read against each other and picks a text colour accordingly. Linear feeds
 * RelativeLuminance, which feeds ContrastRatio, and both forms of ReadableOn end in that ratio.
 * BlendedOver stands apart: the ratio ignores alpha, so a translucent colour has to be blended
 * first to be judged as seen.
 */
#include "utils/colour/ColourContrast.h"

#include <algorithm>
#include <cmath>

namespace {

double Linear(std::uint8_t channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double RelativeLuminance(const CColourRgba& colour)
{
    return 0.2126 * Linear(colour.GetRed()) + 0.7152 * Linear(colour.GetGreen()) + 0.0722 * Linear(colour.GetBlue());
}

double ContrastRatio(const CColourRgba& a, const CColourRgba& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

CColourRgba BlendedOver(const CColourRgba& colour, const CColourRgba& ground)
{
    const int alpha = colour.GetAlpha();
    // Adding 127 before the division rounds to nearest: top 3 over 0 at alpha 128 gives 511 / 255
    // = 2, where plain truncation of 384 / 255 gives 1.
    const auto mix = [alpha](int top, int under) {
        return static_cast<std::uint8_t>((top * alpha + under * (255 - alpha) + 127) / 255);
    };
    return CColourRgba(mix(colour.GetRed(), ground.GetRed()), mix(colour.GetGreen(), ground.GetGreen()),
                       mix(colour.GetBlue(), ground.GetBlue()), 255);
}

CColourRgba ReadableOn(const CColourRgba& preferred, const CColourRgba& ground, double least)
{
    // The braces select the initializer_list overload; without them this would call itself
    // forever.
    return ReadableOn(preferred, {ground}, least);
}

CColourRgba ReadableOn(const CColourRgba& preferred, std::initializer_list<CColourRgba> grounds, double least)
{
    // The least ratio of a colour over all grounds.
    const auto worst = [&grounds](const CColourRgba& colour) {
        // Starts at the highest possible ratio, so an empty list accepts the preferred colour for
        // any least up to 21.
        double ratio = 21.0;
        for (const CColourRgba& ground : grounds)
            ratio = std::min(ratio, ContrastRatio(colour, ground));
        return ratio;
    };
    if (worst(preferred) >= least)
        return preferred;
    const CColourRgba black(0, 0, 0, 255);
    const CColourRgba white(255, 255, 255, 255);
    // A tie goes to black. The winner is not tested against least, so it can still fall short of
    // it.
    return worst(black) >= worst(white) ? black : white;
}
