/*
 * Pins a colour of eight 16-bit levels, seven emitters and an alpha, and its conversions to 8-bit
 * colours, texts and a display colour. Tables hold the levels as arrays indexed by Component; Make
 * and LevelsOf carry them in and out, and ExpectLevels compares all eight together, so a change to
 * the wrong emitter fails too. Scaling, adding, subtracting and taking the maximum leave the alpha
 * alone, while equality and mixing include it. Fractions are truncated to levels, so one half is
 * 32767.
 */
#include "utils/colour/ColourValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using Levels = std::array<std::uint16_t, 8>;

// Array positions are cast straight to Component, so reordering that enum would shift the meaning
// of the tables here. All eight levels are overwritten, the default's full alpha included.
CColourValue Make(const Levels& levels)
{
    CColourValue colour;
    for (int i = 0; i < 8; ++i)
        colour.SetComponent(static_cast<CColourValue::Component>(i), levels[i]);
    return colour;
}

// Reads the full 16 bits. A comparison through ToRgba would miss differences in the low byte and
// in the four emitters that an 8-bit colour doesn't have.
Levels LevelsOf(const CColourValue& colour)
{
    Levels levels{};
    for (int i = 0; i < 8; ++i)
        levels[i] = colour.GetComponent(static_cast<CColourValue::Component>(i));
    return levels;
}

// The blank after the last number also separates it from the word "expected" in the message of
// ExpectLevels.
std::string Describe(const Levels& levels)
{
    std::string text;
    for (std::uint16_t level : levels)
        text += std::to_string(level) + " ";
    return text;
}

// The arrays are compared as one value, so a single failure prints the whole colour, got and
// expected, which helps when a level lands in the wrong emitter.
void ExpectLevels(const CColourValue& colour, const Levels& expected, const std::string& context = {})
{
    EXPECT_EQ(LevelsOf(colour), expected) << context << ": got " << Describe(LevelsOf(colour)) << "expected "
                                          << Describe(expected);
}

void ExpectRgba(const CColourRgba& colour, int r, int g, int b, int a, const std::string& context = {})
{
    EXPECT_EQ(colour.GetRed(), r) << context;
    EXPECT_EQ(colour.GetGreen(), g) << context;
    EXPECT_EQ(colour.GetBlue(), b) << context;
    EXPECT_EQ(colour.GetAlpha(), a) << context;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

} // namespace

// Full alpha with dark emitters converts to opaque black, the same as a default 8-bit colour.
TEST(ColourValue, DefaultIsAllOffWithFullAlpha)
{
    ExpectLevels(CColourValue(), {0, 0, 0, 0, 0, 0, 0, 65535});
}

// A byte becomes byte * 256, so 128 gives 32768 and 254 gives 65024. 255 is the exception: it maps
// to 65535 instead of 65280, so that full stays full. The way back takes the high byte, which is
// why 65280 and above read as 255 and 65279 as 254.
TEST(ColourValue, ByteLevelRule)
{
    struct Case
    {
        int byte;
        int level;
    };
    const std::vector<Case> cases = {{0, 0}, {1, 256}, {128, 32768}, {254, 65024}, {255, 65535}};
    for (const Case& c : cases) {
        EXPECT_EQ(CColourValue::ByteToLevel(static_cast<std::uint8_t>(c.byte)), c.level);
        EXPECT_EQ(CColourValue::LevelToByte(static_cast<std::uint16_t>(c.level)), c.byte) << "round trip";
    }
    for (int level : {65535, 65534, 65280})
        EXPECT_EQ(CColourValue::LevelToByte(static_cast<std::uint16_t>(level)), 255);
    EXPECT_EQ(CColourValue::LevelToByte(65279), 254);
    for (int byte = 0; byte < 256; ++byte)
        ASSERT_EQ(CColourValue::LevelToByte(CColourValue::ByteToLevel(static_cast<std::uint8_t>(byte))), byte);
}

// Four routes from an 8-bit colour must agree, and the packed word must be read in the order that
// GetValue writes. The bytes chosen cover the exception at 255 and its neighbour 254.
TEST(ColourValue, ConversionsWithTheEightBitColour)
{
    const CColourRgba rgba(255, 128, 254, 1);
    const Levels expected = {65535, 32768, 65024, 0, 0, 0, 0, 256};
    ExpectLevels(CColourValue(rgba), expected, "constructor");
    ExpectLevels(CColourValue::CColourValueOfRgba(rgba), expected, "named");
    ExpectLevels(rgba.ToColourValue(), expected, "ToColourValue");
    ExpectLevels(CColourValue::CColourValueOfValue(rgba.GetValue()), expected, "packed");

    // Starts with all emitters lit: red, green, blue and alpha are replaced, and the other four
    // must go to 0 instead of keeping 4 to 7.
    CColourValue assigned = Make({1, 2, 3, 4, 5, 6, 7, 8});
    assigned.AssignRgba(rgba);
    ExpectLevels(assigned, expected, "AssignRgba clears the other emitters");

    // Going down to bytes keeps the high byte, so 511 becomes 1 and 32768 becomes 128. The four
    // emitters at 9000 have no place in the 8-bit colour and are left out, not mixed in.
    const CColourValue full = Make({65535, 65280, 511, 9000, 9000, 9000, 9000, 32768});
    ExpectRgba(full.ToRgba(), 255, 255, 1, 128);
    ExpectRgba(CColourRgba(full), 255, 255, 1, 128);
    ExpectRgba(CColourRgba::CColourRgbaOfColourValue(full), 255, 255, 1, 128);

    for (std::uint32_t packed : {0x00000000u, 0xFFFFFFFFu, 0x80FE0102u, 0x12345678u})
        EXPECT_EQ(CColourValue::CColourValueOfValue(packed).ToRgba().GetValue(), packed);
}

TEST(ColourValue, AssignAndEqualsCoverAllEightValues)
{
    const CColourValue source = Make({1, 2, 3, 4, 5, 6, 7, 8});
    CColourValue target;
    target.Assign(source);
    EXPECT_TRUE(target.Equals(source));
    // Changes one level at a time to 100, which occurs nowhere in the source, so an Equals that
    // skips any emitter or the alpha is caught.
    for (int i = 0; i < 8; ++i) {
        CColourValue other = source;
        other.SetComponent(static_cast<CColourValue::Component>(i), 100);
        EXPECT_FALSE(other.Equals(source)) << "component " << i;
    }
}

TEST(ColourValue, FractionSettersAndGetters)
{
    using Setter = void (CColourValue::*)(float);
    using Getter = float (CColourValue::*)() const;
    struct Emitter
    {
        CColourValue::Component component;
        Setter set;
        Getter get;
    };
    // Ties each setter and getter to the component it must reach, so a method that touches a
    // neighbouring emitter fails on its own row.
    const std::vector<Emitter> emitters = {
        {CColourValue::Red, &CColourValue::SetRed, &CColourValue::GetRed},
        {CColourValue::Green, &CColourValue::SetGreen, &CColourValue::GetGreen},
        {CColourValue::Blue, &CColourValue::SetBlue, &CColourValue::GetBlue},
        {CColourValue::ColdWhite, &CColourValue::SetColdWhite, &CColourValue::GetColdWhite},
        {CColourValue::WarmWhite, &CColourValue::SetWarmWhite, &CColourValue::GetWarmWhite},
        {CColourValue::Amber, &CColourValue::SetAmber, &CColourValue::GetAmber},
        {CColourValue::Uv, &CColourValue::SetUv, &CColourValue::GetUv},
    };
    struct Case
    {
        float fraction;
        int level;
    };
    // The fraction is clamped to 0..1, multiplied by 65535 and truncated: 0.5 gives 32767 and 0.25
    // gives 16383. NaN counts as 0.
    const std::vector<Case> cases = {{1.0f, 65535}, {0.5f, 32767}, {0.0f, 0}, {2.0f, 65535},
                                     {-1.0f, 0},    {kNaN, 0},     {0.25f, 16383}};
    for (const Emitter& e : emitters)
        for (const Case& c : cases) {
            // A filler of 9 in every level shows any write outside the one component under test.
            CColourValue colour = Make({9, 9, 9, 9, 9, 9, 9, 9});
            (colour.*e.set)(c.fraction);
            Levels expected = {9, 9, 9, 9, 9, 9, 9, 9};
            expected[e.component] = static_cast<std::uint16_t>(c.level);
            ExpectLevels(colour, expected, "component " + std::to_string(e.component));
            // The getter is compared with the stored level over 65535, not with the fraction
            // passed in, because truncation and clamping have already changed it: 0.5 is held as
            // 32767 / 65535.
            EXPECT_FLOAT_EQ((colour.*e.get)(), static_cast<float>(c.level) / 65535.0f);
        }
}

// These setters follow the byte rule, not the fraction rule: byte 128 stores 32768, whereas
// SetRed(0.5f) stores 32767, and byte 255 stores the full 65535.
TEST(ColourValue, ByteSetters)
{
    using Setter = void (CColourValue::*)(std::uint8_t);
    const std::vector<std::pair<CColourValue::Component, Setter>> setters = {
        {CColourValue::Red, &CColourValue::SetRedByte},
        {CColourValue::Green, &CColourValue::SetGreenByte},
        {CColourValue::Blue, &CColourValue::SetBlueByte},
        {CColourValue::ColdWhite, &CColourValue::SetColdWhiteByte},
        {CColourValue::WarmWhite, &CColourValue::SetWarmWhiteByte},
        {CColourValue::Amber, &CColourValue::SetAmberByte},
        {CColourValue::Uv, &CColourValue::SetUvByte},
    };
    for (const auto& [component, set] : setters)
        for (const auto& [byte, level] : std::vector<std::pair<int, int>>{{255, 65535}, {128, 32768}, {0, 0}}) {
            CColourValue colour = Make({9, 9, 9, 9, 9, 9, 9, 9});
            (colour.*set)(static_cast<std::uint8_t>(byte));
            Levels expected = {9, 9, 9, 9, 9, 9, 9, 9};
            expected[component] = static_cast<std::uint16_t>(level);
            ExpectLevels(colour, expected, "component " + std::to_string(component));
        }
}

// The ink fraction is turned into a level first and then taken from 65535: 0.5 leaves 65535 -
// 32767 = 32768. Truncating (1 - 0.5) * 65535 would give 32767 and fail. NaN counts as no ink,
// which means full light.
TEST(ColourValue, ComplementaryMixing)
{
    struct Case
    {
        float fraction;
        int level;
    };
    const std::vector<Case> cases = {{1.0f, 0}, {0.0f, 65535}, {2.0f, 0}, {-1.0f, 65535}, {0.5f, 32768}, {kNaN, 65535}};
    for (const Case& c : cases) {
        CColourValue colour;
        colour.SetRedByCyan(c.fraction);
        colour.SetGreenByMagenta(c.fraction);
        colour.SetBlueByYellow(c.fraction);
        const auto l = static_cast<std::uint16_t>(c.level);
        ExpectLevels(colour, {l, l, l, 0, 0, 0, 0, 65535}, "fraction " + std::to_string(c.fraction));
    }
    const CColourValue colour = Make({65535, 0, 16384, 0, 0, 0, 0, 65535});
    EXPECT_FLOAT_EQ(colour.GetCyanFromRed(), 0.0f);
    EXPECT_FLOAT_EQ(colour.GetMagentaFromGreen(), 1.0f);
    EXPECT_FLOAT_EQ(colour.GetYellowFromBlue(), 1.0f - 16384.0f / 65535.0f);
}

TEST(ColourValue, BrightnessAndDistance)
{
    EXPECT_FLOAT_EQ(CColourValue().GetBrightness(), 0.0f);
    EXPECT_FLOAT_EQ(Make({65535, 65535, 65535, 0, 0, 0, 0, 0}).GetBrightness(), 1.0f);
    EXPECT_FLOAT_EQ(Make({65535, 0, 0, 65535, 65535, 65535, 65535, 65535}).GetBrightness(), 1.0f / 3.0f)
        << "only red, green and blue count";

    // The distance is the Euclidean one over the high bytes of red, green and blue, on a scale of
    // 0 to 255. Differences of 3 and 4 steps give sqrt(9 + 16) = 5, although the other emitters in
    // that row differ by their full range.
    struct Case
    {
        Levels a, b;
        float distance;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, 0.0f},
        {{65535, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, 255.0f},
        {{3 * 256, 4 * 256, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 65535, 65535, 65535, 65535, 0}, 5.0f},
        // Only the high bytes count.
        {{255, 255, 255, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, 0.0f},
        {{65535, 65535, 65535, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, std::sqrt(3.0f) * 255.0f},
    };
    for (const Case& c : cases) {
        // Checked both ways round, since a difference of unsigned levels taken in the wrong order
        // would wrap.
        EXPECT_FLOAT_EQ(CColourValue::RgbDistance(Make(c.a), Make(c.b)), c.distance);
        EXPECT_FLOAT_EQ(CColourValue::RgbDistance(Make(c.b), Make(c.a)), c.distance);
    }
}

// The seven emitters are scaled and truncated, so 3 at 0.5 becomes 1 and at 0.1 becomes 0, while
// the alpha stays 1234. Levels above 1 count as 1, so scaling can't brighten.
TEST(ColourValue, Scale)
{
    const Levels source = {65535, 1000, 3, 200, 300, 400, 500, 1234};
    struct Case
    {
        float level;
        Levels result;
    };
    const std::vector<Case> cases = {
        {0.5f, {32767, 500, 1, 100, 150, 200, 250, 1234}},
        {0.0f, {0, 0, 0, 0, 0, 0, 0, 1234}},
        {-1.0f, {0, 0, 0, 0, 0, 0, 0, 1234}},
        {kNaN, {0, 0, 0, 0, 0, 0, 0, 1234}},
        {1.0f, source},
        {4.0f, source},
        {0.1f, {6553, 100, 0, 20, 30, 40, 50, 1234}},
    };
    for (const Case& c : cases) {
        const std::string context = "level " + std::to_string(c.level);
        const CColourValue original = Make(source);
        ExpectLevels(original.Scaled(c.level), c.result, context);
        ExpectLevels(original, source, context + ": Scaled leaves the source");
        CColourValue inPlace = original;
        inPlace.ScaleInPlace(c.level);
        ExpectLevels(inPlace, c.result, context + " in place");
    }
}

// Results stop at the ends of the range instead of wrapping: 60000 + 10000 gives 65535 and 0 - 5
// gives 0. The maximum keeps the left alpha as well, 0 against 65535 in the second row, unlike
// MaxInPlace of the 8-bit colour, which takes the larger one.
TEST(ColourValue, AddSubtractMaxLeaveAlpha)
{
    struct Case
    {
        Levels a, b, sum, difference, max;
    };
    const std::vector<Case> cases = {
        {{65535, 0, 100, 60000, 1, 2, 3, 500},
         {65535, 5, 50, 10000, 1, 3, 2, 9},
         {65535, 5, 150, 65535, 2, 5, 5, 500},
         {0, 0, 50, 50000, 0, 0, 1, 500},
         {65535, 5, 100, 60000, 1, 3, 3, 500}},
        {{0, 0, 0, 0, 0, 0, 0, 0},
         {1, 1, 1, 1, 1, 1, 1, 65535},
         {1, 1, 1, 1, 1, 1, 1, 0},
         {0, 0, 0, 0, 0, 0, 0, 0},
         {1, 1, 1, 1, 1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        CColourValue sum = Make(c.a), difference = Make(c.a), max = Make(c.a);
        sum.AddInPlace(Make(c.b));
        difference.SubtractInPlace(Make(c.b));
        max.MaxInPlace(Make(c.b));
        ExpectLevels(sum, c.sum, "sum");
        ExpectLevels(difference, c.difference, "difference");
        ExpectLevels(max, c.max, "max");
    }
}

// The sum against the plain rule, the smaller of a + b and 65535, for
// every pair of levels on a grid that holds both ends and the steps around
// the cap, in every component; the alpha always stays.
TEST(ColourValue, SumIsCappedInEveryComponentOverTheWholeRange)
{
    std::vector<std::uint16_t> levels = {0, 1, 2, 255, 256, 32767, 32768, 32769, 65278, 65279, 65533, 65534, 65535};
    // The counter is wider than a level on purpose. 255 * 257 is exactly 65535, so the grid ends
    // on the cap; a 16-bit counter would then wrap to 256 and the loop would not end.
    for (std::uint32_t level = 0; level <= 65535; level += 257)
        levels.push_back(static_cast<std::uint16_t>(level));
    for (const std::uint16_t a : levels)
        for (const std::uint16_t b : levels)
            for (int component = 0; component < 8; ++component) {
                Levels first{}, second{};
                first[static_cast<size_t>(component)] = a;
                second[static_cast<size_t>(component)] = b;
                // Puts the same pair, swapped, three places further on, wrapping at 8 so that
                // component 5 pairs with 0. Two lanes are then in use at once, and a carry or cap
                // that leaks into another lane shows.
                first[(static_cast<size_t>(component) + 3) % 8] = b;
                second[(static_cast<size_t>(component) + 3) % 8] = a;
                CColourValue sum = Make(first);
                sum.AddInPlace(Make(second));
                for (int i = 0; i < 8; ++i) {
                    const auto c = static_cast<CColourValue::Component>(i);
                    // The sum is formed in unsigned int, where 65535 + 65535 still fits, before it
                    // is cut to the cap. The alpha is expected to equal the left operand's.
                    const unsigned expected = i == CColourValue::Alpha
                                                  ? first[static_cast<size_t>(i)]
                                                  : std::min(65535u, static_cast<unsigned>(first[static_cast<size_t>(i)]) +
                                                                         second[static_cast<size_t>(i)]);
                    ASSERT_EQ(sum.GetComponent(c), expected) << a << " + " << b << " in component " << i;
                }
            }
}

// Each level moves by (second - first) * fraction, cut toward zero: 400 to 0 at 0.25 gives 300,
// and 500 to 1500 gives 750. White to black at 0.5 subtracts 32767 and leaves 32768. The alpha
// takes part here, 800 to 0 giving 600.
TEST(ColourValue, MixIncludesAlphaAndTruncatesTowardZero)
{
    const Levels black = {0, 0, 0, 0, 0, 0, 0, 0};
    const Levels white = {65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535};
    struct Case
    {
        Levels first, second;
        float fraction;
        Levels result;
    };
    const std::vector<Case> cases = {
        {black, white, 0.5f, {32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767}},
        {white, black, 0.5f, {32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768}},
        {black, white, 0.0f, black},
        {black, white, -2.0f, black},
        {black, white, kNaN, black},
        {black, white, 1.0f, white},
        {black, white, 5.0f, white},
        {{100, 200, 300, 400, 500, 600, 700, 800},
         {200, 100, 300, 0, 1500, 600, 0, 0},
         0.25f,
         {125, 175, 300, 300, 750, 600, 525, 600}},
    };
    for (const Case& c : cases)
        ExpectLevels(CColourValue::Mix(Make(c.first), Make(c.second), c.fraction), c.result,
                     "fraction " + std::to_string(c.fraction));
}

// Both texts write the high bytes only, so 0x80FF appears as 80 and its low byte is lost. The
// alpha is in neither text, and the short one drops the four further emitters too.
TEST(ColourValue, Texts)
{
    const CColourValue colour = Make({0xFF00, 0x80FF, 0x0A00, 0x0100, 0x0200, 0x0300, 0xFFFF, 0x1234});
    EXPECT_EQ(colour.ToText(), "0xFF800A");
    EXPECT_EQ(colour.ToRgbcwauText(), "rgbcwauFF800A010203FF");
    EXPECT_EQ(CColourValue().ToText(), "0x000000");
    EXPECT_EQ(CColourValue().ToRgbcwauText(), "rgbcwau00000000000000");
}

// The letters of the prefix must share one case, so "RgBaW" is refused, while hex digits may mix
// cases. A form with "#", which the 8-bit colour accepts, is refused here. An accepted text
// replaces the whole colour: emitters it doesn't name go to 0 and the alpha to full.
TEST(ColourValue, ParseText)
{
    struct Case
    {
        const char* text;
        bool accepted;
        Levels result;
    };
    const Levels unchanged = {1, 2, 3, 4, 5, 6, 7, 8};
    // In the rgbaw form amber comes before white, and that white goes to the cold white emitter:
    // digits 04 land in position 5 as 1024 and 05 in position 3 as 1280. The rgbcwau form follows
    // the component order directly.
    const std::vector<Case> cases = {
        {"0xFF8000", true, {65535, 32768, 0, 0, 0, 0, 0, 65535}},
        {"0XFF8000", true, {65535, 32768, 0, 0, 0, 0, 0, 65535}},
        {"0xff80fe", true, {65535, 32768, 65024, 0, 0, 0, 0, 65535}},
        {"rgbaw0102030405", true, {256, 512, 768, 1280, 0, 1024, 0, 65535}},
        {"RGBAWffFF00ff80", true, {65535, 65535, 0, 32768, 0, 65535, 0, 65535}},
        {"RGBCWAU01020304050607", true, {256, 512, 768, 1024, 1280, 1536, 1792, 65535}},
        {"rgbcwauFFFFFFFFFFFFFF", true, {65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535}},
        {"#FF8000", false, unchanged},
        {"FF8000", false, unchanged},
        {"0xFF80001", false, unchanged},
        {"0xFF800", false, unchanged},
        {" 0xFF8000", false, unchanged},
        {"0xFF8000 ", false, unchanged},
        {"0x+F8000", false, unchanged},
        {"rgbaw01020304", false, unchanged},
        {"rgbaw010203040506", false, unchanged},
        {"rgbaw01020304G5", false, unchanged},
        {"RgBaW0102030405", false, unchanged},
        {"rgbcwau010203040506", false, unchanged},
        {"rgbcwau0102030405060708", false, unchanged},
        {"rgbcwAU01020304050607", false, unchanged},
        {"rgbcwau0102030405060 ", false, unchanged},
        {"rgb010203", false, unchanged},
        {"", false, unchanged},
    };
    for (const Case& c : cases) {
        // Begins with eight distinct small levels, so a refused text that has already changed
        // something can't go unnoticed.
        CColourValue colour = Make(unchanged);
        EXPECT_EQ(colour.ParseText(c.text), c.accepted) << '"' << c.text << '"';
        ExpectLevels(colour, c.result, std::string("text \"") + c.text + '"');
    }
}

TEST(ColourValue, TextsRoundTrip)
{
    CColourValue colour;
    ASSERT_TRUE(colour.ParseText("rgbaw0102030405"));
    EXPECT_EQ(colour.ToRgbcwauText(), "rgbcwau01020305000400") << "five emitters come back as seven";

    // These use the lower-case prefix and upper-case digits that ToRgbcwauText writes, so each
    // must come back letter for letter. Text read in another case, as below, comes back in this
    // form.
    for (const char* text : {"rgbcwau01020304050607", "rgbcwauFF00FE7F80AA55", "rgbcwau00000000000000"}) {
        CColourValue read;
        ASSERT_TRUE(read.ParseText(text));
        EXPECT_EQ(read.ToRgbcwauText(), text);
    }
    CColourValue upper;
    ASSERT_TRUE(upper.ParseText("RGBCWAU0a0b0c0d0e0f10"));
    EXPECT_EQ(upper.ToRgbcwauText(), "rgbcwau0A0B0C0D0E0F10");
}

// Red, green and blue are shown at three quarters, so a full 255 gives 191 and 128 gives 96. Each
// further emitter adds its own tint in proportion to its level: full cold white adds 63 to every
// channel, and half of it adds 31.
TEST(ColourValue, DisplayColour)
{
    const std::uint16_t full = 65535;
    struct Case
    {
        Levels levels;
        int r, g, b, a;
    };
    // With cold white, warm white and amber full, red is 63 + 63 + 127 = 253, green 63 + 48 + 64 =
    // 175 and blue 63 + 29 + 0 = 92. Adding UV brings red to 312, which is capped at 255, while
    // green and blue reach 181 and 144.
    const std::vector<Case> cases = {
        {{full, 0, 0, 0, 0, 0, 0, full}, 191, 0, 0, 255},
        {{0, 0, 0, full, 0, 0, 0, full}, 63, 63, 63, 255},
        {{0, 0, 0, 0, full, 0, 0, full}, 63, 48, 29, 255},
        {{0, 0, 0, 0, 0, full, 0, full}, 127, 64, 0, 255},
        {{0, 0, 0, 0, 0, 0, full, full}, 59, 6, 52, 255},
        {{0, 0, 0, 0, 0, 0, 0, full}, 0, 0, 0, 255},
        // The lights sum (capped) before they are added to the base.
        {{0, 0, 0, full, full, full, 0, full}, 253, 175, 92, 255},
        {{0, 0, 0, full, full, full, full, full}, 255, 181, 144, 255},
        {{full, full, full, full, full, full, full, full}, 255, 255, 255, 255},
        // The base takes the alpha's high byte; half levels halve the weights.
        {{32768, 0, 65535, 32768, 0, 0, 0, 0x80FF}, 96 + 31, 31, 191 + 31, 128},
    };
    for (const Case& c : cases)
        ExpectRgba(Make(c.levels).ToDisplayRgba(), c.r, c.g, c.b, c.a, Describe(c.levels));
}
