// The render pass over a screen-sized image: a whole repaint of a tree of
// panels with text, and the usual frame in which only one small area is dirty.
//
// And a frame that changes a label in each corner of the screen, taken all
// the way into an opaque texture of a software renderer and drawn onto its
// surface, as the main loop presents a frame: once with what was painted
// kept as a region of rectangles, beside the same frame with what was
// painted grown into one bounding rectangle.
//
// And the frame of a played show's rainbow on the status page: the level
// bars of four colour tiles side by side, sixteen strips a few pixels wide
// and 343 rows high, brought into the texture and the window as the region
// of what was painted holds them (a rectangle a tile, as a row costs about
// as much as eight pixels), beside the same strips brought each on its own,
// as a region counting pixels alone held them.
//
// And the upload of a whole screen image into the window's opaque texture,
// which turns each pixel into the window's format, beside the same upload
// into a texture of the drawing format, which copies the rows as they are.
#include "gui/Area2.h"
#include "gui/FontManager.h"
#include "gui/PaintedRegion.h"
#include "gui/Texture.h"
#include "gui/TextureAdapter.h"
#include "utils/image/QuorvixImage.h"
#include "support/SourcePaths.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class Label : public CArea2
{
public:
    Label(CArea2* parent, std::string text) : CArea2(parent, false, 120, 24), m_text(std::move(text)) {}
    void Draw(CBaseImage& view) override { DrawText(view, m_text, GetTextColour(), CPoint(4, 12), 0, 2); }

private:
    std::string m_text;
};

struct Screen
{
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 800;

    Screen()
    {
        // The fonts shipped in the sources this program was built from.
        CFontManager::Get().Load((std::filesystem::path(STAGORIN_SOURCE_DIR) / "resources").string());
        root->SetBackgroundColour(CColourRgba(48, 48, 48, 255));
        root->SetVisible(true);
        for (int row = 0; row < 30; ++row) {
            for (int column = 0; column < 10; ++column) {
                auto* label = new Label(root.get(), "Cue " + std::to_string(row * 10 + column));
                label->SetRect(CRect(column * 128, row * 26, 120, 24));
                label->SetBackgroundColour(CColourRgba(30, 30, 30, 255));
                root->AddChild(label);
                if (first == nullptr)
                    first = label;
                last = label;
            }
        }
    }
    void Render()
    {
        CTextureAdapter whole(image);
        CTextureAdapter view(CRect(0, 0, kWidth, kHeight), whole);
        root->Render(view, CPoint(0, 0), false);
    }

    CQuorvixImage image{kWidth, kHeight};
    std::unique_ptr<CArea2> root = std::make_unique<CArea2>(nullptr, false, kWidth, kHeight);
    CArea2* first = nullptr;
    CArea2* last = nullptr;
};

// An opaque texture on a software renderer drawing into a surface of the
// screen's size, as the desk's window has it.
struct Window
{
    Window()
    {
        surface = SDL_CreateRGBSurfaceWithFormat(0, Screen::kWidth, Screen::kHeight, 32, SDL_PIXELFORMAT_RGB888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (renderer)
            texture.Create(Screen::kWidth, Screen::kHeight, renderer);
    }
    ~Window()
    {
        texture.Create(0, 0, nullptr);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (surface)
            SDL_FreeSurface(surface);
    }
    bool Ready() const { return texture.GetTexture() != nullptr; }
    void Show(const CQuorvixImage& image, const CRect& painted)
    {
        texture.Upload(image, painted);
        const SDL_Rect rect{painted.GetX(), painted.GetY(), painted.GetWidth(), painted.GetHeight()};
        SDL_RenderCopy(renderer, texture.GetTexture(), &rect, &rect);
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    CTexture texture{SDL_PIXELFORMAT_RGB888};
};

// Marks the labels in two opposite corners dirty and renders the screen,
// handing what was painted to the texture and the surface as show does.
template <typename Painted, typename Show>
void TwoCornersFrame(benchmark::State& state, Show show)
{
    Screen screen;
    Window window;
    if (!window.Ready()) {
        state.SkipWithError("no software renderer");
        return;
    }
    screen.Render();
    for (auto _ : state) {
        screen.first->Invalidate();
        screen.last->Invalidate();
        Painted painted{};
        {
            CTextureAdapter whole(screen.image);
            CTextureAdapter view(CRect(0, 0, Screen::kWidth, Screen::kHeight), whole);
            view.ReportPaintingTo(&painted);
            screen.root->Render(view, CPoint(0, 0), false);
        }
        show(window, screen.image, painted);
        benchmark::DoNotOptimize(window.surface->pixels);
    }
}

void WholeScreen(benchmark::State& state)
{
    Screen screen;
    for (auto _ : state) {
        screen.root->Invalidate();
        screen.Render();
        benchmark::DoNotOptimize(screen.image.GetPixels());
    }
}
BENCHMARK(WholeScreen)->Unit(benchmark::kMillisecond);

void OneDirtyLabel(benchmark::State& state)
{
    Screen screen;
    screen.Render();
    for (auto _ : state) {
        screen.last->Invalidate();
        if (screen.root->NeedsRedraw())
            screen.Render();
        benchmark::DoNotOptimize(screen.image.GetPixels());
    }
}
BENCHMARK(OneDirtyLabel)->Unit(benchmark::kMicrosecond);

void TwoCornersPresentedAsRegion(benchmark::State& state)
{
    TwoCornersFrame<CPaintedRegion>(
        state, [](Window& window, const CQuorvixImage& image, const CPaintedRegion& painted) {
            for (const CRect& rect : painted.GetRectangles())
                window.Show(image, rect);
        });
}
BENCHMARK(TwoCornersPresentedAsRegion)->Unit(benchmark::kMicrosecond);

// The baseline: the same frame with one rectangle around all that was painted.
void TwoCornersPresentedAsBounds(benchmark::State& state)
{
    TwoCornersFrame<CRect>(state, [](Window& window, const CQuorvixImage& image, const CRect& painted) {
        window.Show(image, painted);
    });
}
BENCHMARK(TwoCornersPresentedAsBounds)->Unit(benchmark::kMicrosecond);

// The sixteen strips the played show's rainbow paints in a frame.
std::vector<CRect> RainbowStrips()
{
    std::vector<CRect> strips;
    for (int tile = 0; tile < 4; ++tile)
        for (const auto& [x, width] : {std::pair{0, 3}, std::pair{8, 3}, std::pair{16, 4}, std::pair{21, 2}})
            strips.emplace_back(520 + tile * 37 + x, 71, width, 343);
    return strips;
}

template <typename Rectangles>
void RainbowFrame(benchmark::State& state, Rectangles rectangles)
{
    Screen screen;
    Window window;
    if (!window.Ready()) {
        state.SkipWithError("no software renderer");
        return;
    }
    screen.Render();
    const std::vector<CRect> strips = RainbowStrips();
    double shown = 0;
    for (auto _ : state) {
        const std::vector<CRect> travel = rectangles(strips);
        for (const CRect& rect : travel)
            window.Show(screen.image, rect);
        shown += double(travel.size());
        benchmark::DoNotOptimize(window.surface->pixels);
    }
    state.counters["rectangles"] = shown / double(state.iterations());
}

void RainbowStripsPresentedAsRegion(benchmark::State& state)
{
    RainbowFrame(state, [](const std::vector<CRect>& strips) {
        CPaintedRegion painted;
        for (const CRect& strip : strips)
            painted.Add(strip);
        return painted.GetRectangles();
    });
}
BENCHMARK(RainbowStripsPresentedAsRegion)->Unit(benchmark::kMicrosecond);

// The baseline: each strip on its own.
void RainbowStripsPresentedApart(benchmark::State& state)
{
    RainbowFrame(state, [](const std::vector<CRect>& strips) { return strips; });
}
BENCHMARK(RainbowStripsPresentedApart)->Unit(benchmark::kMicrosecond);

// The whole screen image into a texture of the format given, once a pass.
void UploadWholeScreen(benchmark::State& state, Uint32 format)
{
    Screen screen;
    screen.Render();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, Screen::kWidth, Screen::kHeight, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    {
        CTexture texture(format);
        if (renderer == nullptr || !texture.Create(Screen::kWidth, Screen::kHeight, renderer)) {
            state.SkipWithError("no software renderer");
        } else {
            const CRect all(0, 0, Screen::kWidth, Screen::kHeight);
            for (auto _ : state)
                benchmark::DoNotOptimize(texture.Upload(screen.image, all));
            state.SetItemsProcessed(state.iterations() * Screen::kWidth * Screen::kHeight);
        }
        texture.Create(0, 0, nullptr);
    }
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (surface)
        SDL_FreeSurface(surface);
}

void UploadIntoOpaqueTexture(benchmark::State& state)
{
    UploadWholeScreen(state, SDL_PIXELFORMAT_RGB888);
}
BENCHMARK(UploadIntoOpaqueTexture)->Unit(benchmark::kMicrosecond);

// The baseline: the rows copied as they are.
void UploadIntoDrawingTexture(benchmark::State& state)
{
    UploadWholeScreen(state, CTexture::kPixelFormat);
}
BENCHMARK(UploadIntoDrawingTexture)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
