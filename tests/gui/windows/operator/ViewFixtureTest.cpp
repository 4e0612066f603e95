// The fixture view over the program's fixture manager, selection and
// fixture dashboard on the real engine thread: clicks toggle a fixture or
// one sub-fixture, sweeps select and restore, and each sweep step asks the
// engine only for what changed. Also the tiles inside the fixture blocks.
#include "OperatorRig.h"

#include "gui/windows/operator/BlockAttribute.h"
#include "gui/windows/operator/BlockFixture.h"
#include "gui/windows/operator/BlockFixtureSub.h"
#include "gui/windows/operator/ViewFixture.h"
#include "gui/TextureAdapter.h"
#include "utils/image/QuorvixImage.h"

#include <set>

namespace {

using operator_test::OperatorRig;

class ViewFixtureTest : public ::testing::Test
{
protected:
    ViewFixtureTest()
    {
        view = new CViewFixture(&o.root, &o.rig.hub);
        view->CreateChildren();
        o.root.AddChild(view);
        view->SetRect(CRect(0, 0, 1200, 760));
    }

    bool Show()
    {
        o.root.SetVisible(true);
        const int count = o.fixtures.GetCount(true);
        return o.Until([&] {
            for (int i = 0; i < count && i < 64; ++i) {
                auto* block = Block(i);
                if (!block->IsActive() || block->GetFixture() != o.Patched(i))
                    return false;
            }
            return true;
        });
    }
    CBlockFixture* Block(int cell) const { return static_cast<CBlockFixture*>(view->GetBlocks()[std::size_t(cell)]); }
    CPoint Centre(int cell) const { return Block(cell)->GetRect().GetCentre(); }
    CBlockFixtureSub* SubTile(int cell, int sub) const
    {
        return static_cast<CBlockFixtureSub*>(Block(cell)->GetChild(sub));
    }
    // The middle of a sub-fixture tile, in the view's coordinates.
    CPoint SubCentre(int cell, int sub) const
    {
        const CPoint inBlock = SubTile(cell, sub)->GetRect().GetCentre();
        return CPoint(inBlock.GetX() + Block(cell)->GetX(), inBlock.GetY() + Block(cell)->GetY());
    }
    void Press(const CPoint& point)
    {
        bool handled = false;
        view->OnPointerDown(point, 1, handled);
        EXPECT_TRUE(handled);
    }
    void Release(const CPoint& point)
    {
        bool handled = false;
        view->OnPointerUp(point, handled);
    }
    void ClickAt(const CPoint& point)
    {
        Press(point);
        Release(point);
        bool handled = false;
        view->OnClick(point, 1, handled);
    }
    std::set<CPrxFixtureSub*> Selected() const
    {
        std::set<CPrxFixtureSub*> items;
        for (std::uint32_t i = 0; i < o.selection.GetCount(); ++i)
            items.insert(o.selection.GetFixture(i));
        return items;
    }
    bool SelectionIs(const std::set<CPrxFixtureSub*>& wanted)
    {
        return o.Until([&] { return Selected() == wanted; });
    }

    // The root drawn onto the image, whole or only what changed.
    void Render(CQuorvixImage& image, bool force)
    {
        CTextureAdapter target(image);
        o.root.Render(target, CPoint(), force);
    }
    // A whole redraw onto an image that held the colour.
    CQuorvixImage Redrawn(const CColourRgba& under)
    {
        CQuorvixImage image(1280, 800);
        image.Fill(under, false);
        Render(image, true);
        return image;
    }

    OperatorRig o;
    CViewFixture* view = nullptr;
};

TEST_F(ViewFixtureTest, AClickTogglesTheFixtureOnceAndAnEmptyBlockClearsTheSelection)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 3}}));
    ASSERT_TRUE(Show());
    ClickAt(Centre(1));
    EXPECT_TRUE(SelectionIs({o.Patched(1)})) << "the block sends no cell press that would toggle it back";
    ClickAt(Centre(1));
    EXPECT_TRUE(SelectionIs({}));
    ClickAt(Centre(0));
    ClickAt(Centre(2));
    EXPECT_TRUE(SelectionIs({o.Patched(0), o.Patched(2)}));
    ClickAt(Centre(20));
    EXPECT_TRUE(SelectionIs({})) << "a block without a fixture clears the selection";
}

TEST_F(ViewFixtureTest, AClickOnASubFixtureTileTogglesOnlyThatSubFixture)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kBar8, 2}}));
    ASSERT_TRUE(Show());
    ASSERT_TRUE(o.Until([&] { return Block(0)->GetChildCount() == 8; }));
    CPrxFixture* bar = o.Patched(0);
    ClickAt(SubCentre(0, 3));
    EXPECT_TRUE(SelectionIs({bar->GetSub(3)}));
    ClickAt(SubCentre(0, 5));
    EXPECT_TRUE(SelectionIs({bar->GetSub(3), bar->GetSub(5)}));
    ClickAt(SubCentre(0, 3));
    EXPECT_TRUE(SelectionIs({bar->GetSub(5)})) << "a selected sub-fixture leaves alone";
    EXPECT_TRUE(o.Until([&] { return SubTile(0, 5)->GetBackgroundColour() == CColourRgba(64, 64, 255, 255); }));
    EXPECT_EQ(SubTile(0, 3)->GetBackgroundColour(), CColourRgba(10, 10, 10, 255));
}

TEST_F(ViewFixtureTest, ASweepSelectsTheBlocksItCoversAndRestoresThoseItLeaves)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 12}}));
    ASSERT_TRUE(Show());
    ASSERT_TRUE(o.Select({o.Patched(2)}));
    // From block 0 across 1, 2 and 3 in the first row.
    Press(Centre(0));
    view->OnPointerMove(Centre(3));
    EXPECT_TRUE(SelectionIs({o.Patched(0), o.Patched(1), o.Patched(2), o.Patched(3)}));
    EXPECT_EQ(view->GetLastSweepConsidered(), 12) << "every active block is looked at";
    EXPECT_EQ(view->GetLastSweepSent(), 3) << "block 2 was selected already";
    view->OnPointerMove(CPoint(Centre(3).GetX(), Centre(3).GetY() + 1));
    EXPECT_EQ(view->GetLastSweepSent(), 0) << "a step that changes nothing asks for nothing";
    // Back over block 1: 2 and 3 get their states from before the drag.
    view->OnPointerMove(Centre(1));
    EXPECT_TRUE(SelectionIs({o.Patched(0), o.Patched(1), o.Patched(2)}));
    EXPECT_EQ(view->GetLastSweepSent(), 1) << "only block 3 changes";
    Release(Centre(1));
    bool handled = false;
    view->OnClick(Centre(1), 1, handled);
    EXPECT_TRUE(SelectionIs({o.Patched(0), o.Patched(1), o.Patched(2)})) << "no click after a drag";
}

TEST_F(ViewFixtureTest, ASmallDragRestoresNothingOutsideItsRectangle)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 3}}));
    ASSERT_TRUE(Show());
    ASSERT_TRUE(o.Select({o.Patched(2)}));
    const CPoint start = Centre(0);
    Press(start);
    view->OnPointerMove(CPoint(start.GetX() + 2, start.GetY() + 2));
    EXPECT_TRUE(SelectionIs({o.Patched(0), o.Patched(2)}));
    EXPECT_EQ(view->GetLastSweepConsidered(), 1) << "blocks outside a 3-pixel drag are not looked at";
    Release(start);
}

TEST_F(ViewFixtureTest, ASweepFromASubFixtureTileSetsTheTilesItCovers)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kBar8, 2}}));
    ASSERT_TRUE(Show());
    ASSERT_TRUE(o.Until([&] { return Block(0)->GetChildCount() == 8 && Block(1)->GetChildCount() == 8; }));
    CPrxFixture* bar = o.Patched(0);
    Press(SubCentre(0, 1));
    EXPECT_TRUE(view->IsDraggingSubs());
    view->OnPointerMove(SubCentre(0, 4));
    EXPECT_TRUE(SelectionIs({bar->GetSub(1), bar->GetSub(2), bar->GetSub(3), bar->GetSub(4)}));
    view->OnPointerMove(SubCentre(0, 2));
    EXPECT_TRUE(SelectionIs({bar->GetSub(1), bar->GetSub(2)}));
    Release(SubCentre(0, 2));
}

TEST_F(ViewFixtureTest, TheTilesOfAFixtureFollowItsPersonality)
{
    ASSERT_TRUE(o.Patch({{operator_test::kDimmerPack, 1}, {operator_test::kMixWash, 1}, {testpersonalities::kBar4, 1}}));
    ASSERT_TRUE(Show());
    // Dimmer channels: one Dimmer tile each, covering the tile, no number.
    ASSERT_TRUE(o.Until([&] { return Block(0)->GetChildCount() == 4; }));
    CBlockFixtureSub* channel = SubTile(0, 0);
    ASSERT_EQ(channel->GetTiles().size(), 1u);
    EXPECT_EQ(channel->GetTiles()[0]->GetAttribute(), 3);
    EXPECT_TRUE(channel->GetTiles()[0]->IsSingle());
    EXPECT_EQ(channel->GetTiles()[0]->GetWidth(), channel->GetWidth());
    // A wash with Dimmer, Colour RGB, Colour CMY and Zoom (and the effect
    // features the engine gives them, six in all): one shared tile, the
    // Dimmer's, marked single; Zoom shows only while four or fewer are supported.
    ASSERT_TRUE(o.Until([&] { return Block(1)->GetAttributeTiles().size() == 1; }));
    EXPECT_EQ(Block(1)->GetAttributeTiles()[0]->GetAttribute(), 3);
    EXPECT_TRUE(Block(1)->GetAttributeTiles()[0]->IsSingle());
    // A four-cell bar: a pixel tile per cell, one Colour RGB tile each.
    ASSERT_TRUE(o.Until([&] { return Block(2)->GetChildCount() == 4; }));
    EXPECT_EQ(SubTile(2, 2)->GetTiles().size(), 1u);
    EXPECT_EQ(SubTile(2, 2)->GetTiles()[0]->GetAttribute(), 14);
}

// The view looks for its fixtures' manufacturers twice a second only until
// every fixture has one; then it rests from ticks however long. A fixture
// patched after the rest wakes it, and its block gets its tiles.
TEST_F(ViewFixtureTest, TheViewRestsOnceEveryFixtureHasItsManufacturerAndAFixtureAddedLaterWakesIt)
{
    ASSERT_TRUE(o.Patch({{operator_test::kDimmerPack, 1}}));
    ASSERT_TRUE(Show());
    ASSERT_TRUE(o.Until([&] { return view->IsRestingFromTicks(); }));
    o.Frames(250);
    EXPECT_TRUE(view->IsRestingFromTicks()) << "a long rest";

    o.fixtures.AddFixtures(CPrxPersonalityName(operator_test::kMixWash, false), 1, -1);
    EXPECT_TRUE(o.Until([&] { return !view->IsRestingFromTicks(); })) << "the new fixture wakes the view";
    ASSERT_TRUE(o.Until([&] { return Block(1)->GetFixture() == o.Patched(1) && Block(1)->GetFixture() != nullptr; }));
    EXPECT_TRUE(o.Until([&] { return Block(1)->GetAttributeTiles().size() == 1; }));
    EXPECT_TRUE(o.Until([&] { return view->IsRestingFromTicks(); })) << "and it rests again";
}

TEST_F(ViewFixtureTest, ADoubleClickOnAFixtureBlockTogglesAllItsSubFixtures)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kBar4, 1}}));
    ASSERT_TRUE(Show());
    ASSERT_TRUE(o.Until([&] { return Block(0)->GetChildCount() == 4; }));
    CPrxFixture* bar = o.Patched(0);
    bool handled = false;
    Block(0)->OnDoubleClick(CPoint(4, 4), 1, handled);
    EXPECT_TRUE(SelectionIs({bar->GetSub(0), bar->GetSub(1), bar->GetSub(2), bar->GetSub(3)}));
    handled = false;
    const CPoint onTile = SubTile(0, 1)->GetRect().GetCentre();
    Block(0)->OnDoubleClick(onTile, 1, handled);
    EXPECT_FALSE(handled) << "a double click on a sub-fixture tile is the tile's";
}

// The blocks leave out what their tiles paint over: a whole redraw still
// sets every pixel (the image held before shows nowhere), a frame that
// changes nothing leaves the pixels as they were, and a change drawn by
// itself gives what a whole redraw gives.
TEST_F(ViewFixtureTest, EveryPixelIsDrawnWholeAndAChangeAloneComesOutTheSame)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kBar8, 2}, {testpersonalities::kSpot16, 3}, {testpersonalities::kBar4, 2}}));
    ASSERT_TRUE(Show());
    ASSERT_TRUE(o.Until([&] { return Block(0)->GetChildCount() == 8 && Block(5)->GetChildCount() == 4; }));
    o.Frames(5);

    const CQuorvixImage overRed = Redrawn(CColourRgba(255, 0, 0, 255));
    const CQuorvixImage overClear = Redrawn(CColourRgba(0, 0, 0, 0));
    EXPECT_FALSE(overRed.Differs(overClear)) << "something shows what lay under it";

    CQuorvixImage screen = overRed;
    Render(screen, false);
    EXPECT_FALSE(screen.Differs(overRed)) << "a frame without a change moved pixels";

    ClickAt(SubCentre(0, 3));
    ASSERT_TRUE(SelectionIs({o.Patched(0)->GetSub(3)}));
    ASSERT_TRUE(o.Until([&] { return SubTile(0, 3)->GetBackgroundColour() == CColourRgba(64, 64, 255, 255); }));
    ASSERT_TRUE(o.root.NeedsRedraw());
    Render(screen, false);
    EXPECT_TRUE(screen.Differs(overRed)) << "the selection was not drawn";
    const CQuorvixImage whole = Redrawn(CColourRgba(0, 255, 0, 255));
    EXPECT_FALSE(screen.Differs(whole)) << "the change drawn alone differs from a whole redraw";
}

} // namespace
