// The main screen redrawn whole at 1280 x 800 and 1920 x 1080, and an idle
// frame (the tick and the redraw walk of the whole tree with nothing dirty),
// beside a plain fill of a screen image of the same size. Goals: a full
// redraw under 8 ms, an idle frame under 0.3 ms.
#include "ScreenResources.h"
#include "gui/AreaServices.h"
#include "gui/FontManager.h"
#include "gui/TextureAdapter.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/glyphs/SkinManager.h"
#include "gui/windows/main/AreaMain.h"
#include "proxy/ProxyStagorin.h"
#include "utils/image/QuorvixImage.h"
#include "support/SourcePaths.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using Resources = ScreenResources;

// The main screen over the program's hub without an engine: every proxy is
// there, nothing is sent.
struct Screen
{
    Screen(int width, int height) : screen(std::uint32_t(width), std::uint32_t(height))
    {
        static Resources resources;
        main = std::make_unique<CAreaMain>(nullptr, width, height, &hub);
        main->Refresh(false);
        main->ShowCurrentPage();
        CTextureAdapter view(screen);
        main->Render(view, CPoint(), true);
    }
    CProxyStagorin hub{nullptr};
    std::unique_ptr<CAreaMain> main;
    CQuorvixImage screen;
};

void BM_MainScreenFullRedraw(benchmark::State& state)
{
    Screen s(int(state.range(0)), int(state.range(1)));
    CTextureAdapter view(s.screen);
    for (auto _ : state) {
        s.main->Render(view, CPoint(), true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MainScreenFullRedraw)->Args({1280, 800})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void BM_MainScreenIdleFrame(benchmark::State& state)
{
    Screen s(int(state.range(0)), int(state.range(1)));
    CTextureAdapter view(s.screen);
    for (auto _ : state) {
        s.main->Tick(0.04);
        if (s.main->NeedsRedraw())
            s.main->Render(view, CPoint(), false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MainScreenIdleFrame)->Args({1280, 800})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

void BM_PlainScreenFill(benchmark::State& state)
{
    CQuorvixImage screen{std::uint32_t(state.range(0)), std::uint32_t(state.range(1))};
    for (auto _ : state) {
        screen.Fill(CColourRgba(48, 48, 48, 255), false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainScreenFill)->Args({1280, 800})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
