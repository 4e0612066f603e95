// The palette windows at 1920 x 1080, over the palette mirrors fed as the
// engine reports (no engine thread, so that only the screen's work counts).
//
// The operator view on the start page with the palette manager's page of 64
// blocks of four attribute tiles each, while one palette's colour changes
// every frame (the engine's report arrives, the view ticks and redraws what
// changed), beside the same frame on a page of empty blocks. Also a full
// redraw of both pages. Goal: under 8 ms a frame (every frame: "p99_ms" and
// "max_ms" beside the mean).
//
// The palette window showing a palette of 256 streams of 32 changes when the
// palette is emptied, and when the engine deletes it (either way its 8,192
// watched changes and 256 streams are released one by one), beside a plain
// refill of the same two watch sets. Goal: under 20 ms.
#include "FrameTimes.h"
#include "ScreenResources.h"
#include "proxy/palettes/PaletteProxyRig.h"

#include "gui/TextureAdapter.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/operator/ViewOperator.h"
#include "gui/windows/palettes/BlockPalette.h"
#include "gui/windows/palettes/BlockPaletteAttribute.h"
#include "gui/windows/palettes/WindowPalette.h"
#include "gui/windows/palettes/WindowPaletteManager.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/dashboards/PrxDashboardGrid.h"
#include "utils/geometry/Coordinate.h"
#include "utils/image/QuorvixImage.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace {

using namespace palettetest;

constexpr std::uint32_t kPosition = 0;
constexpr std::uint32_t kDimmer = 3;
constexpr std::uint32_t kZoom = 9;
constexpr std::uint32_t kColourRgb = 14;

void Fail(const char* what)
{
    std::cerr << "the rig failed while " << what << "\n";
    std::exit(1);
}

CArgument Colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return CArgument::CArgumentOfColourRgba(CColourRgba(red, green, blue, 255));
}

void Report(PaletteRig& rig, std::int32_t type, std::int32_t command, std::uint32_t cell, const CArgument& second)
{
    CMacro macro(type, command);
    macro.SetValue(Number(cell));
    macro.SetValue2(second);
    rig.FromEngine(macro);
}

// The operator view as the start page of a 1920 x 1080 desk shows it, the
// palette dashboard's first page holding 64 palettes of four attributes.
struct PageRig
{
    PageRig()
    {
        static ScreenResources resources;
        rig.Palettes(256);
        for (std::int32_t p = 0; p < 64; ++p) {
            const auto level = float(p) / 64.0f;
            rig.Fill(p, "Look " + std::to_string(p + 1),
                     {{"Head 1",
                       {{kDimmer, Level(level)},
                        {kColourRgb, Colour(std::uint8_t(4 * p), 0, std::uint8_t(255 - 4 * p))},
                        {kPosition, CArgument::CArgumentOfCoordinate(CCoordinate(level, -level))},
                        {kZoom, Level(1.0f - level)}}}});
            Report(rig, EObjectType::DashboardPalette, 185, std::uint32_t(p), CArgument::CArgumentOfBool(true));
            Report(rig, EObjectType::DashboardPalette, 15, std::uint32_t(p), Text("Look " + std::to_string(p + 1)));
        }
        // The display dashboard shows the view's three windows.
        for (std::uint32_t key = 0; key < 3; ++key)
            Report(rig, EObjectType::DashboardDisplay, 488, key, CArgument::CArgumentOfBool(true));
        const std::int32_t height = CAreaMain::DisplayHeight(1920, 1080) - 50;
        view = new CViewOperator(&root, &rig.hub);
        root.AddChild(view);
        view->SetRect(CRect(0, 0, 1920, height));
        root.SetVisible(true);
        screen.Resize(1920, std::uint32_t(height), true);
        palettes = static_cast<CWindowPaletteManager*>(view->GetPaletteWindow());
        if (!palettes || !palettes->IsVisible())
            Fail("showing the palette manager");
        ShowPage(0);
    }

    CBlockPalette* Block(int cell) const { return static_cast<CBlockPalette*>(palettes->GetBlocks()[std::size_t(cell)]); }

    void ShowPage(std::uint32_t page)
    {
        CMacro macro(EObjectType::DashboardPalette, 386);
        macro.SetValue(Number(page));
        rig.FromEngine(macro);
        for (int cell = 0; cell < 64; ++cell)
            if (Block(cell)->GetAttributeCount() != (page == 0 ? 4 : 0))
                Fail("binding the blocks");
        root.Tick(0.04);
        Draw(true);
    }

    void Draw(bool force)
    {
        CTextureAdapter target(screen);
        view->Render(target, CPoint(-view->GetX(), -view->GetY()), force);
    }

    // One frame: palette 0's colour as the engine reports it, the tick and the redraw.
    void Frame()
    {
        ++m_step;
        rig.FromEngine(Reply(EObjectType::PaletteChange, ECommand::GetArgument, {0, 0, 1},
                             Colour(std::uint8_t(m_step * 7), std::uint8_t(255 - m_step * 7), 0)));
        root.Tick(0.04);
        Draw(false);
    }

    PaletteRig rig;
    CArea2 root{nullptr, false, 1920, 1080};
    CViewOperator* view = nullptr;
    CWindowPaletteManager* palettes = nullptr;
    CQuorvixImage screen{1920, 1080};
    std::uint32_t m_step = 0;
};

PageRig& ThePageRig()
{
    static PageRig rig;
    return rig;
}

void BM_PalettePageColourChangingEveryFrame(benchmark::State& state)
{
    PageRig& rig = ThePageRig();
    rig.ShowPage(0);
    const std::uint32_t before = rig.Block(0)->GetAttributeTile(1)->GetRedrawCount();
    benchtimes::FrameTimes frames;
    for (auto _ : state) {
        frames.Start();
        rig.Frame();
        benchmark::ClobberMemory();
        frames.Stop();
    }
    frames.Report(state);
    state.counters["tile redraws per frame"] =
        double(rig.Block(0)->GetAttributeTile(1)->GetRedrawCount() - before) / double(state.iterations());
}
BENCHMARK(BM_PalettePageColourChangingEveryFrame)->Unit(benchmark::kMillisecond);

void BM_PalettePageEmptyBlocksSameFrame(benchmark::State& state)
{
    PageRig& rig = ThePageRig();
    rig.ShowPage(3);
    benchtimes::FrameTimes frames;
    for (auto _ : state) {
        frames.Start();
        rig.Frame();
        benchmark::ClobberMemory();
        frames.Stop();
    }
    frames.Report(state);
    rig.ShowPage(0);
}
BENCHMARK(BM_PalettePageEmptyBlocksSameFrame)->Unit(benchmark::kMillisecond);

void BM_PalettePageFullRedraw(benchmark::State& state)
{
    PageRig& rig = ThePageRig();
    rig.ShowPage(0);
    for (auto _ : state) {
        rig.Draw(true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PalettePageFullRedraw)->Unit(benchmark::kMillisecond);

void BM_PalettePageFullRedrawEmptyBlocks(benchmark::State& state)
{
    PageRig& rig = ThePageRig();
    rig.ShowPage(3);
    for (auto _ : state) {
        rig.Draw(true);
        benchmark::ClobberMemory();
    }
    rig.ShowPage(0);
}
BENCHMARK(BM_PalettePageFullRedrawEmptyBlocks)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------

constexpr int kStreams = 256;
constexpr int kChanges = 32;

// The palette window over palette 0 of 256 streams of 32 changes each.
struct WindowRig
{
    WindowRig()
    {
        static ScreenResources resources;
        rig.Palettes(256);
        for (int i = 0; i < kChanges; ++i)
            changes.push_back({std::uint32_t(i), Level(float(i) / 32.0f)});
        window = new CWindowPalette(&root, &rig.hub);
        root.AddChild(window);
        window->SetRect(CRect(0, 0, 1920, 900));
        root.SetVisible(true);
        Refill();
    }

    void Refill()
    {
        std::vector<Stream> streams;
        for (int s = 0; s < kStreams; ++s)
            streams.push_back({"Head " + std::to_string(s + 1), changes});
        rig.Fill(0, "Big", streams);
        window->SetPalette(rig.palettes.GetPalette(0));
        if (window->GetStreamWatch().GetCount() != std::size_t(kStreams) ||
            window->GetChangeWatch().GetCount() != std::size_t(kStreams * kChanges))
            Fail("watching the palette");
    }

    PaletteRig rig;
    CArea2 root{nullptr, false, 1920, 1080};
    CWindowPalette* window = nullptr;
    std::vector<Change> changes;
};

WindowRig& TheWindowRig()
{
    static WindowRig rig;
    return rig;
}

void BM_PaletteWindowEmptiedReleasing8192Watched(benchmark::State& state)
{
    WindowRig& rig = TheWindowRig();
    double released = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.Refill();
        const std::size_t watched = rig.window->GetStreamWatch().GetCount() + rig.window->GetChangeWatch().GetCount();
        state.ResumeTiming();
        rig.rig.FromEngine(Reply(EObjectType::Palette, ECommand::GetCount, {0}, Number(0)));
        benchmark::ClobberMemory();
        state.PauseTiming();
        if (rig.window->GetStreamWatch().GetCount() != 0 || rig.window->GetChangeWatch().GetCount() != 0)
            Fail("releasing the watched subjects");
        released += double(watched);
        rig.rig.Posted();
        state.ResumeTiming();
    }
    state.counters["released"] = released / double(state.iterations());
}
BENCHMARK(BM_PaletteWindowEmptiedReleasing8192Watched)->Unit(benchmark::kMillisecond);

// The engine deletes the shown palette: its mirror goes, and with it the
// 256 streams and 8,192 changes the window watches.
void BM_PaletteWindowPaletteDeletedReleasing8192Watched(benchmark::State& state)
{
    WindowRig& rig = TheWindowRig();
    double released = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.rig.Palettes(256);
        rig.Refill();
        const std::size_t watched = rig.window->GetStreamWatch().GetCount() + rig.window->GetChangeWatch().GetCount();
        state.ResumeTiming();
        rig.rig.FromEngine(Reply(EObjectType::PaletteManager, ECommand::Notify, {0}, Number(113)));
        benchmark::ClobberMemory();
        state.PauseTiming();
        if (rig.window->GetPalette() != nullptr || rig.window->GetStreamWatch().GetCount() != 0 ||
            rig.window->GetChangeWatch().GetCount() != 0)
            Fail("letting go of the deleted palette");
        released += double(watched);
        rig.rig.Posted();
        state.ResumeTiming();
    }
    state.counters["released"] = released / double(state.iterations());
}
BENCHMARK(BM_PaletteWindowPaletteDeletedReleasing8192Watched)->Unit(benchmark::kMillisecond);

void BM_PaletteWindowPlainRefillOfTheSameWatchSets(benchmark::State& state)
{
    WindowRig& rig = TheWindowRig();
    rig.Refill();
    CPrxPalette* palette = rig.rig.palettes.GetPalette(0);
    CArea2 observer(nullptr, false, 10, 10);
    CWatchSet streams;
    CWatchSet changes;
    for (auto _ : state) {
        CPrxPalette::WatchStreams(palette, &streams, &observer);
        CPrxPalette::WatchChanges(palette, &changes, &observer);
        benchmark::ClobberMemory();
    }
    state.counters["watched"] = double(streams.GetCount() + changes.GetCount());
    streams.Clear(&observer);
    changes.Clear(&observer);
}
BENCHMARK(BM_PaletteWindowPlainRefillOfTheSameWatchSets)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
