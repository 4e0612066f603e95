// The swatch names stay readable on every colour: dark on light swatches,
// light on dark ones, always far from the swatch's own lightness.
#include "gui/widgets/AreaSwatch.h"

#include "gui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The weights add up to 1000, so the result stays within 0 to 255. Yellow gives (299 + 587) x 255
// / 1000 = 225, rounded down.
unsigned Lightness(const CColourRgba& c)
{
    return (299u * c.GetRed() + 587u * c.GetGreen() + 114u * c.GetBlue()) / 1000u;
}

// Among these swatches the darkest with a dark name is green at 149, and the lightest with a light
// name is magenta at 105, so the change between the two names lies in between.
TEST(AreaSwatchTest, NamesContrastWithTheirSwatch)
{
    const CColourRgba dark(24, 24, 24, 255);
    const CColourRgba light(240, 240, 240, 255);
    const struct
    {
        CColourRgba swatch;
        CColourRgba name;
    } cases[] = {
        {{255, 255, 255, 255}, dark}, {{255, 255, 0, 255}, dark},  {{0, 255, 255, 255}, dark},
        {{0, 255, 0, 255}, dark},     {{255, 230, 160, 255}, dark}, {{160, 185, 225, 255}, dark},
        {{255, 0, 0, 255}, light},    {{0, 0, 255, 255}, light},   {{40, 0, 110, 255}, light},
        {{255, 0, 255, 255}, light},  {{0, 0, 0, 255}, light},
    };
    for (const auto& c : cases) {
        const CColourRgba name = CAreaSwatch::NameColourOn(c.swatch);
        EXPECT_EQ(name, c.name) << Lightness(c.swatch);
        // The cast to int comes before the subtraction because an unsigned difference would wrap
        // when the name is the darker one.
        EXPECT_GE(std::abs(static_cast<int>(Lightness(name)) - static_cast<int>(Lightness(c.swatch))), 70)
            << Lightness(c.swatch);
    }
}

TEST(AreaSwatchTest, TheNameIsWrittenInTheMiddleOfTheSwatch)
{
    widget_test::InstalledResources resources{gui_test::ResourceDirectory()};
    CArea2 root(nullptr, false, 200, 100);
    auto* swatch = new CAreaSwatch(&root);
    root.AddChild(swatch);
    root.SetVisible(true);
    swatch->SetRect(CRect(0, 0, 80, 40));
    // Yellow has a lightness of 225, so a pixel below 100 can only belong to the name.
    swatch->SetTextColour(CColourRgba(255, 255, 0, 255));
    swatch->SetName("clr_Yellow");
    CQuorvixImage view(80, 40);
    swatch->Draw(view);
    // Dark text pixels lie in the middle band, none along the top edge.
    int middle = 0, top = 0;
    // Columns 0 to 8 and 72 to 79 are left out, so dark pixels at the sides do not count as text.
    for (std::uint32_t y = 0; y < 40; ++y)
        for (std::uint32_t x = 0; x < 80; ++x)
            if (Lightness(view.GetPixelXY(x, y)) < 100 && x > 8 && x < 72)
                ++(y >= 12 && y < 28 ? middle : (y < 6 ? top : middle));
    EXPECT_GT(middle, 10);
    EXPECT_EQ(top, 0);
}

} // namespace
