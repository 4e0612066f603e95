// The matrix pages at 1920 x 1080, over the program's matrix and pattern
// library on the real engine thread, each beside a baseline in the same run.
//
// The matrix view's frame: a new 256 x 128 matrix image scaled to the
// 2048 x 1024 picture, as the view does it each time the image changes,
// beside a memcpy of the scaled bytes. Goal: under 4 ms.
//
// The layer window showing 32 layers, each with a mask of its own, and the
// pattern manager showing 32 pages of 32 patterns, each redrawn whole,
// beside the same windows over an empty matrix and an empty library. Goal:
// under 8 ms a frame.
#include "FrameTimes.h"
#include "ScreenResources.h"
#include "gui/windows/patterns/LayerWindowsRig.h"

#include "gui/TextureAdapter.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/patterns/WindowLayer.h"
#include "gui/windows/patterns/WindowPatternManager.h"
#include "utils/image/QuorvixImage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

// The widget tests' resource folder, which their rig names; the tests take
// it from their environment's source file, which this program leaves out.
namespace gui_test {
std::string ResourceDirectory()
{
    return std::string(STAGORIN_SOURCE_DIR) + "/resources";
}
} // namespace gui_test

namespace {

using pattern_windows_test::LayerWindowsRig;

constexpr std::int32_t kScreenWidth = 1920;
constexpr std::int32_t kLayers = 32;
constexpr std::int32_t kPages = 32;
constexpr std::int32_t kPatterns = 32;

void Fail(const char* what)
{
    std::cerr << "the rig failed while " << what << "\n";
    std::exit(1);
}

// ---------------------------------------------------------------------------
// The matrix view's scaling

// A 256 x 128 matrix image whose every cell changes from one frame to the next.
void Paint(CQuorvixImage& image, std::uint32_t frame)
{
    for (std::uint32_t y = 0; y < image.GetHeight(); ++y)
        for (std::uint32_t x = 0; x < image.GetWidth(); ++x)
            image.SetPixelXY(x, y, CColourRgba(std::uint8_t(x + frame), std::uint8_t(y * 2 + frame),
                                               std::uint8_t(x ^ y ^ frame), 255));
}

void BM_MatrixViewScalesANewImage(benchmark::State& state)
{
    CQuorvixImage source(256, 128);
    CQuorvixImage scaled(2048, 1024);
    std::uint32_t frame = 0;
    Paint(source, frame);
    benchtimes::FrameTimes frames;
    for (auto _ : state) {
        state.PauseTiming();
        Paint(source, ++frame);
        state.ResumeTiming();
        frames.Start();
        scaled.ScaleImageFrom(source, false);
        benchmark::DoNotOptimize(scaled.GetPixelXY(2047, 1023));
        frames.Stop();
    }
    frames.Report(state);
}

void BM_MemcpyOfTheScaledBytes(benchmark::State& state)
{
    const std::size_t bytes = std::size_t(2048) * 1024 * 4;
    std::vector<std::uint8_t> from(bytes, 7);
    std::vector<std::uint8_t> to(bytes);
    benchtimes::FrameTimes frames;
    for (auto _ : state) {
        frames.Start();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        frames.Stop();
    }
    frames.Report(state);
}

// ---------------------------------------------------------------------------
// The layer window and the pattern manager

// A window of the matrix pages as the display shows it on a 1920 x 1080
// desk, over a full or an empty matrix and library.
template <class Window>
struct PageRig
{
    explicit PageRig(bool full)
    {
        const std::int32_t height = CAreaMain::DisplayHeight(kScreenWidth, 1080) - 50;
        o.root.SetRect(CRect(0, 0, kScreenWidth, height));
        window = new Window(&o.root, &o.hub);
        o.root.AddChild(window);
        window->SetRect(CRect(0, 0, kScreenWidth, height));
        o.root.SetVisible(true);
        screen.Resize(std::uint32_t(kScreenWidth), std::uint32_t(height), true);
        if (full)
            Fill();
        o.Frames(2);
        Draw();
    }

    void Fill();

    void Draw()
    {
        CTextureAdapter target(screen);
        window->Render(target, CPoint(0, 0), true);
    }

    LayerWindowsRig o;
    Window* window = nullptr;
    CQuorvixImage screen{1, 1};
};

template <>
void PageRig<CWindowLayer>::Fill()
{
    if (!o.SetGrid(64, 32) || !o.AddLayers(std::uint32_t(kLayers)))
        Fail("adding the layers");
    for (std::int32_t i = 0; i < kLayers; ++i) {
        CQuorvixImage mask(64, 32);
        for (std::uint32_t y = 0; y < 32; ++y)
            for (std::uint32_t x = 0; x < 64; ++x)
                mask.SetPixelXY(x, y, CColourRgba(std::uint8_t((x + y + std::uint32_t(i)) * 4), 0, 0, 255));
        o.Layer(i)->SetMaskImage(mask);
    }
    if (!o.UntilPatiently([&] {
            for (std::int32_t i = 0; i < kLayers; ++i)
                if (o.Layer(i)->GetMaskImage().GetWidth() != 64 ||
                    o.Layer(i)->GetMaskImage().GetPixelXY(1, 0).GetRed() != std::uint8_t((1 + i) * 4))
                    return false;
            return true;
        }))
        Fail("masking the layers");
}

template <>
void PageRig<CWindowPatternManager>::Fill()
{
    if (!o.AddPages(std::vector<bool>(std::size_t(kPages), true)))
        Fail("adding the pages");
    for (std::int32_t p = 0; p < kPages; ++p)
        if (!o.AddPatterns(p, std::vector<std::int32_t>(std::size_t(kPatterns) - o.Page(p)->GetPatternCount(), 0)))
            Fail("filling the pages");
    if (!o.SelectPages({0}))
        Fail("selecting a page");
}

// The skin and fonts every window draws with, made before the first rig and
// so let go after the last.
void HoldResources()
{
    static ScreenResources resources;
}

// The rigs of each window, full and empty, made when first measured and
// let go by main before the program's statics go.
template <class Window>
std::unique_ptr<PageRig<Window>> g_rigs[2];

void ReleaseRigs()
{
    for (int i = 0; i < 2; ++i) {
        g_rigs<CWindowLayer>[i].reset();
        g_rigs<CWindowPatternManager>[i].reset();
    }
}

template <class Window>
void RedrawWhole(benchmark::State& state, bool full)
{
    HoldResources();
    std::unique_ptr<PageRig<Window>>& rig = g_rigs<Window>[full ? 1 : 0];
    if (!rig)
        rig = std::make_unique<PageRig<Window>>(full);
    benchtimes::FrameTimes frames;
    for (auto _ : state) {
        frames.Start();
        rig->Draw();
        frames.Stop();
    }
    frames.Report(state);
}

void BM_LayerWindowOf32LayersWithMasks(benchmark::State& state)
{
    RedrawWhole<CWindowLayer>(state, true);
}
void BM_LayerWindowEmpty(benchmark::State& state)
{
    RedrawWhole<CWindowLayer>(state, false);
}
void BM_PatternManagerOf32PagesOf32Patterns(benchmark::State& state)
{
    RedrawWhole<CWindowPatternManager>(state, true);
}
void BM_PatternManagerEmpty(benchmark::State& state)
{
    RedrawWhole<CWindowPatternManager>(state, false);
}

} // namespace

BENCHMARK(BM_MatrixViewScalesANewImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyOfTheScaledBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerWindowOf32LayersWithMasks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerWindowEmpty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatternManagerOf32PagesOf32Patterns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatternManagerEmpty)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReleaseRigs();
    return 0;
}
