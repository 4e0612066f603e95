// The tiles inside the blocks over the program's proxies on the real engine
// thread: a member finding its sub-fixture through its fallback fixture,
// group blocks keeping one member tile per member, attribute tiles redrawn
// only when what they show changes.
#include "OperatorRig.h"

#include "gui/PaintedRegion.h"
#include "gui/TextureAdapter.h"
#include "gui/widgets/AttributeDrawing.h"
#include "gui/windows/operator/BlockAttribute.h"
#include "gui/windows/operator/BlockGroup.h"
#include "gui/windows/operator/BlockMember.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using operator_test::OperatorRig;

// Adds a member by its label, as a show file may hold one.
void AddMemberLabel(CPrxGroup* group, std::int32_t position, const std::string& label)
{
    // The macro names the group by its index and the position inside it; the member is nothing but
    // a label, which need not match a fixture.
    CMacro add(EObjectType::Group, ECommand::Add);
    add.SetIndex0(group->GetIndex());
    add.SetIndex1(position);
    add.SetValue(CArgument::CArgumentOfString(label));
    CMacroBatch batch;
    batch.Add(add);
    // Sending only hands the batch over. The group's proxy changes later, so callers wait with
    // Until before they read the member.
    group->Send(batch);
}

TEST(BlockMemberTest, AMemberNamingAMissingCellWatchesItsFixtureUntilTheCellExists)
{
    OperatorRig o;
    ASSERT_TRUE(o.Patch({{testpersonalities::kBar4, 1}}));
    CPrxFixture* bar = o.Patched(0);
    CPrxGroup* group = o.MakeGroup(0, {});
    ASSERT_NE(group, nullptr);
    // The bar has four cells, so a label ending in [06] names a cell that does not exist yet,
    // while the part before it names the bar.
    const std::string label = bar->GetLabel() + " - [06]";
    AddMemberLabel(group, 0, label);
    ASSERT_TRUE(o.Until([&] { return group->GetCount() == 1 && group->GetMember(0)->GetLabel() == label; }));
    auto* member = new CBlockMember(&o.root, &o.rig.hub);
    o.root.AddChild(member);
    member->SetMember(group->GetMember(0));
    EXPECT_EQ(member->GetFixture(), nullptr);
    EXPECT_EQ(member->GetFallback(), bar);
    // Watching the bar is what lets the member learn that the bar has gained cells.
    EXPECT_TRUE(member->IsObserving(bar));

    // The same fixture gets a personality with eight cells. The label counts from 1 and GetSub
    // from 0, so [06] becomes GetSub(5).
    bar->SetPersonality(CPrxPersonalityName(testpersonalities::kBar8, false));
    // Both conditions are awaited together, because the new cells and the member's switch to one
    // of them follow from the engine's answer and not from the call above.
    ASSERT_TRUE(o.Until([&] { return bar->GetSubCount() == 8 && member->GetFixture() == bar->GetSub(5); }));
    // Once the cell is found, the fallback is dropped and the member observes the cell.
    EXPECT_EQ(member->GetFallback(), nullptr);
    EXPECT_TRUE(member->IsObserving(bar->GetSub(5)));
}

TEST(BlockMemberTest, AMemberThatNeverFoundAFixtureShowsAnEmptyIcon)
{
    OperatorRig o;
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 1}}));
    CPrxGroup* group = o.MakeGroup(0, {});
    ASSERT_NE(group, nullptr);
    // No fixture carries this label, so neither a fixture nor a fallback can be found for it.
    AddMemberLabel(group, 0, "Nobody");
    ASSERT_TRUE(o.Until([&] { return group->GetCount() == 1 && group->GetMember(0)->GetLabel() == "Nobody"; }));
    auto* member = new CBlockMember(&o.root, &o.rig.hub);
    o.root.AddChild(member);
    member->SetMember(group->GetMember(0));
    o.root.SetVisible(true);
    member->SetRect(CRect(0, 0, 40, 30));
    EXPECT_EQ(member->GetFixture(), nullptr);
    EXPECT_EQ(member->GetFallback(), nullptr);
    // The icon takes the shorter side of the 40 x 30 tile.
    EXPECT_EQ(member->GetIcon().GetWidth(), 30) << "made square";
    const CQuorvixImage image = widget_test::RenderAlone(*member);
    for (std::uint32_t y = 0; y < image.GetHeight(); ++y)
        for (std::uint32_t x = 0; x < image.GetWidth(); ++x)
            ASSERT_EQ(image.GetPixelXY(x, y).GetRed(), 0) << x << "," << y;
}

TEST(BlockGroupTest, AGroupBlockKeepsOneMemberTilePerMemberUpTo100)
{
    OperatorRig o;
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 3}}));
    CPrxGroup* group = o.MakeGroup(0, {o.Patched(0), o.Patched(1), o.Patched(2)});
    ASSERT_NE(group, nullptr);
    auto* block = new CBlockGroup(&o.root, &o.rig.hub, 0);
    o.root.AddChild(block);
    o.root.SetVisible(true);
    // The block looks its group up by index 0 and makes its tiles from the members, so both are
    // awaited before a tile is fetched.
    ASSERT_TRUE(o.Until([&] { return block->GetGroup() == group && block->GetChildCount() == 3; }));
    // The cast holds because the children of a group block are its member tiles.
    auto* first = static_cast<CBlockMember*>(block->GetChild(0));
    // A tile may exist before its label has led to a fixture, so this needs a wait of its own.
    EXPECT_TRUE(o.Until([&] { return first->GetFixture() == o.Patched(0); })) << "found by its label";
    group->RemoveMembers({group->GetMember(1)});
    // The result is kept first, so that the counts in the failure message are read after the wait
    // has ended.
    const bool two = o.Until([&] { return block->GetChildCount() == 2; });
    ASSERT_TRUE(two) << group->GetCount() << " members, " << block->GetChildCount() << " tiles";
    for (int i = 0; i < 150; ++i)
        AddMemberLabel(group, std::int32_t(group->GetCount()), "m" + std::to_string(i));
    // Two members remained and 150 were added. The group must hold all 152 before the tile count
    // means anything, as the limit of 100 is the block's and not the group's.
    ASSERT_TRUE(o.Until([&] { return group->GetCount() == 152; }));
    EXPECT_TRUE(o.Until([&] { return block->GetChildCount() == 100; }));
    // Hiding releases the tiles and the group at once, with no wait for the engine.
    o.root.SetVisible(false);
    EXPECT_EQ(block->GetChildCount(), 0) << "a hidden block holds no tiles";
    EXPECT_EQ(block->GetGroup(), nullptr);
}

class AttributeTileTest : public ::testing::Test
{
protected:
    // Makes a tile of 40 x 60 on the fixture and shows the root, so the tile observes its values
    // on return. The root holds the tile, and tests remove it through the root's DeleteChild.
    // Repeated calls put their tiles on the same rectangle.
    CBlockAttribute* Tile(CPrxFixtureSub* sub, std::int32_t attribute, bool single = false)
    {
        auto* tile = new CBlockAttribute(&o.root, &o.rig.hub, attribute);
        tile->SetSingle(single);
        o.root.AddChild(tile);
        tile->SetRect(CRect(0, 0, 40, 60));
        tile->SetSub(sub);
        o.root.SetVisible(true);
        return tile;
    }
    OperatorRig o;
};

TEST_F(AttributeTileTest, TheSharedTileRedrawsForColourAndLevelButNotForTheSameValues)
{
    ASSERT_TRUE(o.Patch({{operator_test::kMixWash, 1}}));
    CPrxFixture* wash = o.Patched(0);
    CBlockAttribute* dimmer = Tile(wash, 3, true);
    ASSERT_TRUE(dimmer->IsShared());
    // Redraws are counted against this value, since making and showing the tile may already have
    // drawn a picture.
    const std::uint32_t before = dimmer->GetRedrawCount();
    CArgument red = CArgument::CArgumentOfColour(CColourValue(CColourRgba(255, 0, 0, 255)));
    wash->SetAttributeValue(14, red);
    // No frame is drawn in this test and still the count moves: asking for it brings the picture
    // up to date first. Each question therefore settles the changes made before it.
    EXPECT_EQ(dimmer->GetRedrawCount(), before + 1) << "the Dimmer tile follows the colour";
    wash->SetAttributeValue(14, red);
    // The tile was told again, but the values equal those of its picture, so no new picture is
    // made.
    EXPECT_EQ(dimmer->GetRedrawCount(), before + 1) << "the same values draw nothing";
    wash->SetAttributeValue(3, CArgument::CArgumentOfFloat(0.5f));
    EXPECT_EQ(dimmer->GetRedrawCount(), before + 2);
    wash->SetAttributeValue(9, CArgument::CArgumentOfFloat(0.5f));
    EXPECT_EQ(dimmer->GetRedrawCount(), before + 2) << "Zoom is not the tile's";

    // The picture: the colour at 80 % over a fifth of white, as a bar with its number.
    CColourValue colour(CColourRgba(255, 0, 0, 255));
    // Red at 80 % is 204, and a fifth of white adds 51 to every component, which gives 255, 51,
    // 51.
    colour.ScaleInPlace(0.8f);
    colour.AddInPlace(CColourValue(CColourRgba(255, 255, 255, 255)).Scaled(0.2f));
    CQuorvixImage expected(40, 60);
    DrawLevelBar(expected, colour, true, 0.5f);
    EXPECT_FALSE(dimmer->GetValuePicture().Differs(expected));
}

// A moving value draws each picture on the storage of one drawn before: every
// picture must still be the one a fresh picture of the value gives, whether
// the bar grows, shrinks or comes back to a level shown two changes ago.
TEST_F(AttributeTileTest, AMovingValueDrawsEachPictureAsAFreshOne)
{
    ASSERT_TRUE(o.Patch({{operator_test::kMixWash, 1}}));
    CPrxFixture* wash = o.Patched(0);
    CBlockAttribute* dimmer = Tile(wash, 3, true);
    const CColourRgba red(255, 0, 0, 255);
    const CColourRgba green(0, 255, 0, 255);
    struct Step
    {
        CColourRgba colour;
        float level;
    };
    // The bar shrinks, grows, empties and changes colour while empty. The last three steps go 0.3,
    // 1.0, 0.3, so the third picture may land on storage that already held the same level.
    const Step steps[] = {{red, 1.0f}, {red, 0.1f}, {red, 0.9f}, {red, 0.0f}, {green, 0.0f},
                          {green, 0.6f}, {red, 0.6f}, {red, 0.3f}, {red, 1.0f}, {red, 0.3f}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.colour.GetValue()) + " at " + std::to_string(step.level));
        const std::uint32_t before = dimmer->GetRedrawCount();
        wash->SetAttributeValue(14, CArgument::CArgumentOfColour(CColourValue(step.colour)));
        wash->SetAttributeValue(3, CArgument::CArgumentOfFloat(step.level));
        // Every step differs from the one before in colour or level, and even a new colour at
        // level 0 has to give a new picture.
        EXPECT_GT(dimmer->GetRedrawCount(), before);
        CColourValue colour(step.colour);
        colour.ScaleInPlace(0.8f);
        colour.AddInPlace(CColourValue(CColourRgba(255, 255, 255, 255)).Scaled(0.2f));
        // A new image for every step, so nothing of an earlier bar can be in the picture compared
        // against.
        CQuorvixImage expected(40, 60);
        DrawLevelBar(expected, colour, true, step.level);
        EXPECT_FALSE(dimmer->GetValuePicture().Differs(expected));
    }
}

// The same for a tile of its own attribute: each picture of the moving tile
// is the one a tile made at that value shows.
TEST_F(AttributeTileTest, AMovingOwnValueDrawsAsATileMadeAtIt)
{
    ASSERT_TRUE(o.Patch({{operator_test::kMixWash, 1}}));
    CPrxFixture* wash = o.Patched(0);
    // Not alone in its block, so the tile shows its own attribute and takes no part in the colour
    // and level picture.
    CBlockAttribute* zoom = Tile(wash, 9);
    for (const float level : {1.0f, 0.1f, 0.9f, 0.0f, 0.6f, 0.3f, 1.0f, 0.3f}) {
        SCOPED_TRACE(level);
        wash->SetAttributeValue(9, CArgument::CArgumentOfFloat(level));
        // Made after the value was set, so this tile has never shown another level and has no
        // older picture to draw over.
        CBlockAttribute* fresh = Tile(wash, 9);
        EXPECT_FALSE(zoom->GetValuePicture().Differs(fresh->GetValuePicture()));
        // Removed at once, so the fixture goes into the next level with the moving tile as its one
        // observer from this test.
        o.root.DeleteChild(fresh);
    }
}

// A tile reads the values it shows and no others: the fixture has every
// other attribute's change wait for its refresh instead of asking at once.
TEST_F(AttributeTileTest, ATileReadsOnlyTheAttributesItShows)
{
    ASSERT_TRUE(o.Patch({{operator_test::kMixWash, 1}}));
    CPrxFixture* wash = o.Patched(0);
    struct Case
    {
        std::int32_t attribute;
        std::vector<std::int32_t> read;
    };
    // The level and colour tiles share one picture, so both read the same three attributes, while
    // the zoom tile reads just its own.
    const Case cases[] = {
        {3, {3, 14, 16}},
        {14, {3, 14, 16}},
        {9, {9}},
    };
    for (const Case& c : cases) {
        // Has neither a parent nor a fixture: what a tile reads depends on its attribute and on
        // being visible, not on its place in the tree.
        CBlockAttribute tile(nullptr, &o.rig.hub, c.attribute);
        // Hidden, a tile reads nothing at all.
        EXPECT_FALSE(tile.ReadsValues());
        for (std::int32_t attribute = 0; attribute < 64; ++attribute)
            EXPECT_FALSE(tile.ReadsAttribute(attribute)) << c.attribute << " " << attribute;
        tile.SetVisible(true);
        EXPECT_TRUE(tile.ReadsValues());
        // Going through 64 attributes also catches a tile that claims to read too much, not just
        // one that misses a value.
        for (std::int32_t attribute = 0; attribute < 64; ++attribute) {
            const bool read = std::find(c.read.begin(), c.read.end(), attribute) != c.read.end();
            EXPECT_EQ(tile.ReadsAttribute(attribute), read) << c.attribute << " " << attribute;
        }
    }

    CBlockAttribute* zoom = Tile(wash, 9);
    EXPECT_TRUE(wash->HasReaderOf(9));
    // The zoom tile alone gives the fixture no reader of the level, so a change of it need not be
    // asked for at once.
    EXPECT_FALSE(wash->HasReaderOf(3));
    CBlockAttribute* dimmer = Tile(wash, 3);
    // The tile was made for attribute 3 but also reads the colour, which makes it a reader of 14
    // as well.
    EXPECT_TRUE(wash->HasReaderOf(14));
    o.root.DeleteChild(dimmer);
    // Deleting a tile must take its readings off the fixture, and no more than its own: the zoom
    // tile still reads 9.
    EXPECT_FALSE(wash->HasReaderOf(14));
    EXPECT_TRUE(wash->HasReaderOf(9));
    o.root.DeleteChild(zoom);
    EXPECT_FALSE(wash->HasReaderOf(9));
}

TEST_F(AttributeTileTest, AColourTileWithoutDimmerIsAFullBarWithoutNumber)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kRgbPar, 1}}));
    CPrxFixture* par = o.Patched(0);
    // Without a level of its own the fixture cannot supply a bar height or a number, which is the
    // case this test is about.
    ASSERT_FALSE(par->SupportsAttribute(3));
    CBlockAttribute* rgb = Tile(par, 14, true);
    const CArgument blue = CArgument::CArgumentOfColour(CColourValue(CColourRgba(0, 0, 255, 255)));
    par->SetAttributeValue(14, blue);
    CColourValue colour(CColourRgba(0, 0, 255, 255));
    colour.ScaleInPlace(0.8f);
    colour.AddInPlace(CColourValue(CColourRgba(255, 255, 255, 255)).Scaled(0.2f));
    CQuorvixImage expected(40, 60);
    // The bar is drawn at 1.0, and the false leaves out the number, since there is no level to
    // print.
    DrawLevelBar(expected, colour, false, 1.0f);
    EXPECT_FALSE(rgb->GetValuePicture().Differs(expected));
}

// Several notices between two frames: the frame is asked at once to look at
// the tile, which reads the values once, when the frame comes to it, and is
// drawn showing the last of them.
TEST_F(AttributeTileTest, TheNoticesOfAFrameAreDrawnOnceWithTheLastValues)
{
    ASSERT_TRUE(o.Patch({{operator_test::kMixWash, 1}}));
    CPrxFixture* wash = o.Patched(0);
    CBlockAttribute* dimmer = Tile(wash, 3, true);
    // The first drawing brings the tile up to date and clears its marks, so whatever is stale or
    // dirty later comes from the notices below.
    const CQuorvixImage first = widget_test::RenderAlone(*dimmer);
    const std::uint32_t before = dimmer->GetRedrawCount();
    EXPECT_FALSE(dimmer->IsStale());
    EXPECT_FALSE(dimmer->IsDirty());

    const CArgument red = CArgument::CArgumentOfColour(CColourValue(CColourRgba(255, 0, 0, 255)));
    // Five notices arrive with no question to the tile in between, because asking for its count or
    // picture would read the values early and split the single redraw.
    for (const float level : {0.2f, 0.4f, 0.9f})
        wash->SetAttributeValue(3, CArgument::CArgumentOfFloat(level));
    wash->SetAttributeValue(14, red);
    wash->SetAttributeValue(3, CArgument::CArgumentOfFloat(0.7f));
    // Stale means that values changed and were not read yet; whether the picture differs is not
    // known before the frame reads them.
    EXPECT_TRUE(dimmer->IsStale());
    EXPECT_TRUE(dimmer->NeedsRedraw()) << "looked at in the next frame";
    const CQuorvixImage drawn = widget_test::RenderAlone(*dimmer);
    EXPECT_FALSE(dimmer->IsStale());
    // One picture for five notices: the levels 0.2, 0.4 and 0.9 were never drawn.
    EXPECT_EQ(dimmer->GetRedrawCount(), before + 1);
    CColourValue colour(CColourRgba(255, 0, 0, 255));
    colour.ScaleInPlace(0.8f);
    colour.AddInPlace(CColourValue(CColourRgba(255, 255, 255, 255)).Scaled(0.2f));
    CQuorvixImage expected(40, 60);
    DrawLevelBar(expected, colour, true, 0.7f);
    EXPECT_FALSE(dimmer->GetValuePicture().Differs(expected));
    EXPECT_TRUE(drawn.Differs(first)) << "the frame shows the new picture";

    // A notice of an attribute the tile does not show leaves it clean.
    wash->SetAttributeValue(9, CArgument::CArgumentOfFloat(0.5f));
    // Attribute 9 is not among those the tile reads, so the notice does not even make the tile
    // stale.
    EXPECT_FALSE(dimmer->IsStale());
    EXPECT_FALSE(dimmer->IsDirty());
    EXPECT_FALSE(dimmer->NeedsRedraw());

    // Notices that end on the values shown replace no picture.
    wash->SetAttributeValue(3, CArgument::CArgumentOfFloat(0.6f));
    wash->SetAttributeValue(3, CArgument::CArgumentOfFloat(0.7f));
    // The frame has to read the values to find that 0.7 is back, and then keeps the picture it
    // has.
    widget_test::RenderAlone(*dimmer);
    EXPECT_EQ(dimmer->GetRedrawCount(), before + 1);
}

TEST_F(AttributeTileTest, AHiddenTileIgnoresItsValues)
{
    ASSERT_TRUE(o.Patch({{operator_test::kMixWash, 1}}));
    CPrxFixture* wash = o.Patched(0);
    CBlockAttribute* dimmer = Tile(wash, 3, true);
    o.root.SetVisible(false);
    // Read after hiding, so a redraw caused by the hiding itself would not be counted against the
    // value change.
    const std::uint32_t before = dimmer->GetRedrawCount();
    wash->SetAttributeValue(3, CArgument::CArgumentOfFloat(0.25f));
    EXPECT_EQ(dimmer->GetRedrawCount(), before);
}

// Frames drawn the way the desk draws them: only what needs it, with the
// rectangles painted reported (each one is an upload to the window). After
// every change the screen must hold what a drawing of the whole tree holds,
// and a change the tile's picture does not show must paint nothing.
TEST_F(AttributeTileTest, AFramePaintsATileOnlyWhenItsPictureChangedAndShowsWhatAWholeDrawingShows)
{
    ASSERT_TRUE(o.Patch({{operator_test::kMixWash, 1}}));
    CPrxFixture* wash = o.Patched(0);
    o.root.SetRect(CRect(0, 0, 100, 80));
    o.root.SetBackgroundColour(CColourRgba(20, 30, 40, 255));
    CBlockAttribute* dimmer = Tile(wash, 3, true);
    // The tile leaves a margin of the root's background on every side, so the screen comparison
    // also covers pixels around it.
    dimmer->SetRect(CRect(30, 10, 40, 60));
    CQuorvixImage screen(100, 80);
    // A colour that neither the root nor the tile uses, so a pixel that no frame painted shows up
    // in the comparison.
    screen.Fill(CColourRgba(1, 2, 3, 255), false);
    // Draws onto the same screen every time and asks only for what needs drawing, so the screen
    // keeps what earlier frames left. Returns the rectangles painted in this frame.
    const auto frame = [&] {
        CPaintedRegion painted;
        CTextureAdapter whole(screen);
        whole.ReportPaintingTo(&painted);
        o.root.Render(whole, CPoint(0, 0), false);
        return painted.GetRectangles();
    };
    // The reference: the full tree drawn on a new image that starts in the same colour as the
    // screen, without touching the screen.
    const auto wholeDrawing = [&] {
        CQuorvixImage image(100, 80);
        image.Fill(CColourRgba(1, 2, 3, 255), false);
        CTextureAdapter whole(image);
        o.root.Render(whole, CPoint(0, 0), true);
        return image;
    };
    const auto level = [](float value) { return CArgument::CArgumentOfFloat(value); };
    const auto colour = [](std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
        return CArgument::CArgumentOfColour(CColourValue(CColourRgba(red, green, blue, 255)));
    };
    wash->SetAttributeValue(3, level(0.3f));
    wash->SetAttributeValue(14, colour(0, 0, 255));
    // The first frame paints the tree and leaves it clean, so the steps start from a screen known
    // to be right.
    ASSERT_FALSE(frame().empty());
    ASSERT_FALSE(screen.Differs(wholeDrawing()));

    struct Step
    {
        const char* name;
        std::function<void()> change;
        bool paints;
    };
    // The steps build on each other, since values stay on the fixture. A move from 0.7 to 0.7001
    // is 0.006 of a pixel on a tile 60 high, too little for the bar or its number to show.
    const Step steps[] = {
        {"a level that shows", [&] { wash->SetAttributeValue(3, level(0.7f)); }, true},
        {"the same level again", [&] { wash->SetAttributeValue(3, level(0.7f)); }, false},
        {"a level that moves and comes back",
         [&] {
             wash->SetAttributeValue(3, level(0.2f));
             wash->SetAttributeValue(3, level(0.7f));
         },
         false},
        {"a level finer than the bar and its number show", [&] { wash->SetAttributeValue(3, level(0.7001f)); },
         false},
        {"a colour that shows", [&] { wash->SetAttributeValue(14, colour(255, 0, 0)); }, true},
        {"an attribute the tile does not show", [&] { wash->SetAttributeValue(9, level(0.5f)); }, false},
        {"colour and level in one frame",
         [&] {
             wash->SetAttributeValue(14, colour(0, 255, 0));
             wash->SetAttributeValue(3, level(0.4f));
         },
         true},
        {"the picture asked for before the frame", [&] {
             wash->SetAttributeValue(3, level(0.9f));
             // This already makes the new picture, so when the frame comes the values match it.
             // The tile must still remember that the screen shows the old one.
             dimmer->GetValuePicture();
         },
         true},
        {"a new outline with the same values",
         [&] {
             wash->SetAttributeValue(3, level(0.9f));
             // The level is already 0.9, so the outline alone has to cause the painting.
             dimmer->SetOutline(true);
         },
         true},
        {"a level set while hidden, then shown",
         [&] {
             o.root.SetVisible(false);
             wash->SetAttributeValue(3, level(0.1f));
             // The change was missed while hidden, so being shown again has to read the values
             // anew.
             o.root.SetVisible(true);
         },
         true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Asked before the change, as the question would otherwise settle the new values ahead of
        // the frame.
        const std::uint32_t draws = dimmer->GetRedrawCount();
        step.change();
        const std::vector<CRect> painted = frame();
        if (step.paints) {
            EXPECT_FALSE(painted.empty());
        } else {
            // The message is built only when the check fails, that is when there is at least one
            // rectangle, so front() has something to return.
            EXPECT_TRUE(painted.empty()) << painted.size() << " rectangles painted, the first "
                                         << painted.front().GetX() << "," << painted.front().GetY() << " "
                                         << painted.front().GetWidth() << "x" << painted.front().GetHeight();
            EXPECT_EQ(dimmer->GetRedrawCount(), draws);
        }
        // Asked before the whole drawing below, so the answer speaks for the partial frame alone.
        EXPECT_FALSE(dimmer->NeedsRedraw()) << "the frame left it clean";
        EXPECT_FALSE(screen.Differs(wholeDrawing())) << "the screen shows what a whole drawing shows";
        EXPECT_TRUE(frame().empty()) << "a frame after it paints nothing";
    }
}

// Several notices within one frame, ending on values whose picture moved,
// came back, or moved less than the picture shows: each frame the tile shows
// what a tile made at the last values shows, at two sizes (with and without
// the bar's number), shared or not, alone in its block or not.
TEST_F(AttributeTileTest, AfterTheNoticesOfAFrameATileShowsWhatATileMadeAtTheLastValuesShows)
{
    ASSERT_TRUE(o.Patch({{operator_test::kMixWash, 1}}));
    CPrxFixture* wash = o.Patched(0);
    const auto level = [](float value) { return CArgument::CArgumentOfFloat(value); };
    // Takes 16-bit components, because a change smaller than one 8-bit step, 257 of 65535, cannot
    // be written with 8 bits.
    const auto colour = [](std::uint16_t red, std::uint16_t green, std::uint16_t blue) {
        CColourValue value;
        value.SetComponent(CColourValue::Red, red);
        value.SetComponent(CColourValue::Green, green);
        value.SetComponent(CColourValue::Blue, blue);
        return CArgument::CArgumentOfColour(value);
    };
    struct Notice
    {
        std::int32_t attribute;
        CArgument value;
    };
    struct Frame
    {
        const char* name;
        std::vector<Notice> notices;
    };
    // Frames run in this order on one fixture, and some need what the one before left: the level
    // that comes back returns to the 0.3 of the first frame. Blue going from 65535 to 65500 or
    // 65400 moves by less than one 8-bit step. Out of range and not-a-number levels need no fixed
    // picture here, just the same one as a new tile gives.
    const Frame frames[] = {
        {"a level and a colour", {{3, level(0.3f)}, {14, colour(0, 0, 65535)}, {9, level(0.3f)}}},
        {"a level that moves and comes back", {{3, level(0.7f)}, {3, level(0.2f)}, {3, level(0.3f)}}},
        {"a level finer than the bar and its number show", {{3, level(0.3004f)}, {9, level(0.3004f)}}},
        {"a colour finer than the screen shows", {{14, colour(0, 0, 65500)}}},
        {"a colour finer than the screen shows, then a level", {{14, colour(0, 0, 65400)}, {3, level(0.55f)}}},
        {"colour and level moving several times",
         {{14, colour(65535, 0, 0)}, {3, level(0.9f)}, {14, colour(0, 65535, 0)}, {3, level(0.1f)}, {9, level(1.0f)}}},
        {"a colour that comes back with another level", {{14, colour(0, 0, 65400)}, {3, level(0.56f)}}},
        {"levels out of range", {{3, level(1.5f)}, {9, level(-0.5f)}}},
        {"no level at all", {{3, level(std::nanf(""))}, {9, level(std::nanf(""))}}},
        {"black", {{14, colour(0, 0, 0)}, {3, level(0.0f)}, {9, level(0.0f)}}},
    };
    struct Shape
    {
        std::int32_t attribute;
        bool single;
        CRect rect;
    };
    // Sizes and flags change which parts are drawn: 40 x 60 has room for the bar's number, 24 x 24
    // has not, and a tile alone in its block is drawn differently from one among others.
    const Shape shapes[] = {
        {3, true, CRect(0, 0, 40, 60)},  {3, false, CRect(0, 0, 40, 60)}, {14, false, CRect(0, 0, 40, 60)},
        {9, false, CRect(0, 0, 40, 60)}, {3, true, CRect(0, 0, 24, 24)},  {9, false, CRect(0, 0, 24, 24)},
    };
    for (const Shape& shape : shapes) {
        CBlockAttribute* tile = Tile(wash, shape.attribute, shape.single);
        tile->SetRect(shape.rect);
        // Gives the tile a picture before the first frame, so that every frame below updates an
        // existing picture instead of making the first.
        widget_test::RenderAlone(*tile);
        for (const Frame& frame : frames) {
            SCOPED_TRACE(std::string(frame.name) + ", attribute " + std::to_string(shape.attribute) +
                         (shape.single ? " alone" : "") + " at " + std::to_string(shape.rect.GetWidth()) + "x" +
                         std::to_string(shape.rect.GetHeight()));
            // The tile is not asked for anything between the notices, so it meets just the last
            // values when it is drawn.
            for (const Notice& notice : frame.notices)
                wash->SetAttributeValue(notice.attribute, notice.value);
            // Drawn before the new tile is made, so the moving tile gets to its picture without
            // another tile having read the values.
            const CQuorvixImage shown = widget_test::RenderAlone(*tile);
            CBlockAttribute* fresh = Tile(wash, shape.attribute, shape.single);
            fresh->SetRect(shape.rect);
            EXPECT_FALSE(shown.Differs(widget_test::RenderAlone(*fresh)));
            // The drawn tile and its stored picture are compared separately, as a right picture
            // could still be missing from the frame.
            EXPECT_FALSE(tile->GetValuePicture().Differs(fresh->GetValuePicture()));
            o.root.DeleteChild(fresh);
        }
        // The next shape starts with no tile of this one left on the fixture, though with the
        // black and zero levels of the last frame.
        o.root.DeleteChild(tile);
    }
}

} // namespace
