// The widget gallery (every widget of the kit in each state) redrawn whole on
// a 1280 x 800 screen image, with warm caches and with cold ones (panels and
// tinted glyphs built afresh); and a cached panel beside an SDL blit of the
// same size. Goals: a warm redraw under 8 ms; a cached panel no slower than
// the blit.
#include "ScreenResources.h"
#include "../tests/support/WidgetGallery.h"
#include "gui/AreaServices.h"
#include "gui/FontManager.h"
#include "gui/TextureAdapter.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/glyphs/SkinManager.h"
#include "utils/image/QuorvixImage.h"
#include "support/SourcePaths.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

struct Resources : ScreenResources
{
    Resources() : ScreenResources("Stagorin") {}
};

Resources& Shared()
{
    static Resources resources;
    return resources;
}

struct Gallery
{
    Gallery()
    {
        Shared();
        root->SetVisible(true);
        gallery::Build(root.get());
    }
    // Lays every widget out again, which fetches its panels and images.
    void LayOutAll()
    {
        for (int i = 0; i < root->GetChildCount(); ++i)
            root->GetChild(i)->Refresh(true);
    }
    std::unique_ptr<CArea2> root = std::make_unique<CArea2>(nullptr, false, gallery::kWidth, gallery::kHeight);
    CQuorvixImage screen{gallery::kWidth, gallery::kHeight};
};

void WarmRedraw(benchmark::State& state)
{
    Gallery g;
    CTextureAdapter view(g.screen);
    g.root->Render(view, CPoint(), true);
    for (auto _ : state) {
        g.root->Render(view, CPoint(), true);
        benchmark::DoNotOptimize(g.screen.GetPixels());
    }
}
BENCHMARK(WarmRedraw)->Unit(benchmark::kMillisecond);

void ColdRedraw(benchmark::State& state)
{
    Gallery g;
    CTextureAdapter view(g.screen);
    g.root->Render(view, CPoint(), true);
    for (auto _ : state) {
        Shared().glyphs.ClearCaches();
        g.LayOutAll();
        g.root->Render(view, CPoint(), true);
        benchmark::DoNotOptimize(g.screen.GetPixels());
    }
}
BENCHMARK(ColdRedraw)->Unit(benchmark::kMillisecond);

void CachedPanel(benchmark::State& state)
{
    CGlyphManager& glyphs = Shared().glyphs;
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    CQuorvixImage panel;
    glyphs.GetPanelImage(panel, width, height, true, false);
    for (auto _ : state) {
        glyphs.GetPanelImage(panel, width, height, true, false);
        benchmark::DoNotOptimize(panel.GetPixels());
    }
}
BENCHMARK(CachedPanel)->Args({100, 40})->Args({200, 300});

void BlitSurface(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(source, nullptr, SDL_MapRGBA(source->format, 208, 208, 208, 165));
    for (auto _ : state) {
        SDL_BlitSurface(source, nullptr, target, nullptr);
        benchmark::DoNotOptimize(target->pixels);
    }
    SDL_FreeSurface(source);
    SDL_FreeSurface(target);
}
BENCHMARK(BlitSurface)->Args({100, 40})->Args({200, 300});

} // namespace

BENCHMARK_MAIN();
