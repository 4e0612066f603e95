/*
 * Checks a titled group box: where its frame, title box and content lie, what it paints, which
 * colours reach its children and when it reports a click. The groups are added to the fixture's
 * root, and the painting tests then render the group alone and compare single pixels with the
 * background or the text colour. Positions build on the frame starting 4 rows below the group's
 * top.
 */
#include "gui/widgets/AreaGroup.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using widget_test::InstalledResources;

namespace {

const CColourRgba kBackground(48, 48, 48, 255);

class AreaGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root.SetBackgroundColour(kBackground);
        m_root.SetVisible(true);
    }

    // Declared before the root, so it is built first and destroyed last, and the root lives wholly
    // within its lifetime.
    InstalledResources m_resources;
    CArea2 m_root{nullptr, false, 400, 400};
};

TEST_F(AreaGroupTest, GeometryOfFrameTitleAndContent)
{
    auto* group = new CAreaGroup(&m_root);
    m_root.AddChild(group);
    EXPECT_EQ(group->GetWidth(), 200);
    EXPECT_EQ(group->GetHeight(), 300);
    // The rectangle is x, y, width, height: 6 + 188 = 194 leaves 6 columns on the right, 14 + 281
    // = 295 leaves 5 rows below.
    EXPECT_EQ(group->GetContentRect(), CRect(6, 14, 188, 281));
    EXPECT_EQ(group->GetFrame().GetWidth(), 200);
    EXPECT_EQ(group->GetFrame().GetHeight(), 296);

    group->SetTitle("Flank", false);
    std::int32_t titleWidth = 0;
    std::int32_t lineHeight = 0;
    group->MeasureText("Flank", titleWidth, lineHeight);
    ASSERT_GT(titleWidth, 0);
    // A distinct ground shows what the group paints.
    CQuorvixImage image = widget_test::RenderAlone(*group);
    const CColourRgba text = group->GetTextColour();
    // The frame starts at y = 4: its left edge is drawn from row 4 + 8 down.
    EXPECT_EQ(image.GetPixelXY(0, 20), text);
    EXPECT_EQ(image.GetPixelXY(0, 2), kBackground);
    // The title box (8, 0, tw + 2, th + 2) hides the frame's top edge.
    EXPECT_EQ(image.GetPixelXY(8, 4), kBackground);
    EXPECT_EQ(image.GetPixelXY(8 + titleWidth + 1, 4), kBackground);
    // Twenty columns past the title box the top edge shows again; the title must be short enough
    // for titleWidth + 30 to stay within the 200 wide frame.
    EXPECT_EQ(image.GetPixelXY(8 + titleWidth + 2 + 20, 4), text);
    // The title is drawn in the dim colour, which the group sets to its text colour.
    EXPECT_EQ(group->GetDimColour(), text);
}

TEST_F(AreaGroupTest, EmptyTitleDrawsOnlyTheFrame)
{
    auto* group = CAreaGroup::CAreaGroupOfSize(&m_root, 120, 80);
    m_root.AddChild(group);
    CQuorvixImage image = widget_test::RenderAlone(*group);
    EXPECT_EQ(image.GetPixelXY(60, 4), group->GetTextColour());
}

TEST_F(AreaGroupTest, TextColourReTintsTheFrameAndReachesChildren)
{
    auto* group = new CAreaGroup(&m_root);
    m_root.AddChild(group);
    auto* child = new CArea2(group, false, 10, 10);
    group->AddChild(child);
    group->SetTitle("Source", false);
    const CColourRgba green(0, 255, 0, 255);
    group->SetTextColour(green);
    // Read in the frame's own coordinates, where the top edge is row 0, not row 4 as in the group.
    EXPECT_EQ(group->GetFrame().GetPixelXY(100, 0), green);
    EXPECT_EQ(child->GetTextColour(), green);
    // The picture is dropped; the pass is run because the child's dim colour is checked only after
    // rendering.
    widget_test::RenderAlone(*group);
    EXPECT_EQ(child->GetDimColour(), green);
}

TEST_F(AreaGroupTest, DisabledStipplesTheTitleBox)
{
    auto* group = new CAreaGroup(&m_root);
    m_root.AddChild(group);
    group->SetTitle("WWWW", false);
    group->SetEnabled(false);
    CQuorvixImage image = widget_test::RenderAlone(*group);
    // The checkerboard leaves every other pixel of the box in the background colour.
    std::int32_t width = 0;
    std::int32_t height = 0;
    group->MeasureText("WWWW", width, height);
    const CRect box(8, 0, width + 2, height + 2);
    const int background = widget_test::CountColour(image, kBackground, box);
    // The halving rounds down, so either phase of the pattern passes: a 5 x 3 box has 15 pixels,
    // and 7 are enough.
    EXPECT_GE(background, box.GetWidth() * box.GetHeight() / 2);
}

TEST_F(AreaGroupTest, ClickCallsTheOwnerOnlyAfterAPress)
{
    auto* group = new CAreaGroup(&m_root);
    m_root.AddChild(group);
    int clicks = 0;
    bool handled = false;
    // Without a callback or a press, a release must simply do nothing.
    group->OnPointerUp(CPoint(), handled);
    group->SetCallback(&clicks, [](void* owner, CAreaGroup*) { ++*static_cast<int*>(owner); });
    group->OnPointerUp(CPoint(), handled);
    EXPECT_EQ(clicks, 0);
    group->OnPointerDown(CPoint(), 1, handled);
    EXPECT_TRUE(handled);
    // The release lies far outside the 200 x 300 group and still counts, as only the earlier press
    // matters.
    group->OnPointerUp(CPoint(900, 900), handled);
    EXPECT_EQ(clicks, 1);
}

} // namespace
