// Gallery pages of the cuelist window: the main screen at 1280 x 800 with
// page 7 pushed on the display dashboard, the window on a loaded cuelist
// (running cue, chase flag off, targets naming patched spots and one that
// names none), then its duration dialog, its select-fixture dialog, the
// targets view and the duration dialog refusing a text; written to the
// build folder's gallery and checked at chosen points.
#include "../GalleryPicture.h"
#include "CueWindowRig.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/windows/cues/DialogDuration.h"
#include "gui/windows/cues/DialogSelectFixture.h"
#include "gui/windows/cues/WindowCuelist.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

using namespace cuewindow_test;
using namespace gallery_picture;

namespace {

TEST(CuelistWindowGalleryTest, TheCuelistPageAndItsDialogs)
{
    CueWindowRig r;
    ASSERT_TRUE(r.Patch({{testpersonalities::kSpot16, 3}}));
    std::string targets;
    for (int i = 0; i < 3; ++i)
        targets += "<target>" + r.fixtures.GetFixture(i, false)->GetLabel() + "</target>";
    targets += "<target>Nobody</target>";
    const std::string show =
        "<show><cuelists><cuelist label=\"Opening\" repeat=\"Off\" release_time=\"00-00-03-00\"><targets>" +
        targets +
        "</targets><cues>"
        "<cue number=\"1.0\" label=\"Preset\" condition=\"Halt\" fade_in=\"00-00-02-00\" fade_out=\"00-00-02-00\"/>"
        "<cue number=\"2.0\" label=\"House out\" condition=\"Follow\" delay=\"00-00-01-00\" fade_in=\"00-00-04-00\" "
        "fade_out=\"00-00-01-00\"/>"
        "<cue number=\"2.5\" label=\"Warm wash\" condition=\"Wait\" fade_in=\"00-00-06-00\" link=\"1.0\"/>"
        "<cue number=\"3.0\" label=\"Blackout\" fade_out=\"00-00-05-00\"/></cues></cuelist></cuelists></show>";
    ASSERT_TRUE(r.Load(show, {{4, 4}}));
    CAreaMain main(nullptr, 1280, 800, &r.hub);
    main.Refresh(false);
    main.ShowCurrentPage();
    r.cuelists.Set(r.cues.GetCuelist(0));
    r.hub.GetDashboardDisplay()->PushPage(7);
    CWindowCuelist* window = nullptr;
    for (const auto& place : main.GetDisplay()->GetWindows())
        if (place.window && std::string(place.name) == "CWindowCuelist")
            window = static_cast<CWindowCuelist*>(place.window);
    ASSERT_NE(window, nullptr);
    const auto tick = [&] { main.Tick(0.04); };
    ASSERT_TRUE(r.rig.FramesUntil(
        [&] { return window->IsVisible() && window->GetCuelist() == r.cues.GetCuelist(0); }, tick));
    // Cue 2.0 runs: past its delay, 3 s in; the cuelist stands on it.
    CPrxCuelist& list = *r.cues.GetCuelist(0);
    CMacroBatch reports;
    for (auto [command, value] : {std::pair{ECommand::GetState, CArgument::CArgumentOfUnsigned(2)},
                                  std::pair{ECommand::GetPosition, CArgument::CArgumentOfTime(CTime(3.0))}}) {
        CMacro report(EObjectType::Cue, command);
        report.SetIndex0(0);
        report.SetIndex1(1);
        report.SetValue(value);
        reports.Add(report);
    }
    CMacro current(EObjectType::CueList, 186);
    current.SetIndex0(0);
    current.SetValue(CArgument::CArgumentOfUnsigned(1));
    reports.Add(current);
    r.hub.Receive(reports);
    ASSERT_TRUE(r.SelectCues(list, {2}));
    ASSERT_TRUE(r.rig.FramesUntil([&] { return list.GetCurrentIndex() == 1; }, tick));
    r.rig.RunFrames(3);
    tick();

    CQuorvixImage screen = Draw(main);
    Write(screen, "cuelist-window-1280x800");
    const CRect grid = InMain(*window->GetCueGrid());
    EXPECT_GT(CountPixels(screen, grid, IsNotBlack), 2000);
    // The bar under the running cue's fade-in cell (3 s of 1 s delay and 4 s fade: half).
    const CAreaGrid& cues = *window->GetCueGrid();
    const CRect fadeIn = cues.GetColumnRect(6);
    const CRect bar(grid.GetX() + 3 + fadeIn.GetX(),
                    grid.GetY() + cues.GetScrollbarWidth() + 2 + 2 * cues.GetRowHeight() - 6, fadeIn.GetWidth() / 3, 4);
    EXPECT_GT(CountPixels(screen, bar, IsNotBlack), 10);

    // The duration dialog over the fade-in of "Warm wash".
    DoubleClickCell(*window->GetCueGrid(), 6, 2);
    CDialogDuration* duration = window->GetDurationDialog();
    ASSERT_NE(duration, nullptr);
    tick();
    screen = Draw(main);
    Write(screen, "cuelist-window-duration-1280x800");
    EXPECT_EQ(duration->GetField()->GetText(), "6s");
    EXPECT_GT(CountPixels(screen, InMain(*duration->GetOkButton()), IsNotBlack), 100);
    // A text that is no time: red, and Ok off.
    duration->GetField()->SetText("soon", false);
    tick();
    screen = Draw(main);
    Write(screen, "cuelist-window-duration-refused-1280x800");
    EXPECT_FALSE(duration->GetOkButton()->IsEnabled());
    EXPECT_GT(CountPixels(screen, InMain(*duration->GetField()), IsRed), 20);
    duration->SetDialogResult(2);
    tick();

    // The targets, then the select-fixture dialog that adds one.
    bool handled = false;
    window->OnKeyDown(SDLK_TAB, handled);
    tick();
    screen = Draw(main);
    Write(screen, "cuelist-window-targets-1280x800");
    const CRect targetGrid = InMain(*window->GetTargetGrid());
    EXPECT_GT(CountPixels(screen, targetGrid, IsRed), 20) << "the target naming no fixture";
    window->GetAddButton()->SimulatePress();
    window->GetAddButton()->SimulateRelease();
    CDialogSelectFixture* select = window->GetNewTargetDialog();
    ASSERT_NE(select, nullptr);
    r.fixtureSelection.ReplaceList({r.fixtures.GetFixture(1, false)});
    ASSERT_TRUE(r.rig.FramesUntil(
        [&] {
            return select->GetOkButton()->IsEnabled() && r.fixtureSelection.GetFixture(0) == r.fixtures.GetFixture(1, false);
        },
        tick));
    tick();
    screen = Draw(main);
    Write(screen, "cuelist-window-select-fixture-1280x800");
    EXPECT_GT(CountPixels(screen, InMain(*select->GetSubsList()), IsNotBlack), 500);
    // The chosen fixture's row is highlighted in the Fixtures list.
    const CAreaGrid& fixtures = *select->GetFixturesList();
    const CRect listRect = InMain(fixtures);
    const CRect second(listRect.GetX() + 60, listRect.GetY() + fixtures.GetScrollbarWidth() + 2 + fixtures.GetRowHeight() + 4, 100,
                       fixtures.GetRowHeight() - 8);
    const CRect first(second.GetX(), second.GetY() - fixtures.GetRowHeight(), second.GetWidth(), second.GetHeight());
    const auto light = [](const CColourRgba& c) { return c.GetRed() > 100 && c.GetGreen() > 100 && c.GetBlue() > 100; };
    EXPECT_GT(CountPixels(screen, second, light), CountPixels(screen, first, light) + 500);
    select->SetDialogResult(2);
    tick();
}

} // namespace
