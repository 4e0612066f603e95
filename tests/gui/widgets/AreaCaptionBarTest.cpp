/*
 * Checks a narrow vertical caption bar by its getters, by pixels of its translucent panel and by
 * what it draws when rendered alone. A bar made with CreateInto takes its colours from the root
 * area: the root's text colour tints the panel, and its background colour becomes that of the
 * letters unless the contrast is too low. Tests that need given colours therefore set them on the
 * root before the bar exists. The text runs along the bar's height, so the height limits the
 * caption, not the width.
 */
#include "gui/widgets/AreaCaptionBar.h"

#include "WidgetTestSupport.h"
#include "support/CaptionContrast.h"

#include <gtest/gtest.h>

using widget_test::InstalledResources;

namespace {

class AreaCaptionBarTest : public ::testing::Test
{
protected:
    // Declared before the root, so the resources are set up before the first area is built and
    // outlive it.
    InstalledResources m_resources;
    CArea2 m_root{nullptr, false, 400, 300};
    void SetUp() override { m_root.SetVisible(true); }
};

TEST_F(AreaCaptionBarTest, SizeFontAndColours)
{
    m_root.SetBackgroundColour(CColourRgba(48, 48, 48, 255));
    CAreaCaptionBar* bar = CAreaCaptionBar::CreateInto(&m_root, false);
    EXPECT_EQ(bar->GetName(), "CAreaCaptionBar");
    EXPECT_EQ(bar->GetWidth(), 50);
    EXPECT_EQ(bar->GetHeight(), 200);
    EXPECT_EQ(bar->GetFontSize(), 18);
    EXPECT_TRUE(bar->IsBuffered());
    EXPECT_EQ(bar->GetDimColour(), CColourRgba(48, 48, 48, 255));
    // The dim colour is tied to the background, so this setter has no effect and the next check
    // expects the old value.
    bar->SetDimColour(CColourRgba(1, 2, 3, 255));
    EXPECT_EQ(bar->GetDimColour(), CColourRgba(48, 48, 48, 255));
}

TEST_F(AreaCaptionBarTest, ColourSettersKeepToTheBar)
{
    CAreaCaptionBar* bar = CAreaCaptionBar::CreateInto(&m_root, false);
    auto* child = new CArea2(bar, false, 10, 10);
    bar->AddChild(child);
    const CColourRgba childText = child->GetTextColour();
    const CColourRgba childBackground = child->GetBackgroundColour();
    bar->SetTextColour(CColourRgba(0, 255, 0, 255));
    bar->SetBackgroundColour(CColourRgba(0, 0, 200, 255));
    EXPECT_EQ(child->GetTextColour(), childText);
    EXPECT_EQ(child->GetBackgroundColour(), childBackground);
    EXPECT_EQ(bar->GetDimColour(), CColourRgba(0, 0, 200, 255));
    // The panel takes the new text colour at once.
    EXPECT_EQ(bar->GetPanel().GetPixelXY(25, 100), CColourRgba(0, 255, 0, 153));
}

TEST_F(AreaCaptionBarTest, CurvedCornersFaceLeftUnlessFlipped)
{
    CAreaCaptionBar* bar = CAreaCaptionBar::CreateInto(&m_root, false);
    // Outside the arc of a corner the panel is transparent.
    EXPECT_EQ(bar->GetPanel().GetPixelXY(0, 0).GetAlpha(), 0);
    // The bar is 50 by 200, so its last column is 49 and its last row 199. The left corners are
    // cut to alpha 0, while the right ones stay square at the panel's 153, which is 60 % of 255.
    EXPECT_EQ(bar->GetPanel().GetPixelXY(0, 199).GetAlpha(), 0);
    EXPECT_EQ(bar->GetPanel().GetPixelXY(49, 0).GetAlpha(), 153);
    EXPECT_EQ(bar->GetPanel().GetPixelXY(49, 199).GetAlpha(), 153);
    bar->SetFlipped(true);
    bar->Layout();
    EXPECT_EQ(bar->GetPanel().GetPixelXY(49, 0).GetAlpha(), 0);
    EXPECT_EQ(bar->GetPanel().GetPixelXY(49, 199).GetAlpha(), 0);
    EXPECT_EQ(bar->GetPanel().GetPixelXY(0, 0).GetAlpha(), 153);
}

TEST_F(AreaCaptionBarTest, CaptionIsShortenedInTheMiddleUntilItFits)
{
    CAreaCaptionBar* bar = CAreaCaptionBar::CreateInto(&m_root, false);
    bar->SetCaption("ABCDEFG", false, false);
    EXPECT_EQ(bar->FitCaption(), "ABCDEFG");
    // The height is the room for the text. At 20 the middle letters give way to three points, and
    // the first and last letter stay.
    bar->SetHeight(20);
    EXPECT_EQ(bar->FitCaption(), "A...G");
    // Only the fitted copy is shortened. The stored caption stays whole, so a taller bar can show
    // it again.
    EXPECT_EQ(bar->GetCaption(), "ABCDEFG");

    bar->SetHeight(200);
    // Several letters here take two bytes in UTF-8. A cut made by bytes could split one, which the
    // iconv check at the end would catch.
    const std::string longText = "Égaliseur de fréquences à côté de la scène principale";
    bar->SetCaption(longText, false, false);
    const std::string fitted = bar->FitCaption();
    std::int32_t width = 0;
    std::int32_t height = 0;
    bar->MeasureText(fitted, width, height);
    EXPECT_LE(width, 200);
    EXPECT_NE(fitted.find("..."), std::string::npos);
    EXPECT_TRUE(widget_test::IconvAcceptsUtf8(fitted)) << fitted;
}

TEST_F(AreaCaptionBarTest, SameCaptionLaysOutOnceAndUpperCases)
{
    CAreaCaptionBar* bar = CAreaCaptionBar::CreateInto(&m_root, false);
    const int layouts = bar->GetLayoutCount();
    bar->SetCaption("Edit", false, true);
    EXPECT_EQ(bar->GetCaption(), "EDIT");
    // Upper-casing turns this into the EDIT already stored, so no second layout follows. Comparing
    // the raw argument with the stored caption would lead to one more.
    bar->SetCaption("edit", false, true);
    EXPECT_EQ(bar->GetLayoutCount(), layouts + 1);
}

TEST_F(AreaCaptionBarTest, TextIsDrawnUprightInsideItsBoxInTheBackgroundColour)
{
    // A white panel shows grey 153, on which the dialogs' grey reads 4.6:1.
    m_root.SetBackgroundColour(CColourRgba(48, 48, 48, 255));
    m_root.SetTextColour(CColourRgba(255, 255, 255, 255));
    CAreaCaptionBar* bar = CAreaCaptionBar::CreateInto(&m_root, false);
    bar->SetCaption("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", false, false);
    CQuorvixImage image = widget_test::RenderAlone(*bar);
    // Letters: opaque pixels of the background colour, only inside (10, 10, 30, 180).
    const CColourRgba letter(48, 48, 48, 255);
    EXPECT_GT(widget_test::CountColour(image, letter, CRect(10, 10, 30, 180)), 50);
    // Together the four strips cover the margin of 10 pixels around the text box: rows 0 to 9 and
    // 190 to 199, columns 0 to 9 and 40 to 49.
    EXPECT_EQ(widget_test::CountColour(image, letter, CRect(0, 0, 50, 10)), 0);
    EXPECT_EQ(widget_test::CountColour(image, letter, CRect(0, 190, 50, 10)), 0);
    EXPECT_EQ(widget_test::CountColour(image, letter, CRect(0, 0, 10, 200)), 0);
    EXPECT_EQ(widget_test::CountColour(image, letter, CRect(40, 0, 10, 200)), 0);
    // The text reads upwards: the glyph rows run along y, so the letters
    // span much more height than width.
    int top = 200;
    // Starts below top, so with no letter pixel found the span is 0 - 200 and the last check
    // fails.
    int bottom = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 50; ++x)
            if (image.GetPixelXY(std::uint32_t(x), std::uint32_t(y)) == letter) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_GT(bottom - top, 100);
}

// The letters keep the bar's background colour where it reads 4.5:1 on the
// panel as shown, else turn black or white, whichever reads better; measured
// on the drawn pixels. The dialogs' grey on the default grey panel read
// 3.16:1, on the yellow question panel 4.34:1.
TEST_F(AreaCaptionBarTest, TheCaptionReadsAtFourAndAHalfToOneOnEveryPanelColour)
{
    struct SCase
    {
        const char* name;
        CColourRgba tint;
        CColourRgba background;
        CColourRgba letters;
    };
    const CColourRgba grey(48, 48, 48, 255);
    const CColourRgba black(0, 0, 0, 255);
    const CColourRgba white(255, 255, 255, 255);
    // Take green: at alpha 153 the panel shows as (0, 153, 0). The grey 48 reads about 3.5:1 on
    // it, too little, so the choice falls to black at about 5.6:1 over white at about 3.8:1. The
    // dark blue on white reads above 4.5:1 and is kept as it is.
    const SCase cases[] = {
        {"the default grey", CColourRgba(208, 208, 208, 255), grey, black},
        {"the question yellow", CColourRgba(255, 255, 0, 255), grey, black},
        {"white", white, grey, grey},
        {"the pattern red", CColourRgba(255, 0, 0, 255), grey, white},
        {"the playback pink", CColourRgba(255, 0, 115, 255), grey, white},
        {"green", CColourRgba(0, 255, 0, 255), grey, black},
        {"a dark blue ground on white", white, CColourRgba(0, 0, 90, 255), CColourRgba(0, 0, 90, 255)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CArea2 root(nullptr, false, 400, 300);
        root.SetVisible(true);
        root.SetBackgroundColour(c.background);
        root.SetTextColour(c.tint);
        CAreaCaptionBar* bar = CAreaCaptionBar::CreateInto(&root, false);
        bar->SetCaption("MESSAGE", false, false);
        EXPECT_EQ(bar->LetterColour(), c.letters);
        const CQuorvixImage shown = caption_contrast::AsShown(widget_test::RenderAlone(*bar));
        // The face above the text box; the ink: every pixel of the box that
        // differs from it.
        const CColourRgba face = shown.GetPixelXY(25, 5);
        // right and bottom lie one past the last ink pixel, so the differences are the size.
        // Without ink, left stays 50 and right 0, and the ASSERT ends the test before a rectangle
        // of negative size is measured.
        int left = 50, top = 200, right = 0, bottom = 0;
        for (int y = 10; y < 190; ++y)
            for (int x = 10; x < 40; ++x)
                if (shown.GetPixelXY(std::uint32_t(x), std::uint32_t(y)) != face) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x + 1);
                    bottom = std::max(bottom, y + 1);
                }
        ASSERT_LT(left, right);
        const caption_contrast::SMeasured measured =
            caption_contrast::Measure(shown, CRect(left, top, right - left, bottom - top));
        EXPECT_EQ(measured.ground, face);
        EXPECT_EQ(measured.text, c.letters);
        EXPECT_GE(measured.Ratio(), caption_contrast::kLeast);
    }
}

} // namespace
