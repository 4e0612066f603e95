// The frame in which a window of the display area is shown at 1920 x 1080:
// the page arrives from the display dashboard, the window is laid out, makes
// the pictures it draws with (a hidden window holds none) and is drawn. The
// window is hidden again between the frames measured, which are not timed.
// Beside it, the baseline of the same run: the shown window drawn whole
// again (every pixel, nothing laid out or made). Goal: the frame that shows
// a window within the frame budget of 16.7 ms (60 frames a second).
#include "ScreenResources.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/TextureAdapter.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "proxy/ProxyStagorin.h"
#include "utils/argument/Argument.h"
#include "utils/image/QuorvixImage.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// The main screen over the program's hub without an engine.
struct Screen
{
    Screen() : screen(1920, 1080)
    {
        static ScreenResources resources;
        main = std::make_unique<CAreaMain>(nullptr, 1920, 1080, &hub);
        main->Refresh(false);
        main->ShowCurrentPage();
        ShowPage(0);
        CTextureAdapter view(screen);
        main->Render(view, CPoint(), true);
    }

    void ShowPage(std::int32_t page)
    {
        CMacroBatch batch;
        CMacro macro = CMacro::InitTypeCommand(EObjectType::DashboardDisplay, 494);
        macro.SetValue(CArgument::CArgumentOfUnsigned(std::uint32_t(page)));
        batch.Add(macro);
        hub.Receive(batch);
        Frame();
    }

    void Frame()
    {
        CTextureAdapter view(screen);
        main->Tick(1.0 / 60.0);
        if (main->NeedsRedraw())
            main->Render(view, CPoint(), false);
    }

    // The page's window; none, with the benchmark told, when the page has none.
    CArea2* Window(std::int32_t page, benchmark::State& state) const
    {
        for (const auto& place : main->GetDisplay()->GetWindows())
            if (place.page == page)
                return place.window;
        state.SkipWithError("no window on the page");
        return nullptr;
    }

    CProxyStagorin hub{nullptr};
    std::unique_ptr<CAreaMain> main;
    CQuorvixImage screen;
};

// The pages: the group grid (64 blocks), the cuelist window, the playback
// grid editor (64 buffered cells), the run view, the matrix layout, the
// output monitor and the general options.
void Pages(benchmark::internal::Benchmark* bench)
{
    for (const int page : {1, 7, 15, 16, 24, 29, 25})
        bench->Arg(page);
}

void BM_FrameShowingAWindow(benchmark::State& state)
{
    Screen s;
    const auto page = std::int32_t(state.range(0));
    CArea2* window = s.Window(page, state);
    if (!window)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        s.ShowPage(0);
        state.ResumeTiming();
        s.ShowPage(page);
        benchmark::ClobberMemory();
    }
    if (!window->IsVisible())
        state.SkipWithError("the window was not shown");
    state.SetLabel(window->GetName() + ", " + std::to_string(window->GetSubtreeImageBytes() / 1024) +
                   " KiB of pictures while shown");
}
BENCHMARK(BM_FrameShowingAWindow)->Apply(Pages)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_FrameDrawingTheShownWindowWhole(benchmark::State& state)
{
    Screen s;
    const auto page = std::int32_t(state.range(0));
    CArea2* window = s.Window(page, state);
    if (!window)
        return;
    s.ShowPage(page);
    for (auto _ : state) {
        CTextureAdapter view(s.screen);
        s.main->GetDisplay()->Render(view, CPoint(), true);
        benchmark::ClobberMemory();
    }
    state.SetLabel(window->GetName());
}
BENCHMARK(BM_FrameDrawingTheShownWindowWhole)->Apply(Pages)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

BENCHMARK_MAIN();
