// The cuelist window on the desk's own screen, driven with xdotool on a real
// X server: F8 and F1 show the cuelist page of Memories, the programmer's Edit shows the
// cuelist window on the selected cuelist; Tab shows its targets and brings
// the cues back, a double click on a fade-in opens the duration dialog,
// "2s" and Return set the fade-in in the engine, and Escape goes back to
// the page before. Edit there shows the cuelist window again, and a cue
// picked in it and Edit show the cue window on that cue.
#include "XdoDriving.h"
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

// The point inside the area, in the desk window's coordinates.
CPoint InWindow(const CArea2* area, std::int32_t x, std::int32_t y)
{
    for (const CArea2* a = area; a; a = a->GetParent()) {
        x += a->GetX();
        y += a->GetY();
    }
    return CPoint(x, y);
}

TEST(CuelistWindowDeskXvfb, TabEscapeAndADurationTypedIntoAFadeIn)
{
    if (!std::getenv(kChildFlag)) {
        if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run or xdotool is not installed";
        RunSelfUnderXvfb(kChildFlag, "cuelist-window-xvfb-", "1280x1024x24", "CuelistWindowDeskXvfb.*", true);
        return;
    }

    std::string executable = "Stagorin";
    char* argv[] = {executable.data(), nullptr};
    CApp2 app(CVersionNumber(1, 4, 39), 1, argv, std::string());
    ASSERT_NE(app.GetMainArea(), nullptr);
    app.PrepareScreen();
    auto* main = dynamic_cast<CAreaMain*>(app.GetMainArea());
    ASSERT_NE(main, nullptr);
    CProxyStagorin* hub = CApp2::GetProxyHub();
    ASSERT_NE(hub, nullptr);
    CPrxCueManager& cues = *hub->GetCueManager();
    CPrxDashboardDisplay& display = *hub->GetDashboardDisplay();

    // A cuelist of three cues and one target, made through the proxies and selected.
    const int32_t before = cues.GetCount();
    cues.AddCuelist(-1, "Wash");
    ASSERT_TRUE(RunUntil(app, [&] { return cues.GetCount() == before + 1; }));
    CPrxCuelist* cuelist = cues.GetCuelist(before);
    ASSERT_TRUE(RunUntil(app, [&] { return cuelist->GetLabel() == "Wash"; }));
    for (int i = 0; i < 3; ++i)
        cuelist->AddCue(false);
    cuelist->AddTarget("Nobody");
    ASSERT_TRUE(RunUntil(app, [&] { return cuelist->GetCount() == 3 && cuelist->GetCountTarget() == 1; }));
    hub->GetSelectionCuelist()->Set(cuelist);
    ASSERT_TRUE(RunUntil(app, [&] { return hub->GetSelectionCuelist()->GetItem(0) == cuelist; }));

    CWindowCuelist* window = nullptr;
    for (const auto& place : main->GetDisplay()->GetWindows())
        if (place.window && std::string(place.name) == "CWindowCuelist")
            window = static_cast<CWindowCuelist*>(place.window);
    ASSERT_NE(window, nullptr);

    const std::string id = WindowId();
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(Xdo("windowfocus --sync " + id));
    const auto click = [&](const CPoint& point, int count) {
        return Xdo("mousemove --window " + id + " --sync " + std::to_string(point.GetX()) + " " +
                   std::to_string(point.GetY()) + " click --repeat " + std::to_string(count) + " --delay 80 1");
    };

    // F8 (Memories) and F1 (its sub-page "Cuelist"), then the programmer's
    // Edit: the cuelist window on "Wash".
    ASSERT_TRUE(Xdo("key F8"));
    ASSERT_TRUE(RunUntil(app, [&] { return display.GetPage() == 6 || display.GetPage() == 10; })) << display.GetPage();
    ASSERT_TRUE(Xdo("key F1"));
    ASSERT_TRUE(RunUntil(app, [&] { return display.GetPage() == 6; })) << display.GetPage();
    CAreaButtonLed* edit = main->GetMidSection()->GetProgrammerButtons()->GetButton(kEditButton);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(click(InWindow(edit, edit->GetWidth() / 2, edit->GetHeight() / 2), 1));
    ASSERT_TRUE(RunUntil(app, [&] { return display.GetPage() == 7 && window->IsVisible(); })) << display.GetPage();
    ASSERT_TRUE(RunUntil(app, [&] { return window->GetCuelist() == cuelist; }));

    // Tab shows the targets, and Tab again the cues.
    ASSERT_TRUE(Xdo("key Tab"));
    ASSERT_TRUE(RunUntil(app, [&] { return window->GetMode() == CWindowCuelist::kModeTargets; }));
    EXPECT_TRUE(window->GetTargetGrid()->IsVisible());
    EXPECT_FALSE(window->GetCueGrid()->IsVisible());
    ASSERT_TRUE(Xdo("key Tab"));
    ASSERT_TRUE(RunUntil(app, [&] { return window->GetMode() == CWindowCuelist::kModeCues; }));

    // A double click on the fade-in of the second cue, "2s" and Return.
    const CAreaGrid& grid = *window->GetCueGrid();
    const CPoint cell = InWindow(&grid, 3 + grid.GetColumnRect(5).GetX() + 10,
                                 grid.GetScrollbarWidth() + 2 + grid.GetRowHeight() + grid.GetRowHeight() / 2);
    const double first = cuelist->GetCue(0)->GetFadeIn().GetTotalSeconds();
    const double third = cuelist->GetCue(2)->GetFadeIn().GetTotalSeconds();
    ASSERT_NE(first, 2.0);
    ASSERT_TRUE(click(cell, 2));
    ASSERT_TRUE(RunUntil(app, [&] { return window->GetDurationDialog() != nullptr; }))
        << "cell " << cell.GetX() << "," << cell.GetY() << " grid selection " << grid.GetSelection().GetX() << ","
        << grid.GetSelection().GetY() << " window " << window->GetX() << "," << window->GetY() << " grid "
        << grid.GetX() << "," << grid.GetY() << " " << grid.GetWidth() << "x" << grid.GetHeight();
    CDialogDuration* dialog = window->GetDurationDialog();
    ASSERT_TRUE(Xdo("key BackSpace BackSpace BackSpace"));
    ASSERT_TRUE(Xdo("type --delay 60 '2s'"));
    ASSERT_TRUE(RunUntil(app, [&] { return dialog->GetField()->GetText() == "2s"; }));
    ASSERT_TRUE(Xdo("key Return"));
    EXPECT_TRUE(RunUntil(app, [&] { return cuelist->GetCue(1)->GetFadeIn().GetTotalSeconds() == 2.0; }))
        << cuelist->GetCue(1)->GetFadeIn().ToStorageText();
    EXPECT_EQ(cuelist->GetCue(0)->GetFadeIn().GetTotalSeconds(), first);
    EXPECT_EQ(cuelist->GetCue(2)->GetFadeIn().GetTotalSeconds(), third);
    EXPECT_TRUE(RunUntil(app, [&] { return window->GetDurationDialog() == nullptr; }));

    // Escape goes back to the Memories page.
    ASSERT_TRUE(Xdo("key Escape"));
    EXPECT_TRUE(RunUntil(app, [&] { return display.GetPage() == 6; })) << display.GetPage();
    EXPECT_FALSE(window->IsVisible());

    // Edit: the cuelist window again; the third cue picked in its grid and
    // Edit: the cue window on that cue.
    CWindowCue* cueWindow = nullptr;
    for (const auto& place : main->GetDisplay()->GetWindows())
        if (place.window && std::string(place.name) == "CWindowCue")
            cueWindow = static_cast<CWindowCue*>(place.window);
    ASSERT_NE(cueWindow, nullptr);
    ASSERT_TRUE(click(InWindow(edit, edit->GetWidth() / 2, edit->GetHeight() / 2), 1));
    ASSERT_TRUE(RunUntil(app, [&] { return display.GetPage() == 7 && window->IsVisible(); })) << display.GetPage();
    const std::int32_t thirdRow = grid.GetScrollbarWidth() + 2 + 2 * grid.GetRowHeight() + grid.GetRowHeight() / 2;
    const CPoint thirdLabel = InWindow(&grid, 3 + grid.GetColumnRect(2).GetX() + 10, thirdRow);
    ASSERT_TRUE(click(thirdLabel, 1));
    CPrxSelectionCue& picked = *hub->GetSelectionCue();
    ASSERT_TRUE(RunUntil(app, [&] { return picked.GetCount() == 1 && picked.GetItem(0) == cuelist->GetCue(2); }))
        << picked.GetCount();
    ASSERT_TRUE(click(InWindow(edit, edit->GetWidth() / 2, edit->GetHeight() / 2), 1));
    EXPECT_TRUE(RunUntil(app, [&] {
        return display.GetPage() == 8 && cueWindow->IsVisible() && cueWindow->GetCue() == cuelist->GetCue(2);
    })) << display.GetPage();
    EXPECT_FALSE(window->IsVisible());
}

} // namespace
