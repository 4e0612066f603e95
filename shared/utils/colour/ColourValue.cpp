/*
 * Converts, mixes, reads and writes 16-bit fixture colours. Component fractions enter through
 * UnitToLevel, which clamps them first, while bytes enter and leave through ByteToLevel and
 * LevelToByte. The arithmetic runs over m_components in Component order, and loops up to
 * kEmitterCount stop just short of the alpha in slot 7. Text carries only high bytes, so low bytes
 * and alpha are lost between ToRgbcwauText and ParseText.
 */
#include "utils/colour/ColourValue.h"

#include "utils/text/TextReading.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

double ClampUnit(double value)
{
    // The negated test also catches not-a-number, for which every comparison is false; converting
    // that to an integer later would be undefined.
    if (!(value > 0.0))
        return 0.0;
    return value < 1.0 ? value : 1.0;
}

std::uint16_t UnitToLevel(float fraction)
{
    // Truncates, so 0.5 gives 32767 (from 32767.5), whose high byte is 127.
    return static_cast<std::uint16_t>(ClampUnit(fraction) * 65535.0);
}

// Reads `count` two-digit hex bytes from text starting at `start`, which must
// end exactly after them.
bool ReadHexBytes(const std::string& text, std::size_t start, int count, std::uint8_t* bytes)
{
    // The exact length is checked first, so the indexing below stays inside the text and trailing
    // characters are refused.
    if (text.size() != start + 2 * static_cast<std::size_t>(count))
        return false;
    for (int i = 0; i < count; ++i) {
        const int high = HexDigitValue(text[start + 2 * i]);
        const int low = HexDigitValue(text[start + 2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

bool HasPrefix(const std::string& text, const char* lower, const char* upper)
{
    return text.starts_with(lower) || text.starts_with(upper);
}

} // namespace

// The four zeros are cold white, warm white, amber and UV; the order has to follow the Component
// enum.
CColourValue::CColourValue(const CColourRgba& colour)
    : m_components{ByteToLevel(colour.GetRed()), ByteToLevel(colour.GetGreen()), ByteToLevel(colour.GetBlue()),
                   0,
                   0,
                   0,
                   0,
                   ByteToLevel(colour.GetAlpha())}
{
}

CColourRgba CColourValue::ToRgba() const
{
    return CColourRgba(LevelToByte(m_components[Red]), LevelToByte(m_components[Green]),
                       LevelToByte(m_components[Blue]), LevelToByte(m_components[Alpha]));
}

void CColourValue::SetFraction(Component component, float fraction)
{
    m_components[component] = UnitToLevel(fraction);
}

void CColourValue::SetComplement(Component component, float fraction)
{
    // UnitToLevel gives at most 65535, so the difference can't go negative: 0.25 gives 65535 -
    // 16383 = 49152.
    m_components[component] = static_cast<std::uint16_t>(65535 - UnitToLevel(fraction));
}

float CColourValue::GetBrightness() const
{
    const unsigned sum = static_cast<unsigned>(m_components[Red]) + m_components[Green] + m_components[Blue];
    return static_cast<float>(sum) / 196605.0f;
}

float CColourValue::RgbDistance(const CColourValue& a, const CColourValue& b)
{
    int sum = 0;
    for (Component c : {Red, Green, Blue}) {
        // Only high bytes count, so levels 256 and 511 are equal here; the int holds a negative
        // difference until it is squared.
        const int difference = static_cast<int>(LevelToByte(a.m_components[c])) - LevelToByte(b.m_components[c]);
        sum += difference * difference;
    }
    return std::sqrt(static_cast<float>(sum));
}

void CColourValue::ScaleInPlace(float level)
{
    if (!(level > 0.0f)) {
        std::fill_n(m_components.begin(), kEmitterCount, std::uint16_t{0});
        return;
    }
    if (level >= 1.0f)
        return;
    for (int i = 0; i < kEmitterCount; ++i)
        m_components[i] = static_cast<std::uint16_t>(static_cast<double>(m_components[i]) * level);
}

CColourValue CColourValue::Scaled(float level) const
{
    CColourValue result = *this;
    result.ScaleInPlace(level);
    return result;
}

void CColourValue::AddInPlace(const CColourValue& other)
{
    // All eight levels summed at once, capped where the sum wraps, and the
    // alpha put back.
    std::array<std::uint16_t, kComponentCount> sum = m_components;
    const std::array<std::uint16_t, kComponentCount> added = other.m_components;
    for (int i = 0; i < kComponentCount; ++i) {
        // The cast keeps the low 16 bits, and a result below its first operand shows the overflow:
        // 60000 + 10000 becomes 4464 and is stored as 65535.
        const auto wrapped = static_cast<std::uint16_t>(sum[i] + added[i]);
        sum[i] = wrapped < sum[i] ? std::uint16_t{65535} : wrapped;
    }
    sum[Alpha] = m_components[Alpha];
    m_components = sum;
}

void CColourValue::SubtractInPlace(const CColourValue& other)
{
    for (int i = 0; i < kEmitterCount; ++i)
        m_components[i] = m_components[i] > other.m_components[i]
                              ? static_cast<std::uint16_t>(m_components[i] - other.m_components[i])
                              : std::uint16_t{0};
}

void CColourValue::MaxInPlace(const CColourValue& other)
{
    for (int i = 0; i < kEmitterCount; ++i)
        m_components[i] = std::max(m_components[i], other.m_components[i]);
}

CColourValue CColourValue::Mix(const CColourValue& first, const CColourValue& second, float fraction)
{
    if (!(fraction > 0.0f) || first.Equals(second))
        return first;
    if (fraction >= 1.0f)
        return second;
    CColourValue result;
    for (int i = 0; i < kComponentCount; ++i) {
        // Signed, since the second level may be the lower one: 10 to 5 at 0.5 steps by -2.5, cut
        // to -2, giving 8, while 5 to 10 gives 7.
        const int difference = static_cast<int>(second.m_components[i]) - first.m_components[i];
        // Truncation toward zero, as for the 8-bit colour.
        result.m_components[i] = static_cast<std::uint16_t>(
            first.m_components[i] + static_cast<int>(static_cast<double>(difference) * fraction));
    }
    return result;
}

std::string CColourValue::ToText() const
{
    return ToRgba().ToText();
}

std::string CColourValue::ToRgbcwauText() const
{
    std::string text = "rgbcwau";
    for (int i = 0; i < kEmitterCount; ++i) {
        char buffer[4];
        std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned>(LevelToByte(m_components[i])));
        text += buffer;
    }
    return text;
}

bool CColourValue::ParseText(const std::string& text)
{
    std::uint8_t bytes[kEmitterCount] = {};
    // Filled apart from this object, so a failed read changes nothing; its defaults give the
    // result full alpha and leave emitters the text doesn't carry off.
    CColourValue read;
    // Each form has its own prefix and exact length (8, 15 or 21 characters), so at most one
    // branch can match.
    if (HasPrefix(text, "0x", "0X") && ReadHexBytes(text, 2, 3, bytes)) {
        read.SetRedByte(bytes[0]);
        read.SetGreenByte(bytes[1]);
        read.SetBlueByte(bytes[2]);
    } else if (HasPrefix(text, "rgbaw", "RGBAW") && ReadHexBytes(text, 5, 5, bytes)) {
        read.SetRedByte(bytes[0]);
        read.SetGreenByte(bytes[1]);
        read.SetBlueByte(bytes[2]);
        read.SetAmberByte(bytes[3]);
        read.SetColdWhiteByte(bytes[4]);
    } else if (HasPrefix(text, "rgbcwau", "RGBCWAU") && ReadHexBytes(text, 7, 7, bytes)) {
        for (int i = 0; i < kEmitterCount; ++i)
            read.m_components[i] = ByteToLevel(bytes[i]);
    } else {
        return false;
    }
    *this = read;
    return true;
}

CColourRgba CColourValue::ToDisplayRgba() const
{
    CColourRgba base = ToRgba();
    // Dimming before the lights are added leaves room for them: full red drops to 191, and full
    // cold white adds 63, making 254.
    base.ScaleInPlace(0.75f);

    CColourRgba lights = CColourRgba(255, 255, 255).Scaled(GetColdWhite() * 0.25f);
    lights.AddInPlace(CColourRgba(255, 192, 118).Scaled(GetWarmWhite() * 0.25f));
    lights.AddInPlace(CColourRgba(255, 128, 0).Scaled(GetAmber() * 0.5f));
    lights.AddInPlace(CColourRgba(119, 12, 104).Scaled(GetUv() * 0.5f));

    // The alpha stays that of the base, since AddInPlace ignores the alpha of the lights.
    base.AddInPlace(lights);
    return base;
}
