#pragma once
#include <bit>
#include <cstdint>
#include <string>
#include <type_traits>

class CColourValue;

// The 8-bit colour of the whole program and the pixel type of software images.
// One 32-bit word: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31
// (255 is opaque). Images hand their pixel memory to libraries that expect the
// bytes red, green, blue, alpha in that order, which is what this word looks
// like in memory on a little-endian machine.
class CColourRgba
{
public:
    // Opaque black.
    constexpr CColourRgba() : m_value(0xFF000000u) {}
    // From a packed word laid out as above.
    constexpr explicit CColourRgba(std::uint32_t value) : m_value(value) {}
    // Opaque colour from red, green and blue.
    constexpr CColourRgba(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
        : CColourRgba(red, green, blue, 255)
    {
    }
    constexpr CColourRgba(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
        : m_value(Pack(red, green, blue, alpha))
    {
    }
    // The high bytes of red, green, blue and alpha of a fixture colour; the
    // whites, amber and UV are dropped.
    explicit CColourRgba(const CColourValue& colour);

    // Named makers, for call sites that read better with a name than with a
    // constructor overload.
    static constexpr CColourRgba CColourRgbaOfValue(std::uint32_t value) { return CColourRgba(value); }
    static constexpr CColourRgba CColourRgbaOfRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
    {
        return CColourRgba(red, green, blue);
    }
    static constexpr CColourRgba CColourRgbaOfRgba(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                                   std::uint8_t alpha)
    {
        return CColourRgba(red, green, blue, alpha);
    }
    static CColourRgba CColourRgbaOfColourValue(const CColourValue& colour);

    constexpr void CopyFrom(const CColourRgba& other) { m_value = other.m_value; }
    constexpr std::uint32_t GetValue() const { return m_value; }
    constexpr bool Equals(const CColourRgba& other) const { return m_value == other.m_value; }
    constexpr bool operator==(const CColourRgba& other) const { return Equals(other); }

    constexpr std::uint8_t GetRed() const { return static_cast<std::uint8_t>(m_value); }
    constexpr std::uint8_t GetGreen() const { return static_cast<std::uint8_t>(m_value >> 8); }
    constexpr std::uint8_t GetBlue() const { return static_cast<std::uint8_t>(m_value >> 16); }
    constexpr std::uint8_t GetAlpha() const { return static_cast<std::uint8_t>(m_value >> 24); }

    // Values above 255 are stored as 255.
    constexpr void SetRed(unsigned value) { SetByte(0, Cap(value)); }
    constexpr void SetGreen(unsigned value) { SetByte(8, Cap(value)); }
    constexpr void SetBlue(unsigned value) { SetByte(16, Cap(value)); }
    constexpr void SetAlpha(std::uint8_t alpha) { SetByte(24, alpha); }
    // The fraction is clamped to 0..1 (not-a-number counts as 0), times 255, truncated.
    void SetAlphaFraction(float fraction);
    float GetAlphaFraction() const { return static_cast<float>(GetAlpha()) / 255.0f; }
    // Red, green and blue of the other colour; the own alpha stays.
    constexpr void SetRgbKeepAlpha(const CColourRgba& other)
    {
        m_value = (m_value & 0xFF000000u) | (other.m_value & 0x00FFFFFFu);
    }

    // (red + green + blue) / 765.
    float GetBrightness() const;

    // "0x" and six upper-case hex digits of red, green and blue; the alpha is
    // not written.
    std::string ToText() const;
    // Reads "0x", "0X" or "#" followed by exactly six hex digits RRGGBB as an
    // opaque colour. Any other text leaves the colour as it was and gives false.
    bool ParseText(const std::string& text);

    // Red, green and blue times the level (truncated), the alpha kept. A level
    // at or below 0 (or not a number) gives black, at or above 1 no change.
    CColourRgba Scaled(float level) const;
    void ScaleInPlace(float level);
    // Red, green and blue summed and capped at 255; the own alpha stays.
    void AddInPlace(const CColourRgba& other);
    // Each of the four bytes, alpha included.
    void MaxInPlace(const CColourRgba& other);
    void MinInPlace(const CColourRgba& other);
    // Channel-wise product of red, green and blue as fractions; the own alpha
    // stays. Opaque white leaves the colour alone, opaque black makes it
    // opaque black.
    void Multiply(const CColourRgba& other);
    // Alpha times the factor, truncated; factors at or above 1 change nothing,
    // negative ones count as 0.
    void MultiplyAlpha(float factor);
    // Red, green and blue weighted by the alpha; the result is opaque.
    void FlattenAlpha();

    // first + truncate((second - first) * fraction) for each of the four
    // bytes. A fraction at or below 0 (or not a number) gives the first;
    // equal colours or a fraction at or above 1 give the second.
    static CColourRgba Mix(const CColourRgba& first, const CColourRgba& second, float fraction);
    // As Mix for red, green and blue; the alpha is always the first's.
    static CColourRgba MixRgb(const CColourRgba& first, const CColourRgba& second, float fraction);

    // Hue (a fraction of a full turn), saturation and lightness, each in 0..1.
    void GetHsl(float& hue, float& saturation, float& lightness) const;
    // Sets red, green and blue; the alpha stays.
    void SetHsl(double hue, double saturation, double lightness);
    // Adds the amount to the saturation, keeping it within 0..1.
    void AddSaturation(float amount);
    // A random opaque colour of medium to high total brightness drawn with rand().
    void SetRandom();

    // The fixture colour with these red, green, blue and alpha levels and
    // the other emitters off.
    CColourValue ToColourValue() const;

private:
    static constexpr std::uint32_t Pack(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                        std::uint8_t alpha)
    {
        return static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8) |
               (static_cast<std::uint32_t>(blue) << 16) | (static_cast<std::uint32_t>(alpha) << 24);
    }
    static constexpr std::uint8_t Cap(unsigned value)
    {
        return static_cast<std::uint8_t>(value > 255u ? 255u : value);
    }
    constexpr void SetByte(int shift, std::uint8_t byte)
    {
        m_value = (m_value & ~(0xFFu << shift)) | (static_cast<std::uint32_t>(byte) << shift);
    }

    std::uint32_t m_value;
};

static_assert(sizeof(CColourRgba) == 4);
static_assert(std::is_trivially_copyable_v<CColourRgba>);
static_assert(std::is_standard_layout_v<CColourRgba>);
// Pixel buffers are shared with libraries as bytes R, G, B, A.
static_assert(std::endian::native == std::endian::little, "pixel byte order assumes a little-endian machine");
