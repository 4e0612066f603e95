// Placing images on images, resampling and drawing.
#include "utils/image/BaseImage.h"
#include "utils/image/QuorvixImage.h"

#include "ImageTestHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace image_test;

namespace {

// These three colours are opaque, and comparisons and texts take in the alpha as well. A pixel
// that comes out with the right red, green and blue but another alpha therefore still counts as a
// failure.
constexpr CColourRgba kWhite(255, 255, 255, 255);
constexpr CColourRgba kRed(255, 0, 0, 255);
// Half way from opaque black to opaque white: 255 * 0.5 is 127.5, and the mixing truncates, which
// leaves 127. The resampling cases expect exactly this value, so a blend that rounds to 128 fails
// them.
constexpr CColourRgba kGrey(127, 127, 127, 255);

// Rows of expected text in which a lone "r" stands for kRed.
std::vector<std::string> WithRed(std::vector<std::string> rows)
{
    // The swap goes character by character, so an "r" anywhere in a row is replaced, not just a
    // cell of its own. That suits the one-letter cells passed in here. Rows that already hold a
    // spelled-out word with an "r" in it would be torn apart.
    for (std::string& row : rows) {
        std::string text;
        for (char c : row)
            text += c == 'r' ? Describe(kRed) : std::string(1, c);
        row = text;
    }
    return rows;
}

// Fills the pixels in index order with one generator call apiece, alpha included. The C++ standard
// fixes the output of std::mt19937, so a seed and a size give the same image on every platform and
// a failing position can be reproduced. Tests that need certain alphas set them afterwards.
CQuorvixImage Random(std::uint32_t width, std::uint32_t height, std::uint32_t seed)
{
    CQuorvixImage image(width, height);
    std::mt19937 random(seed);
    for (std::uint32_t i = 0; i < image.GetPixelCount(); ++i)
        image.SetPixelAt(i, CColourRgba(static_cast<std::uint32_t>(random())));
    return image;
}

// Where the image differs from the expected pixel function, as text (empty
// when it does not), so that a failure names the first few positions.
using PixelRule = std::function<CColourRgba(std::uint32_t, std::uint32_t)>;

// Walks the image row by row and compares it with the colour the rule computes for the same
// position. The rule is called for each pixel, so it may look up other images by coordinate but
// must stay within their bounds. Callers expect an empty text.
std::string Mismatches(const CBaseImage& image, const PixelRule& expected)
{
    std::string text;
    int shown = 0;
    for (std::uint32_t y = 0; y < image.GetHeight(); ++y) {
        for (std::uint32_t x = 0; x < image.GetWidth(); ++x) {
            const CColourRgba want = expected(x, y);
            const CColourRgba got = image.GetPixelXY(x, y);
            // The counter sits behind the && and so moves on mismatches alone. From the sixth one
            // on the condition is false and nothing more is added, which keeps the message short
            // when a whole image is wrong. The text is still not empty, so the check fails all the
            // same.
            if (want != got && shown++ < 5) {
                // Two 32-bit numbers of ten digits with the text around them take 29 characters
                // and the closing zero, so 48 leaves room to spare.
                char position[48];
                std::snprintf(position, sizeof position, "(%u,%u): got ", x, y);
                text += position + Describe(got) + " want " + Describe(want) + "\n";
            }
        }
    }
    return text;
}

// The blending rules pixel by pixel.
CColourRgba ReferenceBlend(const CColourRgba& d, const CColourRgba& s)
{
    // This test has to come before the one for a clear source. When both alphas are 0 the source
    // wins, so (9,8,7,0) under (1,2,3,0) becomes (1,2,3,0); with the two tests swapped the
    // destination's colour would stay.
    if (d.GetAlpha() == 0 || s.GetAlpha() == 255)
        return s;
    if (s.GetAlpha() == 0)
        return d;
    // Both alphas are at least 1 here, so the divisor cannot be zero. For alpha 51 over 255 the
    // factor is 51 / 306, a sixth: red moves from 0 by 42.5, cut to 42, blue falls from 255 by 42
    // to 213, and alpha falls by 34 to 221. The step is what gets truncated, so results lean
    // toward the destination.
    return CColourRgba::Mix(d, s, float(s.GetAlpha()) / float(d.GetAlpha() + s.GetAlpha()));
}

CColourRgba ReferenceBlendHigherAlpha(const CColourRgba& d, const CColourRgba& s)
{
    // A weaker source tints the colour and leaves the destination's alpha alone, with 255 rather
    // than the sum of alphas as the divisor: 51 / 255 takes blue from 255 to 204. Equal or
    // stronger sources take the plain rule. A clear destination cannot enter this branch, as no
    // alpha is below 0, so it still takes the source whole.
    if (s.GetAlpha() < d.GetAlpha())
        return CColourRgba::MixRgb(d, s, float(s.GetAlpha()) / 255.0f);
    return ReferenceBlend(d, s);
}

// An image over memory it does not own whose rows lie apart, with a gap
// after every row that belongs to no pixel; only its row access knows the
// layout, as with a locked window texture.
class CPitchedImage : public CBaseImage
{
public:
    // An operation that treats the pixels as one unbroken run is off by three after the first row,
    // and one that writes past a row's end hits the gap.
    static constexpr std::uint32_t kGap = 3;
    // Damage to a gap is noticed by its colour alone. Tests on this class should therefore draw
    // with other colours, since writing (1,2,3,4) into a gap would go unseen.
    static constexpr CColourRgba kGapColour = CColourRgba(1, 2, 3, 4);

    // Members are initialised in the order they are declared, m_memory before m_pitch, so the size
    // is worked out from width + kGap again instead of from m_pitch, which has no value yet at
    // that point. A 19 x 3 image has a pitch of 22 and 66 entries.
    CPitchedImage(std::uint16_t width, std::uint16_t height, const CColourRgba& fill)
        : m_memory(std::size_t(width + kGap) * height, kGapColour), m_pitch(width + kGap)
    {
        // Gives the base class the size but no pixel address. The row methods below need the
        // height from here for their range check, and an operation that went round them to a flat
        // pixel pointer would have nothing to work on.
        SetStorage(nullptr, width, height);
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x)
                m_memory[y * m_pitch + x] = fill;
    }
    // Row r starts r * m_pitch entries in, so with a pitch of 22 row 2 starts at 44. Rows at or
    // past the height give null, which callers must take as "no such row".
    const CColourRgba* GetRowConst(std::uint32_t row) const override
    {
        return row < GetHeight() ? m_memory.data() + row * m_pitch : nullptr;
    }
    CColourRgba* GetRow(std::uint32_t row) override
    {
        return row < GetHeight() ? m_memory.data() + row * m_pitch : nullptr;
    }
    // Reads the memory directly instead of through the row access that the operations use, so the
    // check does not depend on them. There is no range check: an x from the width up to the pitch
    // returns a gap entry.
    CColourRgba At(std::uint32_t x, std::uint32_t y) const { return m_memory[y * m_pitch + x]; }
    // Looks at the three entries behind each row, the last row included. At width 11 the pitch is
    // 14, and the gap of row 1 is entries 25 to 27. Writes into a neighbouring row's real pixels
    // are not seen here; those need a comparison through At.
    bool GapsUntouched() const
    {
        for (std::uint32_t y = 0; y < GetHeight(); ++y)
            for (std::uint32_t g = 0; g < kGap; ++g)
                if (m_memory[y * m_pitch + GetWidth() + g] != kGapColour)
                    return false;
        return true;
    }

private:
    std::vector<CColourRgba> m_memory;
    std::uint32_t m_pitch;
};

// ---------------------------------------------------------------------------
// Blending

TEST(ImageCompositing, BlendRulesPixelByPixel)
{
    struct Case
    {
        const char* what;
        // "blended" is what BlendImageAt must give. "higherAlpha" is the result of
        // BlendImageHigherAlphaAt and also of BlendImage, which follows that second rule and not
        // the plain one.
        CColourRgba destination, source, blended, higherAlpha;
    };
    // The expected values are written out as numbers, so they check the operations without leaning
    // on the reference functions above. In the last case 200 / 300 moves red from 0 to 170, green
    // from 255 down by 170 to 85, and alpha from 100 by 66.67, cut to 66, to 166.
    const std::vector<Case> cases = {
        // 128 / 256 = 0.5 of the way, alpha included.
        {"equal half alphas", CColourRgba(0, 0, 255, 128), CColourRgba(255, 0, 0, 128), CColourRgba(127, 0, 128, 128),
         CColourRgba(127, 0, 128, 128)},
        // Lower source alpha: the higher-alpha form only tints by 51 / 255 and
        // keeps the alpha; the plain form moves by 51 / 306, alpha as well.
        {"faint source on opaque", CColourRgba(0, 0, 255, 255), CColourRgba(255, 0, 0, 51),
         CColourRgba(42, 0, 213, 221), CColourRgba(51, 0, 204, 255)},
        {"transparent destination takes the source", CColourRgba(9, 8, 7, 0), CColourRgba(200, 100, 50, 3),
         CColourRgba(200, 100, 50, 3), CColourRgba(200, 100, 50, 3)},
        {"both transparent", CColourRgba(9, 8, 7, 0), CColourRgba(1, 2, 3, 0), CColourRgba(1, 2, 3, 0),
         CColourRgba(1, 2, 3, 0)},
        {"transparent source keeps the destination", CColourRgba(9, 8, 7, 6), CColourRgba(200, 100, 50, 0),
         CColourRgba(9, 8, 7, 6), CColourRgba(9, 8, 7, 6)},
        {"opaque source replaces", CColourRgba(9, 8, 7, 200), CColourRgba(200, 100, 50, 255),
         CColourRgba(200, 100, 50, 255), CColourRgba(200, 100, 50, 255)},
        // Source alpha at least the destination's: both forms move by
        // 200 / 300, truncating toward the destination.
        {"stronger source", CColourRgba(0, 255, 30, 100), CColourRgba(255, 0, 30, 200), CColourRgba(170, 85, 30, 166),
         CColourRgba(170, 85, 30, 166)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQuorvixImage image = Filled(1, 1, c.destination);
        image.BlendImageAt(CPoint(0, 0), Filled(1, 1, c.source));
        EXPECT_EQ(Describe(image.GetPixelXY(0, 0)), Describe(c.blended));
        // The one pixel was changed by the call before, so the destination is made afresh ahead of
        // each operation.
        image = Filled(1, 1, c.destination);
        image.BlendImageHigherAlphaAt(CPoint(0, 0), Filled(1, 1, c.source));
        EXPECT_EQ(Describe(image.GetPixelXY(0, 0)), Describe(c.higherAlpha));
        image = Filled(1, 1, c.destination);
        image.BlendImage(Filled(1, 1, c.source));
        EXPECT_EQ(Describe(image.GetPixelXY(0, 0)), Describe(c.higherAlpha));
    }
}

// Every pair of alphas, with other bytes drawn at random, on rows long enough
// for the block loops and with a remainder for the pixel-by-pixel end.
TEST(ImageCompositing, BlendsFollowTheRulesForEveryPairOfAlphas)
{
    // 256 columns cover each source alpha once, and the rows do the same for the destination. The
    // seven extra columns leave a remainder after 32 blocks of eight; their alphas wrap round, so
    // column 256 has alpha 0 again and column 262 has 6.
    const std::uint32_t width = 256 + 7;
    CQuorvixImage destination = Random(width, 256, 11);
    CQuorvixImage source = Random(width, 256, 12);
    for (std::uint32_t y = 0; y < 256; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            CColourRgba d = destination.GetPixelXY(x, y);
            CColourRgba s = source.GetPixelXY(x, y);
            d.SetAlpha(std::uint8_t(y));
            s.SetAlpha(std::uint8_t(x));
            // Takes over the destination's colour but leaves the source alpha that was just set,
            // so the pairing of alphas by row and column still holds. Both pixels are wholly equal
            // where the alphas meet too, for example at column 10 of row 10.
            if (x % 5 == 0)
                s.SetRgbKeepAlpha(d); // equal colours where the alphas are too
            destination.SetPixelXY(x, y, d);
            source.SetPixelXY(x, y, s);
        }
    }
    // Each operation works on its own copy. The destination must stay as it was, because the
    // expected values are computed from it afterwards.
    CQuorvixImage blended = destination;
    blended.BlendImageAt(CPoint(0, 0), source);
    EXPECT_EQ(Mismatches(blended, [&](std::uint32_t x, std::uint32_t y) {
                  return ReferenceBlend(destination.GetPixelXY(x, y), source.GetPixelXY(x, y));
              }),
              "");
    CQuorvixImage higher = destination;
    higher.BlendImageHigherAlphaAt(CPoint(0, 0), source);
    EXPECT_EQ(Mismatches(higher, [&](std::uint32_t x, std::uint32_t y) {
                  return ReferenceBlendHigherAlpha(destination.GetPixelXY(x, y), source.GetPixelXY(x, y));
              }),
              "");
    CQuorvixImage larger = destination;
    larger.MaxImageAt(CPoint(0, 0), source);
    EXPECT_EQ(Mismatches(larger, [&](std::uint32_t x, std::uint32_t y) {
                  CColourRgba d = destination.GetPixelXY(x, y);
                  // The larger value is taken channel by channel, alpha included, so the result
                  // can mix channels from both pixels.
                  d.MaxInPlace(source.GetPixelXY(x, y));
                  return d;
              }),
              "");
    CQuorvixImage byAlpha = destination;
    byAlpha.DrawImageByAlpha(CPoint(0, 0), source);
    EXPECT_EQ(Mismatches(byAlpha, [&](std::uint32_t x, std::uint32_t y) {
                  const CColourRgba d = destination.GetPixelXY(x, y);
                  const CColourRgba s = source.GetPixelXY(x, y);
                  // On equal alphas the source wins; with > in place of >= the columns where both
                  // alphas agree would come out wrong.
                  return s.GetAlpha() >= d.GetAlpha() ? s : d;
              }),
              "");
}

// Blocks of eight pixels alike in their alphas, as pictures of opaque
// pieces and texts on a clear ground are made of, beside blocks where only
// one pixel differs: each block kind, with the source placed at every
// offset within a block, follows the rules pixel by pixel.
TEST(ImageCompositing, BlendsOfBlocksAlikeInAlphaFollowTheRules)
{
    struct SBlock
    {
        const char* name;
        std::uint8_t destination; // the alpha of every destination pixel of the block
        std::uint8_t source;      // and of every source pixel
        // A column within a block, counted from the destination's left edge. It exists to catch
        // shortcuts that judge a whole block by a few of its pixels.
        int odd;                  // one pixel of the block whose alphas are given below, or -1
        std::uint8_t oddDestination;
        std::uint8_t oddSource;
    };
    // The lone odd pixels sit where a shortcut would go wrong. With a clear source over alpha 200
    // a block could be left as it is, but if the destination at column 5 is clear too, the rule
    // takes the source's colour there. Likewise a block of opaque sources could be copied whole,
    // except where one has alpha 254.
    const std::vector<SBlock> blocks = {
        {"opaque source", 128, 255, -1, 0, 0},
        {"opaque source on opaque", 255, 255, -1, 0, 0},
        {"onto clear", 0, 77, -1, 0, 0},
        {"clear onto clear", 0, 0, -1, 0, 0},
        {"clear source", 200, 0, -1, 0, 0},
        {"clear source, one clear destination", 200, 0, 5, 0, 0},
        {"clear source, one destination nearly clear", 200, 0, 2, 1, 0},
        {"opaque source but one", 90, 255, 7, 90, 254},
        {"opaque source but one clear", 255, 255, 0, 255, 0},
        {"onto clear but one", 0, 40, 3, 30, 40},
        {"alike and half", 128, 128, -1, 0, 0},
        {"weaker source", 255, 60, -1, 0, 0},
    };
    constexpr std::uint32_t kBlock = 8;
    constexpr std::uint32_t kBlocks = 6;
    for (const SBlock& block : blocks) {
        for (std::uint32_t offset = 0; offset < kBlock; ++offset) {
            SCOPED_TRACE(std::string(block.name) + ", offset " + std::to_string(offset));
            // The destination grows with the offset while the source stays 48 pixels wide, six
            // whole blocks. The columns left of the offset get no source and must keep their
            // content.
            const std::uint32_t width = kBlock * kBlocks + offset;
            CQuorvixImage destination = Random(width, 2, 21 + offset);
            CQuorvixImage source = Random(width - offset, 2, 31 + offset);
            for (std::uint32_t y = 0; y < 2; ++y) {
                for (std::uint32_t x = 0; x < width; ++x) {
                    // The pattern is tied to the destination's columns while the source begins at
                    // the offset. Counted from the source's first pixel, the odd one therefore
                    // moves: column 5 is at index 5 with offset 0 and at index 2 with offset 3.
                    const bool odd = block.odd >= 0 && x % kBlock == std::uint32_t(block.odd);
                    CColourRgba d = destination.GetPixelXY(x, y);
                    d.SetAlpha(odd ? block.oddDestination : block.destination);
                    destination.SetPixelXY(x, y, d);
                    // Destination column x takes source column x - offset. The subtraction is
                    // unsigned and would wrap to a huge column left of the offset, so those
                    // columns are skipped.
                    if (x >= offset) {
                        CColourRgba s = source.GetPixelXY(x - offset, y);
                        s.SetAlpha(odd ? block.oddSource : block.source);
                        source.SetPixelXY(x - offset, y, s);
                    }
                }
            }
            // Turns a blending rule into a rule by position. The inner lambda outlives the call
            // that makes it, so it holds its own capture of the rule, while the images and the
            // offset are locals of the loop body and still exist when Mismatches runs. The x <
            // offset test also keeps the unsigned subtraction from wrapping.
            const auto expected = [&](const auto& rule) {
                return [&, rule](std::uint32_t x, std::uint32_t y) {
                    const CColourRgba d = destination.GetPixelXY(x, y);
                    return x < offset ? d : rule(d, source.GetPixelXY(x - offset, y));
                };
            };
            CQuorvixImage blended = destination;
            blended.BlendImageAt(CPoint(std::int32_t(offset), 0), source);
            EXPECT_EQ(Mismatches(blended, expected(ReferenceBlend)), "");
            CQuorvixImage higher = destination;
            higher.BlendImageHigherAlphaAt(CPoint(std::int32_t(offset), 0), source);
            EXPECT_EQ(Mismatches(higher, expected(ReferenceBlendHigherAlpha)), "");
        }
    }
}

TEST(ImageCompositing, MaxAndByAlphaPerPixel)
{
    CQuorvixImage image = Filled(2, 1, CColourRgba(10, 200, 30, 100));
    // The source covers the first pixel only. Red comes from the source, green and alpha stay with
    // the destination, blue is equal; the second pixel shows that nothing beyond the source is
    // touched.
    image.MaxImageAt(CPoint(0, 0), Filled(1, 1, CColourRgba(20, 100, 30, 50)));
    EXPECT_EQ(image.GetPixelXY(0, 0), CColourRgba(20, 200, 30, 100));
    EXPECT_EQ(image.GetPixelXY(1, 0), CColourRgba(10, 200, 30, 100));

    // Alphas one below, equal to and one above the destination's 100. The middle one settles the
    // tie: an equal alpha takes the source.
    const CColourRgba weaker(1, 2, 3, 99), equal(4, 5, 6, 100), stronger(7, 8, 9, 101);
    image = Filled(3, 1, CColourRgba(10, 200, 30, 100));
    const CQuorvixImage source = [&] {
        CQuorvixImage s(3, 1);
        s.SetPixelXY(0, 0, weaker);
        s.SetPixelXY(1, 0, equal);
        s.SetPixelXY(2, 0, stronger);
        return s;
    }();
    image.DrawImageByAlpha(CPoint(0, 0), source);
    EXPECT_EQ(image.GetPixelXY(0, 0), CColourRgba(10, 200, 30, 100));
    EXPECT_EQ(image.GetPixelXY(1, 0), equal);
    EXPECT_EQ(image.GetPixelXY(2, 0), stronger);
}

// ---------------------------------------------------------------------------
// Placing and clipping

using PlacingOperation = std::function<void(CQuorvixImage&, const CPoint&, const CBaseImage&)>;

// Every placing operation, run with an opaque source onto a transparent
// destination, where each of them simply takes the source pixel.
const std::vector<std::pair<const char*, PlacingOperation>>& PlacingOperations()
{
    // Built on the first call and kept until the program ends, which is why a reference may be
    // returned. CopyImageAt is given false so that the source's alpha comes along; otherwise the
    // clear destination would keep alpha 0. MaxImageAt yields the source because a transparent
    // black pixel has no channel that is larger.
    static const std::vector<std::pair<const char*, PlacingOperation>> operations = {
            {"CopyImageAt", [](CQuorvixImage& d, const CPoint& p, const CBaseImage& s) { d.CopyImageAt(p, s, false); }},
            {"BlendImageAt", [](CQuorvixImage& d, const CPoint& p, const CBaseImage& s) { d.BlendImageAt(p, s); }},
            {"BlendImageHigherAlphaAt",
             [](CQuorvixImage& d, const CPoint& p, const CBaseImage& s) { d.BlendImageHigherAlphaAt(p, s); }},
            {"MaxImageAt", [](CQuorvixImage& d, const CPoint& p, const CBaseImage& s) { d.MaxImageAt(p, s); }},
            {"DrawImageByAlpha",
             [](CQuorvixImage& d, const CPoint& p, const CBaseImage& s) { d.DrawImageByAlpha(p, s); }},
        };
    return operations;
}

CQuorvixImage OpaqueLetters(const std::vector<std::string>& rows)
{
    CQuorvixImage image = Letters(rows);
    // The letters' colours bring alphas of their own. Making them opaque lets the same expected
    // rows serve all the placing operations.
    image.SetAlpha(1.0f);
    return image;
}

std::string Opaque(char letter)
{
    // The text counterpart of OpaqueLetters: the letter's colour with its alpha raised to 255, for
    // use as a cell in expected rows.
    CColourRgba c = Px(letter);
    c.SetAlpha(255);
    return Describe(c);
}

TEST(ImageCompositing, PlacingClipsToTheDestination)
{
    const CQuorvixImage source = OpaqueLetters({"a b c", "d e f", "g h i"});
    const std::string a = Opaque('a'), e = Opaque('e'), i = Opaque('i'), d = Opaque('d');
    struct Case
    {
        CPoint at;
        std::vector<std::string> rows;
    };
    // Source pixel (sx, sy) lands on the destination at the position plus (sx, sy). At (-2,-2)
    // only "i", source pixel (2,2), reaches (0,0). Positions 4 and -3 are the first ones wholly
    // outside. The INT_MAX and INT_MIN cases fail if the far edge is computed as position plus
    // size in int, since INT_MAX + 3 overflows.
    const std::vector<Case> cases = {
        {CPoint(-2, -2), {i + " T T T", "T T T T", "T T T T", "T T T T"}},
        {CPoint(3, 3), {"T T T T", "T T T T", "T T T T", "T T T " + a}},
        {CPoint(-1, 1), {"T T T T", Opaque('b') + " " + Opaque('c') + " T T", e + " " + Opaque('f') + " T T",
                         Opaque('h') + " " + i + " T T"}},
        {CPoint(4, 0), {"T T T T", "T T T T", "T T T T", "T T T T"}},
        {CPoint(0, 4), {"T T T T", "T T T T", "T T T T", "T T T T"}},
        {CPoint(-3, 0), {"T T T T", "T T T T", "T T T T", "T T T T"}},
        {CPoint(0, -3), {"T T T T", "T T T T", "T T T T", "T T T T"}},
        {CPoint(INT_MAX, INT_MAX), {"T T T T", "T T T T", "T T T T", "T T T T"}},
        {CPoint(INT_MIN, INT_MIN), {"T T T T", "T T T T", "T T T T", "T T T T"}},
        {CPoint(0, INT_MIN), {"T T T T", "T T T T", "T T T T", "T T T T"}},
        {CPoint(1, 2), {"T T T T", "T T T T", "T " + a + " " + Opaque('b') + " " + Opaque('c'),
                        "T " + d + " " + e + " " + Opaque('f')}},
    };
    for (const auto& [name, place] : PlacingOperations()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(c.at.GetX()) + "," + std::to_string(c.at.GetY()));
            // A new clear destination for each case: what an earlier placing left behind would
            // show up as pixels that should be "T".
            CQuorvixImage destination = Filled(4, 4, kClear);
            place(destination, c.at, source);
            EXPECT_EQ(Describe(destination), Expected(4, 4, c.rows));
        }
    }
}

// A source wider and taller than the destination, placed so that it
// overhangs every edge, on rows long enough for the block loops.
TEST(ImageCompositing, PlacingALargerSourceFillsOnlyTheDestination)
{
    const CQuorvixImage source = Random(53, 31, 5);
    for (const auto& [name, place] : PlacingOperations()) {
        SCOPED_TRACE(name);
        CQuorvixImage opaque = source;
        opaque.SetAlpha(1.0f);
        CQuorvixImage destination = Filled(37, 17, kClear);
        // The source spans columns -9 to 43 and rows -5 to 25, the destination columns 0 to 36 and
        // rows 0 to 16. The rule reads up to (45, 21), still inside the 53 x 31 source.
        place(destination, CPoint(-9, -5), opaque);
        EXPECT_EQ(Mismatches(destination,
                             [&](std::uint32_t x, std::uint32_t y) { return opaque.GetPixelXY(x + 9, y + 5); }),
                  "");
    }
}

TEST(ImageCompositing, PlacingWorksThroughRowsOfAnyImage)
{
    const CQuorvixImage source = Random(21, 4, 6);
    CPitchedImage destination(19, 3, CColourRgba(10, 20, 30, 40));
    // At -1 the source has 20 columns left for 19 in the destination, and a fourth row for which
    // there is no place. A row loop that ran by the source's width would write into the first gap
    // entry.
    destination.BlendImageAt(CPoint(-1, 0), source);
    EXPECT_TRUE(destination.GapsUntouched());
    for (std::uint32_t y = 0; y < 3; ++y)
        for (std::uint32_t x = 0; x < 19; ++x)
            ASSERT_EQ(destination.At(x, y), ReferenceBlend(CColourRgba(10, 20, 30, 40), source.GetPixelXY(x + 1, y)));

    CPitchedImage pitchedSource(3, 2, kRed);
    CQuorvixImage image = Filled(4, 2, kClear);
    // Now the source has the gaps. Its second row starts six entries in, not three, so reading the
    // source as one run would bring the gap colour into row 1 of the result.
    image.CopyImageAt(CPoint(1, 0), pitchedSource, false);
    EXPECT_EQ(Describe(image), Expected(4, 2, WithRed({"T r r r", "T r r r"})));
}

TEST(ImageCompositing, CopyKeepingAlpha)
{
    CQuorvixImage image = Letters({"a b", "c d"});
    // With the last argument true only red, green and blue are copied and the destination keeps
    // its alpha. The source's second column falls off the right edge, so "a" and "c" stay
    // untouched.
    image.CopyImageAtXY(1, 0, Filled(2, 2, CColourRgba(1, 2, 3, 4)), true);
    CColourRgba b = CColourRgba(1, 2, 3, Px('b').GetAlpha());
    CColourRgba d = CColourRgba(1, 2, 3, Px('d').GetAlpha());
    EXPECT_EQ(Describe(image), Expected(2, 2, {"a " + Describe(b), "c " + Describe(d)}));

    image = Letters({"a b", "c d"});
    // CopyImage places the source at the top left without scaling it and takes its alpha as well:
    // one pixel changes, three stay.
    image.CopyImage(Letters({"x"}));
    EXPECT_EQ(Describe(image), Expected(2, 2, {"x b", "c d"}));
}

TEST(ImageCompositing, CopyImageCentred)
{
    struct Case
    {
        std::uint32_t destinationSide;
        std::vector<std::string> source;
        std::vector<std::string> rows;
    };
    // The start is half the destination's side minus half the source's, each half truncated by
    // itself. Side 4 with source 3 gives 2 - 1 = 1, so the picture sits toward the bottom right;
    // halving the difference instead, (4 - 3) / 2, would give 0. Side 3 with source 2 gives 1 - 1
    // = 0.
    const std::vector<Case> cases = {
        {4, {"a b", "c d"}, {"T T T T", "T a b T", "T c d T", "T T T T"}},
        {4, {"a b c", "d e f", "g h i"}, {"T T T T", "T a b c", "T d e f", "T g h i"}},
        {3, {"a b", "c d"}, {"a b T", "c d T", "T T T"}},
        // 1 - 2: the source starts one pixel above and left of the image.
        {2, {"a b c d e", "f g h i j", "k l m n o", "p q r s t", "u v w x y"}, {"g h", "l m"}},
    };
    for (const Case& c : cases) {
        CQuorvixImage image = Filled(c.destinationSide, c.destinationSide, kClear);
        image.CopyImageCentred(Letters(c.source));
        EXPECT_EQ(Describe(image), Expected(int(c.destinationSide), int(c.destinationSide), c.rows));
    }
}

TEST(ImageCompositing, PlacingAnImageOnItselfReadsItAsItWas)
{
    CQuorvixImage image = Letters({"a b c", "d e f"});
    // Row 1 takes its second and third pixels from row 0. The pixels the source does not reach,
    // the whole top row and "d", stay.
    image.CopyImageAt(CPoint(1, 1), image, false);
    EXPECT_EQ(Describe(image), Expected(3, 2, {"a b c", "d a b"}));

    image = Letters({"a b c", "d e f"});
    image.CopyImageAt(CPoint(-1, 0), image, false);
    EXPECT_EQ(Describe(image), Expected(3, 2, {"b c c", "e f f"}));

    image = OpaqueLetters({"a b c"});
    // Copying from left to right within one buffer would write "a" over "b" before "b" is read and
    // end with "a a a". The expected "a a b" needs the source pixels as they were before the first
    // write.
    image.BlendImageAt(CPoint(1, 0), image);
    EXPECT_EQ(Describe(image), Expected(3, 1, {Opaque('a') + " " + Opaque('a') + " " + Opaque('b')}));
}

TEST(ImageCompositing, CopyImageInRect)
{
    const CQuorvixImage source = Letters({"a b", "c d"});
    struct Case
    {
        CPoint at;
        CRect rect;
        std::vector<std::string> rows;
    };
    // The position is given in the image's coordinates, not relative to the rectangle: at (0,0)
    // with the rectangle (1,1,1,1) the one pixel drawn is "d", source pixel (1,1). A rectangle
    // that is partly off the image is cut without moving the source, as the "d" at (0,0) in the
    // case from (-1,-1) shows.
    const std::vector<Case> cases = {
        // Inside the rectangle the source where it reaches, opaque black elsewhere.
        {CPoint(1, 0), CRect(0, 0, 3, 2), {"B a b z", "B c d z", "z z z z"}},
        {CPoint(1, 1), CRect(1, 0, 3, 3), {"z B B B", "z a b B", "z c d B"}},
        // The rectangle cuts the source.
        {CPoint(0, 0), CRect(1, 1, 1, 1), {"z z z z", "z d z z", "z z z z"}},
        // Partly off the image.
        {CPoint(-1, -1), CRect(-2, -2, 4, 4), {"d B z z", "B B z z", "z z z z"}},
        {CPoint(3, 2), CRect(2, 1, 9, 9), {"z z z z", "z z B B", "z z B a"}},
        // No width or height: nothing changes.
        {CPoint(0, 0), CRect(0, 0, 0, 3), {"z z z z", "z z z z", "z z z z"}},
        {CPoint(0, 0), CRect(1, 1, -1, 2), {"z z z z", "z z z z", "z z z z"}},
        {CPoint(0, 0), CRect(4, 0, 2, 2), {"z z z z", "z z z z", "z z z z"}},
    };
    for (const Case& c : cases) {
        CQuorvixImage image = Letters({"z z z z", "z z z z", "z z z z"});
        image.CopyImageInRect(c.at, source, c.rect);
        EXPECT_EQ(Describe(image), Expected(4, 3, c.rows));
    }
}

TEST(ImageCompositing, CopyRegionInto)
{
    const CQuorvixImage source = Letters({"a b c", "d e f", "g h i"});
    struct Case
    {
        CPoint at;
        std::vector<std::string> rows;
    };
    // Here the position is a place in the source, the one that goes to the target's top left
    // pixel: (2,2) brings "i" to (0,0). Target pixels whose place is off the source become
    // transparent.
    const std::vector<Case> cases = {
        {CPoint(0, 0), {"a b", "d e"}},
        {CPoint(2, 2), {"i T", "T T"}},
        {CPoint(-1, 0), {"T a", "T d"}},
        {CPoint(1, -1), {"T T", "b c"}},
        {CPoint(3, 0), {"T T", "T T"}},
        {CPoint(INT_MIN, INT_MAX), {"T T", "T T"}},
    };
    for (const Case& c : cases) {
        // Starting from red shows that the whole target is written. A pixel that was skipped would
        // keep the red instead of turning into "T".
        CQuorvixImage target = Filled(2, 2, kRed);
        source.CopyRegionInto(target, c.at);
        EXPECT_EQ(Describe(target), Expected(2, 2, c.rows));
    }
    CQuorvixImage image = Letters({"a b c", "d e f"});
    // Source and target are the same image. The pixels move one column left, and the last column,
    // which has nothing to its right, is cleared.
    image.CopyRegionInto(image, CPoint(1, 0));
    EXPECT_EQ(Describe(image), Expected(3, 2, {"b c T", "e f T"}));
}

TEST(ImageCompositing, DarkenWith)
{
    CQuorvixImage image = Filled(3, 2, CColourRgba(100, 100, 100, 100));
    CQuorvixImage source(2, 1);
    source.SetPixelXY(0, 0, CColourRgba(50, 200, 100, 255));
    source.SetPixelXY(1, 0, CColourRgba(255, 0, 0, 0));
    // The smaller value is kept channel by channel, alpha too: 100 against (50,200,100,255) gives
    // (50,100,100,100). Pixels that the source does not cover become opaque black rather than
    // staying as they are.
    image.DarkenWith(source);
    EXPECT_EQ(Describe(image), Expected(3, 2, {"(50,100,100,100) (100,0,0,0) B", "B B B"}));

    // A larger source: only the overlap counts.
    image = Filled(1, 1, CColourRgba(100, 100, 100, 100));
    image.DarkenWith(Filled(3, 3, CColourRgba(7, 200, 7, 200)));
    EXPECT_EQ(image.GetPixelXY(0, 0), CColourRgba(7, 100, 7, 100));
}

TEST(ImageCompositing, AlphaFromBrightness)
{
    // The new alpha is the sum of red, green and blue over 765, scaled to 255, that is a third of
    // the sum: yellow gives 510 / 3 = 170 and red 255 / 3 = 85. The image's own colours are left
    // alone.
    CQuorvixImage mask(2, 2);
    mask.SetPixelXY(0, 0, CColourRgba(255, 255, 255, 0)); // the mask's own alpha plays no part
    mask.SetPixelXY(1, 0, CColourRgba(0, 0, 0, 255));
    mask.SetPixelXY(0, 1, CColourRgba(255, 255, 0, 255)); // 510 / 765
    mask.SetPixelXY(1, 1, CColourRgba(255, 0, 0, 255));   // 255 / 765
    CQuorvixImage image = Filled(3, 2, CColourRgba(10, 20, 30, 40));
    image.AlphaFromBrightness(1, 0, mask);
    EXPECT_EQ(Describe(image), Expected(3, 2, {"(10,20,30,40) (10,20,30,255) (10,20,30,0)",
                                               "(10,20,30,40) (10,20,30,170) (10,20,30,85)"}));
    image = Filled(2, 2, CColourRgba(10, 20, 30, 40));
    // Moved to (-1, 1), the mask has a single pixel on the image: its black one from (1,0) lands
    // on (0,1) and clears the alpha there. The other three pixels keep 40.
    image.AlphaFromBrightness(-1, 1, mask);
    EXPECT_EQ(Describe(image), Expected(2, 2, {"(10,20,30,40) (10,20,30,40)", "(10,20,30,0) (10,20,30,40)"}));
    // This runs on the result of the call before, so the expected rows are the same again: a mask
    // this far off changes nothing, and its edges must not be computed in a way that overflows.
    image.AlphaFromBrightness(INT_MAX, INT_MIN, mask);
    EXPECT_EQ(Describe(image), Expected(2, 2, {"(10,20,30,40) (10,20,30,40)", "(10,20,30,0) (10,20,30,40)"}));
}

TEST(ImageCompositing, OverlayColour)
{
    CQuorvixImage image = Letters({"a b", "T c"});
    // An opaque colour replaces all pixels, the clear one included.
    image.OverlayColour(CColourRgba(0, 0, 0, 255));
    EXPECT_EQ(Describe(image), Expected(2, 2, {"B B", "B B"}));

    image = Letters({"a b", "T c"});
    image.OverlayColour(CColourRgba(200, 10, 10, 0));
    EXPECT_EQ(Describe(image), Expected(2, 2, {"a b", "T c"}));

    // White at alpha 51 is (51, 51, 51) made opaque, laid over by 0.2.
    image = Filled(1, 1, CColourRgba(100, 200, 0, 0));
    // The factor is 51 / 255 = 0.2. Red goes from 100 toward 51 by 9.8, cut to 9, giving 91; green
    // from 200 by 29.8, cut to 29, giving 171; blue from 0 up by 10.2 to 10; alpha from 0 toward
    // 255 by 51.
    image.OverlayColour(CColourRgba(255, 255, 255, 51));
    EXPECT_EQ(image.GetPixelXY(0, 0), CColourRgba(91, 171, 10, 51));

    // Long rows: every pixel as the colour arithmetic gives it.
    const CQuorvixImage before = Random(45, 3, 9);
    image = before;
    const CColourRgba colour(30, 140, 250, 99);
    image.OverlayColour(colour);
    CColourRgba flat = colour;
    // Flattening makes the colour opaque and so loses its alpha, which is why the 99 appears as a
    // literal in the factor below. It has to change together with the colour above.
    flat.FlattenAlpha();
    EXPECT_EQ(Mismatches(image, [&](std::uint32_t x, std::uint32_t y) {
                  return CColourRgba::Mix(before.GetPixelXY(x, y), flat, 99.0f / 255.0f);
              }),
              "");
}

// ---------------------------------------------------------------------------
// Resampling

// The sample position on an axis of a scale, as the pixel-by-pixel rule
// gives it; a destination of one pixel samples the first source pixel.
float SpreadAt(std::int64_t position, std::int64_t sourceLength, std::int64_t destinationLength)
{
    // Besides giving the first pixel, this keeps the division below from running with a divisor of
    // zero.
    if (destinationLength == 1)
        return 0.0f;
    // The product is formed in 64-bit integers and rounded to float once, then divided once. The
    // tests compare results exactly, so regrouping this, for example into a step times the
    // position, could shift a sample by a rounding and break them. From 2 pixels to 3, position 1
    // gives 1 / 2 = 0.5.
    return float((sourceLength - 1) * position) / float(destinationLength - 1);
}

TEST(ImageCompositing, ScaleImageFromSmallCases)
{
    const CQuorvixImage blackWhite = [] {
        // The first pixel is not set: a new image starts opaque black, as the "B" in the expected
        // rows shows.
        CQuorvixImage image(2, 1);
        image.SetPixelXY(1, 0, kWhite);
        return image;
    }();
    const std::string grey = Describe(kGrey), white = Describe(kWhite);
    CQuorvixImage image(3, 1);
    image.ScaleImageFrom(blackWhite, true);
    EXPECT_EQ(Describe(image), Expected(3, 1, {"B " + grey + " " + white}));
    // Nearest takes source column 2 * x / 3 in integers: 0, 0 and 1 for the three columns, so
    // black appears twice. Smooth has the positions 0, 0.5 and 1 instead.
    image.ScaleImageFrom(blackWhite, false);
    EXPECT_EQ(Describe(image), Expected(3, 1, {"B B " + white}));

    // Down to half: nearest takes every other pixel, smooth lines up the ends.
    const CQuorvixImage row = Letters({"a b c d"});
    image = CQuorvixImage(2, 1);
    // Nearest reads columns 4 * 0 / 2 = 0 and 4 * 1 / 2 = 2. Smooth spreads three source steps
    // over one destination step and lands on columns 0 and 3.
    image.ScaleImageFrom(row, false);
    EXPECT_EQ(Describe(image), Expected(2, 1, {"a c"}));
    image.ScaleImageFrom(row, true);
    EXPECT_EQ(Describe(image), Expected(2, 1, {"a d"}));

    // The same size is a copy, in either form.
    image = CQuorvixImage(2, 2);
    image.ScaleImageFrom(Letters({"a b", "c d"}), true);
    EXPECT_EQ(Describe(image), Expected(2, 2, {"a b", "c d"}));

    // One column or row: the first source pixel of that axis.
    image = CQuorvixImage(1, 3);
    // The single column stays at source column 0, while the three rows fall at 0, 0.5 and 1, so
    // the middle pixel is half "a" and half "d".
    image.ScaleImageFrom(Letters({"a b c", "d e f"}), true);
    EXPECT_EQ(Describe(image),
              Expected(1, 3, {"a", Describe(CColourRgba::Mix(Px('a'), Px('d'), 0.5f)), "d"}));
    image = CQuorvixImage(1, 1);
    image.ScaleImageFrom(Letters({"a b c", "d e f"}), true);
    EXPECT_EQ(Describe(image), Expected(1, 1, {"a"}));

    // Nothing to read: transparent black.
    image = CQuorvixImage(3, 2);
    // A new image is opaque black, so getting "T" proves that the pixels were written and not just
    // left. A source with a width but no rows, further down, must be handled in the same way.
    image.ScaleImageFrom(CQuorvixImage(), true);
    EXPECT_EQ(Describe(image), Expected(3, 2, {"T T T", "T T T"}));
    image = CQuorvixImage(3, 2);
    image.ScaleImageFrom(CQuorvixImage(), false);
    EXPECT_EQ(Describe(image), Expected(3, 2, {"T T T", "T T T"}));
    image = CQuorvixImage(3, 2);
    image.ScaleImageFrom(CQuorvixImage(4, 0), true);
    EXPECT_EQ(Describe(image), Expected(3, 2, {"T T T", "T T T"}));
}

// Scaling between many sizes, up and down on either axis, compared with the
// sample taken pixel by pixel.
TEST(ImageCompositing, ScaleImageFromMatchesSamplingEveryPixel)
{
    // The sizes include a single pixel, lengths below, at and just past multiples of eight, and
    // shapes that grow on one axis while shrinking on the other.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes = {
        {1, 1}, {2, 3}, {7, 5}, {8, 8}, {17, 9}, {33, 2}, {64, 31}, {100, 100}, {131, 67}};
    for (const auto& sourceSize : sizes) {
        const std::uint32_t sw = sourceSize.first, sh = sourceSize.second;
        const CQuorvixImage source = Random(sw, sh, sw * 1000 + sh);
        for (const auto& destinationSize : sizes) {
            const std::uint32_t dw = destinationSize.first, dh = destinationSize.second;
            SCOPED_TRACE(std::to_string(sw) + "x" + std::to_string(sh) + " to " + std::to_string(dw) + "x" +
                         std::to_string(dh));
            // Equal sizes are a plain copy, which the small cases cover.
            if (dw == sw && dh == sh)
                continue;
            CQuorvixImage smooth(dw, dh);
            smooth.ScaleImageFrom(source, true);
            EXPECT_EQ(Mismatches(smooth, [&](std::uint32_t x, std::uint32_t y) {
                          // Rows that match one to one are taken at their own index. Columns still
                          // go through the spreading formula, also when the widths agree.
                          const float fy = dh == sh ? float(y) : SpreadAt(y, sh, dh);
                          return CBaseImage::SampleBilinear(source, SpreadAt(x, sw, dw), fy);
                      }),
                      "");
            CQuorvixImage nearest(dw, dh);
            nearest.ScaleImageFrom(source, false);
            EXPECT_EQ(Mismatches(nearest, [&](std::uint32_t x, std::uint32_t y) {
                          // Multiplying before dividing keeps the result below the source's side,
                          // since x is below dw: from 7 columns to 17 the last one reads 7 * 16 /
                          // 17 = 6.
                          return source.GetPixelXY(sw * x / dw, sh * y / dh);
                      }),
                      "");
        }
    }
}

// Positions computed from products beyond float precision can land a hair
// past the last source pixel, whose neighbour is then off the source and
// must not be read (the destination width keeps that column inside a whole
// block of the row loops).
TEST(ImageCompositing, ScaleImageFromAtTheSideLimit)
{
    const CQuorvixImage source = Random(5118, 1, 3);
    CQuorvixImage image(3280, 1);
    image.ScaleImageFrom(source, true);
    // Makes sure that the sizes still hit the case. 5117 * 3279 is 16778643, which a float cannot
    // hold; it becomes 16778644, and divided by 3279 that is a little over 5117, the last column.
    // Should other sizes be chosen, this line tells whether they still overshoot.
    EXPECT_GT(SpreadAt(3279, 5118, 3280), 5117.0f);
    EXPECT_EQ(Mismatches(image, [&](std::uint32_t x, std::uint32_t) {
                  return CBaseImage::SampleBilinear(source, SpreadAt(x, 5118, 3280), 0.0f);
              }),
              "");
}

TEST(ImageCompositing, SampleBilinear)
{
    // The four corners differ in more than one channel, and the last one also has a lower alpha,
    // so a mix-up of the axes or a forgotten alpha changes the result.
    const CQuorvixImage source = [] {
        CQuorvixImage image(2, 2);
        image.SetPixelXY(0, 0, CColourRgba(0, 0, 0, 255));
        image.SetPixelXY(1, 0, CColourRgba(200, 0, 0, 255));
        image.SetPixelXY(0, 1, CColourRgba(0, 100, 0, 255));
        image.SetPixelXY(1, 1, CColourRgba(200, 100, 40, 55));
        return image;
    }();
    struct Case
    {
        float fx, fy;
        CColourRgba expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Positions less than one pixel outside mix with transparent black: at 1.25 the last pixel
    // loses a quarter, red 200 - 50 = 150 and alpha 255 - 63 = 192, the 63.75 being truncated.
    // From one whole pixel outside, nothing is left. NaN and infinities have to be sorted out
    // before any conversion to an integer, which C++ leaves undefined for them.
    const std::vector<Case> cases = {
        {0.0f, 0.0f, CColourRgba(0, 0, 0, 255)},
        {1.0f, 1.0f, CColourRgba(200, 100, 40, 55)},
        {0.5f, 0.0f, CColourRgba(100, 0, 0, 255)},
        // Along x first, each step truncated: top (100, 0, 0, 255), bottom
        // (100, 100, 20, 155), then half way down.
        {0.5f, 0.5f, CColourRgba(100, 50, 10, 205)},
        // Half a pixel off the left edge: mixed with transparent black.
        {-0.5f, 0.0f, CColourRgba(0, 0, 0, 127)},
        {1.25f, 0.0f, CColourRgba(150, 0, 0, 192)},
        {-1.0f, 0.0f, kClear},
        {2.0f, 0.0f, kClear},
        {0.0f, -3.0f, kClear},
        {nan, 0.0f, kClear},
        {0.0f, inf, kClear},
        {-inf, 0.0f, kClear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fx) + ", " + std::to_string(c.fy));
        EXPECT_EQ(Describe(CBaseImage::SampleBilinear(source, c.fx, c.fy)), Describe(c.expected));
    }
}

TEST(ImageCompositing, StretchImageIntoRectSmallCases)
{
    const CQuorvixImage blackWhite = [] {
        CQuorvixImage image(2, 1);
        image.SetPixelXY(1, 0, kWhite);
        return image;
    }();
    const std::string grey = Describe(kGrey), white = Describe(kWhite);
    struct Case
    {
        CRect rect;
        std::vector<std::string> rows;
    };
    // The scale belongs to the whole rectangle, also when part of it is off the image. At x = -1
    // the image's column 0 is the rectangle's column 1 and shows the grey middle, not the black
    // start. Rectangles without a positive width or height, or wholly below the image, change
    // nothing.
    const std::vector<Case> cases = {
        {CRect(1, 0, 3, 1), {"z B " + grey + " " + white + " z", "z z z z z"}},
        {CRect(-1, 0, 3, 1), {grey + " " + white + " z z z", "z z z z z"}},
        {CRect(3, 1, 3, 1), {"z z z z z", "z z z B " + grey}},
        // Same width, taller: a single source row spreads over every row.
        {CRect(0, 0, 2, 2), {"B " + white + " z z z", "B " + white + " z z z"}},
        // One column: the first source column.
        {CRect(2, 0, 1, 1), {"z z B z z", "z z z z z"}},
        {CRect(0, 0, 0, 1), {"z z z z z", "z z z z z"}},
        {CRect(0, 0, -3, 1), {"z z z z z", "z z z z z"}},
        {CRect(0, 2, 5, 5), {"z z z z z", "z z z z z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rect.GetX()) + "," + std::to_string(c.rect.GetY()) + " " +
                     std::to_string(c.rect.GetWidth()) + "x" + std::to_string(c.rect.GetHeight()));
        CQuorvixImage image = Letters({"z z z z z", "z z z z z"});
        image.StretchImageIntoRect(blackWhite, c.rect);
        EXPECT_EQ(Describe(image), Expected(5, 2, c.rows));
    }
}

TEST(ImageCompositing, StretchImageIntoRectMatchesSamplingEveryPixel)
{
    const CQuorvixImage source = Random(13, 7, 21);
    // Besides plain scaling these cover rectangles hanging over the edges, one with the source's
    // width of 13, one with its height of 7, one with both, and single columns and rows. The image
    // has 37 x 29 pixels.
    const std::vector<CRect> rects = {CRect(0, 0, 40, 30),  CRect(-5, -3, 40, 30), CRect(7, 2, 13, 20),
                                      CRect(3, 4, 50, 7),   CRect(10, 10, 13, 7),  CRect(-20, 5, 100, 3),
                                      CRect(30, 25, 40, 40), CRect(0, 0, 1, 29),   CRect(2, 3, 29, 1)};
    for (const CRect& rect : rects) {
        SCOPED_TRACE(std::to_string(rect.GetX()) + "," + std::to_string(rect.GetY()) + " " +
                     std::to_string(rect.GetWidth()) + "x" + std::to_string(rect.GetHeight()));
        const CQuorvixImage before = Random(37, 29, 22);
        CQuorvixImage image = before;
        image.StretchImageIntoRect(source, rect);
        EXPECT_EQ(Mismatches(image, [&](std::uint32_t x, std::uint32_t y) {
                      // Outside the rectangle the old pixel must still be there, so the test also
                      // catches writes beyond its edges.
                      if (!rect.Contains(CPoint(std::int32_t(x), std::int32_t(y))))
                          return before.GetPixelXY(x, y);
                      // Offsets count from the rectangle's own corner, which may be negative, so
                      // they are taken in signed 64-bit numbers. At x = 0 with a left edge of -5
                      // the offset is 5.
                      const std::int64_t u = std::int64_t(x) - rect.GetX(), v = std::int64_t(y) - rect.GetY();
                      float sx = SpreadAt(u, 13, rect.GetWidth());
                      float sy = SpreadAt(v, 7, rect.GetHeight());
                      // An axis whose length agrees with the source's takes its pixels one to one.
                      // The height is asked first, so the 13 x 7 rectangle uses this branch and
                      // its columns come from the spreading formula.
                      if (rect.GetHeight() == 7)
                          sy = float(v);
                      else if (rect.GetWidth() == 13)
                          sx = float(u);
                      return CBaseImage::SampleBilinear(source, sx, sy);
                  }),
                  "");
    }
}

TEST(ImageCompositing, ResamplingWorksThroughRowsOfAnyImage)
{
    const CQuorvixImage source = Random(5, 4, 8);
    CPitchedImage destination(11, 6, kClear);
    destination.ScaleImageFrom(source, true);
    EXPECT_TRUE(destination.GapsUntouched());
    // Scaling lines up the ends: 4 * 10 / 10 = 4 and 3 * 5 / 5 = 3, so the last destination pixel
    // is the last source pixel unmixed.
    EXPECT_EQ(destination.At(10, 5), source.GetPixelXY(4, 3));
    destination.ScaleImageFrom(source, false);
    EXPECT_TRUE(destination.GapsUntouched());
    // The rectangle runs past the left, right and bottom edges of the 11 x 6 image, so a row that
    // is not cut at column 11 runs into its gap.
    destination.StretchImageIntoRect(source, CRect(-3, 2, 20, 20));
    EXPECT_TRUE(destination.GapsUntouched());
    destination.OverlayColour(CColourRgba(1, 1, 1, 1));
    destination.FillRect(kRed, CRect(-5, -5, 100, 100));
    EXPECT_TRUE(destination.GapsUntouched());
    // An opaque fill over the whole image hides all that was drawn before, so reading red here
    // shows that the fill reached the last pixel of the last row.
    EXPECT_EQ(destination.At(10, 5), kRed);
}

// An image that hands out no rows at all, only single pixels, as a view cut
// at its left edge does: every operation must reach it pixel by pixel and
// come to the same result.
class CRowlessImage : public CBaseImage
{
public:
    // Takes its own copy of the pixels, so drawing on it leaves the original alone. Members are
    // ready before the constructor's body runs, so the address handed to SetStorage is that of the
    // filled buffer, which must then not be resized.
    explicit CRowlessImage(const CQuorvixImage& image)
        : m_memory(image.GetPixels(), image.GetPixels() + image.GetPixelCount())
    {
        SetStorage(m_memory.data(), image.GetWidth(), image.GetHeight());
    }
    // Null for rows that do exist. An operation that takes null to mean "outside the image" and
    // skips the row would leave pixels undone and differ from the normal result.
    const CColourRgba* GetRowConst(std::uint32_t) const override { return nullptr; }
    CColourRgba* GetRow(std::uint32_t) override { return nullptr; }

private:
    std::vector<CColourRgba> m_memory;
};

TEST(ImageCompositing, ImagesWithoutRowAccessGiveTheSameResults)
{
    using Operation = std::function<void(CBaseImage&, const CBaseImage&)>;
    // Each entry takes its destination first and its source second; CopyRegionInto is called on
    // the source for that reason. The positions and rectangles are chosen so that clipping happens
    // on various edges of the 21 x 9 destination.
    const std::vector<std::pair<const char*, Operation>> operations = {
        {"CopyImageAt", [](CBaseImage& d, const CBaseImage& s) { d.CopyImageAt(CPoint(-3, 2), s, false); }},
        {"CopyImageAt keeping alpha",
         [](CBaseImage& d, const CBaseImage& s) { d.CopyImageAt(CPoint(4, -1), s, true); }},
        {"BlendImageAt", [](CBaseImage& d, const CBaseImage& s) { d.BlendImageAt(CPoint(9, 1), s); }},
        {"BlendImageHigherAlphaAt",
         [](CBaseImage& d, const CBaseImage& s) { d.BlendImageHigherAlphaAt(CPoint(-1, -2), s); }},
        {"MaxImageAt", [](CBaseImage& d, const CBaseImage& s) { d.MaxImageAt(CPoint(2, 3), s); }},
        {"CopyImageInRect",
         [](CBaseImage& d, const CBaseImage& s) { d.CopyImageInRect(CPoint(3, 1), s, CRect(1, 2, 17, 5)); }},
        {"CopyRegionInto", [](CBaseImage& d, const CBaseImage& s) { s.CopyRegionInto(d, CPoint(-2, 3)); }},
        {"ScaleImageFrom smooth", [](CBaseImage& d, const CBaseImage& s) { d.ScaleImageFrom(s, true); }},
        {"ScaleImageFrom nearest", [](CBaseImage& d, const CBaseImage& s) { d.ScaleImageFrom(s, false); }},
        {"StretchImageIntoRect",
         [](CBaseImage& d, const CBaseImage& s) { d.StretchImageIntoRect(s, CRect(-2, 1, 19, 6)); }},
        {"OverlayColour", [](CBaseImage& d, const CBaseImage&) { d.OverlayColour(CColourRgba(9, 99, 199, 77)); }},
        {"OverlayColour opaque", [](CBaseImage& d, const CBaseImage&) { d.OverlayColour(kRed); }},
        {"FillRows", [](CBaseImage& d, const CBaseImage&) { d.FillRows(CColourRgba(1, 2, 3, 4), true); }},
        {"FillRect", [](CBaseImage& d, const CBaseImage&) { d.FillRect(kRed, CRect(3, -2, 30, 6)); }},
        {"HatchRect", [](CBaseImage& d, const CBaseImage&) { d.HatchRect(CRect(1, 0, 7, 9), kRed, true); }},
    };
    const CQuorvixImage destination = Random(21, 9, 31);
    const CQuorvixImage source = Random(13, 11, 32);
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        // The result between two ordinary images is the yardstick. The operation is then repeated
        // with the destination, and after that with the source, lacking rows.
        CQuorvixImage expected = destination;
        operation(expected, source);

        CRowlessImage rowlessDestination(destination);
        operation(rowlessDestination, source);
        EXPECT_EQ(Describe(rowlessDestination), Describe(expected));

        CQuorvixImage fromRowless = destination;
        operation(fromRowless, CRowlessImage(source));
        EXPECT_EQ(Describe(fromRowless), Describe(expected));
    }

    const CRowlessImage rowlessSource(source);
    CQuorvixImage expected = destination;
    // These three run on a CQuorvixImage, so only the source is swapped for one without rows. They
    // are applied one after another to the same image, in the same order on both sides.
    expected.DrawImageByAlpha(CPoint(5, -3), source);
    expected.DarkenWith(source);
    expected.AlphaFromBrightness(-4, 2, source);
    CQuorvixImage image = destination;
    image.DrawImageByAlpha(CPoint(5, -3), rowlessSource);
    image.DarkenWith(rowlessSource);
    image.AlphaFromBrightness(-4, 2, rowlessSource);
    EXPECT_EQ(Describe(image), Describe(expected));
}

// ---------------------------------------------------------------------------
// Drawing

using PointSet = std::set<std::pair<std::int64_t, std::int64_t>>;

// The pixels a line sets, stepped one by one along its main axis.
PointSet LinePoints(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1)
{
    // The start is put in here and the loops step before they insert, so both ends are included
    // and a line of no length still gives one pixel. It walks the whole line, which makes it fit
    // for short lines only.
    PointSet points = {{x0, y0}};
    const std::int64_t dx = x1 - x0, dy = y1 - y0;
    // Rounds to the nearest pixel with halves going up: 0.5 becomes 1 and -0.5 becomes 0, the same
    // on both sides of zero. From (0,0) to (4,2) the slope is 0.5 and x = 1, 2, 3 give y = 1, 1,
    // 2.
    const auto cross = [](std::int64_t along, float m, float b) {
        const float v = float(along) * m;
        const float w = v + b;
        return std::int64_t(std::floor(double(w) + 0.5));
    };
    // The strict comparison sends exact diagonals to the branch that steps along y. There dy can
    // be zero only when dx is zero too, and that case is left out, so neither slope divides by
    // zero.
    if (std::llabs(dx) > std::llabs(dy)) {
        const float m = float(dy) / float(dx);
        const float product = float(x0) * m;
        const float b = float(y0) - product;
        for (std::int64_t x = x0; x != x1;) {
            x += dx > 0 ? 1 : -1;
            points.insert({x, cross(x, m, b)});
        }
    } else if (dy != 0) {
        const float m = float(dx) / float(dy);
        const float product = float(y0) * m;
        const float b = float(x0) - product;
        for (std::int64_t y = y0; y != y1;) {
            y += dy > 0 ? 1 : -1;
            points.insert({cross(y, m, b), y});
        }
    }
    return points;
}

// The pixels set on an image of the size given, as a set of positions.
PointSet SetPixels(const CBaseImage& image, const CColourRgba& colour)
{
    PointSet points;
    for (std::uint32_t y = 0; y < image.GetHeight(); ++y)
        for (std::uint32_t x = 0; x < image.GetWidth(); ++x)
            if (image.GetPixelXY(x, y) == colour)
                points.insert({x, y});
    return points;
}

PointSet OnImage(const PointSet& points, std::int64_t width, std::int64_t height)
{
    PointSet inside;
    for (const auto& [x, y] : points)
        if (x >= 0 && y >= 0 && x < width && y < height)
            inside.insert({x, y});
    return inside;
}

TEST(ImageCompositing, DrawLineSetsTheSteppedPixels)
{
    struct Case
    {
        CPoint from, to;
        PointSet expected;
    };
    // The second case is the first one backwards and must set the same pixels. From (0,0) to (1,3)
    // the line steps along y with a slope of a third: 0.33 gives x = 0, 0.67 gives 1. The last one
    // starts two pixels left of the image, and only its part from x = 0 is expected.
    const std::vector<Case> cases = {
        {CPoint(0, 0), CPoint(4, 2), {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {CPoint(4, 2), CPoint(0, 0), {{4, 2}, {3, 2}, {2, 1}, {1, 1}, {0, 0}}},
        {CPoint(0, 0), CPoint(0, 0), {{0, 0}}},
        {CPoint(1, 0), CPoint(1, 3), {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
        {CPoint(0, 3), CPoint(3, 0), {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
        {CPoint(0, 0), CPoint(1, 3), {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {CPoint(-2, 1), CPoint(2, 1), {{0, 1}, {1, 1}, {2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.ToText() + " to " + c.to.ToText());
        CQuorvixImage image = Filled(5, 4, kClear);
        image.DrawLineBetween(c.from, c.to, kRed);
        EXPECT_EQ(SetPixels(image, kRed), c.expected);
    }
}

// Lines that start, end or run off the image set exactly the stepped pixels
// that lie on it, however far away their ends are.
TEST(ImageCompositing, DrawLineClipsToTheImage)
{
    const std::vector<std::vector<std::int64_t>> lines = {
        {-7, -3, 12, 9},  {12, 9, -7, -3}, {-3, 20, 6, -15}, {5, 5, 5, 5},    {-1, -1, -1, -1},
        {9, 0, 9, 100},   {-50, 4, 50, 5}, {3, -50, 4, 50},  {-9, 12, 20, -3}, {0, 0, 9, 7},
        {15, 2, -15, 3},  {1, 30, 2, -30}, {-100, -100, 100, 100},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(std::to_string(l[0]) + "," + std::to_string(l[1]) + " to " + std::to_string(l[2]) + "," +
                     std::to_string(l[3]));
        CQuorvixImage image = Filled(10, 8, kClear);
        image.DrawLine(std::int32_t(l[0]), std::int32_t(l[1]), std::int32_t(l[2]), std::int32_t(l[3]), kRed);
        // The line is worked out in full and cut afterwards. Moving the ends to the border first
        // and drawing between them could change the slope and so pick other pixels.
        EXPECT_EQ(SetPixels(image, kRed), OnImage(LinePoints(l[0], l[1], l[2], l[3]), 10, 8));
    }

    // Ends at the far corners of the coordinate range finish at once.
    CQuorvixImage image = Filled(6, 3, kClear);
    // The ends are 4294967295 apart, more than an int can hold, and a loop over all those steps
    // would take very long. The line has to be cut to the image before it is stepped.
    image.DrawLine(INT_MIN, 1, INT_MAX, 1, kRed);
    EXPECT_EQ(Describe(image), Expected(6, 3, {"T T T T T T", Describe(kRed) + " " + Describe(kRed) + " " +
                                                                   Describe(kRed) + " " + Describe(kRed) + " " +
                                                                   Describe(kRed) + " " + Describe(kRed),
                                               "T T T T T T"}));
    image = Filled(6, 3, kClear);
    image.DrawLine(2, INT_MAX, 2, INT_MIN, kRed);
    EXPECT_EQ(SetPixels(image, kRed), (PointSet{{2, 0}, {2, 1}, {2, 2}}));
    image = Filled(6, 3, kClear);
    image.DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, kRed);
    // Along this line x + y is -1 throughout, so it misses the image, as does the upright one at x
    // = INT_MIN. The three expected pixels all come from the first diagonal, which the height of 3
    // ends at (2,2).
    image.DrawLine(INT_MAX, INT_MIN, INT_MIN, INT_MAX, kRed);
    image.DrawLine(INT_MIN, INT_MAX, INT_MIN, INT_MIN, kRed);
    EXPECT_EQ(SetPixels(image, kRed), (PointSet{{0, 0}, {1, 1}, {2, 2}}));
}

TEST(ImageCompositing, FillAndOutlineRectangles)
{
    struct Case
    {
        CRect rect;
        std::vector<std::string> filled, outlined;
    };
    // Right and bottom edges lie at the start plus the size minus one. For (-2,-1,4,3) these are
    // column 1 and row 1, so the outline shows just those two edges; the cut does not draw a new
    // border along the image's edge. From INT_MIN with a size of INT_MAX the rectangle ends at -2
    // and stays off the image.
    const std::vector<Case> cases = {
        {CRect(1, 1, 3, 2),
         {"T T T T T", "T r r r T", "T r r r T", "T T T T T"},
         {"T T T T T", "T r r r T", "T r r r T", "T T T T T"}},
        {CRect(0, 0, 5, 4),
         {"r r r r r", "r r r r r", "r r r r r", "r r r r r"},
         {"r r r r r", "r T T T r", "r T T T r", "r r r r r"}},
        {CRect(2, 1, 1, 1),
         {"T T T T T", "T T r T T", "T T T T T", "T T T T T"},
         {"T T T T T", "T T r T T", "T T T T T", "T T T T T"}},
        {CRect(-2, -1, 4, 3),
         {"r r T T T", "r r T T T", "T T T T T", "T T T T T"},
         {"T r T T T", "r r T T T", "T T T T T", "T T T T T"}},
        {CRect(3, 2, 10, 10),
         {"T T T T T", "T T T T T", "T T T r r", "T T T r r"},
         {"T T T T T", "T T T T T", "T T T r r", "T T T r T"}},
        {CRect(1, 1, 0, 2), {"T T T T T", "T T T T T", "T T T T T", "T T T T T"},
         {"T T T T T", "T T T T T", "T T T T T", "T T T T T"}},
        {CRect(1, 1, 2, -2), {"T T T T T", "T T T T T", "T T T T T", "T T T T T"},
         {"T T T T T", "T T T T T", "T T T T T", "T T T T T"}},
        {CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), {"T T T T T", "T T T T T", "T T T T T", "T T T T T"},
         {"T T T T T", "T T T T T", "T T T T T", "T T T T T"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rect.GetX()) + "," + std::to_string(c.rect.GetY()) + " " +
                     std::to_string(c.rect.GetWidth()) + "x" + std::to_string(c.rect.GetHeight()));
        CQuorvixImage image = Filled(5, 4, kClear);
        image.FillRect(kRed, c.rect);
        EXPECT_EQ(Describe(image), Expected(5, 4, WithRed(c.filled)));
        image = Filled(5, 4, kClear);
        image.DrawRectOutline(kRed, c.rect);
        EXPECT_EQ(Describe(image), Expected(5, 4, WithRed(c.outlined)));
    }
    // The whole coordinate range: every pixel.
    CQuorvixImage image = Filled(5, 4, kClear);
    image.FillRect(kRed, CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    // From -1000 the far edge is INT_MAX - 1000, which still fits in an int, and the rectangle
    // covers all 5 x 4 = 20 pixels.
    image.FillRect(kRed, CRect(-1000, -1000, INT_MAX, INT_MAX));
    EXPECT_EQ(SetPixels(image, kRed).size(), 20u);
}

TEST(ImageCompositing, HatchRect)
{
    struct Case
    {
        CRect rect;
        bool lines;
        std::vector<std::string> rows;
    };
    // Both patterns count from the rectangle's corner, not the image's. Lines appear at offsets 0,
    // 4, 8 and so on below its top. Dots appear where the column and row offsets add up to an odd
    // number: for (1,1,4,3) row 1 has columns 2 and 4, row 2 has columns 1 and 3. Dots stay inside
    // the right edge, unlike the lines.
    const std::vector<Case> cases = {
        // Every 4th row, one column past the right edge.
        {CRect(0, 0, 3, 9), true,
         {"r r r r T", "T T T T T", "T T T T T", "T T T T T", "r r r r T", "T T T T T", "T T T T T", "T T T T T",
          "r r r r T", "T T T T T"}},
        // Rows -3, 1 and 5 of the pattern; only those on the image show.
        {CRect(-1, -3, 3, 12), true,
         {"T T T T T", "r r r T T", "T T T T T", "T T T T T", "T T T T T", "r r r T T", "T T T T T", "T T T T T",
          "T T T T T", "T T T T T"}},
        {CRect(1, 1, 4, 3), false,
         {"T T T T T", "T T r T r", "T r T r T", "T T r T r", "T T T T T", "T T T T T", "T T T T T", "T T T T T",
          "T T T T T", "T T T T T"}},
        {CRect(-3, -1, 6, 3), false,
         {"T r T T T", "r T r T T", "T T T T T", "T T T T T", "T T T T T", "T T T T T", "T T T T T", "T T T T T",
          "T T T T T", "T T T T T"}},
        {CRect(0, 0, 0, 9), true,
         {"T T T T T", "T T T T T", "T T T T T", "T T T T T", "T T T T T", "T T T T T", "T T T T T", "T T T T T",
          "T T T T T", "T T T T T"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rect.GetX()) + "," + std::to_string(c.rect.GetY()) +
                     (c.lines ? " lines" : " dots"));
        CQuorvixImage image = Filled(5, 10, kClear);
        image.HatchRect(c.rect, kRed, c.lines);
        EXPECT_EQ(Describe(image), Expected(5, 10, WithRed(c.rows)));
    }
    CQuorvixImage image = Filled(5, 10, kClear);
    // No result is compared for these two calls; they have to come back despite sizes at the top
    // of the int range.
    image.HatchRect(CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), kRed, true);
    image.HatchRect(CRect(INT_MIN, -20, INT_MAX, INT_MAX), kRed, false);
}

TEST(ImageCompositing, DrawCircle)
{
    struct Case
    {
        std::int32_t radius;
        PointSet offsets;
    };
    // The offsets are mirrored across both axes and the diagonals: radius 3 has (0,3), (1,3) and
    // (2,2) with their reflections, 16 pixels in all. At radius 0 the reflections fall together on
    // one pixel. A negative radius sets the four pixels on the axes and no more.
    const std::vector<Case> cases = {
        {0, {{0, 0}}},
        {1, {{0, 1}, {0, -1}, {1, 0}, {-1, 0}}},
        {2, {{0, 2}, {0, -2}, {2, 0}, {-2, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}},
        {3, {{0, 3}, {0, -3}, {3, 0}, {-3, 0}, {1, 3}, {-1, 3}, {1, -3}, {-1, -3}, {3, 1}, {-3, 1}, {3, -1},
             {-3, -1}, {2, 2}, {-2, 2}, {2, -2}, {-2, -2}}},
        {-2, {{0, -2}, {0, 2}, {-2, 0}, {2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        CQuorvixImage image = Filled(9, 9, kClear);
        image.DrawCircle(4, 4, c.radius, kRed);
        PointSet expected;
        // Centred on (4,4), the largest radius of 3 reaches from 1 to 7 and stays clear of the 9 x
        // 9 image's border.
        for (const auto& [dx, dy] : c.offsets)
            expected.insert({4 + dx, 4 + dy});
        EXPECT_EQ(SetPixels(image, kRed), expected);

        // Cut by the top-left corner: only the quarter on the image.
        image = Filled(9, 9, kClear);
        image.DrawCircle(0, 0, c.radius, kRed);
        // With the centre on (0,0) the offsets are the pixel positions themselves, and those with
        // a negative part drop out.
        EXPECT_EQ(SetPixels(image, kRed), OnImage(c.offsets, 9, 9));
    }
    CQuorvixImage image = Filled(4, 4, kClear);
    // INT_MAX + 3 and the negation of INT_MIN both overflow an int. Such a centre or radius must
    // set nothing.
    image.DrawCircle(INT_MAX, INT_MIN, 3, kRed);
    image.DrawCircle(1, 1, INT_MIN, kRed);
    EXPECT_TRUE(SetPixels(image, kRed).empty());
}

TEST(ImageCompositing, FloodFill)
{
    struct Case
    {
        std::vector<std::string> before;
        std::int32_t x, y;
        std::vector<std::string> after;
    };
    // Pixels join through their four sides. In the checkerboard the "a" in the middle touches
    // others at corners alone, so it is filled by itself. In the winding case the fill goes along
    // the bottom, up the right side and back along the top, and also up the left side into the
    // pocket.
    const std::vector<Case> cases = {
        // A checkerboard cell: no spreading across corners.
        {{"a b a", "b a b", "a b a"}, 1, 1, {"a b a", "b r b", "a b a"}},
        {{"a b a", "b a b", "a b a"}, 0, 1, {"a b a", "r a b", "a b a"}},
        // An area that winds round a wall.
        {{"a a a a", "b b b a", "a a b a", "a b b a", "a a a a"}, 0, 4,
         {"r r r r", "b b b r", "r r b r", "r b b r", "r r r r"}},
        {{"a a", "a a"}, 1, 1, {"r r", "r r"}},
        // Off the image: nothing.
        {{"a a", "a a"}, -1, 0, {"a a", "a a"}},
        {{"a a", "a a"}, 0, 2, {"a a", "a a"}},
        {{"a a", "a a"}, INT_MIN, INT_MAX, {"a a", "a a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        CQuorvixImage image = Letters(c.before);
        image.FloodFill(c.x, c.y, kRed);
        // A row holds one letter per cell with blanks between, so a text of 5 characters has 5 / 2
        // + 1 = 3 cells.
        EXPECT_EQ(Describe(image), Expected(int(c.before[0].size() / 2 + 1), int(c.before.size()), WithRed(c.after)));
    }

    // The colour the start already has: nothing changes, even where it differs only in alpha.
    CQuorvixImage image = Letters({"a b", "a a"});
    // Filling with the colour already there must be caught at the start: filled pixels would still
    // look unfilled, and a search by colour might not come to an end.
    image.FloodFill(0, 0, Px('a'));
    EXPECT_EQ(Describe(image), Expected(2, 2, {"a b", "a a"}));
    CColourRgba almost = Px('a');
    almost.SetAlpha(0);
    // Alpha is part of the comparison, so this counts as a different colour and the fill does take
    // place. It reaches (1,1) by way of (0,1), round the "b".
    image.FloodFill(0, 0, almost);
    EXPECT_EQ(image.GetPixelXY(1, 1), almost);
    EXPECT_EQ(image.GetPixelXY(1, 0), Px('b'));

    // A whole large image in one go.
    image = Filled(1024, 1024, kClear);
    // The area has 1024 * 1024 = 1048576 pixels, so a fill that calls itself once per pixel would
    // likely run out of stack. Opposite corners are checked because they lie far from the start.
    image.FloodFill(512, 700, kRed);
    EXPECT_EQ(image.GetPixelXY(0, 0), kRed);
    EXPECT_EQ(image.GetPixelXY(1023, 1023), kRed);
}

} // namespace
