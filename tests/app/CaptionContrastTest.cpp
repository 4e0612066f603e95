// The contrast of every caption the widget gallery draws against what lies
// under it, from the drawn pixels, by the published formula for the
// contrast of two colours (relative luminance of linearised sRGB, ratio of
// (L1 + 0.05) / (L2 + 0.05)). A caption needs at least 4.5:1 in every
// state but disabled. The table is printed, so a look can be judged by it.
#include "gui/TextureAdapter.h"
#include "support/CaptionContrast.h"
#include "support/InstalledSkin.h"
#include "support/WidgetGallery.h"
#include "utils/image/QuorvixImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using caption_contrast::Contrast;
using caption_contrast::SMeasured;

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
        const SMeasured colours = caption_contrast::Measure(image, caption_contrast::InkOnImage(text));
        const double ratio = Contrast(colours.text, colours.ground);
        ++measured;
        std::printf("%-28s %-24s %3d,%3d,%3d on %3d,%3d,%3d  %5.2f:1\n", owner->name.c_str(), text.text.c_str(),
                    colours.text.GetRed(), colours.text.GetGreen(), colours.text.GetBlue(), colours.ground.GetRed(),
                    colours.ground.GetGreen(), colours.ground.GetBlue(), ratio);
        EXPECT_GE(ratio, caption_contrast::kLeast) << owner->name << ": \"" << text.text << "\"";
        if (owner->name.rfind("soft ", 0) == 0)
            ++soft;
    }
    // Every enabled push, soft and LED button state, the caption bars, labels
    // and the group's title.
    EXPECT_GE(measured, 25);
    EXPECT_GE(soft, 6);
}

} // namespace
