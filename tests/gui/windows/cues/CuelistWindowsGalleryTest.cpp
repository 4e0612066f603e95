// Gallery pages of the cuelist manager and the cuelist generator over the
// real engine: the manager listing three cuelists (one selected, one with
// targets and cues), and the generator's start, member and parameter
// pages, written to the build folder's gallery and checked at chosen points.
#include "CuelistWindowsRig.h"
#include "../GalleryPicture.h"

#include "gui/TextureAdapter.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/cues/DialogCueListGenerator.h"
#include "gui/windows/cues/WindowCuelistManager.h"
#include "gui/windows/display/AreaDisplay.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/options/PrxOptions.h"

namespace {

using cuelist_windows_test::CuelistWindowsRig;

CRect InRoot(const CArea2& area)
{
    CPoint at = area.GetPosition();
    for (const CArea2* a = area.GetParent(); a && a->GetParent(); a = a->GetParent())
        at = CPoint(at.GetX() + a->GetX(), at.GetY() + a->GetY());
    return CRect(at.GetX(), at.GetY(), area.GetWidth(), area.GetHeight());
}

TEST(CuelistWindowsGallery, TheManagerAndTheGeneratorsPages)
{
    CuelistWindowsRig o;
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 2}, {testpersonalities::kHead20, 2}}));
    ASSERT_TRUE(o.AddCuelists({"Opening", "Sweep", "Finale"}));
    CPrxCuelist* sweep = o.cues.GetCuelist(1);
    for (int i = 0; i < 4; ++i)
        sweep->AddTarget(o.Patched(i)->GetLabel());
    sweep->AddCue(false);
    sweep->SetRepeat(1);
    ASSERT_TRUE(o.Until([&] { return sweep->GetCountTarget() == 4 && sweep->GetCount() == 1 && sweep->GetRepeat() == 1; }));
    ASSERT_TRUE(o.SelectCuelists({2}));

    // The display area at the desk's size, on the Memories tab's "Cuelist".
    auto* display = new CAreaDisplay(&o.root, &o.rig.hub);
    o.root.AddChild(display);
    display->SetRect(CRect(0, 0, 1280, 540));
    o.root.SetVisible(true);
    CPrxDashboardDisplay& dashboard = *o.rig.hub.GetDashboardDisplay();
    for (int tab : {7, 0}) {
        ASSERT_TRUE(o.Until([&] { return tab != 0 || dashboard.GetSubPageName(0) == 21; }));
        dashboard.SetPressed(tab, true);
        dashboard.SetPressed(tab, false);
    }
    ASSERT_TRUE(o.Until([&] { return display->GetShownPage() == 6; }));
    CWindowCuelistManager* manager = nullptr;
    for (const auto& place : display->GetWindows())
        if (std::string(place.name) == "CWindowCuelistManager")
            manager = dynamic_cast<CWindowCuelistManager*>(place.window);
    ASSERT_NE(manager, nullptr);
    o.rig.RunFrames(3);
    const auto shootDisplay = [&](const char* name) {
        o.rig.RunFrames(3);
        o.root.Tick(0.04);
        // Rendered as the screen does, the hidden windows left hidden.
        CQuorvixImage whole(std::uint32_t(display->GetWidth()), std::uint32_t(display->GetHeight()));
        CTextureAdapter view(whole);
        display->Render(view, CPoint(-display->GetX(), -display->GetY()), true);
        gallery_picture::ExpectReadable(*display, whole);
        gallery_picture::Write(whole, name);
        return whole;
    };
    const CQuorvixImage list = shootDisplay("cuelist-manager");
    gallery_picture::Write(list, "cuelist-manager");
    // The selected row is filled with the grid's highlight; the arrows have their icons.
    const CRect up = InRoot(*manager->GetUpButton());
    EXPECT_GT(gallery_picture::CountPixels(list, up, gallery_picture::IsNotBlack), 100);
    EXPECT_GT(manager->GetUpButton()->GetIcon().GetPixelCount(), 0u);

    // The generator over the manager, on its three chase pages.
    CPrxOptions& options = *o.rig.hub.GetOptions();
    options.SetGeneratorAttribute(3);
    options.SetGeneratorOrder(2);
    ASSERT_TRUE(o.Until([&] { return options.GetGeneratorAttribute() == 3 && options.GetGeneratorOrder() == 2; }));
    ASSERT_TRUE(o.Select({o.Patched(0), o.Patched(2)}));
    bool handled = false;
    manager->OnKeyDown(SDLK_w, handled);
    manager->OnKeyUp(SDLK_w, handled);
    CDialogCueListGenerator* wizard = manager->GetGeneratorDialog();
    ASSERT_NE(wizard, nullptr);
    const auto shoot = shootDisplay;
    const CQuorvixImage start = shoot("cuelist-generator-start");
    EXPECT_GT(gallery_picture::CountPixels(start, InRoot(*wizard->GetChaseButton()), gallery_picture::IsNotBlack), 100);
    const auto press = [&](CAreaButtonSoft* button) {
        button->OnPointerDown(CPoint(2, 2), 1, handled);
        button->OnPointerUp(CPoint(2, 2), handled);
    };
    press(wizard->GetChaseButton());
    shoot("cuelist-generator-members");
    press(wizard->GetNextButton());
    ASSERT_EQ(wizard->GetPage(), CDialogCueListGenerator::kPageChaseParameters);
    const CQuorvixImage parameters = shoot("cuelist-generator-parameters");
    EXPECT_GT(gallery_picture::CountPixels(parameters, InRoot(*wizard->GetOrderGrid()), gallery_picture::IsNotBlack), 100);
    press(wizard->GetPreviousButton());
    press(wizard->GetPreviousButton());
    press(wizard->GetTestButton());
    shoot("cuelist-generator-test");
}

} // namespace
