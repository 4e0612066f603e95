// Placing and scaling full-screen images, side by side with SDL's software
// blitter doing the same work on surfaces of the same byte layout (R, G, B, A
// in memory). Both sides start from the same pseudo-random pixels with every
// alpha from 0 to 255, so the general blend path is what is measured.
#include "utils/image/QuorvixImage.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

CQuorvixImage RandomImage(int width, int height, std::uint32_t seed)
{
    CQuorvixImage image(width, height);
    std::mt19937 random(seed);
    for (std::uint32_t i = 0; i < image.GetPixelCount(); ++i)
        image.SetPixelAt(i, CColourRgba(random()));
    return image;
}

struct SurfaceDeleter
{
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// An SDL surface holding a copy of the image's pixels.
SurfacePtr SurfaceOf(const CQuorvixImage& image)
{
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, image.GetWidth(), image.GetHeight(), 32,
                                                      SDL_PIXELFORMAT_RGBA32));
    if (!surface)
        return surface;
    for (int y = 0; y < image.GetHeight(); ++y)
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + std::size_t(y) * surface->pitch,
                    image.GetRowConst(y), std::size_t(image.GetWidth()) * 4);
    return surface;
}

void CountPixels(benchmark::State& state, std::int64_t perOperation)
{
    state.SetItemsProcessed(state.iterations() * perOperation);
}

void BM_BlendImageAt(benchmark::State& state)
{
    const CQuorvixImage source = RandomImage(kWidth, kHeight, 1);
    CQuorvixImage destination = RandomImage(kWidth, kHeight, 2);
    for (auto _ : state) {
        destination.BlendImageAt(CPoint(0, 0), source);
        benchmark::DoNotOptimize(destination.GetPixels());
        benchmark::ClobberMemory();
    }
    CountPixels(state, std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_BlendImageAt)->Unit(benchmark::kMicrosecond);

void BM_SdlBlitSurfaceBlend(benchmark::State& state)
{
    SurfacePtr source = SurfaceOf(RandomImage(kWidth, kHeight, 1));
    SurfacePtr destination = SurfaceOf(RandomImage(kWidth, kHeight, 2));
    if (!source || !destination || SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_BLEND) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    for (auto _ : state) {
        if (SDL_BlitSurface(source.get(), nullptr, destination.get(), nullptr) != 0) {
            state.SkipWithError(SDL_GetError());
            break;
        }
        benchmark::DoNotOptimize(destination->pixels);
        benchmark::ClobberMemory();
    }
    CountPixels(state, std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_SdlBlitSurfaceBlend)->Unit(benchmark::kMicrosecond);

// Scaling into a 1920 x 1080 image from a source of the size given.
void BM_ScaleImageFrom(benchmark::State& state, bool smooth)
{
    const CQuorvixImage source = RandomImage(int(state.range(0)), int(state.range(1)), 3);
    CQuorvixImage destination(kWidth, kHeight);
    for (auto _ : state) {
        destination.ScaleImageFrom(source, smooth);
        benchmark::DoNotOptimize(destination.GetPixels());
        benchmark::ClobberMemory();
    }
    CountPixels(state, std::int64_t(kWidth) * kHeight);
}

// SDL 2.26 scales bilinearly through SDL_SoftStretchLinear; SDL_BlitScaled
// always samples the nearest pixel. Neither blends when the source's blend
// mode is none.
void BM_SdlScale(benchmark::State& state, bool smooth)
{
    SurfacePtr source = SurfaceOf(RandomImage(int(state.range(0)), int(state.range(1)), 3));
    SurfacePtr destination = SurfaceOf(CQuorvixImage(kWidth, kHeight));
    if (!source || !destination || SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    for (auto _ : state) {
        const int failed = smooth ? SDL_SoftStretchLinear(source.get(), nullptr, destination.get(), nullptr)
                                  : SDL_BlitScaled(source.get(), nullptr, destination.get(), nullptr);
        if (failed != 0) {
            state.SkipWithError(SDL_GetError());
            break;
        }
        benchmark::DoNotOptimize(destination->pixels);
        benchmark::ClobberMemory();
    }
    CountPixels(state, std::int64_t(kWidth) * kHeight);
}

void ScaleSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"from_w", "from_h"})->Args({960, 540})->Args({2560, 1440})->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(BM_ScaleImageFrom, bilinear, true)->Apply(ScaleSizes);
BENCHMARK_CAPTURE(BM_SdlScale, SoftStretchLinear, true)->Apply(ScaleSizes);
BENCHMARK_CAPTURE(BM_ScaleImageFrom, nearest, false)->Apply(ScaleSizes);
BENCHMARK_CAPTURE(BM_SdlScale, BlitScaled, false)->Apply(ScaleSizes);

} // namespace

BENCHMARK_MAIN();
