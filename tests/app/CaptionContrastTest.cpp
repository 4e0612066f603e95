// The contrast of every caption the widget gallery draws against what lies
// under it, from the drawn pixels, by the published formula for the
// contrast of two colours (relative luminance of linearised sRGB, ratio of
// (L1 + 0.05) / (L2 + 0.05)). A caption needs at least 4.5:1 in every
// state but disabled. The table is printed, so a look can be judged by it.
#include "gui/TextureAdapter.h"
#include "support/InstalledSkin.h"
#include "support/WidgetGallery.h"
#include "utils/image/QuorvixImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

double Linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const CColourRgba& colour)
{
    return 0.2126 * Linear(colour.GetRed()) + 0.7152 * Linear(colour.GetGreen()) +
           0.0722 * Linear(colour.GetBlue());
}

double Contrast(const CColourRgba& a, const CColourRgba& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(CaptionContrast, TheFormulaGivesThePublishedRatios)
{
    const CColourRgba white(255, 255, 255, 255);
    EXPECT_NEAR(Contrast(white, CColourRgba(0, 0, 0, 255)), 21.0, 1e-9);
    EXPECT_NEAR(Contrast(white, white), 1.0, 1e-9);
    // The usual examples: #777 on white just misses 4.5:1, #767676 meets it.
    EXPECT_NEAR(Contrast(CColourRgba(0x77, 0x77, 0x77, 255), white), 4.48, 0.005);
    EXPECT_NEAR(Contrast(CColourRgba(0x76, 0x76, 0x76, 255), white), 4.54, 0.005);
    EXPECT_NEAR(Contrast(CColourRgba(255, 0, 0, 255), white), 4.0, 0.005);
}

// What lies under a caption: the commonest colour of the ring of pixels
// just around its ink; the caption's own colour: the pixel of the ink that
// differs most in luminance from that.
struct SMeasured
{
    CColourRgba text;
    CColourRgba ground;
};

SMeasured Measure(const CQuorvixImage& image, const CRect& ink)
{
    std::map<std::uint32_t, int> counts;
    const auto at = [&](std::int32_t x, std::int32_t y) {
        return image.GetPixelXY(std::uint32_t(std::clamp<std::int32_t>(x, 0, std::int32_t(image.GetWidth()) - 1)),
                                std::uint32_t(std::clamp<std::int32_t>(y, 0, std::int32_t(image.GetHeight()) - 1)));
    };
    const auto key = [](const CColourRgba& c) {
        return std::uint32_t(c.GetRed()) << 16 | std::uint32_t(c.GetGreen()) << 8 | std::uint32_t(c.GetBlue());
    };
    for (std::int32_t x = ink.GetX() - 1; x <= ink.GetRight(); ++x) {
        ++counts[key(at(x, ink.GetY() - 1))];
        ++counts[key(at(x, ink.GetBottom()))];
    }
    for (std::int32_t y = ink.GetY(); y < ink.GetBottom(); ++y) {
        ++counts[key(at(ink.GetX() - 1, y))];
        ++counts[key(at(ink.GetRight(), y))];
    }
    std::uint32_t commonest = 0;
    int most = -1;
    for (const auto& [colour, count] : counts)
        if (count > most) {
            most = count;
            commonest = colour;
        }
    SMeasured measured;
    measured.ground = CColourRgba(std::uint8_t(commonest >> 16), std::uint8_t(commonest >> 8), std::uint8_t(commonest), 255);
    double farthest = -1.0;
    const double ground = Luminance(measured.ground);
    for (std::int32_t y = ink.GetY(); y < ink.GetBottom(); ++y)
        for (std::int32_t x = ink.GetX(); x < ink.GetRight(); ++x) {
            const CColourRgba p = at(x, y);
            const double difference = std::abs(Luminance(p) - ground);
            if (difference > farthest) {
                farthest = difference;
                measured.text = CColourRgba(p.GetRed(), p.GetGreen(), p.GetBlue(), 255);
            }
        }
    return measured;
}

// Where an area lies on the gallery: a text a widget draws into a picture of
// its own (a soft button composes its face first) is placed by it.
CPoint PlaceOf(const CArea2* area)
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    for (const CArea2* up = area; up; up = up->GetParent()) {
        x += up->GetX();
        y += up->GetY();
    }
    return CPoint(x, y);
}

// The gallery drawn with each edition's skin: the desk's blue, the
// professional amber, and the greys every edition shares (a skin name with
// no folder of its own).
class CaptionContrastGallery : public ::testing::TestWithParam<const char*>
{
protected:
    testsupport::InstalledSkin m_skin;
};

INSTANTIATE_TEST_SUITE_P(Editions, CaptionContrastGallery, ::testing::Values("stagorin", "stagorinpro", "shared"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_P(CaptionContrastGallery, EveryCaptionOfEveryStateKeepsFourAndAHalfToOne)
{
    CAreaServices::GetSkinManager()->SetSkinName(GetParam());
    CArea2 root(nullptr, false, gallery::kWidth, gallery::kHeight);
    const std::vector<gallery::Cell> cells = gallery::Build(&root);
    root.SetVisible(true);
    std::vector<CArea2::STextDrawn> drawn;
    CArea2::SetTextObserver([&](const CArea2::STextDrawn& text) { drawn.push_back(text); });
    CQuorvixImage image(std::uint32_t(root.GetWidth()), std::uint32_t(root.GetHeight()));
    CTextureAdapter view(image);
    root.Render(view, CPoint(), true);
    CArea2::SetTextObserver(nullptr);

    int measured = 0;
    int soft = 0;
    for (const auto& text : drawn) {
        if (text.ink.GetWidth() == 0 || text.area == nullptr)
            continue;
        // The gallery cell the text belongs to names the widget and state.
        const gallery::Cell* owner = nullptr;
        for (const CArea2* up = text.area; up && !owner; up = up->GetParent())
            for (const gallery::Cell& cell : cells)
                if (cell.area == up)
                    owner = &cell;
        if (!owner || !owner->area->IsEnabled())
            continue;
        const CPoint origin = text.onScreen ? text.origin : PlaceOf(text.area);
        const CRect ink(text.ink.GetX() + origin.GetX(), text.ink.GetY() + origin.GetY(), text.ink.GetWidth(),
                        text.ink.GetHeight());
        const SMeasured colours = Measure(image, ink);
        const double ratio = Contrast(colours.text, colours.ground);
        ++measured;
        std::printf("%-28s %-24s %3d,%3d,%3d on %3d,%3d,%3d  %5.2f:1\n", owner->name.c_str(), text.text.c_str(),
                    colours.text.GetRed(), colours.text.GetGreen(), colours.text.GetBlue(), colours.ground.GetRed(),
                    colours.ground.GetGreen(), colours.ground.GetBlue(), ratio);
        EXPECT_GE(ratio, 4.5) << owner->name << ": \"" << text.text << "\"";
        if (owner->name.rfind("soft ", 0) == 0)
            ++soft;
    }
    // Every enabled push, soft and LED button state, the caption bars, labels
    // and the group's title.
    EXPECT_GE(measured, 25);
    EXPECT_GE(soft, 6);
}

} // namespace
