/*
 * Checks a text label: its defaults, when it draws nothing, where each tested alignment puts the
 * text, how wrapped lines are spread, and how it treats presses and repeated values. The drawing
 * tests call the label's own drawing on an image filled with a known ground, so untouched pixels
 * can be counted. For exact placement, a plain area draws the same text at the expected point and
 * the two images must be equal.
 */
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/AreaButtonSoft.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using widget_test::InstalledResources;

namespace {

// Differs from the 48, 48, 48 background the tests give the label, so a pixel the label painted as
// background is not mistaken for an untouched one.
const CColourRgba kGround(9, 9, 9, 255);

// Draws the label's own drawing (no render pass) over the ground colour.
CQuorvixImage DrawOnly(CArea2& area)
{
    // The image takes the area's size at the time of the call, so a test has to set the size
    // first.
    CQuorvixImage image(std::uint32_t(area.GetWidth()), std::uint32_t(area.GetHeight()));
    image.Fill(kGround, false);
    area.Draw(image);
    return image;
}

class AreaLabelTest : public ::testing::Test
{
protected:
    InstalledResources m_resources;
    CArea2 m_root{nullptr, false, 400, 300};
};

TEST_F(AreaLabelTest, SizeNameAndDefaults)
{
    CAreaLabel* label = CAreaLabel::CreateInto(&m_root, false, true);
    EXPECT_EQ(label->GetName(), "CAreaLabel");
    EXPECT_EQ(label->GetWidth(), 100);
    EXPECT_EQ(label->GetHeight(), 15);
    EXPECT_EQ(label->GetAlignment(), 2);
}

TEST_F(AreaLabelTest, TooSmallOrEmptyDrawsNothingAtAll)
{
    CAreaLabel* label = CAreaLabel::CreateInto(&m_root, false, true);
    label->SetBackgroundColour(CColourRgba(48, 48, 48, 255));
    // Too low, too narrow, and large enough but without text: in the first case all 100 * 10 =
    // 1000 pixels must stay untouched, the label's background included.
    for (const auto& [width, height, text] :
         {std::tuple{100, 10, "Text"}, std::tuple{10, 30, "Text"}, std::tuple{100, 30, ""}}) {
        label->SetSize(width, height);
        label->SetText(text, false, false);
        const CQuorvixImage image = DrawOnly(*label);
        EXPECT_EQ(widget_test::CountColour(image, kGround, CRect(0, 0, width, height)), width * height)
            << width << "x" << height;
    }
    label->SetSize(100, 30);
    label->SetText("Text", false, false);
    // The counterpart to the cases above: with room and text, the label covers every pixel of its
    // rectangle.
    EXPECT_EQ(widget_test::CountColour(DrawOnly(*label), kGround, CRect(0, 0, 100, 30)), 0);
}

TEST_F(AreaLabelTest, AlignmentFiveAnchorsAtThirteenOrSixteen)
{
    const std::string text = "Level";
    CAreaLabel* label = CAreaLabel::CreateInto(&m_root, false, false);
    label->SetSize(100, 30);
    label->SetText(text, false, false);
    label->SetAlignment(5);
    // The same text drawn by hand at (4, 13) and, at a size of its own, at (4, 16).
    CArea2 reference(&m_root, false, 100, 30);
    CQuorvixImage expected(100, 30);
    expected.Fill(kGround, false);
    reference.DrawText(expected, text, label->GetDimColour(), CPoint(4, 13), 5, 2);
    EXPECT_TRUE(DrawOnly(*label).Equals(expected));

    label->SetLabelFontSize(14);
    // The image is used again, so the first text must be wiped or it would show beside the second.
    expected.Fill(kGround, false);
    reference.DrawTextAtSize(expected, text, label->GetDimColour(), 14, CPoint(4, 16), 5, 2);
    EXPECT_TRUE(DrawOnly(*label).Equals(expected));
}

TEST_F(AreaLabelTest, RightAlignmentEndsFivePixelsIn)
{
    CAreaLabel* label = CAreaLabel::CreateInto(&m_root, false, false);
    label->SetSize(120, 20);
    label->SetText("WWW", false, false);
    label->SetAlignment(1);
    const CQuorvixImage image = DrawOnly(*label);
    // The label is 120 wide, so columns 115 to 119 stay empty, while the ten columns before them
    // must hold some of the text. This works only because the label leaves its ground unpainted
    // here.
    EXPECT_EQ(widget_test::CountColour(image, kGround, CRect(115, 0, 5, 20)), 5 * 20);
    EXPECT_LT(widget_test::CountColour(image, kGround, CRect(105, 0, 10, 20)), 10 * 20);
}

TEST_F(AreaLabelTest, WrappedLinesAreCentredAroundTheAnchor)
{
    CAreaLabel* label = CAreaLabel::CreateInto(&m_root, false, false);
    label->SetSize(60, 60);
    label->SetWordWrap(true);
    label->SetText("Wide words here", false, false);
    std::int32_t lineHeight = 0;
    // Wraps with the label's own width and font, so the lines match those the label draws; the
    // call also fills in lineHeight.
    const auto lines = CAreaButtonSoft::WrapLines(label->GetText(), 60, label->GetFont(), lineHeight);
    // With a single line the formula below gives 30 for any line height, and the spacing would go
    // untested.
    ASSERT_GE(lines.size(), 2u);
    CArea2 reference(&m_root, false, 60, 60);
    CQuorvixImage expected(60, 60);
    expected.Fill(kGround, false);
    // The middle of the block lies on row 30. Two lines of height 15 give 30 - 7.5 = 22.5, cut to
    // 22, so they are drawn at 22 and 37; dividing by an integer 2 would give 23.
    const int first = static_cast<int>(30 - lineHeight * (int(lines.size()) - 1) / 2.0);
    for (std::size_t i = 0; i < lines.size(); ++i)
        reference.DrawText(expected, lines[i], label->GetDimColour(), CPoint(30, first + int(i) * lineHeight), 2, 2);
    EXPECT_TRUE(DrawOnly(*label).Equals(expected));
}

TEST_F(AreaLabelTest, PressesPassThroughWithoutACallback)
{
    CAreaLabel* label = CAreaLabel::CreateInto(&m_root, false, false);
    bool handled = false;
    label->OnPointerDown(CPoint(), 1, handled);
    EXPECT_FALSE(handled);
    int presses = 0;
    label->SetOnPress(&presses, [](void* owner, CAreaLabel*) { ++*static_cast<int*>(owner); });
    label->OnPointerDown(CPoint(), 1, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(presses, 1);
}

TEST_F(AreaLabelTest, SameTextDoesNotInvalidateAndDisabledIsStippled)
{
    CAreaLabel* label = CAreaLabel::CreateInto(&m_root, false, true);
    label->SetSize(100, 30);
    label->SetText("Same", false, false);
    // Rendering leaves the label clean, so a dirty flag further down could only come from the two
    // setters that follow.
    widget_test::RenderAlone(*label);
    label->SetText("Same", false, false);
    // 2 is already the default alignment, so this sets nothing new either.
    label->SetAlignment(2);
    EXPECT_FALSE(label->IsDirty());
    label->SetBackgroundColour(CColourRgba(48, 48, 48, 255));
    label->SetEnabled(false);
    const CQuorvixImage image = DrawOnly(*label);
    EXPECT_EQ(image.GetPixelXY(1, 0), CColourRgba(48, 48, 48, 255));
    EXPECT_EQ(image.GetPixelXY(0, 1), CColourRgba(48, 48, 48, 255));
}

} // namespace
