// Gallery pages of the operator view: the main screen at 1280 x 800 on its
// start page with fixture blocks empty, holding a fixture, selected, with
// sub-fixture tiles (one selected) and attribute tiles, and group blocks with
// their member icons; the group editor on a group; and an attribute grid.
// Each is written to the build folder's gallery and checked at chosen points.
#include "../GalleryPicture.h"
#include "OperatorRig.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/groups/WindowGroup.h"
#include "gui/windows/groups/WindowGroupManager.h"
#include "gui/windows/operator/AreaGridAttribute.h"
#include "gui/windows/operator/BlockFixture.h"
#include "gui/windows/operator/BlockGroup.h"
#include "gui/windows/operator/ViewFixture.h"
#include "gui/windows/operator/ViewOperator.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/dashboards/PrxDashboardProgrammer.h"
#include "engine/dashboards/BaseDashboardProgrammer.h"
#include "proxy/personality/PrxPersReference.h"
#include "support/CaptionContrast.h"

#include <map>
#include <vector>

using namespace gallery_picture;
using operator_test::OperatorRig;

namespace {

// Compares red, green and blue one by one and leaves alpha out. The tolerance is inclusive: 48
// wanted with 30 allowed accepts 18 to 78. The values are widened to int so that a darker pixel
// gives a negative difference, not a wrapped one.
bool Near(const CColourRgba& c, const CColourRgba& wanted, int tolerance)
{
    return std::abs(int(c.GetRed()) - wanted.GetRed()) <= tolerance &&
           std::abs(int(c.GetGreen()) - wanted.GetGreen()) <= tolerance &&
           std::abs(int(c.GetBlue()) - wanted.GetBlue()) <= tolerance;
}

// A pixel of the fixture accent, full or at half.
bool IsAccent(const CColourRgba& c)
{
    // Green is not looked at. The upper limit on red keeps white and light grey text from counting
    // as accent.
    return c.GetBlue() > 200 && c.GetRed() > 60 && c.GetRed() < 140;
}
bool IsHalfAccent(const CColourRgba& c)
{
    // The blue range, 91 to 149, lies wholly below the one IsAccent asks for, so no pixel can
    // count as both full and half.
    return c.GetBlue() > 90 && c.GetBlue() < 150 && c.GetRed() < 70;
}
bool IsBright(const CColourRgba& c)
{
    // One channel above 100 is enough. The dim grey looked for on empty blocks, at most 78 a
    // channel, stays below this and does not count as bright.
    return c.GetRed() > 100 || c.GetGreen() > 100 || c.GetBlue() > 100;
}

// Runs in three stages: build a patch, groups and a selection; wait until the window shows them;
// then draw once and make every check on that single picture. State changed after the draw would
// not be in the pixels.
TEST(OperatorGallery, TheStartPageWithBlocksInEveryState)
{
    OperatorRig o;
    // The order of this list fixes the indexes used below: spots are 0 to 2, bars 3 and 4, the
    // dimmer pack 5, the wash 6 and the pars 7 and 8. With nine fixtures, block 40 is left empty.
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 3},
                         {testpersonalities::kBar8, 2},
                         {operator_test::kDimmerPack, 1},
                         {operator_test::kMixWash, 1},
                         {testpersonalities::kRgbPar, 2}}));
    CAreaMain main(nullptr, 1280, 800, &o.rig.hub);
    main.Refresh(false);
    main.ShowCurrentPage();
    // One window step of 0.04 s, handed to each FramesUntil below so that the window keeps ticking
    // while a condition is awaited.
    const auto frame = [&] { main.Tick(0.04); };
    CPrxDashboardDisplay& dashboard = *o.rig.hub.GetDashboardDisplay();
    // A press and its release make one click. Its effect is awaited further down, where the page
    // has to become 0.
    dashboard.SetPressed(4, true);
    dashboard.SetPressed(4, false);
    CViewOperator* view = nullptr;
    // The name is compared before the cast because static_cast checks nothing at run time. Places
    // without a window are passed over.
    for (const auto& place : main.GetDisplay()->GetWindows())
        if (place.window && std::string(place.name) == "CViewOperator")
            view = static_cast<CViewOperator*>(place.window);
    ASSERT_NE(view, nullptr);
    CViewFixture* fixtures = view->GetFixtureView();
    // Looks the block up anew on each call instead of keeping a pointer. The cast is unchecked, so
    // use it only with the fixture view's own blocks.
    const auto block = [&](int cell) { return static_cast<CBlockFixture*>(fixtures->GetBlocks()[std::size_t(cell)]); };
    ASSERT_TRUE(o.rig.FramesUntil([&] { return dashboard.GetPage() == 0 && fixtures->IsVisible(); }, frame));
    CPrxGroup* spots = o.MakeGroup(0, {o.Patched(0), o.Patched(1), o.Patched(2)});
    // Mixes two cells of the first bar with a whole fixture, so a group is shown holding both
    // kinds of member.
    CPrxGroup* cells = o.MakeGroup(1, {o.Patched(3)->GetSub(0), o.Patched(3)->GetSub(1), o.Patched(5)});
    ASSERT_NE(spots, nullptr);
    ASSERT_NE(cells, nullptr);
    spots->SetLabel("Spots");
    cells->SetLabel("Cells");
    // Takes a whole fixture, one cell of a bar and another whole fixture. Fixture 0 is left out on
    // purpose of the comparison: block 0 is the unselected one that block 1 is measured against.
    ASSERT_TRUE(o.Select({o.Patched(1), o.Patched(3)->GetSub(2), o.Patched(6)}));
    // Selection, sub-fixture tiles, member icons and group labels are all awaited together, since
    // a picture taken with one of them outstanding would fail the pixel checks below.
    ASSERT_TRUE(o.rig.FramesUntil(
        [&] {
            return block(1)->IsOn() && !block(0)->IsOn() && block(3)->GetChildCount() == 8 &&
                   view->GetGroupWindow()->GetBlocks()[0]->GetChildCount() == 3 &&
                   view->GetGroupWindow()->GetBlocks()[1]->GetLabel() == "Cells";
        },
        frame));
    o.rig.RunFrames(10);
    // RunFrames is not given the frame lambda, so the window gets a tick of its own before it is
    // drawn.
    main.Tick(0.04);
    std::vector<CArea2::STextDrawn> drawn;
    // The observer is static and holds a reference to the local list. It is set just around the
    // draw and cleared straight after, so no later drawing writes to the list.
    CArea2::SetTextObserver([&](const CArea2::STextDrawn& text) { drawn.push_back(text); });
    const CQuorvixImage screen = Draw(main);
    CArea2::SetTextObserver(nullptr);
    Write(screen, "operator-view-1280x800");

    // Every label of every block reads on its face as the window shows it:
    // fixture blocks selected or not, group blocks, and an empty block's
    // mark ("Fixture", "Group"), which stays dimmer than a used block's
    // label. The selected face and the unselected one read apart at a
    // glance (their colours at least 2:1 from each other) and the label
    // turns over with them (dark on the light face, light on the dark one).
    const CQuorvixImage shown = caption_contrast::AsShown(screen);
    // Keyed by block: if a block draws several texts, the last one measured stays, while the
    // counters below go up for each text.
    std::map<const CArea2*, caption_contrast::SMeasured> labels;
    int empty = 0;
    int groups = 0;
    for (const auto& text : drawn) {
        // Text drawn by anything other than a block gives null here and is skipped, as is text
        // without ink, which has no pixels to measure.
        const auto* owner = dynamic_cast<const CBlock*>(text.area);
        if (!owner || text.ink.GetWidth() == 0)
            continue;
        const caption_contrast::SMeasured colours =
            caption_contrast::Measure(shown, caption_contrast::InkOnImage(text));
        labels[owner] = colours;
        // Inactive blocks of either kind count as empty, so the group counter takes only group
        // blocks in use.
        if (!owner->IsActive())
            ++empty;
        else if (dynamic_cast<const CBlockGroup*>(owner))
            ++groups;
        EXPECT_GE(colours.Ratio(), caption_contrast::kLeast)
            << owner->GetName() << " \"" << text.text << "\"" << (owner->IsOn() ? " selected" : "")
            << (owner->IsActive() ? "" : " empty") << " reads " << int(colours.text.GetRed()) << ","
            << int(colours.text.GetGreen()) << "," << int(colours.text.GetBlue()) << " on "
            << int(colours.ground.GetRed()) << "," << int(colours.ground.GetGreen()) << ","
            << int(colours.ground.GetBlue());
    }
    // Keeps the loop above from passing with nothing measured: without drawn texts, none of its
    // contrast checks would have run.
    EXPECT_GT(empty, 40) << "empty blocks measured";
    EXPECT_EQ(groups, 2) << "group blocks measured";
    // These checks come before the lookups because operator[] on a map would add a default entry
    // for a missing block and the comparisons would then run on made-up colours.
    ASSERT_TRUE(labels.count(block(1))) << "the selected block's label was not drawn";
    ASSERT_TRUE(labels.count(block(0))) << "the unselected block's label was not drawn";
    ASSERT_TRUE(labels.count(block(40))) << "the empty block's mark was not drawn";
    const caption_contrast::SMeasured& selected = labels[block(1)];
    const caption_contrast::SMeasured& unselected = labels[block(0)];
    EXPECT_LT(caption_contrast::Luminance(labels[block(40)].text), caption_contrast::Luminance(unselected.text))
        << "an empty block's mark is dimmer than a used block's label";
    EXPECT_GE(caption_contrast::Contrast(selected.ground, unselected.ground), 2.0)
        << "selected " << int(selected.ground.GetRed()) << "," << int(selected.ground.GetGreen()) << ","
        << int(selected.ground.GetBlue()) << " against " << int(unselected.ground.GetRed()) << ","
        << int(unselected.ground.GetGreen()) << "," << int(unselected.ground.GetBlue());
    EXPECT_GT(caption_contrast::Luminance(selected.ground), caption_contrast::Luminance(unselected.ground));
    EXPECT_LT(caption_contrast::Luminance(selected.text), caption_contrast::Luminance(selected.ground));
    EXPECT_GT(caption_contrast::Luminance(unselected.text), caption_contrast::Luminance(unselected.ground));
    // The faces below the title band read apart too.
    const auto middle = [&](const CBlockFixture& b) {
        // Samples one pixel at half the width and three quarters of the height. A block at y 100
        // that is 80 high is read at y 160.
        const CRect r = InMain(b);
        return shown.GetPixelXY(std::uint32_t(r.GetX() + r.GetWidth() / 2),
                                 std::uint32_t(r.GetY() + r.GetHeight() * 3 / 4));
    };
    EXPECT_GE(caption_contrast::Contrast(middle(*block(1)), middle(*block(0))), 2.0);

    // The selected block in the full accent, a bound one at half, an empty one dark.
    EXPECT_GT(CountPixels(screen, InMain(*block(1)), IsAccent), 100) << "selected";
    EXPECT_EQ(CountPixels(screen, InMain(*block(0)), IsAccent), 0);
    EXPECT_GT(CountPixels(screen, InMain(*block(0)), IsHalfAccent), 100) << "holding a fixture";
    // Below its mark an empty block is dark.
    const CRect emptyBlock = InMain(*block(40));
    // The content's top is an offset within the block, so it is added to the block's y and taken
    // off its height: a block at y 200, 80 high, with content from 20 gives a body from 220, 60
    // high.
    const CRect emptyContent = block(40)->GetContentRect();
    const CRect emptyBody(emptyBlock.GetX(), emptyBlock.GetY() + emptyContent.GetY(), emptyBlock.GetWidth(),
                          emptyBlock.GetHeight() - emptyContent.GetY());
    EXPECT_EQ(CountPixels(screen, emptyBody, IsBright), 0) << "empty";
    EXPECT_GT(
        CountPixels(screen, emptyBlock, [](const CColourRgba& c) { return Near(c, CColourRgba(48, 48, 48, 255), 30); }),
        10);
    // The selected cell of the bar in its blue, its neighbours dark.
    const CRect cell2 = InMain(*block(3)->GetChild(2));
    const CRect cell1 = InMain(*block(3)->GetChild(1));
    // Accepts red and green from 24 to 104 and blue from 215 up.
    const auto blue = [](const CColourRgba& c) { return Near(c, CColourRgba(64, 64, 255, 255), 40); };
    // The limits scale with the tile: at 40 pixels wide the selected cell needs more than 80 blue
    // pixels, two full rows, and its neighbour must have fewer than 40.
    EXPECT_GT(CountPixels(screen, cell2, blue), cell2.GetWidth() * 2);
    EXPECT_LT(CountPixels(screen, cell1, blue), cell1.GetWidth());
    // Group blocks with their member icons.
    EXPECT_GT(CountPixels(screen, InMain(*view->GetGroupWindow()->GetBlocks()[0]->GetChild(0)), IsBright), 5);
}

TEST(OperatorGallery, TheGroupEditorAndAnAttributeGrid)
{
    OperatorRig o;
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 4}, {testpersonalities::kBar4, 1}}));
    CAreaMain main(nullptr, 1280, 800, &o.rig.hub);
    main.Refresh(false);
    main.ShowCurrentPage();
    const auto frame = [&] { main.Tick(0.04); };
    CPrxDashboardDisplay& dashboard = *o.rig.hub.GetDashboardDisplay();
    dashboard.SetPressed(4, true);
    dashboard.SetPressed(4, false);
    ASSERT_TRUE(o.rig.FramesUntil([&] { return dashboard.GetPage() == 0; }, frame));
    // Leaves fixture 1 out of the group; it is selected just below, so the selection and the
    // members differ while the editor is open.
    CPrxGroup* group = o.MakeGroup(0, {o.Patched(0), o.Patched(2)});
    ASSERT_NE(group, nullptr);
    group->SetLabel("Front spots");
    ASSERT_TRUE(o.Select({o.Patched(1)}));
    // "Edit", then the group's block: the engine opens the editor on it.
    CPrxDashboardProgrammer& programmer = *o.rig.hub.GetDashboardProgrammer();
    programmer.SetPressed(CBaseDashboardProgrammer::kEdit, true);
    programmer.SetPressed(CBaseDashboardProgrammer::kEdit, false);
    // The edit button has to be reported as on before the group's block is pressed, because the
    // press is meant to be taken as the target of the edit.
    ASSERT_TRUE(o.rig.FramesUntil([&] { return programmer.GetButton(CBaseDashboardProgrammer::kEdit); }, frame));
    CPrxDashboardGrid& groups = *o.rig.hub.GetDashboardGroup();
    // Cell 0 is the place MakeGroup was given for this group.
    groups.SetPressed(0, true);
    groups.SetPressed(0, false);
    CWindowGroup* editor = nullptr;
    for (const auto& place : main.GetDisplay()->GetWindows())
        if (place.window && std::string(place.name) == "CWindowGroup")
            editor = static_cast<CWindowGroup*>(place.window);
    ASSERT_NE(editor, nullptr);
    // Besides the page and the title, the second member must exist and have its label, since the
    // member list is checked by its text pixels. The pointer is tested before the label is read.
    ASSERT_TRUE(o.rig.FramesUntil(
        [&] {
            return dashboard.GetPage() == 2 && editor->IsVisible() && editor->GetGroup() == group &&
                   editor->GetTitle() == "Front spots" && group->GetMember(1) &&
                   !group->GetMember(1)->GetLabel().empty();
        },
        frame))
        << "page " << dashboard.GetPage();
    o.rig.RunFrames(5);
    main.Tick(0.04);
    const CQuorvixImage picture = Draw(main);
    Write(picture, "group-editor-1280x800");
    // Blue is ignored, so white, light grey and yellow all count. The caption bar's colour, with
    // red below 90, cannot.
    const auto isText = [](const CColourRgba& c) { return c.GetRed() > 150 && c.GetGreen() > 150; };
    EXPECT_GT(CountPixels(picture, InMain(*editor->GetMembersGrid()), isText), 100) << "members listed";
    EXPECT_GT(CountPixels(picture, InMain(*editor->GetCaptionBar()),
                          [](const CColourRgba& c) { return c.GetGreen() > 120 && c.GetBlue() > 110 && c.GetRed() < 90; }),
              200)
        << "the caption bar in the group colour";
    EXPECT_GT(CountPixels(picture, InMain(*editor->GetAddOddButton()), isText), 20);

    // The attribute grid: fixtures against Dimmer, Colour RGB, Position and Gobo 1.
    // In the colours of the desk's windows.
    o.root.SetTextColour(CColourRgba(208, 208, 208, 255));
    o.root.SetBackgroundColour(CColourRgba(0, 0, 0, 255));
    o.root.SetDimColour(CColourRgba(128, 128, 128, 255));
    // This grid hangs under the rig's own root, apart from the main window, and is later rendered
    // alone.
    auto* grid = new CAreaGridAttribute(&o.root, &o.rig.hub, true);
    o.root.AddChild(grid);
    grid->SetRect(CRect(0, 0, 800, 300));
    grid->SetColumnCount(5);
    // The callbacks capture nothing and reach the rig through the owner pointer. They cast it back
    // unchecked, so the owner registered must be the OperatorRig itself.
    grid->m_countOwner = &o;
    grid->m_count = [](void* owner, CAreaGridSmart<CPrxFixtureSub>*) -> std::int32_t {
        return static_cast<OperatorRig*>(owner)->fixtures.GetCount(true);
    };
    grid->SetHeaderCallback(nullptr, [](void*, CAreaGrid*, std::int32_t column, std::string& text) {
        if (column == 0)
            text = "FIXTURES";
    });
    grid->SetCellCallback(&o, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row, std::string& text,
                                 CColourRgba&, bool&, std::vector<CQuorvixImage>&) {
        // A row without a fixture keeps the text it came with, as do the other columns.
        if (column == 0)
            if (CPrxFixture* fixture = static_cast<OperatorRig*>(owner)->Patched(row))
                text = fixture->GetLabel();
    });
    // Indexed by column with no range check, so it needs one entry for each of the five columns,
    // the label column included. Being static, it can be used by the lambdas without a capture.
    static constexpr std::int32_t kFeatures[] = {0, 3, 14, 0, 27};
    grid->SetColumnFeatureCallback(nullptr, [](void*, CAreaGridAttribute*, std::int32_t column, std::int32_t& feature) {
        feature = kFeatures[column];
    });
    grid->SetAttributeCellCallback(&o, [](void* owner, CAreaGridAttribute*, std::int32_t column, std::int32_t row,
                                          std::int32_t& feature, CArgument& value, bool& highlighted,
                                          CPrxPersReference&, std::int32_t& number) {
        feature = kFeatures[column];
        // The highlight depends on the row alone, not on the rig's selection.
        highlighted = row == 1;
        // The level rises by a quarter per row: row 0 gives 0.25 and row 3 gives 1.0. Column 3
        // gets no value, and column 4 only a number in row 2.
        if (column == 1)
            value = CArgument::CArgumentOfFloat(0.25f * float(row + 1));
        else if (column == 2)
            value = CArgument::CArgumentOfColour(CColourValue(CColourRgba(255, 64 * row, 0, 255)));
        else if (column == 4 && row == 2)
            number = 7;
        (void)owner;
    });
    grid->SetRowCount(std::uint32_t(o.fixtures.GetCount(true)));
    o.root.Tick(0.04);
    const CQuorvixImage table = widget_test::RenderAlone(*grid);
    Write(table, "attribute-grid-800x300");
    // Equal red and blue picks out neutral greys such as the 208 text colour set on the root. The
    // area starts 4 pixels in from the left and below the header.
    EXPECT_GT(CountPixels(table, CRect(4, grid->GetHeaderHeight() + 4, 200, 200),
                          [](const CColourRgba& c) { return c.GetRed() > 100 && c.GetRed() == c.GetBlue(); }),
              30)
        << "the fixtures' labels";
    // The swatch check below relies on this width: its area starts after the label column and
    // spans three columns of 34, 102 pixels.
    EXPECT_EQ(grid->GetColumnWidth(1), 34);
    EXPECT_GT(CountPixels(table, CRect(0, 0, 800, grid->GetHeaderHeight()), IsBright), 50) << "header and icons";
    // The swatches have red 255 and blue 0 whatever the row, with only green changing, so each
    // row's colour can count.
    EXPECT_GT(CountPixels(table, CRect(grid->GetColumnWidth(0), grid->GetHeaderHeight(), 3 * 34, 150),
                          [](const CColourRgba& c) { return c.GetRed() > 150 && c.GetBlue() < 80; }),
              20)
        << "colour swatches";
}

} // namespace
