// The pictures an area keeps to draw itself are held only while it is
// shown: hiding lets go of them (a buffered area's own image with them),
// nothing is made again while it stays hidden, and showing it makes them
// anew, so that the screen shows what it showed before.
#include "gui/Area2.h"
#include "gui/TextureAdapter.h"

#include "AreaProbe.h"
#include "utils/image/ImageTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>

using gui_test::AreaProbe;
using gui_test::Journal;
using namespace image_test;

namespace {

class AreaImages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root.SetBackgroundColour(Px('a'));
        root.SetVisible(true);
        // The root keeps its own image, which nothing hides: 'a' with its
        // second row marked 'p'.
        root.GetOwnImage().Fill(Px('a'), false);
        for (std::uint32_t x = 0; x < 8; ++x)
            root.GetOwnImage().SetPixelXY(x, 1, Px('p'));
    }

    AreaProbe* Add(CArea2& parent, const std::string& name, const CRect& rect, char background, bool buffered)
    {
        auto* child = new AreaProbe(&parent, name, &journal, buffered, rect.GetWidth(), rect.GetHeight());
        child->SetRect(rect);
        child->SetBackgroundColour(Px(background));
        parent.AddChild(child);
        return child;
    }
    std::string Render(bool force)
    {
        screen.Fill(Px('z'), false);
        CTextureAdapter whole(screen);
        root.Render(whole, CPoint(0, 0), force);
        return Describe(screen);
    }

    Journal journal;
    CQuorvixImage screen{8, 6};
    AreaProbe root{nullptr, "root", &journal, true, 8, 6};
};

// A buffered area shows what lies beneath it, taken from its parent: a
// buffered parent's own pixels (which it took from the root's, whose
// marked row is its first) or an unbuffered parent's background.
TEST_F(AreaImages, AHiddenAreaHoldsNoImageAndIsDrawnAsBeforeWhenShownAgain)
{
    struct Case
    {
        const char* name;
        // What is hidden and shown: the buffered area itself, its parent,
        // or the area itself with a new size given while it is hidden.
        enum { kItself, kParent, kResized } what;
        bool bufferedParent;
    };
    const Case cases[] = {
        {"the area itself", Case::kItself, false},
        {"its parent", Case::kParent, false},
        {"its buffered parent", Case::kParent, true},
        {"the area under a buffered parent", Case::kItself, true},
        {"the area, resized while hidden", Case::kResized, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root.DeleteChildren();
        AreaProbe* parent = Add(root, "parent", CRect(1, 1, 6, 4), 'b', c.bufferedParent);
        AreaProbe* area = Add(*parent, "area", CRect(1, 0, 3, 2), 'c', true);
        ASSERT_EQ(area->GetOwnImage().GetWidth(), 3);
        ASSERT_EQ(area->GetImageBytes(), 3u * 2u * 4u);
        const std::string before = Render(true);

        CArea2* hidden = c.what == Case::kParent ? static_cast<CArea2*>(parent) : area;
        hidden->SetVisible(false);
        EXPECT_TRUE(area->HoldsNoImages());
        EXPECT_EQ(area->GetOwnImage().GetPixels(), nullptr);
        EXPECT_EQ(hidden->GetSubtreeImageBytes(), 0u);
        if (c.what == Case::kResized) {
            area->SetSize(4, 3);
            EXPECT_EQ(area->GetOwnImage().GetPixels(), nullptr);
        }
        // A parent that repaints its children's backgrounds meanwhile
        // writes into nothing.
        parent->PaintChildBackground(area);
        EXPECT_EQ(area->GetImageBytes(), 0u);

        hidden->SetVisible(true);
        EXPECT_FALSE(area->HoldsNoImages());
        if (c.what == Case::kResized) {
            ASSERT_EQ(area->GetOwnImage().GetWidth(), 4);
            ASSERT_EQ(area->GetOwnImage().GetHeight(), 3);
            // Its first row lies on the marked row.
            EXPECT_EQ(Describe(area->GetOwnImage()), Expected(4, 3, {"p p p p", "a a a a", "a a a a"}));
            continue;
        }
        EXPECT_EQ(Render(true), before);
    }
}

// An area that was never shown makes its image as it is made and laid out,
// as before: only hiding makes it let go.
TEST_F(AreaImages, AnAreaNeverShownKeepsMakingItsImage)
{
    AreaProbe unshown(nullptr, "unshown", &journal, true, 5, 3);
    EXPECT_FALSE(unshown.HoldsNoImages());
    EXPECT_EQ(unshown.GetOwnImage().GetWidth(), 5);
    unshown.SetSize(7, 2);
    EXPECT_EQ(unshown.GetOwnImage().GetWidth(), 7);
    EXPECT_EQ(unshown.GetOwnImage().GetHeight(), 2);
    EXPECT_EQ(unshown.GetImageBytes(), 7u * 2u * 4u);

    unshown.SetVisible(true);
    unshown.SetVisible(false);
    EXPECT_TRUE(unshown.HoldsNoImages());
    EXPECT_EQ(unshown.GetImageBytes(), 0u);
    unshown.SetSize(9, 9);
    EXPECT_EQ(unshown.GetImageBytes(), 0u);
}

} // namespace
