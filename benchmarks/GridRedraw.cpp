// A list grid of 7 columns filling a 1280 x 800 screen (16 visible rows, a
// text and an icon in every cell) redrawn whole, beside the same number of
// bare TTF_RenderUTF8_Blended calls as a baseline for the text it renders;
// and the frames a glide across 2048 rows takes. Goal: a redraw under 10 ms.
#include "gui/AreaServices.h"
#include "gui/FontManager.h"
#include "gui/TextureAdapter.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/glyphs/SkinManager.h"
#include "gui/widgets/AreaGrid.h"
#include "utils/image/QuorvixImage.h"
#include "support/SourcePaths.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr std::uint32_t kColumns = 7;

struct Resources
{
    Resources()
    {
        const std::string resources = std::string(STAGORIN_SOURCE_DIR) + "/resources";
        CFontManager::Get().Load(resources);
        skins.Load(resources);
        glyphs.Load(resources);
        CAreaServices::SetSkinManager(&skins);
        CAreaServices::SetGlyphManager(&glyphs);
        icon = glyphs.GetImage("display", "check", 32);
    }
    CSkinManager skins;
    CGlyphManager glyphs;
    CQuorvixImage icon;
};

Resources& Shared()
{
    static Resources resources;
    return resources;
}

std::string CellText(std::int32_t column, std::int32_t row)
{
    return "Fixture " + std::to_string(row + 1) + "." + std::to_string(column + 1);
}

void FillCell(void*, CAreaGrid*, std::int32_t column, std::int32_t row, std::string& text, CColourRgba&, bool&,
              std::vector<CQuorvixImage>& icons)
{
    text = CellText(column, row);
    icons.push_back(Shared().icon);
}

struct Screen
{
    Screen()
    {
        Shared();
        root->SetVisible(true);
        grid = new CAreaGrid(root.get(), true);
        root->AddChild(grid);
        grid->SetRect(CRect(0, 0, kWidth, kHeight));
        grid->SetColumnCount(kColumns);
        grid->SetCellCallback(nullptr, &FillCell);
        grid->SetHeaderCallback(nullptr, [](void*, CAreaGrid*, std::int32_t c, std::string& text) {
            text = "Column " + std::to_string(c + 1);
        });
        grid->SetRowCount(2048);
    }
    std::unique_ptr<CArea2> root = std::make_unique<CArea2>(nullptr, false, kWidth, kHeight);
    CAreaGrid* grid = nullptr;
    CQuorvixImage image{kWidth, kHeight};
};

void GridRedraw(benchmark::State& state)
{
    Screen screen;
    CTextureAdapter view(screen.image);
    for (auto _ : state) {
        screen.root->Render(view, CPoint(0, 0), true);
        benchmark::ClobberMemory();
    }
    state.counters["visible_rows"] = screen.grid->GetVisibleRowCount();
    state.counters["cells"] = double(screen.grid->GetVisibleRowCount() + 1) * kColumns;
}
BENCHMARK(GridRedraw)->Unit(benchmark::kMillisecond);

// The text the redraw renders, as bare SDL_ttf calls: one per cell drawn.
void BareTextRendering(benchmark::State& state)
{
    Screen screen;
    TTF_Font* font = screen.grid->GetFont();
    const std::uint32_t rows = screen.grid->GetVisibleRowCount() + 1;
    const SDL_Color colour{166, 166, 166, 255};
    for (auto _ : state) {
        for (std::uint32_t r = 0; r < rows; ++r)
            for (std::uint32_t c = 0; c < kColumns; ++c) {
                SDL_Surface* surface =
                    font ? TTF_RenderUTF8_Blended(font, CellText(std::int32_t(c), std::int32_t(r)).c_str(), colour)
                         : nullptr;
                benchmark::DoNotOptimize(surface);
                if (surface)
                    SDL_FreeSurface(surface);
            }
    }
    state.counters["calls"] = font ? double(rows) * kColumns : 0;
}
BENCHMARK(BareTextRendering)->Unit(benchmark::kMillisecond);

// Ticks until a glide from the top to the end of 2048 rows comes to rest.
void GlideAcross2048Rows(benchmark::State& state)
{
    Screen screen;
    int frames = 0;
    for (auto _ : state) {
        screen.grid->ScrollToTop();
        screen.grid->ScrollToRow(2048, false);
        frames = 0;
        while (screen.grid->GetScrollOffset() != screen.grid->GetScrollTarget() && frames < 10000) {
            screen.grid->OnTick(0.02);
            ++frames;
        }
    }
    state.counters["frames"] = frames;
    state.counters["distance_px"] = screen.grid->GetScrollTarget();
}
BENCHMARK(GlideAcross2048Rows);

} // namespace

BENCHMARK_MAIN();
