// The contrast of two colours against the ratios published with the formula,
// the blend of a translucent colour over its ground, and the text colour
// chosen where the preferred one would not read.
#include "utils/colour/ColourContrast.h"

#include <gtest/gtest.h>

namespace {

const CColourRgba kWhite(255, 255, 255, 255);
const CColourRgba kBlack(0, 0, 0, 255);

TEST(ColourContrast, RatiosOfThePublishedExamples)
{
    const struct
    {
        CColourRgba a;
        CColourRgba b;
        double ratio;
    } cases[] = {
        {kWhite, kBlack, 21.0},
        {kBlack, kWhite, 21.0},
        {kWhite, kWhite, 1.0},
        {CColourRgba(0x77, 0x77, 0x77, 255), kWhite, 4.48},
        {CColourRgba(0x76, 0x76, 0x76, 255), kWhite, 4.54},
        {CColourRgba(255, 0, 0, 255), kWhite, 4.0},
        {CColourRgba(255, 0, 0, 255), kBlack, 5.25},
        {CColourRgba(0, 0, 255, 255), kWhite, 8.59},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.005) << c.ratio;
    // Alpha plays no part.
    EXPECT_NEAR(ContrastRatio(CColourRgba(255, 255, 255, 0), kBlack), 21.0, 1e-9);
    EXPECT_NEAR(RelativeLuminance(kWhite), 1.0, 1e-12);
    EXPECT_NEAR(RelativeLuminance(kBlack), 0.0, 1e-12);
}

TEST(ColourContrast, BlendOverTheGround)
{
    EXPECT_EQ(BlendedOver(CColourRgba(255, 0, 0, 255), kBlack), CColourRgba(255, 0, 0, 255));
    EXPECT_EQ(BlendedOver(CColourRgba(255, 0, 0, 0), CColourRgba(48, 48, 48, 255)), CColourRgba(48, 48, 48, 255));
    // 165 of 255 red over the desk's grey, as a lit soft button's face.
    EXPECT_EQ(BlendedOver(CColourRgba(255, 0, 0, 165), CColourRgba(48, 48, 48, 77)), CColourRgba(182, 17, 17, 255));
}

TEST(ColourContrast, TheTextColourReadsOnItsGround)
{
    const CColourRgba grey(48, 48, 48, 255);
    const CColourRgba dim(166, 166, 166, 255);
    // The preferred colour where it reads; else black or white.
    EXPECT_EQ(ReadableOn(dim, kBlack, 4.5), dim);
    EXPECT_EQ(ReadableOn(grey, CColourRgba(182, 17, 17, 255), 4.5), kWhite);
    EXPECT_EQ(ReadableOn(dim, CColourRgba(255, 0, 0, 255), 4.5), kBlack);
    EXPECT_EQ(ReadableOn(grey, CColourRgba(60, 60, 60, 255), 4.5), kWhite);
    EXPECT_EQ(ReadableOn(grey, CColourRgba(200, 200, 200, 255), 4.5), grey);
    EXPECT_EQ(ReadableOn(grey, CColourRgba(120, 120, 120, 255), 4.5), kBlack);
    // Against several grounds: the preferred colour only where it reads on
    // each, else the one of black and white that reads best on the worst.
    const CColourRgba face(134, 134, 134, 255);
    EXPECT_EQ(ReadableOn(grey, {CColourRgba(152, 152, 152, 255)}, 4.5), grey);
    EXPECT_EQ(ReadableOn(grey, {CColourRgba(152, 152, 152, 255), face}, 4.5), kBlack);
    EXPECT_EQ(ReadableOn(grey, {CColourRgba(165, 0, 0, 255), CColourRgba(181, 17, 17, 255)}, 4.5), kWhite);
    for (int level = 0; level < 256; level += 5) {
        const CColourRgba ground(std::uint8_t(level), 0, std::uint8_t(255 - level), 255);
        EXPECT_GE(ContrastRatio(ReadableOn(grey, ground, 4.5), ground), 4.5) << level;
    }
}

} // namespace
