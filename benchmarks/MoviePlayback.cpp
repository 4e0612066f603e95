// The movie pattern playing a 1280 x 720 H.264 clip (a keyframe every 25
// frames) into a 64 x 64 layer. The movie's decoder thread reads ahead
// while the engine waits for its next tick; run pinned to one core
// (taskset -c N) so that the decoder and the render share it, as on a
// loaded desk:
//   FrameDue: renders 40 ms apart in real time, each with a frame due: the
//     render takes the decoded frame, scales, places and tints it (goal: at
//     most 6 ms). "ready" is the share of renders that found the decoder
//     ahead of the play position.
//   CatchUpAfterRewind: the layer comes back to the movie at 60 s of play;
//     the render with the rewind (goal: at most 100 ms); in "catch_up_ms"
//     the time from the rewind until the decoder has the frame due, and in
//     "ahead_ms" until it has read its frames ahead of it too.
// Baseline, in the same run: bare cv::VideoCapture::read of the same frames
// plus cv::resize to 64 x 64.
#include "engine/patterns/Pattern.h"
#include "engine/patterns/PatternManager.h"
#include "engine/patterns/PatternPage.h"
#include "engine/patterns/PatternParameter.h"
#include "engine/patterns/QuorvixVideo.h"
#include "support/SourcePaths.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The clip, made once per run by the test fixture script.
const std::string& ClipPath()
{
    static const std::string path = [] {
        const fs::path folder = fs::temp_directory_path() / ("stagorin-bench-clips-" + std::to_string(getpid()));
        const std::string command = std::string("/usr/bin/python3 '") + STAGORIN_SOURCE_DIR +
                                    "/tests/data/video/make-clips.py' '" + folder.string() + "' --bench";
        if (std::system(command.c_str()) != 0)
            return std::string();
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(fs::path(ClipPath()).parent_path(), ignored);
        });
        return (folder / "bench720.mp4").string();
    }();
    return path;
}

class Root : public CEnginePart
{
public:
    Root() : CEnginePart(nullptr, 0) {}
    void OnMacro(const CMacro&) override {}
};

struct Movie
{
    Movie()
    {
        page = manager.AddPage(-1, true, false);
        pattern = page->AddPattern(29, true, -1);
        pattern->FindParameter("Path")->SetValue(CArgument::CArgumentOfPath(ClipPath()));
        pattern->FindParameter("Repeat")->SetValue(CArgument::CArgumentOfBool(true));
        state.Zoom = 0.5f;
        state.Intensity = 1.0f;
        state.Colour = CColourRgba(255, 255, 255);
        state.FrameSeconds = 0.04f;
    }
    void Render()
    {
        pattern->Render(state, image);
        state.LastType = 29;
    }
    // The movie's source once the first render opened it; null when the
    // movie could not be played.
    CQuorvixVideo* Video() const
    {
        auto* video = static_cast<CQuorvixVideo*>(state.Source.get());
        return video && video->IsOpen() ? video : nullptr;
    }

    Root root;
    CPatternManager manager{&root};
    CPatternPage* page = nullptr;
    CPattern* pattern = nullptr;
    CPatternRenderState state;
    CQuorvixImage image{64, 64};
};

using Clock = std::chrono::steady_clock;
constexpr auto kTick = std::chrono::milliseconds(40);
constexpr auto kDecoderLimit = std::chrono::seconds(10);

void BM_MovieFrameDue(benchmark::State& run)
{
    if (ClipPath().empty()) {
        run.SkipWithError("no clip (ffmpeg and python3-numpy needed)");
        return;
    }
    Movie movie;
    movie.Render();
    CQuorvixVideo* video = movie.Video();
    if (video == nullptr) {
        run.SkipWithError("the movie did not open (is the decoder module in ../lib?)");
        return;
    }
    std::int64_t ready = 0;
    Clock::time_point tick = Clock::now();
    for (auto _ : run) {
        run.PauseTiming();
        tick += kTick;
        std::this_thread::sleep_until(tick);
        if (video->WaitForDecoder(std::chrono::milliseconds(0)))
            ++ready;
        run.ResumeTiming();
        movie.Render();
        benchmark::DoNotOptimize(movie.image.GetPixels());
    }
    run.counters["ready"] = benchmark::Counter(static_cast<double>(ready), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MovieFrameDue)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_MovieCatchUpAfterRewind(benchmark::State& run)
{
    if (ClipPath().empty()) {
        run.SkipWithError("no clip (ffmpeg and python3-numpy needed)");
        return;
    }
    Movie movie;
    movie.Render();
    CQuorvixVideo* video = movie.Video();
    if (video == nullptr) {
        run.SkipWithError("the movie did not open (is the decoder module in ../lib?)");
        return;
    }
    video->Advance(60.0f);
    movie.state.FrameSeconds = 0.0f;
    double dueMs = 0.0;
    double aheadMs = 0.0;
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    for (auto _ : run) {
        // The layer showed another pattern type in between.
        movie.state.LastType = 10;
        const Clock::time_point start = Clock::now();
        movie.Render();
        benchmark::DoNotOptimize(movie.image.GetPixels());
        run.PauseTiming();
        const bool due = video->WaitForDueFrame(kDecoderLimit);
        dueMs += since(start);
        if (!due || !video->WaitForDecoder(kDecoderLimit)) {
            run.SkipWithError("the decoder did not catch up");
            break;
        }
        aheadMs += since(start);
        run.ResumeTiming();
    }
    run.counters["catch_up_ms"] = benchmark::Counter(dueMs, benchmark::Counter::kAvgIterations);
    run.counters["ahead_ms"] = benchmark::Counter(aheadMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MovieCatchUpAfterRewind)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BaselineCaptureReadAndResize(benchmark::State& run)
{
    if (ClipPath().empty()) {
        run.SkipWithError("no clip (ffmpeg and python3-numpy needed)");
        return;
    }
    cv::VideoCapture capture(ClipPath(), cv::CAP_FFMPEG);
    cv::Mat frame;
    cv::Mat small;
    for (auto _ : run) {
        if (!capture.read(frame)) {
            capture.set(cv::CAP_PROP_POS_AVI_RATIO, 0.0);
            capture.read(frame);
        }
        cv::resize(frame, small, cv::Size(64, 64), 0.0, 0.0, cv::INTER_LINEAR);
        benchmark::DoNotOptimize(small.data);
    }
}
BENCHMARK(BM_BaselineCaptureReadAndResize)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
