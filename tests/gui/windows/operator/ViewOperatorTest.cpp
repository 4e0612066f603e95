// The operator view: the display dashboard's first three sub-page keys show
// and hide its windows, and its rename requests open the rename dialog over
// the right manager.
#include "GridTestRig.h"
#include "OperatorRig.h"

#include "gui/dialogs/DialogRename.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/windows/groups/WindowGroupManager.h"
#include "gui/windows/operator/ViewFixture.h"
#include "gui/windows/operator/ViewOperator.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"

namespace {

using grid_test::GridRig;

// Hands the display proxy message 488 directly, as though the engine had sent it, so the tests can
// check the view on the next line without waiting. The value carries the key and the second value
// whether it is lit; key 0 stands for the groups window, 1 for the fixture view and 2 for the
// palettes.
void SetKey(CPrxDashboardDisplay& display, std::int32_t key, bool lit)
{
    CMacro macro(EObjectType::DashboardDisplay, 488);
    macro.SetValue(CArgument::CArgumentOfUnsigned(std::uint32_t(key)));
    macro.SetValue2(CArgument::CArgumentOfBool(lit));
    display.OnMacro(macro);
}

// Message 497 carries the kind of object to rename as text and the object's place in its list as
// index 0. It goes through OnMacro directly too, so a dialog it opens is there when the call
// returns.
void SendText(CPrxDashboardDisplay& display, const std::string& text, std::int32_t index)
{
    CMacro macro(EObjectType::DashboardDisplay, 497);
    macro.SetValue(CArgument::CArgumentOfString(text));
    macro.SetIndex0(index);
    display.OnMacro(macro);
}

class ViewOperatorTest : public ::testing::Test
{
protected:
    // The order of the members matters: display is taken from rig's hub, and root, declared after
    // rig, is destroyed before the hub that the view was given.
    ViewOperatorTest()
        : root(nullptr, false, 1280, 800)
        , display(*rig.hub.GetDashboardDisplay())
    {
        view = new CViewOperator(&root, &rig.hub);
        root.AddChild(view);
        view->SetRect(CRect(0, 0, 1207, 600));
    }

    widget_test::InstalledResources resources;
    GridRig rig;
    CArea2 root;
    CPrxDashboardDisplay& display;
    CViewOperator* view = nullptr;
};

TEST_F(ViewOperatorTest, TheDashboardsKeysChooseTheWindowsThatShareTheWidth)
{
    // The two keys are set before root is shown, so the view has to come up with the right
    // windows. The later keys change while it is visible and test the live update.
    SetKey(display, 0, true);
    SetKey(display, 2, true);
    root.SetVisible(true);
    EXPECT_TRUE(view->GetGroupWindow()->IsVisible());
    EXPECT_FALSE(view->GetFixtureView()->IsVisible());
    // Groups and palettes, each half of 1205 less the 3-pixel gap.
    EXPECT_EQ(view->GetGroupWindow()->GetRect(), CRect(1, 1, 601, 598));
    SetKey(display, 1, true);
    EXPECT_TRUE(view->GetFixtureView()->IsVisible());
    const CRect groups = view->GetGroupWindow()->GetRect();
    const CRect fixtures = view->GetFixtureView()->GetRect();
    EXPECT_EQ(groups.GetX(), 1);
    EXPECT_EQ(fixtures.GetX(), groups.GetRight() + 3) << "the fixture view in the middle";
    // Three windows leave 1205 - 2 * 3 = 1199 pixels, which is 399 and two thirds each. The groups
    // get 399; the middle window may take up the rounding, hence the tolerance of one pixel.
    EXPECT_EQ(groups.GetWidth(), 399);
    EXPECT_NEAR(fixtures.GetWidth(), 400, 1);
    SetKey(display, 0, false);
    EXPECT_FALSE(view->GetGroupWindow()->IsVisible());
    EXPECT_EQ(view->GetFixtureView()->GetX(), 1);
}

TEST_F(ViewOperatorTest, EveryGridWindowOfTheViewHasItsBlocks)
{
    // Root is not made visible in this test, so the blocks and page buttons have to exist before
    // the view is first shown.
    EXPECT_EQ(view->GetGroupWindow()->GetBlocks().size(), 64u);
    EXPECT_EQ(view->GetGroupWindow()->GetPageButtons().size(), 4u);
    EXPECT_EQ(view->GetFixtureView()->GetBlocks().size(), 64u);
    EXPECT_EQ(view->GetFixtureView()->GetPageButtons().size(), 8u);
    ASSERT_NE(view->GetPaletteWindow(), nullptr);
    EXPECT_EQ(view->GetPaletteWindow()->GetName(), "CWindowPaletteManager");
    EXPECT_EQ(view->GetPaletteWindow()->GetBlocks().size(), 64u);
    EXPECT_EQ(view->GetPaletteWindow()->GetPageButtons().size(), 4u);
}

TEST_F(ViewOperatorTest, RenameRequestsOpenTheDialogOfTheirKindOnlyForExactTexts)
{
    root.SetVisible(true);
    SendText(display, "Group", 0);
    EXPECT_EQ(view->GetRenameDialog(), nullptr) << "letter case counts";
    SendText(display, "group", 4000);
    ASSERT_NE(view->GetRenameDialog(), nullptr) << "a group beyond the list gives a dialog without group";
    EXPECT_EQ(view->GetModalChild(), view->GetRenameDialog());
    // The result is set first and root ticked afterwards; only then is the view expected to have
    // let go of the dialog.
    view->GetRenameDialog()->SetDialogResult(2);
    root.Tick(0.04);
    EXPECT_EQ(view->GetRenameDialog(), nullptr);
    SendText(display, "fixture", 0);
    ASSERT_NE(view->GetRenameDialog(), nullptr);
    // Sent while the fixture dialog is still open, so this checks that a foreign text leaves the
    // open dialog in place.
    SendText(display, "cuelist", 0);
    EXPECT_NE(view->GetRenameDialog(), nullptr) << "other texts are not the view's";
}

TEST(ViewOperatorFixtureRename, AFixturesNewLabelIsCheckedAgainstTheFixtures)
{
    // This test needs patched fixtures with labels, so it builds on the rig with the fixture
    // manager instead of the class above.
    operator_test::OperatorRig o;
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 2}}));
    auto* view = new CViewOperator(&o.root, &o.rig.hub);
    o.root.AddChild(view);
    view->SetRect(CRect(0, 0, 1200, 600));
    o.root.SetVisible(true);
    SendText(*o.rig.hub.GetDashboardDisplay(), "fixture", 1);
    CDialogRename* dialog = view->GetRenameDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetKind(), 1);
    EXPECT_EQ(dialog->GetNewLabel(), o.Patched(1)->GetLabel());
    // The dialog is for fixture 1, so the label of fixture 0 clashes with a different fixture and
    // not with its own.
    dialog->GetNewField()->SetText(o.Patched(0)->GetLabel(), false);
    EXPECT_EQ(dialog->GetStatusLabel()->GetText(), "Label already in use by a fixture");
    EXPECT_TRUE(dialog->GetStatusLabel()->IsVisible());
}

} // namespace
