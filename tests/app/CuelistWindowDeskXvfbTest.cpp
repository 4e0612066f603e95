// The cuelist window on the desk's own screen, driven with xdotool on a real
// X server: F8 and F1 show the cuelist page of Memories, the programmer's Edit shows the
// cuelist window on the selected cuelist; Tab shows its targets and brings
// the cues back, a double click on a fade-in opens the duration dialog,
// "2s" and Return set the fade-in in the engine, and Escape goes back to
// the page before. Edit there shows the cuelist window again, and a cue
// picked in it and Edit show the cue window on that cue.
#include "DeskRun.h"
#include "XvfbChild.h"

#include "app/App2.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/windows/cues/DialogDuration.h"
#include "gui/windows/cues/WindowCue.h"
#include "gui/windows/cues/WindowCuelist.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/midsection/AreaMidSection.h"
#include "gui/windows/midsection/AreaProgrammerButtons.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/selection/PrxSelectionCue.h"
#include "proxy/selection/PrxSelectionCuelist.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const char* const kChildFlag = "STAGORIN_CUELIST_WINDOW_DESK_UNDER_XVFB";
constexpr int kEditButton = 5;

void TabEscapeAndADurationTypedIntoAFadeIn()
{
    desktest::DeskRun desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CAreaMain* main = desk.main;
    CProxyStagorin* hub = desk.hub;
    CPrxCueManager& cues = *hub->GetCueManager();
    CPrxDashboardDisplay& display = *hub->GetDashboardDisplay();

    // A cuelist of three cues and one target, made through the proxies and selected.
    const int32_t before = cues.GetCount();
    cues.AddCuelist(-1, "Wash");
    ASSERT_TRUE(desk.RunUntil([&] { return cues.GetCount() == before + 1; }));
    CPrxCuelist* cuelist = cues.GetCuelist(before);
    ASSERT_TRUE(desk.RunUntil([&] { return cuelist->GetLabel() == "Wash"; }));
    for (int i = 0; i < 3; ++i)
        cuelist->AddCue(false);
    cuelist->AddTarget("Nobody");
    ASSERT_TRUE(desk.RunUntil([&] { return cuelist->GetCount() == 3 && cuelist->GetCountTarget() == 1; }));
    hub->GetSelectionCuelist()->Set(cuelist);
    ASSERT_TRUE(desk.RunUntil([&] { return hub->GetSelectionCuelist()->GetItem(0) == cuelist; }));

    auto* window = WindowOf<CWindowCuelist>(main->GetDisplay(), "CWindowCuelist");
    ASSERT_NE(window, nullptr);

    ASSERT_NO_FATAL_FAILURE(desk.Focus(0.0));
    const auto click = [&](const CPoint& point, int count) {
        return Xdo(desk.At(point) + " click --repeat " + std::to_string(count) + " --delay 80 1");
    };

    // F8 (Memories) and F1 (its sub-page "Cuelist"), then the programmer's
    // Edit: the cuelist window on "Wash".
    ASSERT_TRUE(Xdo("key F8"));
    ASSERT_TRUE(desk.RunUntil([&] { return display.GetPage() == 6 || display.GetPage() == 10; })) << display.GetPage();
    ASSERT_TRUE(Xdo("key F1"));
    ASSERT_TRUE(desk.RunUntil([&] { return display.GetPage() == 6; })) << display.GetPage();
    CAreaButtonLed* edit = main->GetMidSection()->GetProgrammerButtons()->GetButton(kEditButton);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(click(InWindow(edit, edit->GetWidth() / 2, edit->GetHeight() / 2), 1));
    ASSERT_TRUE(desk.RunUntil([&] { return display.GetPage() == 7 && window->IsVisible(); })) << display.GetPage();
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetCuelist() == cuelist; }));

    // Tab shows the targets, and Tab again the cues.
    ASSERT_TRUE(Xdo("key Tab"));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetMode() == CWindowCuelist::kModeTargets; }));
    EXPECT_TRUE(window->GetTargetGrid()->IsVisible());
    EXPECT_FALSE(window->GetCueGrid()->IsVisible());
    ASSERT_TRUE(Xdo("key Tab"));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetMode() == CWindowCuelist::kModeCues; }));

    // A double click on the fade-in of the second cue, "2s" and Return.
    const CAreaGrid& grid = *window->GetCueGrid();
    const CPoint cell = InWindow(&grid, 3 + grid.GetColumnRect(6).GetX() + 10,
                                 grid.GetScrollbarWidth() + 2 + grid.GetRowHeight() + grid.GetRowHeight() / 2);
    const double first = cuelist->GetCue(0)->GetFadeIn().GetTotalSeconds();
    const double third = cuelist->GetCue(2)->GetFadeIn().GetTotalSeconds();
    ASSERT_NE(first, 2.0);
    ASSERT_TRUE(click(cell, 2));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetDurationDialog() != nullptr; }))
        << "cell " << cell.GetX() << "," << cell.GetY() << " grid selection " << grid.GetSelection().GetX() << ","
        << grid.GetSelection().GetY() << " window " << window->GetX() << "," << window->GetY() << " grid "
        << grid.GetX() << "," << grid.GetY() << " " << grid.GetWidth() << "x" << grid.GetHeight();
    CDialogDuration* dialog = window->GetDurationDialog();
    ASSERT_TRUE(Xdo("key BackSpace BackSpace BackSpace"));
    ASSERT_TRUE(Xdo("type --delay 60 '2s'"));
    ASSERT_TRUE(desk.RunUntil([&] { return dialog->GetField()->GetText() == "2s"; }));
    ASSERT_TRUE(Xdo("key Return"));
    EXPECT_TRUE(desk.RunUntil([&] { return cuelist->GetCue(1)->GetFadeIn().GetTotalSeconds() == 2.0; }))
        << cuelist->GetCue(1)->GetFadeIn().ToStorageText();
    EXPECT_EQ(cuelist->GetCue(0)->GetFadeIn().GetTotalSeconds(), first);
    EXPECT_EQ(cuelist->GetCue(2)->GetFadeIn().GetTotalSeconds(), third);
    EXPECT_TRUE(desk.RunUntil([&] { return window->GetDurationDialog() == nullptr; }));

    // Escape goes back to the Memories page.
    ASSERT_TRUE(Xdo("key Escape"));
    EXPECT_TRUE(desk.RunUntil([&] { return display.GetPage() == 6; })) << display.GetPage();
    EXPECT_FALSE(window->IsVisible());

    // Edit: the cuelist window again; the third cue picked in its grid and
    // Edit: the cue window on that cue.
    auto* cueWindow = WindowOf<CWindowCue>(main->GetDisplay(), "CWindowCue");
    ASSERT_NE(cueWindow, nullptr);
    ASSERT_TRUE(click(InWindow(edit, edit->GetWidth() / 2, edit->GetHeight() / 2), 1));
    ASSERT_TRUE(desk.RunUntil([&] { return display.GetPage() == 7 && window->IsVisible(); })) << display.GetPage();
    const std::int32_t thirdRow = grid.GetScrollbarWidth() + 2 + 2 * grid.GetRowHeight() + grid.GetRowHeight() / 2;
    const CPoint thirdLabel = InWindow(&grid, 3 + grid.GetColumnRect(2).GetX() + 10, thirdRow);
    ASSERT_TRUE(click(thirdLabel, 1));
    CPrxSelectionCue& picked = *hub->GetSelectionCue();
    ASSERT_TRUE(desk.RunUntil([&] { return picked.GetCount() == 1 && picked.GetItem(0) == cuelist->GetCue(2); }))
        << picked.GetCount();
    ASSERT_TRUE(click(InWindow(edit, edit->GetWidth() / 2, edit->GetHeight() / 2), 1));
    EXPECT_TRUE(desk.RunUntil([&] {
        return display.GetPage() == 8 && cueWindow->IsVisible() && cueWindow->GetCue() == cuelist->GetCue(2);
    })) << display.GetPage();
    EXPECT_FALSE(window->IsVisible());
}

TEST(CuelistWindowDeskXvfb, TabEscapeAndADurationTypedIntoAFadeIn)
{
    DriveTheDeskUnderXvfb(kChildFlag, "cuelist-window-xvfb-", "1280x1024x24", "CuelistWindowDeskXvfb.*", false,
                          TabEscapeAndADurationTypedIntoAFadeIn);
}

} // namespace
