// The desk's query dialogs in the grid windows over the program's grid
// dashboards: while the fixture grid's record query is open the fixture view
// shows the record-method dialog of mode 0, "Insert" records a new cue into
// the selected playback's cuelist and the dialog goes when the query ends;
// the load query shows the load dialog, whose double click loads; the group
// manager asks in mode 1.
#include "QueryRig.h"

#include "engine/dashboards/DashboardGrid.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/groups/WindowGroupManager.h"
#include "gui/windows/operator/Block.h"
#include "gui/windows/operator/ViewFixture.h"
#include "gui/windows/operator/WindowGrid.h"
#include "gui/windows/queries/DeskQueryDialogs.h"
#include "gui/windows/queries/DialogQuery.h"
#include "gui/windows/queries/DialogQueryLoad.h"
#include "proxy/dashboards/PrxDashboardGrid.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using query_test::QueryRig;

// Each test works on both ends of a query: it opens the query on the engine's own dashboard, then
// pumps frames until the window under root shows or drops its dialog. Engine changes reach the
// windows through the rig's hub, so nothing about a dialog may be checked straight after a setter;
// a wait on Frames has to come first.
class GridQueryWiringTest : public ::testing::Test
{
protected:
    GridQueryWiringTest()
        : rig(false)
        , root(nullptr, false, 1280, 800)
    {
        CWindowGrid::SetQueryDialogs(&dialogs);
        root.SetVisible(true);
    }
    // The dialogs pointer is static to CWindowGrid and outlives the test, so it is cleared here,
    // before the member it points to is destroyed.
    ~GridQueryWiringTest() override { CWindowGrid::SetQueryDialogs(nullptr); }

    // The engine's grid dashboard of the slot. Engine side, between ticks.
    CDashboardGrid& EngineGrid(EPartSlot slot)
    {
        // The cast is unchecked: the slot must already hold a CDashboardGrid, so pass only the
        // grid dashboards' slots.
        return *static_cast<CDashboardGrid*>(rig.engine.GetSlot(slot).part);
    }
    template <class Window>
    Window* Show()
    {
        auto* window = new Window(&root, &rig.hub);
        window->CreateChildren();
        root.AddChild(window);
        window->SetRect(CRect(0, 0, 1000, 600));
        return window;
    }
    // Hands the rig's wait a step that ticks root by 0.04, so the windows can react while the
    // engine runs. A bare rig.Until gives root no tick and suits only waits on the mirrors.
    bool Frames(const std::function<bool()>& done) { return rig.Until(done, [&] { root.Tick(0.04); }); }

    // Declared first and so destroyed last: root goes before the rig its windows refer to, and
    // both go before these dialogs.
    CDeskQueryDialogs dialogs;
    QueryRig rig;
    CArea2 root;
};

TEST_F(GridQueryWiringTest, TheFixtureViewAsksInModeZeroAndInsertRecordsAThirdCue)
{
    CCuelist* songs = rig.AddCuelist("Songs", {"A", "B"}, 0, 0, 0);
    // The dialog's cuelist is compared with this mirror further down, so the mirror must exist
    // before the query opens.
    ASSERT_TRUE(rig.Until([&] { return rig.Mirror("Songs") != nullptr; }));
    ASSERT_TRUE(rig.Select(0, 0, 2));
    CViewFixture* view = Show<CViewFixture>();
    EXPECT_EQ(view->GetRecordDialog(), nullptr);

    EngineGrid(EPartSlot::DashboardFixture).SetRecordQuery(true);
    ASSERT_TRUE(Frames([&] { return view->GetRecordDialog() != nullptr; }));
    // The view hands out a general dialog pointer; the cast proves which dialog was really made
    // and gives access to its buttons.
    auto* dialog = dynamic_cast<CDialogQuery*>(view->GetRecordDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(view->GetModalChild(), dialog);
    EXPECT_EQ(dialog->GetMode(), 0);
    EXPECT_EQ(dialog->GetCuelist(), rig.Mirror("Songs"));
    for (CBlock* block : view->GetBlocks())
        EXPECT_FALSE(block->IsVisible()) << "the blocks hide while the query is asked";

    // A click is a press followed by a release. The dialog pointer must not be used after the wait
    // below, as the view has let go of the dialog by then.
    dialog->GetInsertButton()->SimulatePress();
    dialog->GetInsertButton()->SimulateRelease();
    ASSERT_TRUE(Frames([&] { return view->GetRecordDialog() == nullptr; })) << "gone when the query ends";
    EXPECT_EQ(view->GetModalChild(), nullptr);
    EXPECT_EQ(songs->GetCount(), 3u) << "Insert gave the cuelist a third cue";
    // The engine's count is already 3, but the mirror follows on its own, so it gets a wait rather
    // than a plain check.
    ASSERT_TRUE(Frames([&] { return rig.Mirror("Songs")->GetCount() == 3u; }));
}

TEST_F(GridQueryWiringTest, TheLoadQueryShowsTheLoadDialogWhoseDoubleClickAnswers)
{
    rig.AddCuelist("Songs", {"A", "B", "C"}, 0, 0, 0);
    ASSERT_TRUE(rig.Until([&] { return rig.Mirror("Songs") != nullptr; }));
    ASSERT_TRUE(rig.Select(0, 0, 3));
    CViewFixture* view = Show<CViewFixture>();
    EngineGrid(EPartSlot::DashboardFixture).SetLoadQuery(true);
    ASSERT_TRUE(Frames([&] { return view->GetLoadDialog() != nullptr; }));
    auto* dialog = dynamic_cast<CDialogQueryLoad*>(view->GetLoadDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetCueList()->GetRowCount(), 3u);
    // Calls the row's load directly instead of imitating two clicks, so the timing of a double
    // click plays no part.
    dialog->LoadRow(1);
    ASSERT_TRUE(Frames([&] { return view->GetLoadDialog() == nullptr; }));
    EXPECT_FALSE(EngineGrid(EPartSlot::DashboardFixture).IsLoadQueryOpen());
    // Checked on the mirror as well as the engine, since the two hold the query's state
    // separately.
    EXPECT_FALSE(rig.hub.GetDashboardFixture()->IsLoadQueryOpen());
}

TEST_F(GridQueryWiringTest, TheGroupManagerAsksInModeOneAndCancelEndsTheQuery)
{
    CWindowGroupManager* groups = Show<CWindowGroupManager>();
    EngineGrid(EPartSlot::DashboardGroup).SetRecordQuery(true);
    ASSERT_TRUE(Frames([&] { return groups->GetRecordDialog() != nullptr; }));
    auto* dialog = dynamic_cast<CDialogQuery*>(groups->GetRecordDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetMode(), 1);
    // Mode 1 has no Append button at all, so the getter gives null; code that handles several
    // modes must test for it.
    EXPECT_EQ(dialog->GetAppendButton(), nullptr);
    bool down = false;
    // Escape is sent as a full stroke, down then up. The two flags only satisfy the calls and are
    // not checked.
    dialog->OnKeyDown(SDLK_ESCAPE, down);
    bool up = false;
    dialog->OnKeyUp(SDLK_ESCAPE, up);
    ASSERT_TRUE(Frames([&] { return groups->GetRecordDialog() == nullptr; }));
    EXPECT_FALSE(EngineGrid(EPartSlot::DashboardGroup).IsRecordQueryOpen());
}

} // namespace
