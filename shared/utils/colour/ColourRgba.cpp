/*
 * Does the channel arithmetic for a packed 8-bit colour whose alpha sits in the top byte of
 * m_value. Operations read channels as bytes, compute in wider integers or floating point, and
 * truncate on the way back, so repeated use can drift darker. The helpers at the top rely on their
 * callers to keep factors in range, which is why the public methods deal with out-of-range and
 * not-a-number input first. Saturation changes go through GetHsl and back through SetHsl; text
 * parsing goes through CColourValue.
 */
#include "utils/colour/ColourRgba.h"

#include "utils/colour/ColourValue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Not-a-number counts as 0 so that no NaN ever reaches a float-to-integer conversion.
double ClampUnit(double value)
{
    // The negated test is what catches not-a-number, for which every ordered comparison is false;
    // value <= 0.0 would let it through.
    if (!(value > 0.0))
        return 0.0;
    return value < 1.0 ? value : 1.0;
}

std::uint8_t MixByte(std::uint8_t first, std::uint8_t second, float fraction)
{
    // Signed, because the difference is negative when the channel falls: from 200 to 101 at 0.5 it
    // is -99, the step truncates to -49, and the result is 151.
    const int difference = static_cast<int>(second) - static_cast<int>(first);
    // Truncation goes toward zero, so a falling mix stays one step nearer the first colour.
    return static_cast<std::uint8_t>(first + static_cast<int>(static_cast<float>(difference) * fraction));
}

std::uint8_t ScaleByte(std::uint8_t channel, float level)
{
    // Needs a level from 0 to 1, as a product outside the byte range has no defined conversion;
    // ScaleInPlace sees to that.
    return static_cast<std::uint8_t>(static_cast<float>(channel) * level);
}

// (a / 255) * (b / 255) * 255, truncated, computed exactly.
std::uint8_t ProductByte(unsigned a, unsigned b)
{
    // The product is at most 65025, and a factor of 255 returns the other value unchanged.
    return static_cast<std::uint8_t>(a * b / 255u);
}

std::uint8_t UnitToByte(double value)
{
    // Truncates rather than rounds, so 0.5 becomes 127 and a value a hair below a whole step lands
    // on the step beneath.
    const double scaled = ClampUnit(value) * 255.0;
    return static_cast<std::uint8_t>(std::min(scaled, 255.0));
}

} // namespace

CColourRgba::CColourRgba(const CColourValue& colour) : CColourRgba(colour.ToRgba()) {}

CColourRgba CColourRgba::CColourRgbaOfColourValue(const CColourValue& colour)
{
    return colour.ToRgba();
}

CColourValue CColourRgba::ToColourValue() const
{
    return CColourValue(*this);
}

void CColourRgba::SetAlphaFraction(float fraction)
{
    SetAlpha(static_cast<std::uint8_t>(static_cast<float>(ClampUnit(fraction)) * 255.0f));
}

float CColourRgba::GetBrightness() const
{
    // An unweighted mean of the three channels, 765 being 3 * 255: pure red, green and blue all
    // give a third. Alpha plays no part.
    const unsigned sum = static_cast<unsigned>(GetRed()) + GetGreen() + GetBlue();
    return static_cast<float>(sum) / 765.0f;
}

std::string CColourRgba::ToText() const
{
    // The text takes eight characters and a terminator. Alpha is not written, so it cannot be
    // recovered from the text.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%02X%02X%02X", static_cast<unsigned>(GetRed()),
                  static_cast<unsigned>(GetGreen()), static_cast<unsigned>(GetBlue()));
    return buffer;
}

bool CColourRgba::ParseText(const std::string& text)
{
    // The fixture colour reads the "0x" form; "#" is only another spelling of it.
    CColourValue read;
    // Parsing goes into a local, so a failure leaves this colour untouched. "#FF8000" is handed on
    // as "0xFF8000".
    if (text.starts_with('#')) {
        if (!read.ParseText("0x" + text.substr(1)))
            return false;
    } else if (!(text.starts_with("0x") || text.starts_with("0X")) || !read.ParseText(text)) {
        // Text with neither prefix is refused here, before CColourValue gets to see it.
        return false;
    }
    *this = read.ToRgba();
    return true;
}

CColourRgba CColourRgba::Scaled(float level) const
{
    CColourRgba result = *this;
    result.ScaleInPlace(level);
    return result;
}

void CColourRgba::ScaleInPlace(float level)
{
    // Zero, negative and not-a-number levels clear the colour channels and keep alpha. Levels of 1
    // or more change nothing, so this can only darken.
    if (!(level > 0.0f)) {
        m_value &= 0xFF000000u;
        return;
    }
    if (level >= 1.0f)
        return;
    *this = CColourRgba(ScaleByte(GetRed(), level), ScaleByte(GetGreen(), level), ScaleByte(GetBlue(), level),
                        GetAlpha());
}

void CColourRgba::AddInPlace(const CColourRgba& other)
{
    // Sums can reach 510, so they are formed as unsigned and not cut to a byte here; values above
    // 255 are left to the setters.
    SetRed(static_cast<unsigned>(GetRed()) + other.GetRed());
    SetGreen(static_cast<unsigned>(GetGreen()) + other.GetGreen());
    SetBlue(static_cast<unsigned>(GetBlue()) + other.GetBlue());
}

void CColourRgba::MaxInPlace(const CColourRgba& other)
{
    *this = CColourRgba(std::max(GetRed(), other.GetRed()), std::max(GetGreen(), other.GetGreen()),
                        std::max(GetBlue(), other.GetBlue()), std::max(GetAlpha(), other.GetAlpha()));
}

void CColourRgba::MinInPlace(const CColourRgba& other)
{
    *this = CColourRgba(std::min(GetRed(), other.GetRed()), std::min(GetGreen(), other.GetGreen()),
                        std::min(GetBlue(), other.GetBlue()), std::min(GetAlpha(), other.GetAlpha()));
}

void CColourRgba::Multiply(const CColourRgba& other)
{
    // The comparison covers alpha too, so only opaque white takes this shortcut; translucent white
    // gets the same result through ProductByte.
    if (other.m_value == 0xFFFFFFFFu)
        return;
    if (other.m_value == 0xFF000000u) {
        m_value = 0xFF000000u;
        return;
    }
    *this = CColourRgba(ProductByte(GetRed(), other.GetRed()), ProductByte(GetGreen(), other.GetGreen()),
                        ProductByte(GetBlue(), other.GetBlue()), GetAlpha());
}

void CColourRgba::MultiplyAlpha(float factor)
{
    if (factor >= 1.0f)
        return;
    // Not-a-number passes the test above and fails this one, so it ends as weight 0, fully
    // transparent.
    const float weight = factor > 0.0f ? factor : 0.0f;
    SetAlpha(static_cast<std::uint8_t>(static_cast<float>(GetAlpha()) * weight));
}

void CColourRgba::FlattenAlpha()
{
    // Amounts to laying the colour over black: red 200 at alpha 128 becomes 25600 / 255 = 100. An
    // opaque colour would come out unchanged, hence the early return.
    const unsigned alpha = GetAlpha();
    if (alpha == 255u)
        return;
    *this = CColourRgba(ProductByte(alpha, GetRed()), ProductByte(alpha, GetGreen()),
                        ProductByte(alpha, GetBlue()));
}

CColourRgba CColourRgba::Mix(const CColourRgba& first, const CColourRgba& second, float fraction)
{
    // Not-a-number also yields the first colour. Together with the next test this leaves MixByte a
    // fraction strictly between 0 and 1, so its result stays between the two channels.
    if (!(fraction > 0.0f))
        return first;
    if (first.Equals(second) || fraction >= 1.0f)
        return second;
    return CColourRgba(MixByte(first.GetRed(), second.GetRed(), fraction),
                       MixByte(first.GetGreen(), second.GetGreen(), fraction),
                       MixByte(first.GetBlue(), second.GetBlue(), fraction),
                       MixByte(first.GetAlpha(), second.GetAlpha(), fraction));
}

CColourRgba CColourRgba::MixRgb(const CColourRgba& first, const CColourRgba& second, float fraction)
{
    CColourRgba result = Mix(first, second, fraction);
    // Mix blends alpha as well, or returns the second colour whole, so the first colour's alpha
    // has to be put back afterwards.
    result.SetAlpha(first.GetAlpha());
    return result;
}

void CColourRgba::GetHsl(float& hue, float& saturation, float& lightness) const
{
    const double r = GetRed() / 255.0;
    const double g = GetGreen() / 255.0;
    const double b = GetBlue() / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double l = (max + min) / 2.0;
    double h = 0.0;
    double s = 0.0;
    // Greys skip this block, which would divide by zero, and report hue and saturation 0. Equal
    // bytes give equal doubles, so the exact comparison is reliable.
    if (max != min) {
        const double d = max - min;
        s = l < 0.5 ? d / (max + min) : d / (2.0 - max - min);
        // The largest channel picks the base, 0, 2 or 4 sixths of a turn, and the other two shift
        // it by up to one sixth. Pure blue gives 0 + 4, and 4 / 6 = 0.667.
        if (max == r)
            h = (g - b) / d;
        else if (max == g)
            h = (b - r) / d + 2.0;
        else
            h = (r - g) / d + 4.0;
        h /= 6.0;
        // Only a red maximum with more blue than green gets here: (255, 0, 128) gives about
        // -0.084, which wraps to 0.916.
        if (h < 0.0)
            h += 1.0;
    }
    hue = static_cast<float>(h);
    saturation = static_cast<float>(s);
    lightness = static_cast<float>(l);
}

void CColourRgba::SetHsl(double hue, double saturation, double lightness)
{
    const double q = lightness <= 0.5 ? lightness * (1.0 + saturation)
                                      : lightness + saturation - lightness * saturation;
    // With saturation from 0 to 1, q is the largest channel, so nothing above zero means black.
    // Alpha is kept.
    if (!(q > 0.0)) {
        m_value &= 0xFF000000u;
        return;
    }

    // A hue that is not finite counts as 0, which keeps the integer cast below defined. Whole
    // turns are dropped, so 1.25 acts as 0.25.
    double h = std::isfinite(hue) ? std::fabs(hue) : 0.0;
    if (h >= 1.0)
        h -= std::floor(h);
    const double h6 = h * 6.0;
    const int sector = std::min(static_cast<int>(h6), 5);
    const double f = h6 - sector;

    // p is the smallest channel; the third one ramps between p and q by f. Hue 0.25, saturation 1
    // and lightness 0.5 give q = 1, p = 0, sector 1 and f = 0.5, so the bytes are 127, 255, 0.
    const double p = 2.0 * lightness - q;
    const double rising = p + (q - p) * f;
    const double falling = q - (q - p) * f;

    double r = 0.0, g = 0.0, b = 0.0;
    switch (sector) {
    case 0: r = q; g = rising; b = p; break;
    case 1: r = falling; g = q; b = p; break;
    case 2: r = p; g = q; b = rising; break;
    case 3: r = p; g = falling; b = q; break;
    case 4: r = rising; g = p; b = q; break;
    default: r = q; g = p; b = falling; break;
    }
    *this = CColourRgba(UnitToByte(r), UnitToByte(g), UnitToByte(b), GetAlpha());
}

void CColourRgba::AddSaturation(float amount)
{
    float hue = 0.0f, saturation = 0.0f, lightness = 0.0f;
    GetHsl(hue, saturation, lightness);
    // A grey reads as hue 0, so a positive amount tints it red, except for black and white, which
    // stay as they are.
    SetHsl(hue, ClampUnit(static_cast<double>(saturation) + amount), lightness);
}

void CColourRgba::SetRandom()
{
    *this = CColourRgba();
    // The total brightness, 255 to 764, is drawn apart from the three weights that divide it:
    // weights 50, 25, 25 and total 400 give 200, 100, 100.
    const int total = std::rand() % 510 + 255;
    const int red = std::rand() % 100;
    const int green = std::rand() % 100;
    const int blue = std::rand() % 100;
    const int sum = red + green + blue;
    // Three zero weights would divide by zero in share, so the default colour set above stands.
    if (sum == 0)
        return;
    auto share = [&](int part) {
        return static_cast<unsigned>(static_cast<double>(part) / sum * total);
    };
    SetRed(share(red));
    SetGreen(share(green));
    SetBlue(share(blue));
}
