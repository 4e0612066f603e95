// The matrix layout page as the desk shows it: the main screen over the
// program's matrix on the real engine thread, the "Matrix" tab and its
// "Layout" sub-page pressed through the display dashboard, then each button,
// key and dialog of the page checked against what reaches the engine's
// matrix and the hub's undo list.
#include "MatrixLayoutRig.h"

#include "engine/matrix/Matrix.h"
#include "engine/matrix/MatrixMember.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaGridSmart.h"
#include "gui/widgets/AreaUpDownTriple.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/matrixlayout/DialogArrange.h"
#include "gui/windows/matrixlayout/DialogMatrixMember.h"
#include "gui/windows/matrixlayout/DialogMove.h"
#include "gui/windows/matrixlayout/MatrixMapper.h"
#include "gui/windows/matrixlayout/ViewLayout.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace matrixlayout_test;

namespace {

constexpr int kMatrixTab = 6;
constexpr int kLayoutKey = 3;
constexpr int32_t kLayoutPage = 24;

class ViewLayoutTest : public ::testing::Test
{
protected:
    ViewLayoutTest() : main(nullptr, 1280, 800, &rig.hub)
    {
        main.Refresh(false);
        main.ShowCurrentPage();
    }

    void SetUp() override
    {
        CPrxDashboardDisplay& dashboard = *rig.hub.GetDashboardDisplay();
        for (int tab : {kMatrixTab, kLayoutKey}) {
            dashboard.SetPressed(tab, true);
            dashboard.SetPressed(tab, false);
        }
        ASSERT_TRUE(Until([&] { return dashboard.GetPage() == kLayoutPage; }));
        main.Tick(0.04);
        for (const auto& place : main.GetDisplay()->GetWindows())
            if (place.window && std::string(place.name) == "CViewLayout")
                view = dynamic_cast<CViewLayout*>(place.window);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->IsVisible());
        ASSERT_TRUE(rig.Size(16, 8));
    }

    bool Until(const std::function<bool()>& done)
    {
        return rig.rig.FramesUntil(done, [&] { main.Tick(0.04); });
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            rig.rig.RunFrames(1);
            main.Tick(0.04);
        }
    }
    void Click(CAreaButton* button)
    {
        button->SimulatePress();
        button->SimulateRelease();
    }
    void Key(int key)
    {
        bool handled = false;
        view->OnKeyDown(key, handled);
        view->OnKeyUp(key, handled);
        EXPECT_TRUE(handled) << key;
    }
    CAreaButtonSoft* Button(const std::string& name) const { return view->GetButton(name); }
    // The engine's own record of a member.
    std::vector<int32_t> OnEngine(int32_t index)
    {
        std::vector<int32_t> values;
        rig.OnEngine([&] {
            if (const CMatrixMember* member = rig.rig.engine.GetMatrix()->GetMember(index))
                values = {member->GetX(), member->GetY(), member->GetRotation()};
        });
        return values;
    }
    // Patches the fixtures and selects every patched one.
    bool PatchAndSelect(const std::vector<std::pair<std::string, int>>& wanted)
    {
        if (!rig.Patch(wanted))
            return false;
        CPrxFixtureManager& fixtures = *rig.hub.GetFixtureManager();
        std::vector<CPrxFixtureSub*> all;
        for (int i = 0; i < fixtures.GetCount(false); ++i)
            all.push_back(fixtures.GetFixture(i, false));
        return rig.Select(all);
    }
    // "Add", then OK in the member dialog; true once the matrix holds the
    // count of members.
    bool Confirm(uint32_t count)
    {
        Click(Button("Add"));
        CDialogMatrixMember* dialog = view->GetMemberDialog();
        if (!dialog)
            return false;
        Frames(1);
        Click(dialog->GetOkButton());
        // Until the members' names are mirrored too: the matrix proxy leaves
        // out fixtures by the names its members show.
        return Until([&] {
            if (view->GetMemberDialog() || rig.matrix.GetMemberCount() != count)
                return false;
            for (uint32_t i = 0; i < count; ++i)
                if (rig.Member(int32_t(i)).GetFixtureName().empty())
                    return false;
            return true;
        });
    }
    // Patches the fixtures and makes them members through the page's own
    // member dialog.
    bool AddThroughDialog(const std::vector<std::pair<std::string, int>>& wanted)
    {
        int total = 0;
        for (const auto& [text, count] : wanted)
            total += count;
        return PatchAndSelect(wanted) && Confirm(uint32_t(total));
    }

    MatrixLayoutRig rig;
    CAreaMain main;
    CViewLayout* view = nullptr;
};

TEST_F(ViewLayoutTest, TheMemberDialogAddsOnlyFixturesThatAreNotMembersYet)
{
    EXPECT_FALSE(Button("Remove")->IsEnabled());
    EXPECT_FALSE(Button("Arrange All")->IsEnabled());
    ASSERT_TRUE(PatchAndSelect({{kBar4x2, 2}}));
    const size_t undos = rig.hub.GetUndoCount();
    ASSERT_TRUE(Confirm(2));
    EXPECT_EQ(rig.hub.GetUndoCount(), undos + 1);
    Frames(2);
    EXPECT_TRUE(Button("Remove")->IsEnabled());
    EXPECT_EQ(view->GetTable()->GetRowCount(), 2u);

    // OK again over the same fixtures sends nothing at all.
    ASSERT_TRUE(Confirm(2));
    Frames(10);
    EXPECT_EQ(rig.matrix.GetMemberCount(), 2u);
    EXPECT_EQ(rig.hub.GetUndoCount(), undos + 1);

    // Cancel adds nothing either.
    CPrxFixtureManager& fixtures = *rig.hub.GetFixtureManager();
    ASSERT_TRUE(rig.Patch({{kDimmer, 1}}));
    ASSERT_TRUE(rig.Select({fixtures.GetFixture(2, false)}));
    Click(Button("Add"));
    Frames(1);
    Click(view->GetMemberDialog()->GetCancelButton());
    ASSERT_TRUE(Until([&] { return !view->GetMemberDialog(); }));
    Frames(10);
    EXPECT_EQ(rig.matrix.GetMemberCount(), 2u);
}

TEST_F(ViewLayoutTest, RotateMoveSnapAndTheKeysReachTheEnginesMembers)
{
    ASSERT_TRUE(AddThroughDialog({{kDimmer, 3}}));
    ASSERT_TRUE(rig.Place(0, 2, 3));
    ASSERT_TRUE(rig.Place(1, 5, 5));
    EXPECT_FALSE(Button("Rotate")->IsEnabled());
    EXPECT_FALSE(Button("Snap to Previous")->IsEnabled());

    // Snap on the first member does nothing.
    rig.selection.Set(&rig.Member(0));
    Frames(1);
    ASSERT_TRUE(Button("Snap to Previous")->IsEnabled());
    const size_t undos = rig.hub.GetUndoCount();
    Key(SDLK_p);
    Frames(5);
    EXPECT_EQ(rig.hub.GetUndoCount(), undos);

    // On the second it takes the first one's place.
    Key(SDLK_RIGHTBRACKET);
    ASSERT_EQ(rig.selection.GetItem(0), &rig.Member(1));
    Key(SDLK_p);
    ASSERT_TRUE(Until([&] { return OnEngine(1) == std::vector<int32_t>{2, 3, 0}; }));

    // Four turns come back to 0 on the engine.
    for (int turn = 1; turn <= 4; ++turn) {
        Key(SDLK_r);
        ASSERT_TRUE(Until([&] { return rig.Member(1).GetRotation() == (turn * 90) % 360; })) << turn;
    }
    EXPECT_EQ(OnEngine(1)[2], 0);

    // The arrows move by one cell.
    Key(SDLK_RIGHT);
    Key(SDLK_DOWN);
    ASSERT_TRUE(Until([&] { return OnEngine(1) == std::vector<int32_t>{3, 4, 0}; }));
    Key(SDLK_UP);
    Key(SDLK_LEFT);
    ASSERT_TRUE(Until([&] { return OnEngine(1) == std::vector<int32_t>{2, 3, 0}; }));
    rig.hub.Undo();
    ASSERT_TRUE(Until([&] { return OnEngine(1)[0] == 3; }));
}

TEST_F(ViewLayoutTest, BracketsWrapRoundTheMembers)
{
    ASSERT_TRUE(AddThroughDialog({{kDimmer, 3}}));
    Key(SDLK_RIGHTBRACKET);
    EXPECT_EQ(rig.selection.GetItem(0), &rig.Member(0));
    Key(SDLK_LEFTBRACKET);
    EXPECT_EQ(rig.selection.GetItem(0), &rig.Member(2));
    Key(SDLK_RIGHTBRACKET);
    EXPECT_EQ(rig.selection.GetItem(0), &rig.Member(0));
    rig.selection.Clear();
    Key(SDLK_LEFTBRACKET);
    EXPECT_EQ(rig.selection.GetItem(0), &rig.Member(2));
}

TEST_F(ViewLayoutTest, PlusAndMinusStopAtTheZoomLimits)
{
    EXPECT_FALSE(Button("minus")->IsEnabled());
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(Button("plus")->IsEnabled()) << i;
        Key(SDLK_EQUALS);
    }
    EXPECT_EQ(view->GetCanvas()->GetMap().GetZoom(), 6u);
    EXPECT_FALSE(Button("plus")->IsEnabled());
    Key(SDLK_PLUS);
    EXPECT_EQ(view->GetCanvas()->GetMap().GetZoom(), 6u);
    for (int i = 0; i < 5; ++i)
        Key(SDLK_MINUS);
    EXPECT_EQ(view->GetCanvas()->GetMap().GetZoom(), 1u);
    EXPECT_FALSE(Button("minus")->IsEnabled());
}

TEST_F(ViewLayoutTest, IndicationFollowsTheCheckboxAndTheVisibility)
{
    ASSERT_TRUE(AddThroughDialog({{kDimmer, 2}}));
    rig.selection.Set(&rig.Member(1));
    Key(SDLK_i);
    ASSERT_TRUE(view->GetIndicate()->IsChecked());
    ASSERT_TRUE(Until([&] { return rig.matrix.GetIndicate() && rig.Member(1).IsSelected(); }));
    EXPECT_FALSE(rig.Member(0).IsSelected());

    // F5, another page: the indication goes off, and comes back with the page.
    CPrxDashboardDisplay& dashboard = *rig.hub.GetDashboardDisplay();
    dashboard.SetPressed(4, true);
    dashboard.SetPressed(4, false);
    ASSERT_TRUE(Until([&] { return !view->IsVisible(); }));
    ASSERT_TRUE(Until([&] { return !rig.matrix.GetIndicate(); }));
    bool engineIndicates = true;
    rig.OnEngine([&] { engineIndicates = rig.rig.engine.GetMatrix()->GetIndicate(); });
    EXPECT_FALSE(engineIndicates);
    dashboard.SetPressed(kMatrixTab, true);
    dashboard.SetPressed(kMatrixTab, false);
    ASSERT_TRUE(Until([&] { return view->IsVisible(); }));
    ASSERT_TRUE(Until([&] { return rig.matrix.GetIndicate(); }));
}

TEST_F(ViewLayoutTest, TheTableShowsPlaceTurnAndAddressOrADashWithoutAFixture)
{
    ASSERT_TRUE(AddThroughDialog({{kDimmer, 2}}));
    ASSERT_TRUE(rig.Place(1, 4, 2, 90));
    const auto cell = [&](int32_t column, int32_t row) {
        std::string text;
        CColourRgba colour;
        bool highlighted = false;
        view->GetCell(column, row, text, colour, highlighted);
        return text;
    };
    EXPECT_EQ(cell(1, 1), "5:3");
    EXPECT_EQ(cell(2, 1), "90");
    EXPECT_EQ(cell(3, 0).substr(0, 2), "1:");
    EXPECT_EQ(cell(0, 1), rig.Member(1).GetFixtureName());

    CPrxFixtureManager& fixtures = *rig.hub.GetFixtureManager();
    fixtures.RemoveFixtures({fixtures.GetFixture(1, false)});
    ASSERT_TRUE(Until([&] { return !rig.Member(1).GetFixture(); }));
    EXPECT_EQ(cell(3, 1), "-");
}

TEST_F(ViewLayoutTest, TheSizeSpinnersSendTheMatrixSize)
{
    CAreaUpDownTriple& width = *view->GetWidthSpinner();
    EXPECT_EQ(width.GetValue(), 16u);
    width.PressUp();
    ASSERT_TRUE(Until([&] { return rig.matrix.GetWidth() == 17; }));
    view->GetHeightSpinner()->PressDown();
    ASSERT_TRUE(Until([&] { return rig.matrix.GetHeight() == 7; }));
    // The engine's size shown back sends nothing.
    const size_t undos = rig.hub.GetUndoCount();
    ASSERT_TRUE(rig.Size(20, 10));
    Frames(5);
    EXPECT_EQ(width.GetValue(), 20u);
    EXPECT_EQ(rig.hub.GetUndoCount(), undos + 2);
}

TEST_F(ViewLayoutTest, MoveAndSetDialogsMoveAndPlaceTheSelectedMembers)
{
    ASSERT_TRUE(AddThroughDialog({{kDimmer, 2}}));
    ASSERT_TRUE(rig.Place(0, 1, 1));
    ASSERT_TRUE(rig.Place(1, 2, 1));
    rig.selection.SetList({&rig.Member(0), &rig.Member(1)});
    Frames(1);
    Key(SDLK_m);
    CDialogMove* move = view->GetMoveDialog();
    ASSERT_NE(move, nullptr);
    bool handled = false;
    for (int key : {SDLK_3, SDLK_RETURN, SDLK_2, SDLK_RETURN}) {
        move->OnKeyDown(key, handled);
        move->OnKeyUp(key, handled);
    }
    ASSERT_TRUE(Until([&] { return OnEngine(0) == std::vector<int32_t>{4, 3, 0} && OnEngine(1)[0] == 5; }));
    ASSERT_TRUE(Until([&] { return rig.Member(0).GetX() == 4 && rig.Member(0).GetY() == 3; }));

    Key(SDLK_s);
    CDialogMove* set = view->GetSetDialog();
    ASSERT_NE(set, nullptr);
    // Preset with the first selected member's cell, counted from 1.
    EXPECT_EQ(set->GetX(), 5u);
    EXPECT_EQ(set->GetY(), 4u);
    set->SetValues(1, 2);
    Click(set->GetOkButton());
    ASSERT_TRUE(Until([&] { return OnEngine(0) == std::vector<int32_t>{0, 1, 0} && OnEngine(1)[0] == 0; }));
}

TEST_F(ViewLayoutTest, RemoveTakesTheSelectedAndALongPressEveryMemberInOneStep)
{
    ASSERT_TRUE(AddThroughDialog({{kDimmer, 3}}));
    rig.selection.Set(&rig.Member(1));
    Frames(1);
    Click(Button("Remove"));
    ASSERT_TRUE(Until([&] { return rig.matrix.GetMemberCount() == 2; }));
    EXPECT_EQ(rig.selection.GetCount(), 0u);
    const size_t undos = rig.hub.GetUndoCount();
    Button("Remove")->SimulatePress();
    for (int i = 0; i < 20; ++i)
        main.Tick(0.04);
    Button("Remove")->SimulateRelease();
    ASSERT_TRUE(Until([&] { return rig.matrix.GetMemberCount() == 0; }));
    EXPECT_EQ(rig.hub.GetUndoCount(), undos + 1);
    EXPECT_FALSE(Button("Remove")->IsEnabled());
    rig.hub.Undo();
    ASSERT_TRUE(Until([&] { return rig.matrix.GetMemberCount() == 2; }));
}

// A matrix takes at most 2048 members. The engine patches at most 512
// fixtures, so the full matrix is made of the cells of 128 panels, each of
// its 16 sub-fixtures a member of its own.
TEST_F(ViewLayoutTest, AddTurnsOffAtTheMatrixFullOfMembersAndOnAgainBelow)
{
    const std::string panel = "\"Test Matrix\" \"Panel 4x4\" \"RGB\" \"-1\"";
    ASSERT_TRUE(rig.Patch({{panel, 64}, {panel, 64}}));
    CPrxFixtureManager& fixtures = *rig.hub.GetFixtureManager();
    ASSERT_EQ(fixtures.GetCount(false), 128);
    std::vector<CPrxFixtureSub*> cells;
    for (int i = 0; i < fixtures.GetCount(false); ++i) {
        CPrxFixture* fixture = fixtures.GetFixture(i, false);
        ASSERT_EQ(fixture->GetSubCount(), 16) << i;
        for (int32_t sub = 0; sub < fixture->GetSubCount(); ++sub)
            cells.push_back(fixture->GetSub(sub));
    }
    // One cell short of full: "Add" stays on.
    std::vector<CPrxFixtureSub*> most(cells.begin(), cells.end() - 1);
    rig.matrix.AddMembers(most);
    ASSERT_TRUE(Until([&] { return rig.matrix.GetMemberCount() == 2047u; }));
    Frames(2);
    EXPECT_TRUE(Button("Add")->IsEnabled());

    rig.matrix.AddMembers({cells.back()});
    ASSERT_TRUE(Until([&] { return rig.matrix.GetMemberCount() == 2048u; }));
    Frames(2);
    EXPECT_FALSE(Button("Add")->IsEnabled());
    // Pressed anyway, it opens no dialog.
    Click(Button("Add"));
    Frames(1);
    EXPECT_EQ(view->GetMemberDialog(), nullptr);

    // One member removed: the matrix has room again.
    rig.selection.Set(&rig.Member(2047));
    Frames(1);
    Click(Button("Remove"));
    ASSERT_TRUE(Until([&] { return rig.matrix.GetMemberCount() == 2047u; }));
    Frames(2);
    EXPECT_TRUE(Button("Add")->IsEnabled());
}

// Select-all (Ctrl+A) reaches the page as the program hands it on: from the
// root of the screen, taken only while the page shows.
TEST_F(ViewLayoutTest, SelectAllTakesEveryMemberOnlyWhileThePageShows)
{
    ASSERT_TRUE(AddThroughDialog({{kDimmer, 3}, {kBar4x2, 2}}));
    rig.selection.Clear();
    bool handled = false;
    CArea2::DispatchCommand(&main, CViewLayout::kCommandSelectAll, handled);
    EXPECT_TRUE(handled);
    ASSERT_EQ(rig.selection.GetCount(), 5u);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_TRUE(rig.selection.Contains(&rig.Member(i))) << i;

    // Another sub-page of the Matrix tab: the layout page no longer takes it.
    rig.selection.Clear();
    CPrxDashboardDisplay& dashboard = *rig.hub.GetDashboardDisplay();
    dashboard.SetPressed(kLayoutKey - 1, true);
    dashboard.SetPressed(kLayoutKey - 1, false);
    ASSERT_TRUE(Until([&] { return !view->IsVisible(); }));
    handled = false;
    CArea2::DispatchCommand(&main, CViewLayout::kCommandSelectAll, handled);
    EXPECT_EQ(rig.selection.GetCount(), 0u);
}

} // namespace
