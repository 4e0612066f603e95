// The main screen at 1280 x 800 on the patch page over the real engine
// thread with 512 fixtures patched: a full redraw with the patch view
// listing all 512 (every visible row with its label, class icon, universe,
// address, properties, manufacturer, model and mode), beside the same frame
// with the universe filter letting none through; and the patch view's answer
// to a change of the listed fixtures (the watch set of 512 refilled, the
// table redrawn). Goal: a full redraw under 8 ms.
#include "ScreenResources.h"
#include "gui/windows/MainScreenEngine.h"

#include "gui/AreaServices.h"
#include "gui/FontManager.h"
#include "gui/TextureAdapter.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/glyphs/SkinManager.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/patch/ViewPatch.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "support/SourcePaths.h"
#include "utils/image/QuorvixImage.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace mainscreen_test;

constexpr int kFixtures = 512;

using Resources = ScreenResources;

struct Rig
{
    Rig()
    {
        static Resources resources;
        // In parts: each has its own time to arrive on a loaded machine.
        for (int part = 0; part < 4; ++part)
            if (!rig.Patch(kFixtures / 4))
                Fail("patching");
        main = std::make_unique<CAreaMain>(nullptr, 1280, 800, &rig.hub);
        main->Refresh(false);
        main->ShowCurrentPage();
        CPrxDashboardDisplay& dashboard = *rig.hub.GetDashboardDisplay();
        dashboard.SetPressed(10, true);
        dashboard.SetPressed(10, false);
        if (!rig.FramesUntil([&] { return dashboard.GetPage() == 23; }, [this] { main->Tick(0.04); }))
            Fail("showing the patch page");
        for (const auto& place : main->GetDisplay()->GetWindows())
            if (place.window && std::string(place.name) == "CViewPatch")
                view = static_cast<CViewPatch*>(place.window);
        if (!view || !view->IsVisible())
            Fail("finding the patch view");
        // The view has the manufacturer loaded; the fixtures then know their
        // class and channels.
        CPrxFixtureManager& fixtures = *rig.hub.GetFixtureManager();
        if (!rig.FramesUntil(
                [&] {
                    for (int i = 0; i < kFixtures; ++i) {
                        const CPrxFixturePersonality* p = fixtures.GetFixture(i, false)->PeekPersonality();
                        if (!p || p->GetChannelCount() == 0)
                            return false;
                    }
                    return fixtures.GetFilteredCount() == kFixtures;
                },
                [this] { main->Tick(0.04); }))
            Fail("binding the fixtures to their models");
        // Every visible row has its texts and the label's icon (a fixture
        // without flags has no property letters).
        for (std::int32_t row = 0; row < std::int32_t(view->GetTable()->GetVisibleRowCount()); ++row)
            for (std::int32_t column = 0; column < CViewPatch::kColumnCount; ++column) {
                std::string text;
                CColourRgba colour;
                bool highlighted = false;
                std::vector<CQuorvixImage> icons;
                view->GetCell(column, row, text, colour, highlighted, icons);
                if ((text.empty() && column != 3) || (column == 0 && icons.empty())) {
                    std::cerr << "row " << row << " column " << column << ": \"" << text << "\", " << icons.size()
                              << " icons\n";
                    Fail("filling the cells");
                }
            }
        Draw(true);
    }
    static void Fail(const char* what)
    {
        std::cerr << "the rig failed while " << what << "\n";
        std::exit(1);
    }
    // Lets every universe through the filter, or none, and waits for the
    // view's list.
    void SetListed(bool all)
    {
        CPrxFixtureManager& fixtures = *rig.hub.GetFixtureManager();
        const int wanted = all ? kFixtures : 0;
        for (int attempt = 0; attempt < 2 && fixtures.GetFilteredCount() != wanted; ++attempt) {
            fixtures.ToggleAllUniverses();
            rig.FramesUntil([&] { return fixtures.GetFilteredCount() == wanted; }, [this] { main->Tick(0.04); });
        }
        if (fixtures.GetFilteredCount() != wanted || view->GetTable()->GetRowCount() != std::uint32_t(wanted))
            Fail("filtering");
        main->Tick(0.04);
    }
    void Draw(bool force)
    {
        CTextureAdapter target(screen);
        main->Render(target, CPoint(), force);
    }

    MainScreenEngine rig;
    std::unique_ptr<CAreaMain> main;
    CViewPatch* view = nullptr;
    CQuorvixImage screen{1280, 800};
};

Rig& TheRig()
{
    static Rig rig;
    return rig;
}

void BM_PatchPageFullRedraw512Listed(benchmark::State& state)
{
    Rig& rig = TheRig();
    rig.SetListed(true);
    for (auto _ : state) {
        rig.Draw(true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PatchPageFullRedraw512Listed)->Unit(benchmark::kMillisecond);

void BM_PatchPageFullRedrawNoneListed(benchmark::State& state)
{
    Rig& rig = TheRig();
    rig.SetListed(false);
    for (auto _ : state) {
        rig.Draw(true);
        benchmark::ClobberMemory();
    }
    rig.SetListed(true);
}
BENCHMARK(BM_PatchPageFullRedrawNoneListed)->Unit(benchmark::kMillisecond);

// What a change of the listed fixtures costs the view: the watch set
// refilled over the 512, the buttons refreshed, the table drawn again.
void BM_PatchViewListedChange(benchmark::State& state)
{
    Rig& rig = TheRig();
    rig.SetListed(true);
    CPrxFixtureManager* fixtures = rig.rig.hub.GetFixtureManager();
    for (auto _ : state) {
        rig.view->OnNotify(fixtures, CPrxFixtureManager::kNotifyFiltered);
        rig.Draw(false);
        benchmark::ClobberMemory();
    }
    if (rig.view->GetWatchSet().GetCount() < std::size_t(kFixtures))
        state.SkipWithError("the watch set does not hold the listed fixtures");
}
BENCHMARK(BM_PatchViewListedChange)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
