// The desk's start page at 1280 x 800 over the real engine thread with 64
// fixtures of 16 sub-fixtures each on the fixture view's first page: a full
// redraw of the screen (64 fixture blocks, 1024 sub-fixture tiles with their
// attribute tiles, the group grid), beside the same frame on the fixture
// dashboard's last page, whose blocks are empty. Goal: under 8 ms.
//
// A frame of moving levels: every sub-fixture's dimmer moves a step of a
// slow wave (the steps of a fade: some move the bar, most move it less than
// it shows), the mirrors tell the tiles, and the screen draws what changed,
// as the desk draws a frame. The counter gives the tiles painted a frame.
//
// And one step of a sweep from a sub-fixture tile of the first block across
// the 64 blocks and their 1024 sub-fixtures: the view works out the state
// each tile wants and sends, in one batch, only those that changed since its
// last request. The counters give the requests a step sends ("sent", after
// the mend) beside the items it considers, each of which was a request of
// its own before ("considered"). Goal: under 2 ms a step.
#include "ScreenResources.h"
#include "gui/windows/MainScreenEngine.h"

#include "gui/AreaServices.h"
#include "gui/FontManager.h"
#include "gui/PaintedRegion.h"
#include "gui/TextureAdapter.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/glyphs/SkinManager.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/operator/BlockFixture.h"
#include "gui/windows/operator/ViewFixture.h"
#include "gui/windows/operator/ViewOperator.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/dashboards/PrxDashboardGrid.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/fixtures/PrxPersonalityName.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/personality/PrxPersReference.h"
#include "support/SourcePaths.h"
#include "utils/image/QuorvixImage.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace {

using namespace mainscreen_test;

constexpr int kFixtures = 64;
constexpr int kSubs = 16;
constexpr const char* kPack = "\"Test Operator\" \"Dimmer Pack 16\" \"16 Channel\" \"-1\"";

using Resources = ScreenResources;

struct Rig
{
    Rig()
        : rig([](EPartSlot slot, CEngine& owner) {
            CPartSlot part;
            if (slot == EPartSlot::DashboardFixture || slot == EPartSlot::DashboardGroup)
                part = CProgramPartsEngine::MakeProgramPart(slot, owner);
            return part;
        })
    {
        static Resources resources;
        CPrxFixtureManager& fixtures = *rig.hub.GetFixtureManager();
        const auto frame = [this] { if (main) main->Tick(0.04); };
        // The manufacturer is loaded by a first patch taken away again.
        fixtures.AddFixtures(CPrxPersonalityName(kPack, false), 1, -1);
        CPrxPersReference reference;
        if (!rig.FramesUntil([&] { return reference.SetText(kPack, rig.hub.GetPersManager(), false); }))
            Fail("mirroring the personality");
        rig.RunFrames(20);
        fixtures.RemoveAll();
        if (!rig.FramesUntil([&] { return fixtures.GetCount(false) == 0; }))
            Fail("emptying the patch");
        for (int part = 0; part < 4; ++part) {
            fixtures.AddFixtures(CPrxPersonalityName(kPack, false), kFixtures / 4, -1);
            const int wanted = (part + 1) * kFixtures / 4;
            if (!rig.FramesUntil([&] { return fixtures.GetCount(false) == wanted; }))
                Fail("patching");
        }
        main = std::make_unique<CAreaMain>(nullptr, 1280, 800, &rig.hub);
        main->Refresh(false);
        main->ShowCurrentPage();
        CPrxDashboardDisplay& dashboard = *rig.hub.GetDashboardDisplay();
        dashboard.SetPressed(4, true);
        dashboard.SetPressed(4, false);
        for (const auto& place : main->GetDisplay()->GetWindows())
            if (place.window && std::string(place.name) == "CViewOperator")
                view = static_cast<CViewOperator*>(place.window)->GetFixtureView();
        if (!view || !rig.FramesUntil([&] { return dashboard.GetPage() == 0 && view->IsVisible(); }, frame))
            Fail("showing the start page");
        ShowPage(0);
        Draw(true);
    }
    static void Fail(const char* what)
    {
        std::cerr << "the rig failed while " << what << "\n";
        std::exit(1);
    }
    CBlockFixture* Block(int cell) const { return static_cast<CBlockFixture*>(view->GetBlocks()[std::size_t(cell)]); }
    // The fixture dashboard's page, every block bound (or empty) with its tiles.
    void ShowPage(std::uint32_t page)
    {
        CPrxDashboardGrid& grid = *rig.hub.GetDashboardFixture();
        grid.RequestPage(page);
        const bool filled = page == 0;
        if (!rig.FramesUntil(
                [&] {
                    if (grid.GetPage() != page)
                        return false;
                    for (int i = 0; i < kFixtures; ++i) {
                        CBlockFixture* block = Block(i);
                        if (block->IsActive() != filled || (filled && block->GetChildCount() != kSubs) ||
                            (!filled && block->GetChildCount() != 0))
                            return false;
                    }
                    return true;
                },
                [this] { main->Tick(0.04); }))
            Fail("showing the fixture page");
        main->Tick(0.04);
    }
    void Draw(bool force)
    {
        CTextureAdapter target(screen);
        main->Render(target, CPoint(), force);
    }
    CPoint SubCentre(int cell, int sub) const
    {
        CArea2* tile = Block(cell)->GetChild(sub);
        const CPoint centre = tile->GetRect().GetCentre();
        return CPoint(centre.GetX() + Block(cell)->GetX(), centre.GetY() + Block(cell)->GetY());
    }

    MainScreenEngine rig;
    std::unique_ptr<CAreaMain> main;
    CViewFixture* view = nullptr;
    CQuorvixImage screen{1280, 800};
};

Rig& TheRig()
{
    static Rig rig;
    return rig;
}

void BM_OperatorViewFullRedraw64Fixtures16Subs(benchmark::State& state)
{
    Rig& rig = TheRig();
    rig.ShowPage(0);
    for (auto _ : state) {
        rig.Draw(true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OperatorViewFullRedraw64Fixtures16Subs)->Unit(benchmark::kMillisecond);

void BM_OperatorViewFullRedrawEmptyBlocks(benchmark::State& state)
{
    Rig& rig = TheRig();
    rig.ShowPage(7);
    for (auto _ : state) {
        rig.Draw(true);
        benchmark::ClobberMemory();
    }
    rig.ShowPage(0);
}
BENCHMARK(BM_OperatorViewFullRedrawEmptyBlocks)->Unit(benchmark::kMillisecond);

void BM_OperatorViewMovingLevelsFrame(benchmark::State& state)
{
    Rig& rig = TheRig();
    rig.ShowPage(0);
    CPrxFixtureManager& fixtures = *rig.rig.hub.GetFixtureManager();
    std::vector<CPrxFixtureSub*> subs;
    for (int i = 0; i < kFixtures; ++i)
        for (int sub = 0; sub < kSubs; ++sub)
            subs.push_back(fixtures.GetFixture(i, false)->GetSub(sub));
    rig.Draw(true);
    CPaintedRegion painted;
    CTextureAdapter target(rig.screen);
    target.ReportPaintingTo(&painted);
    double rectangles = 0;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (std::size_t i = 0; i < subs.size(); ++i) {
            const double phase = 0.01 * frame + 0.37 * double(i);
            subs[i]->SetAttributeValue(3, CArgument::CArgumentOfFloat(float(0.5 + 0.5 * std::sin(phase))));
        }
        painted.Clear();
        rig.main->Render(target, CPoint(), false);
        rectangles += double(painted.GetRectangles().size());
        benchmark::ClobberMemory();
    }
    state.counters["painted_rectangles"] = rectangles / double(state.iterations());
}
BENCHMARK(BM_OperatorViewMovingLevelsFrame)->Unit(benchmark::kMillisecond);

// A sweep from the first tile of block 0, the pointer going back and forth
// between the last block (every tile covered) and the middle of the page
// (a quarter covered), so that each step changes three quarters of them.
void BM_OperatorViewSweepStep(benchmark::State& state)
{
    Rig& rig = TheRig();
    rig.ShowPage(0);
    CViewFixture& view = *rig.view;
    bool handled = false;
    view.OnPointerDown(rig.SubCentre(0, 0), 1, handled);
    const CPoint far = rig.SubCentre(63, kSubs - 1);
    const CPoint middle = rig.SubCentre(27, kSubs / 2);
    bool toFar = true;
    double considered = 0;
    double sent = 0;
    for (auto _ : state) {
        view.OnPointerMove(toFar ? far : middle);
        toFar = !toFar;
        considered += view.GetLastSweepConsidered();
        sent += view.GetLastSweepSent();
        // The engine's answers reach the screen between steps, as between frames.
        state.PauseTiming();
        rig.rig.engine.DeliverToProxy();
        rig.rig.hub.Tick(0.04f);
        state.ResumeTiming();
    }
    view.OnPointerUp(far, handled);
    const double steps = double(state.iterations());
    state.counters["considered"] = considered / steps;
    state.counters["sent"] = sent / steps;
    rig.rig.RunFrames(20);
}
BENCHMARK(BM_OperatorViewSweepStep)->Unit(benchmark::kMillisecond)->Iterations(200);

// A step that changes nothing (the pointer moving within one tile): before,
// every item considered was asked for again; now none is.
void BM_OperatorViewSweepStepWithoutChange(benchmark::State& state)
{
    Rig& rig = TheRig();
    rig.ShowPage(0);
    CViewFixture& view = *rig.view;
    bool handled = false;
    view.OnPointerDown(rig.SubCentre(0, 0), 1, handled);
    const CPoint far = rig.SubCentre(63, kSubs - 1);
    view.OnPointerMove(far);
    bool nudge = false;
    double considered = 0;
    double sent = 0;
    for (auto _ : state) {
        view.OnPointerMove(CPoint(far.GetX() + (nudge ? 1 : 0), far.GetY()));
        nudge = !nudge;
        considered += view.GetLastSweepConsidered();
        sent += view.GetLastSweepSent();
    }
    view.OnPointerUp(far, handled);
    const double steps = double(state.iterations());
    state.counters["considered"] = considered / steps;
    state.counters["sent"] = sent / steps;
    rig.rig.RunFrames(20);
}
BENCHMARK(BM_OperatorViewSweepStepWithoutChange)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

BENCHMARK_MAIN();
