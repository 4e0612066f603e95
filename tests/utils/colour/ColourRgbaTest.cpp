/*
 * Pins the exact byte results of an 8-bit RGBA colour: packing, texts, scaling, blending, HSL
 * conversion and random colours. Many tests walk a table of rows, build a colour from plain ints
 * through Make, run one operation and compare the four channels through ExpectRgba. The expected
 * numbers come from truncation, not rounding, so 255 at one half is 127. The tests that draw
 * random colours use the C library's global generator and seed it themselves first, so they don't
 * depend on what ran before them.
 */
#include "utils/colour/ColourRgba.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Channels are int so that a row can be built from int variables, as in {1, 2, 3, c.alpha}; with
// byte fields that brace list would be a narrowing error. The conversion to bytes is left to Make.
struct Rgba
{
    int r, g, b, a;
};

// EXPECT rather than ASSERT, so a mismatch in red still reports the other channels and the calling
// loop goes on to its next row. A failure is reported at these lines, not at the caller's row, so
// calls from a loop need a context that names the case.
void ExpectRgba(const CColourRgba& colour, Rgba expected, const std::string& context = {})
{
    EXPECT_EQ(colour.GetRed(), expected.r) << context;
    EXPECT_EQ(colour.GetGreen(), expected.g) << context;
    EXPECT_EQ(colour.GetBlue(), expected.b) << context;
    EXPECT_EQ(colour.GetAlpha(), expected.a) << context;
}

// The casts keep the low eight bits only: a table value of 256 would arrive as 0 without any
// warning. Rows passed here must stay within 0 to 255.
CColourRgba Make(Rgba c)
{
    return CColourRgba(static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                       static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(c.a));
}

// NaN compares false with everything, so it can slip through a clamp written as two comparisons.
// The tables that use it expect the same result as for a fraction of 0.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

} // namespace

// Leaving the alpha out means opaque, but a packed word carries its own: 0x04030201 unpacks to red
// 1, green 2, blue 3, alpha 4, and a word of 0 is transparent black, unlike the opaque black of
// the default constructor.
TEST(ColourRgba, ConstructionGivesTheDocumentedBytes)
{
    ExpectRgba(CColourRgba(), {0, 0, 0, 255});
    ExpectRgba(CColourRgba(1, 2, 3), {1, 2, 3, 255});
    ExpectRgba(CColourRgba(1, 2, 3, 4), {1, 2, 3, 4});
    ExpectRgba(CColourRgba(0x04030201u), {1, 2, 3, 4});
    ExpectRgba(CColourRgba::CColourRgbaOfValue(0), {0, 0, 0, 0});
    ExpectRgba(CColourRgba::CColourRgbaOfRgb(9, 8, 7), {9, 8, 7, 255});
    ExpectRgba(CColourRgba::CColourRgbaOfRgba(9, 8, 7, 6), {9, 8, 7, 6});
    EXPECT_EQ(CColourRgba(0x11, 0x22, 0x33, 0x44).GetValue(), 0x44332211u);
}

// Two separate promises: the shifts check the numeric word, the memcpy checks the layout in
// memory. If the colour is stored as one 32-bit word, both can hold only where the lowest byte is
// stored first.
TEST(ColourRgba, PackedWordHasRedLowAndMemoryOrderRgba)
{
    const CColourRgba colour(0x10, 0x20, 0x30, 0x40);
    EXPECT_EQ(colour.GetValue() & 0xFFu, 0x10u);
    EXPECT_EQ((colour.GetValue() >> 8) & 0xFFu, 0x20u);
    EXPECT_EQ((colour.GetValue() >> 16) & 0xFFu, 0x30u);
    EXPECT_EQ(colour.GetValue() >> 24, 0x40u);

    // Images hand pixel arrays to other code as bytes; check a whole row.
    const std::vector<CColourRgba> row = {CColourRgba(1, 2, 3, 4), CColourRgba(5, 6, 7, 8)};
    unsigned char bytes[8];
    // Two colours must fill exactly eight bytes. Padding or an extra member would shift the second
    // pixel of a row, and this stops the build before the copy below reads the wrong bytes.
    static_assert(sizeof bytes == 2 * sizeof(CColourRgba));
    std::memcpy(bytes, row.data(), sizeof bytes);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(bytes[i], i + 1) << "byte " << i;

    // And the other way round: bytes R, G, B, A read back as a colour.
    const unsigned char source[4] = {0xAA, 0xBB, 0xCC, 0xDD};
    CColourRgba read;
    // Writing over the object's bytes is defined only while the class is trivially copyable; a
    // virtual method or a hand-written copy constructor would take that away from code that fills
    // pixel arrays this way.
    std::memcpy(&read, source, sizeof read);
    ExpectRgba(read, {0xAA, 0xBB, 0xCC, 0xDD});
}

// The arguments must arrive wider than a byte: 256 cut to eight bits would be 0, while the test
// wants 255. The calls build on one another, so each expectation also shows that earlier changes
// survived.
TEST(ColourRgba, SettersCapAndLeaveOtherBytesAlone)
{
    CColourRgba colour(10, 20, 30, 40);
    colour.SetRed(300);
    ExpectRgba(colour, {255, 20, 30, 40});
    colour.SetGreen(256);
    colour.SetBlue(7);
    ExpectRgba(colour, {255, 255, 7, 40});
    colour.SetAlpha(0);
    ExpectRgba(colour, {255, 255, 7, 0});
    colour.SetRed(0);
    ExpectRgba(colour, {0, 255, 7, 0});
}

// The fraction is clamped to 0..1, multiplied by 255 and truncated: 0.5 gives 127.5 and so 127,
// 0.999 gives 254.7 and so 254. The getter divides by 255, so 51 reads as 0.2.
TEST(ColourRgba, AlphaFraction)
{
    struct Case
    {
        float fraction;
        int alpha;
    };
    const std::vector<Case> cases = {
        {1.0f, 255}, {0.5f, 127}, {0.0f, 0}, {2.0f, 255}, {-1.0f, 0}, {kNaN, 0}, {0.999f, 254},
    };
    for (const Case& c : cases) {
        // An alpha of 99 matches no expected result, so a setter that leaves the alpha alone on
        // odd input can't pass by chance.
        CColourRgba colour(1, 2, 3, 99);
        colour.SetAlphaFraction(c.fraction);
        ExpectRgba(colour, {1, 2, 3, c.alpha}, "fraction " + std::to_string(c.fraction));
    }
    EXPECT_FLOAT_EQ(CColourRgba(0, 0, 0, 51).GetAlphaFraction(), 0.2f);
    EXPECT_FLOAT_EQ(CColourRgba(0, 0, 0, 255).GetAlphaFraction(), 1.0f);
}

TEST(ColourRgba, CopyEqualsAndKeepAlpha)
{
    CColourRgba a(1, 2, 3, 4);
    CColourRgba b;
    b.CopyFrom(a);
    EXPECT_TRUE(b.Equals(a));
    EXPECT_FALSE(CColourRgba(1, 2, 3, 4).Equals(CColourRgba(1, 2, 3, 5))) << "alpha counts";

    // The source's alpha of 200 must be dropped and the target's 50 kept, in contrast to CopyFrom,
    // which takes the alpha along.
    CColourRgba target(9, 9, 9, 50);
    target.SetRgbKeepAlpha(CColourRgba(1, 2, 3, 200));
    ExpectRgba(target, {1, 2, 3, 50});
}

// The mean of the three channels over 255, with alpha left out: pure red gives 255 / 765, one
// third, and white with alpha 0 still counts as 1.
TEST(ColourRgba, Brightness)
{
    EXPECT_FLOAT_EQ(CColourRgba(0, 0, 0).GetBrightness(), 0.0f);
    EXPECT_FLOAT_EQ(CColourRgba(255, 255, 255, 0).GetBrightness(), 1.0f);
    EXPECT_FLOAT_EQ(CColourRgba(255, 0, 0).GetBrightness(), 1.0f / 3.0f);
}

// Each channel takes two digits with a leading zero, so 10, 11, 171 becomes 0A0BAB. Since the
// alpha isn't written, a translucent colour comes back opaque when its text is parsed.
TEST(ColourRgba, ToTextWritesRgbUpperCaseWithoutAlpha)
{
    struct Case
    {
        Rgba colour;
        const char* text;
    };
    const std::vector<Case> cases = {
        {{255, 128, 0, 128}, "0xFF8000"},
        {{0, 0, 0, 255}, "0x000000"},
        {{10, 11, 171, 0}, "0x0A0BAB"},
        {{255, 255, 255, 255}, "0xFFFFFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Make(c.colour).ToText(), c.text);
}

// Length alone can't decide: "0x-F8000", "0x+F8000" and "0x 12345" have the right eight
// characters, and the C number parsers would take the sign or blank. Every digit has to be checked
// as a hex digit. An accepted text also sets the alpha to 255.
TEST(ColourRgba, ParseTextAcceptsOnlyTheWholeForms)
{
    struct Case
    {
        const char* text;
        bool accepted;
        Rgba result;
    };
    // A refused text must leave the caller's colour as it was. None of the accepted rows contains
    // these channel values, so a parser that writes some channels before it finds the bad digit is
    // caught.
    const Rgba unchanged = {1, 2, 3, 4};
    const std::vector<Case> cases = {
        {"0xFF8000", true, {255, 128, 0, 255}},
        {"0XFF8000", true, {255, 128, 0, 255}},
        {"#ff8000", true, {255, 128, 0, 255}},
        {"#FF8000", true, {255, 128, 0, 255}},
        {"0xaBcDeF", true, {0xAB, 0xCD, 0xEF, 255}},
        {"0x000000", true, {0, 0, 0, 255}},
        {"FF8000", false, unchanged},
        {" 0xFF8000", false, unchanged},
        {"0xFF8000 ", false, unchanged},
        {"0xFF80001", false, unchanged},
        {"0xFF800", false, unchanged},
        {"0xFF800G", false, unchanged},
        {"#FF80001", false, unchanged},
        {"#FF800", false, unchanged},
        {"0x-F8000", false, unchanged},
        {"0x+F8000", false, unchanged},
        {"0x 12345", false, unchanged},
        {"0#FF8000", false, unchanged},
        {"", false, unchanged},
        {"0x", false, unchanged},
        {"#", false, unchanged},
    };
    for (const Case& c : cases) {
        CColourRgba colour = Make(unchanged);
        EXPECT_EQ(colour.ParseText(c.text), c.accepted) << '"' << c.text << '"';
        ExpectRgba(colour, c.result, std::string("text \"") + c.text + '"');
    }
}

TEST(ColourRgba, TextRoundTrip)
{
    // These words have red in the high byte, the reverse of the packed form, so the channels are
    // cut out by shifts: 0x123456 gives red 0x12, green 0x34, blue 0x56.
    for (std::uint32_t rgb : {0x000000u, 0x123456u, 0xFEDCBAu, 0xFFFFFFu, 0x00FF00u}) {
        const CColourRgba colour(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                 static_cast<std::uint8_t>(rgb));
        // Starts transparent on purpose: Equals compares the alpha too, so the check passes only
        // if ParseText itself makes the colour opaque.
        CColourRgba read(0u);
        ASSERT_TRUE(read.ParseText(colour.ToText()));
        EXPECT_TRUE(read.Equals(colour)) << colour.ToText();
    }
}

// The level is held to 0..1, so 7.0 doesn't brighten and -3.0 or NaN gives black. Channels are
// truncated one by one: 51 at 0.25 is 12.75 and becomes 12, 1 at 0.75 becomes 0. The alpha isn't
// scaled.
TEST(ColourRgba, ScaledAndScaleInPlace)
{
    struct Case
    {
        Rgba colour;
        float level;
        Rgba result;
    };
    const std::vector<Case> cases = {
        {{255, 255, 255, 255}, 0.5f, {127, 127, 127, 255}},
        {{255, 255, 255, 255}, 0.0f, {0, 0, 0, 255}},
        {{200, 100, 50, 60}, 0.0f, {0, 0, 0, 60}},
        {{200, 100, 50, 60}, -3.0f, {0, 0, 0, 60}},
        {{200, 100, 50, 60}, kNaN, {0, 0, 0, 60}},
        {{200, 100, 50, 60}, 1.0f, {200, 100, 50, 60}},
        {{200, 100, 50, 60}, 7.0f, {200, 100, 50, 60}},
        {{200, 100, 51, 60}, 0.25f, {50, 25, 12, 60}},
        {{255, 1, 3, 7}, 0.75f, {191, 0, 2, 7}},
    };
    for (const Case& c : cases) {
        const std::string context = "level " + std::to_string(c.level);
        const CColourRgba original = Make(c.colour);
        ExpectRgba(original.Scaled(c.level), c.result, context);
        ExpectRgba(original, c.colour, context + " (Scaled must not change the source)");
        CColourRgba inPlace = original;
        inPlace.ScaleInPlace(c.level);
        ExpectRgba(inPlace, c.result, context + " in place");
    }
}

// The sum caps each channel, 200 + 100 giving 255, and keeps the left operand's alpha. Maximum and
// minimum treat alpha like any other channel: from 10 and 250 they give 250 and 10.
TEST(ColourRgba, AddMaxMinInPlace)
{
    struct Case
    {
        Rgba a, b, sum, max, min;
    };
    const std::vector<Case> cases = {
        {{100, 200, 0, 10}, {100, 100, 5, 250}, {200, 255, 5, 10}, {100, 200, 5, 250}, {100, 100, 0, 10}},
        {{255, 255, 255, 255}, {255, 255, 255, 0}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 0}},
        {{0, 0, 0, 0}, {1, 2, 3, 4}, {1, 2, 3, 0}, {1, 2, 3, 4}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The operations change their object, so each one gets its own copy of the left operand.
        CColourRgba sum = Make(c.a), max = Make(c.a), min = Make(c.a);
        sum.AddInPlace(Make(c.b));
        max.MaxInPlace(Make(c.b));
        min.MinInPlace(Make(c.b));
        ExpectRgba(sum, c.sum, "sum");
        ExpectRgba(max, c.max, "max");
        ExpectRgba(min, c.min, "min");
    }
}

// Each channel is the product over 255, truncated: 200 * 128 / 255 gives 100. Dividing by 256 as a
// shift would fail the row with 17 * 15, which is exactly 255 and must give 1.
TEST(ColourRgba, Multiply)
{
    struct Case
    {
        Rgba colour, other, result;
    };
    const std::vector<Case> cases = {
        // Opaque white and opaque black are shortcuts; black also makes the result opaque.
        {{10, 20, 30, 40}, {255, 255, 255, 255}, {10, 20, 30, 40}},
        {{10, 20, 30, 40}, {0, 0, 0, 255}, {0, 0, 0, 255}},
        // Otherwise the own alpha stays, whatever the other's.
        {{10, 20, 30, 40}, {0, 0, 0, 0}, {0, 0, 0, 40}},
        {{255, 255, 255, 40}, {255, 128, 0, 7}, {255, 128, 0, 40}},
        {{200, 100, 255, 255}, {128, 51, 255, 254}, {100, 20, 255, 255}},
        {{128, 255, 17, 1}, {255, 128, 15, 0}, {128, 128, 1, 1}},
    };
    for (const Case& c : cases) {
        CColourRgba colour = Make(c.colour);
        colour.Multiply(Make(c.other));
        ExpectRgba(colour, c.result);
    }
}

// The factor can only lower the alpha, since 5.0 counts as 1. The product is truncated: 3 * 0.9 is
// 2.7 and gives 2.
TEST(ColourRgba, MultiplyAlpha)
{
    struct Case
    {
        int alpha;
        float factor;
        int result;
    };
    const std::vector<Case> cases = {
        {200, 1.0f, 200}, {200, 5.0f, 200}, {200, 0.5f, 100}, {255, 0.5f, 127},
        {200, 0.0f, 0},   {200, -2.0f, 0},  {200, kNaN, 0},   {3, 0.9f, 2},
    };
    for (const Case& c : cases) {
        CColourRgba colour(1, 2, 3, static_cast<std::uint8_t>(c.alpha));
        colour.MultiplyAlpha(c.factor);
        ExpectRgba(colour, {1, 2, 3, c.result}, "factor " + std::to_string(c.factor));
    }
}

// Works like a blend over black: each channel is multiplied by alpha / 255, then the colour
// becomes opaque. At alpha 51, a fifth, 100 becomes 20 and 3 becomes 0.
TEST(ColourRgba, FlattenAlpha)
{
    struct Case
    {
        Rgba colour, result;
    };
    const std::vector<Case> cases = {
        {{10, 20, 30, 255}, {10, 20, 30, 255}},
        {{255, 128, 0, 128}, {128, 64, 0, 255}},
        {{255, 255, 255, 0}, {0, 0, 0, 255}},
        {{255, 255, 255, 254}, {254, 254, 254, 255}},
        {{100, 3, 200, 51}, {20, 0, 40, 255}},
    };
    for (const Case& c : cases) {
        CColourRgba colour = Make(c.colour);
        colour.FlattenAlpha();
        ExpectRgba(colour, c.result);
    }
}

// The step is (second - first) * fraction, cut toward zero and then added to the first colour.
// Black to white at 0.5 adds 127; white to black subtracts 127 and leaves 128. Swapping the
// colours therefore changes the result, and rounding the finished value down would give 127 both
// ways.
TEST(ColourRgba, MixTruncatesTowardZeroWithTheSignedDifference)
{
    struct Case
    {
        Rgba first, second;
        float fraction;
        // The two results differ in alpha only. From 255 to 0 at 0.1, Mix takes 25 off and gives
        // 230, while MixRgb keeps the first colour's 255.
        Rgba mix, mixRgb;
    };
    const Rgba black = {0, 0, 0, 255}, white = {255, 255, 255, 255};
    const std::vector<Case> cases = {
        {black, white, 0.5f, {127, 127, 127, 255}, {127, 127, 127, 255}},
        {white, black, 0.5f, {128, 128, 128, 255}, {128, 128, 128, 255}},
        {black, white, 0.0f, black, black},
        {black, white, -1.0f, black, black},
        {black, white, kNaN, black, black},
        {black, white, 1.0f, white, white},
        {black, white, 3.0f, white, white},
        {{0, 0, 0, 0}, {255, 255, 255, 255}, 0.25f, {63, 63, 63, 63}, {63, 63, 63, 0}},
        {{100, 200, 50, 255}, {200, 100, 50, 0}, 0.1f, {110, 190, 50, 230}, {110, 190, 50, 255}},
        // The second colour's alpha wins at 1 for Mix, but never for MixRgb.
        {{1, 2, 3, 10}, {4, 5, 6, 20}, 1.0f, {4, 5, 6, 20}, {4, 5, 6, 10}},
        // Equal colours give the second (they are the same anyway).
        {{7, 7, 7, 7}, {7, 7, 7, 7}, 0.5f, {7, 7, 7, 7}, {7, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        const std::string context = "fraction " + std::to_string(c.fraction);
        ExpectRgba(CColourRgba::Mix(Make(c.first), Make(c.second), c.fraction), c.mix, context);
        ExpectRgba(CColourRgba::MixRgb(Make(c.first), Make(c.second), c.fraction), c.mixRgb, context + " rgb");
    }
}

// Reference values from Python's colorsys.rgb_to_hls (same formulas).
TEST(ColourRgba, GetHslMatchesReference)
{
    // Hue is a fraction of a full turn, so green is 1/3. For 51, 102, 153 the lightness is (0.6 +
    // 0.2) / 2 = 0.4 and the saturation 0.4 / 0.8 = 0.5. Greys have no spread to divide by and
    // report hue and saturation as 0.
    struct Case
    {
        Rgba colour;
        float hue, saturation, lightness;
    };
    const std::vector<Case> cases = {
        {{255, 0, 0, 255}, 0.0f, 1.0f, 0.5f},
        {{0, 255, 0, 255}, 0.333333333f, 1.0f, 0.5f},
        {{0, 0, 255, 255}, 0.666666667f, 1.0f, 0.5f},
        {{255, 128, 0, 255}, 0.0836601307f, 1.0f, 0.5f},
        {{128, 0, 255, 255}, 0.750326797f, 1.0f, 0.5f},
        {{255, 0, 128, 255}, 0.916339869f, 1.0f, 0.5f},
        {{10, 200, 30, 255}, 0.350877193f, 0.904761905f, 0.411764706f},
        {{200, 200, 200, 255}, 0.0f, 0.0f, 0.784313725f},
        {{0, 0, 0, 255}, 0.0f, 0.0f, 0.0f},
        {{255, 255, 255, 0}, 0.0f, 0.0f, 1.0f},
        {{51, 102, 153, 255}, 0.583333333f, 0.5f, 0.4f},
        {{255, 255, 0, 255}, 0.166666667f, 1.0f, 0.5f},
        {{255, 0, 255, 255}, 0.833333333f, 1.0f, 0.5f},
        {{1, 0, 0, 255}, 0.0f, 1.0f, 0.00196078431f},
        {{254, 255, 255, 255}, 0.5f, 1.0f, 0.998039216f},
    };
    for (const Case& c : cases) {
        // -1 lies outside the range of each result, so an output that GetHsl fails to write shows
        // up, above all for greys, where 0 is expected.
        float hue = -1, saturation = -1, lightness = -1;
        Make(c.colour).GetHsl(hue, saturation, lightness);
        const std::string context = Make(c.colour).ToText();
        EXPECT_NEAR(hue, c.hue, 1e-6) << context;
        EXPECT_NEAR(saturation, c.saturation, 1e-6) << context;
        EXPECT_NEAR(lightness, c.lightness, 1e-6) << context;
    }
}

// Whole turns of hue drop out, so 1.25 equals 0.25, and -0.25 is expected to match 0.25, not 0.75.
// A hue that isn't finite counts as 0. Infinite saturation at lightness 0.25 must give red 255,
// which rules out holding the saturation to 1 first, as that would give 127. NaN saturation ends
// in black, not in grey.
TEST(ColourRgba, SetHslMatchesReferenceAndKeepsAlpha)
{
    struct Case
    {
        double hue, saturation, lightness;
        Rgba result;
    };
    const std::vector<Case> cases = {
        {1.0 / 3.0, 1.0, 0.5, {0, 255, 0, 77}},
        {0.0, 1.0, 0.5, {255, 0, 0, 77}},
        {2.0 / 3.0, 1.0, 0.5, {0, 0, 255, 77}},
        {0.25, 1.0, 0.5, {127, 255, 0, 77}},
        {1.25, 1.0, 0.5, {127, 255, 0, 77}},
        {-0.25, 1.0, 0.5, {127, 255, 0, 77}},
        {1.0, 1.0, 0.5, {255, 0, 0, 77}},
        {0.5, 0.5, 0.25, {31, 95, 95, 77}},
        {0.75, 0.8, 0.7, {178, 117, 239, 77}},
        {0.9, 0.3, 0.6, {183, 122, 159, 77}},
        {5.0 / 6.0, 1.0, 0.25, {127, 0, 127, 77}},
        {0.6, 0.0, 0.4, {102, 102, 102, 77}},
        {0.1, 1.0, 1.0, {255, 255, 255, 77}},
        // q not above zero: black.
        {0.3, 1.0, 0.0, {0, 0, 0, 77}},
        {0.3, -1.0, 0.4, {0, 0, 0, 77}},
        // Out-of-range inputs clamp instead of wrapping.
        {0.0, 1.0, 2.0, {255, 255, 255, 77}},
        {0.0, 5.0, 0.5, {255, 0, 0, 77}},
        // Unusable numbers never reach an integer conversion.
        {std::nan(""), 1.0, 0.5, {255, 0, 0, 77}},
        {std::numeric_limits<double>::infinity(), 1.0, 0.5, {255, 0, 0, 77}},
        {0.0, std::nan(""), 0.5, {0, 0, 0, 77}},
        {0.0, std::numeric_limits<double>::infinity(), 0.25, {255, 0, 0, 77}},
    };
    for (const Case& c : cases) {
        CColourRgba colour(9, 9, 9, 77);
        colour.SetHsl(c.hue, c.saturation, c.lightness);
        ExpectRgba(colour, c.result,
                   "hsl " + std::to_string(c.hue) + " " + std::to_string(c.saturation) + " " +
                       std::to_string(c.lightness));
    }
}

// The steps 15, 17 and 51 all divide 255, so each channel reaches both 0 and 255, and black and
// white are among the 1728 colours tried.
TEST(ColourRgba, HslRoundTripIsCloseForEveryHue)
{
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 51) {
                const CColourRgba original(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                           static_cast<std::uint8_t>(b), 12);
                float h, s, l;
                original.GetHsl(h, s, l);
                CColourRgba back(0u);
                back.SetHsl(h, s, l);
                // Truncation may lose one step per channel.
                EXPECT_NEAR(back.GetRed(), r, 1) << original.ToText();
                EXPECT_NEAR(back.GetGreen(), g, 1) << original.ToText();
                EXPECT_NEAR(back.GetBlue(), b, 1) << original.ToText();
                // HSL carries no alpha: the 12 of the source is lost, and SetHsl leaves the 0 that
                // the target started with.
                EXPECT_EQ(back.GetAlpha(), 0);
            }
}

// The amount is added to the saturation and the sum held to 0..1. For 191, 64, 64 it starts at 127
// / 255, about 0.498, so 0.25 more gives about 0.748; the tolerance of 0.01 covers what is lost
// when the result is stored as bytes.
TEST(ColourRgba, AddSaturationStaysWithinZeroAndOne)
{
    struct Case
    {
        Rgba colour;
        float amount;
        float saturation;
    };
    const std::vector<Case> cases = {
        {{191, 64, 64, 255}, 0.25f, 0.746031746f},
        {{191, 64, 64, 255}, 5.0f, 1.0f},
        {{255, 0, 0, 255}, 0.5f, 1.0f},
        {{191, 64, 64, 255}, -5.0f, 0.0f},
        {{128, 128, 128, 255}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        CColourRgba colour = Make(c.colour);
        float hueBefore, saturationBefore, lightnessBefore;
        colour.GetHsl(hueBefore, saturationBefore, lightnessBefore);
        colour.AddSaturation(c.amount);
        float hue, saturation, lightness;
        colour.GetHsl(hue, saturation, lightness);
        EXPECT_NEAR(saturation, c.saturation, 0.01) << "amount " << c.amount;
        EXPECT_NEAR(lightness, lightnessBefore, 0.01) << "amount " << c.amount;
        // GetHsl reports hue 0 for any grey, so once the saturation is gone the earlier hue can't
        // be compared.
        if (saturation > 0.0f) {
            EXPECT_NEAR(hue, hueBefore, 0.01) << "amount " << c.amount;
        }
        EXPECT_EQ(colour.GetAlpha(), c.colour.a);
    }
    // Fully saturated red stays exactly what it was.
    CColourRgba red(255, 0, 0, 9);
    red.AddSaturation(1.0f);
    ExpectRgba(red, {255, 0, 0, 9});
}

// Replays the draws that SetRandom makes from the same seed: first the total, 255 to 764, then one
// share of 0 to 99 for red, green and blue. Adding, dropping or reordering a draw changes the
// colours a given seed yields and fails here.
TEST(ColourRgba, SetRandomUsesFourDrawsInOrder)
{
    for (unsigned seed : {1u, 2u, 77u, 12345u}) {
        std::srand(seed);
        const int total = std::rand() % 510 + 255;
        // A braced list is evaluated from left to right, so the shares are drawn in channel order;
        // as function arguments the three calls would have no fixed order.
        const int shares[3] = {std::rand() % 100, std::rand() % 100, std::rand() % 100};
        const int after = std::rand();

        std::srand(seed);
        CColourRgba colour(1, 2, 3, 4);
        colour.SetRandom();
        EXPECT_EQ(std::rand(), after) << "exactly four draws";

        // The shares are divided by this sum, so a seed added to the list must not draw three
        // zeros.
        const int sum = shares[0] + shares[1] + shares[2];
        const int channels[3] = {colour.GetRed(), colour.GetGreen(), colour.GetBlue()};
        EXPECT_EQ(colour.GetAlpha(), 255);
        for (int i = 0; i < 3; ++i) {
            // Shares 50, 30, 20 of a total of 500 give 250, 150, 100; with 90, 5, 5 of 600 the
            // first would be 540 and is capped at 255. Dividing before multiplying is part of the
            // rule, since another order could truncate differently.
            const int expected = std::min(255, static_cast<int>(static_cast<double>(shares[i]) / sum * total));
            EXPECT_EQ(channels[i], expected) << "seed " << seed << " channel " << i;
        }
    }
}

TEST(ColourRgba, SetRandomGivesOpaqueColoursOfBoundedBrightness)
{
    std::srand(4242);
    for (int i = 0; i < 2000; ++i) {
        CColourRgba colour(0, 0, 0, 0);
        colour.SetRandom();
        ASSERT_EQ(colour.GetAlpha(), 255);
        const int sum = colour.GetRed() + colour.GetGreen() + colour.GetBlue();
        // Either all shares were zero (black) or the sum is near the drawn total (255..764).
        if (sum != 0) {
            // Truncation costs each channel less than 1, so three uncapped channels stay above 255
            // - 3. If a channel was capped, it alone brings 255, even though the sum may then lie
            // far below the drawn total.
            ASSERT_GE(sum, 252);
            ASSERT_LE(sum, 764);
        }
    }
}
