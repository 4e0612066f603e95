// Gallery pages of the pattern manager, the pattern window and their
// choosers over the real engine, reached as the operator reaches them: the
// Matrix tab and its "Pattern" key, then "Edit". Written to the build
// folder's gallery and checked at chosen points.
#include "PatternWindowsRig.h"
#include "../GalleryPicture.h"

#include "gui/TextureAdapter.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/patterns/DialogFont.h"
#include "gui/windows/patterns/DialogPatternType.h"
#include "gui/windows/patterns/WindowPattern.h"
#include "gui/windows/patterns/WindowPatternManager.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"

namespace {

using pattern_windows_test::PatternWindowsRig;

constexpr int kMatrixTab = 6;
constexpr int kPatternKey = 2;

template <class Window>
Window* WindowOf(CAreaDisplay& display, const char* name)
{
    for (const auto& place : display.GetWindows())
        if (std::string(place.name) == name)
            return dynamic_cast<Window*>(place.window);
    return nullptr;
}

TEST(PatternWindowsGallery, TheManagerThePatternWindowAndTheirChoosers)
{
    PatternWindowsRig o;
    ASSERT_TRUE(o.AddPages({true, false}));
    ASSERT_TRUE(o.SelectPages({0}));
    ASSERT_TRUE(o.SelectPatterns(0, {23}));

    auto* display = new CAreaDisplay(&o.root, &o.rig.hub);
    o.root.AddChild(display);
    display->SetRect(CRect(0, 0, 1280, 540));
    o.root.SetVisible(true);
    CPrxDashboardDisplay& dashboard = *o.rig.hub.GetDashboardDisplay();
    dashboard.SetPressed(kMatrixTab, true);
    dashboard.SetPressed(kMatrixTab, false);
    ASSERT_TRUE(o.Until([&] { return dashboard.GetSubPageName(kPatternKey) != CBaseDashboardDisplay::kNoSubPage; }));
    dashboard.SetPressed(kPatternKey, true);
    dashboard.SetPressed(kPatternKey, false);
    ASSERT_TRUE(o.Until([&] { return display->GetShownPage() == 20; })) << display->GetShownPage();
    auto* manager = WindowOf<CWindowPatternManager>(*display, "CWindowPatternManager");
    auto* pattern = WindowOf<CWindowPattern>(*display, "CWindowPattern");
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(pattern, nullptr);
    EXPECT_TRUE(manager->IsVisible());

    const auto shoot = [&](const char* name) {
        o.Frames(3);
        CQuorvixImage whole(std::uint32_t(display->GetWidth()), std::uint32_t(display->GetHeight()));
        CTextureAdapter view(whole);
        display->Render(view, CPoint(-display->GetX(), -display->GetY()), true);
        gallery_picture::Write(whole, name);
        return whole;
    };
    const auto press = [&](CAreaButtonSoft* button) {
        bool handled = false;
        button->OnPointerDown(CPoint(2, 2), 1, handled);
        button->OnPointerUp(CPoint(2, 2), handled);
    };

    const CQuorvixImage page = shoot("pattern-manager");
    // Type icons in the last column of the pattern grid.
    const CRect grid = gallery_picture::InMain(*manager->GetPatternGrid());
    const CRect types = manager->GetPatternGrid()->GetColumnRect(2);
    EXPECT_GT(gallery_picture::CountPixels(page,
                                           CRect(grid.GetX() + types.GetX(),
                                                 grid.GetY() + manager->GetPatternGrid()->GetHeaderHeight(), 40,
                                                 manager->GetPatternGrid()->GetRowHeight() * 3),
                                           gallery_picture::IsNotBlack),
              200);

    press(manager->GetAddPatternButton());
    ASSERT_NE(manager->GetTypeDialog(), nullptr);
    const CQuorvixImage chooser = shoot("pattern-type-chooser");
    EXPECT_GT(gallery_picture::CountPixels(chooser, gallery_picture::InMain(*manager->GetTypeDialog()->GetGrid()),
                                           gallery_picture::IsNotBlack),
              1000);
    manager->GetTypeDialog()->SetDialogResult(2);
    o.Frames(2);

    press(manager->GetEditButton());
    ASSERT_TRUE(o.Until([&] { return display->GetShownPage() == 21; })) << display->GetShownPage();
    ASSERT_EQ(pattern->GetShownPattern(), o.Pattern(0, 23));
    pattern->GetGrid()->SetSelection(CRect(1, 0, 1, 1));
    pattern->Refresh();
    const CQuorvixImage window = shoot("pattern-window");
    // The caption bar in red.
    const auto reddish = [](const CColourRgba& c) {
        return c.GetRed() > 100 && c.GetGreen() < 40 && c.GetBlue() < 40;
    };
    EXPECT_GT(gallery_picture::CountPixels(window, gallery_picture::InMain(*pattern->GetCaptionBar()), reddish),
              pattern->GetCaptionBar()->GetHeight() * 10);

    press(pattern->GetChangeButton());
    ASSERT_NE(pattern->GetFontDialog(), nullptr);
    shoot("pattern-font-chooser");
    pattern->GetFontDialog()->SetDialogResult(2);
    o.Frames(2);

    press(pattern->GetCloseButton());
    ASSERT_TRUE(o.Until([&] { return display->GetShownPage() == 20; })) << display->GetShownPage();
}

} // namespace
