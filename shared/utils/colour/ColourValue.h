#pragma once
#include "utils/colour/ColourRgba.h"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

// The colour of a fixture: a 16-bit level (0 off .. 65535 full) for each kind
// of emitter, then an alpha. Between 8-bit and 16-bit levels one rule holds
// everywhere: 255 becomes 65535 and any other v becomes v * 256; the way back
// takes the high byte. An 8-bit level thus survives the round trip.
class CColourValue
{
public:
    enum Component
    {
        Red = 0,
        Green = 1,
        Blue = 2,
        ColdWhite = 3,
        WarmWhite = 4,
        Amber = 5,
        Uv = 6,
        Alpha = 7,
    };
    static constexpr int kEmitterCount = 7;
    static constexpr int kComponentCount = 8;

    // All emitters off, alpha full.
    constexpr CColourValue() : m_components{0, 0, 0, 0, 0, 0, 0, 65535} {}
    // Red, green, blue and alpha of an 8-bit colour; the other emitters off.
    explicit CColourValue(const CColourRgba& colour);
    static CColourValue CColourValueOfRgba(const CColourRgba& colour) { return CColourValue(colour); }
    // The same from a packed 32-bit RGBA word.
    static CColourValue CColourValueOfValue(std::uint32_t value) { return CColourValue(CColourRgba(value)); }

    CColourValue& Assign(const CColourValue& other) { return *this = other; }
    void AssignRgba(const CColourRgba& colour) { *this = CColourValue(colour); }
    // The high bytes of red, green, blue and alpha; the other emitters are dropped.
    CColourRgba ToRgba() const;

    bool Equals(const CColourValue& other) const { return m_components == other.m_components; }
    bool operator==(const CColourValue& other) const { return Equals(other); }

    // The raw 16-bit level of one component.
    std::uint16_t GetComponent(Component component) const { return m_components[component]; }
    void SetComponent(Component component, std::uint16_t level) { m_components[component] = level; }

    static constexpr std::uint16_t ByteToLevel(std::uint8_t byte)
    {
        return byte == 255 ? 65535 : static_cast<std::uint16_t>(byte * 256);
    }
    static constexpr std::uint8_t LevelToByte(std::uint16_t level) { return static_cast<std::uint8_t>(level >> 8); }

    // Levels as fractions 0..1.
    float GetRed() const { return Fraction(Red); }
    float GetGreen() const { return Fraction(Green); }
    float GetBlue() const { return Fraction(Blue); }
    float GetColdWhite() const { return Fraction(ColdWhite); }
    float GetWarmWhite() const { return Fraction(WarmWhite); }
    float GetAmber() const { return Fraction(Amber); }
    float GetUv() const { return Fraction(Uv); }

    // From a fraction clamped to 0..1 (not-a-number counts as 0), times 65535, truncated.
    void SetRed(float fraction) { SetFraction(Red, fraction); }
    void SetGreen(float fraction) { SetFraction(Green, fraction); }
    void SetBlue(float fraction) { SetFraction(Blue, fraction); }
    void SetColdWhite(float fraction) { SetFraction(ColdWhite, fraction); }
    void SetWarmWhite(float fraction) { SetFraction(WarmWhite, fraction); }
    void SetAmber(float fraction) { SetFraction(Amber, fraction); }
    void SetUv(float fraction) { SetFraction(Uv, fraction); }

    // From 8-bit levels.
    void SetRedByte(std::uint8_t byte) { m_components[Red] = ByteToLevel(byte); }
    void SetGreenByte(std::uint8_t byte) { m_components[Green] = ByteToLevel(byte); }
    void SetBlueByte(std::uint8_t byte) { m_components[Blue] = ByteToLevel(byte); }
    void SetColdWhiteByte(std::uint8_t byte) { m_components[ColdWhite] = ByteToLevel(byte); }
    void SetWarmWhiteByte(std::uint8_t byte) { m_components[WarmWhite] = ByteToLevel(byte); }
    void SetAmberByte(std::uint8_t byte) { m_components[Amber] = ByteToLevel(byte); }
    void SetUvByte(std::uint8_t byte) { m_components[Uv] = ByteToLevel(byte); }

    // Subtractive mixing: cyan, magenta and yellow are the complements of red,
    // green and blue.
    float GetCyanFromRed() const { return 1.0f - GetRed(); }
    float GetMagentaFromGreen() const { return 1.0f - GetGreen(); }
    float GetYellowFromBlue() const { return 1.0f - GetBlue(); }
    void SetRedByCyan(float fraction) { SetComplement(Red, fraction); }
    void SetGreenByMagenta(float fraction) { SetComplement(Green, fraction); }
    void SetBlueByYellow(float fraction) { SetComplement(Blue, fraction); }

    // (red + green + blue) / (3 * 65535).
    float GetBrightness() const;
    // The distance of the high bytes of red, green and blue in RGB space.
    static float RgbDistance(const CColourValue& a, const CColourValue& b);

    // The emitters times the level, truncated; the alpha stays. A level at or
    // below 0 (or not a number) turns them off, at or above 1 changes nothing.
    void ScaleInPlace(float level);
    CColourValue Scaled(float level) const;
    // The emitters summed, capped at 65535; the alpha stays.
    void AddInPlace(const CColourValue& other);
    // The emitters' differences, 0 where negative; the alpha stays.
    void SubtractInPlace(const CColourValue& other);
    // The larger of each emitter; the alpha stays.
    void MaxInPlace(const CColourValue& other);
    // first + truncate((second - first) * fraction) for all eight values. A
    // fraction at or below 0 (or not a number), or equal colours, give the
    // first; a fraction at or above 1 gives the second.
    static CColourValue Mix(const CColourValue& first, const CColourValue& second, float fraction);

    // "0xRRGGBB" of the high bytes of red, green and blue.
    std::string ToText() const;
    // "rgbcwau" and the high bytes of the seven emitters in component order,
    // upper-case hex; the stored form.
    std::string ToRgbcwauText() const;
    // Reads "0xRRGGBB" (or "0X"), "rgbaw"/"RGBAW" with five levels (red,
    // green, blue, amber, white as cold white) or "rgbcwau"/"RGBCWAU" with
    // seven, each level two hex digits. Any other text leaves the colour as
    // it was and gives false.
    bool ParseText(const std::string& text);

    // The colour the user interface draws for this value: the RGB part dimmed
    // to three quarters, with the whites, amber and UV added as light colours.
    CColourRgba ToDisplayRgba() const;

    // One component as a fraction 0..1, and set from one (held to 0..1).
    float Fraction(Component component) const { return static_cast<float>(m_components[component]) / 65535.0f; }
    void SetFraction(Component component, float fraction);

private:
    void SetComplement(Component component, float fraction);

    std::array<std::uint16_t, kComponentCount> m_components;
};

static_assert(std::is_trivially_copyable_v<CColourValue>);
static_assert(sizeof(CColourValue) == 16);
