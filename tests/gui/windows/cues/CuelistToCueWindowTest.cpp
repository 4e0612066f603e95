// The programmer's Edit key on the main screen, over the program's cue
// parts, selections, programmer and display dashboards on the real engine
// thread, as the desk leads from cuelists to a cue: F8 and F1 show the
// cuelist page, Edit shows the cuelist window on the selected cuelist, a
// cue picked in its grid and Edit again show the cue window on that cue.
#include "CueWindowRig.h"

#include "gui/widgets/AreaButtonLed.h"
#include "gui/windows/cues/WindowCue.h"
#include "gui/windows/cues/WindowCuelist.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/midsection/AreaMidSection.h"
#include "gui/windows/midsection/AreaProgrammerButtons.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

using namespace cuewindow_test;

namespace {

constexpr int kEditButton = 5;

const char* const kShow = "<show><cuelists>"
                          "<cuelist label=\"Other\"><cues><cue number=\"1.0\" label=\"Else\"/></cues></cuelist>"
                          "<cuelist label=\"Main\"><cues>"
                          "<cue number=\"1.0\" label=\"One\"/><cue number=\"2.0\" label=\"Two\"/>"
                          "<cue number=\"3.0\" label=\"Three\"/></cues></cuelist></cuelists></show>";

template <typename Window>
Window* WindowNamed(const CAreaDisplay& display, const char* name)
{
    for (const auto& place : display.GetWindows())
        if (place.window && std::string(place.name) == name)
            return static_cast<Window*>(place.window);
    return nullptr;
}

TEST(CuelistToCueWindow, TheProgrammersEditLeadsFromTheCuelistWindowToTheCueWindowOnThePickedCue)
{
    CueWindowRig r;
    ASSERT_TRUE(r.Load(kShow, {{1, 0}, {3, 0}}));
    CAreaMain main(nullptr, 1280, 800, &r.hub);
    main.Refresh(false);
    main.ShowCurrentPage();
    const auto until = [&](const std::function<bool()>& done) {
        return r.rig.FramesUntil(done, [&] { main.Tick(0.04); });
    };
    const auto key = [&](int code) {
        bool handled = false;
        main.KeyDown(code, handled);
        main.KeyUp(code, handled);
    };
    CPrxDashboardDisplay& dashboard = *r.hub.GetDashboardDisplay();
    CAreaDisplay& display = *main.GetDisplay();
    auto* cuelistWindow = WindowNamed<CWindowCuelist>(display, "CWindowCuelist");
    auto* cueWindow = WindowNamed<CWindowCue>(display, "CWindowCue");
    ASSERT_NE(cuelistWindow, nullptr);
    ASSERT_NE(cueWindow, nullptr);
    CAreaButtonLed* edit = main.GetMidSection()->GetProgrammerButtons()->GetButton(kEditButton);
    ASSERT_NE(edit, nullptr);
    const auto pressEdit = [&] {
        bool handled = false;
        edit->OnPointerDown(CPoint(edit->GetWidth() / 2, edit->GetHeight() / 2), 1, handled);
        edit->OnPointerUp(CPoint(edit->GetWidth() / 2, edit->GetHeight() / 2), handled);
    };

    CPrxCuelist* list = r.cues.GetCuelist(1);
    r.cuelists.Set(list);
    ASSERT_TRUE(until([&] { return r.cuelists.GetCount() == 1 && r.cuelists.GetItem(0) == list; }));
    // F8 (Memories) and F1 (its "Cuelist" page), then Edit: the cuelist window.
    key(SDLK_F8);
    ASSERT_TRUE(until([&] { return dashboard.GetPage() == 6 || dashboard.GetPage() == 10; })) << dashboard.GetPage();
    key(SDLK_F1);
    ASSERT_TRUE(until([&] { return dashboard.GetPage() == 6; })) << dashboard.GetPage();
    pressEdit();
    ASSERT_TRUE(until([&] {
        return dashboard.GetPage() == 7 && display.GetShownPage() == 7 && cuelistWindow->IsVisible() &&
               cuelistWindow->GetCuelist() == list && cuelistWindow->GetCueGrid()->GetRowCount() == 3;
    })) << dashboard.GetPage();
    EXPECT_FALSE(cueWindow->IsVisible());

    // The third cue picked in the grid, then Edit: the cue window on it.
    PressCell(*cuelistWindow->GetCueGrid(), 2, 2);
    ASSERT_TRUE(until([&] { return r.cueSelection.GetCount() == 1 && r.cueSelection.GetItem(0) == list->GetCue(2); }));
    pressEdit();
    ASSERT_TRUE(until([&] {
        return dashboard.GetPage() == 8 && display.GetShownPage() == 8 && cueWindow->IsVisible() &&
               cueWindow->GetCue() == list->GetCue(2);
    })) << dashboard.GetPage() << " " << (cueWindow->GetCue() ? cueWindow->GetCue()->GetLabel() : "no cue");
    EXPECT_FALSE(cuelistWindow->IsVisible());
}

} // namespace
