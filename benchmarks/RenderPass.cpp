// The render pass over a screen-sized image: a whole repaint of a tree of
// panels with text, and the usual frame in which only one small area is dirty.
#include "gui/Area2.h"
#include "gui/FontManager.h"
#include "gui/TextureAdapter.h"
#include "utils/image/QuorvixImage.h"
#include "support/SourcePaths.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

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
    CArea2* last = nullptr;
};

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

} // namespace

BENCHMARK_MAIN();
