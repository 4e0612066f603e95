// The movie pattern playing a 1280 x 720 H.264 clip (a keyframe every 25
// frames) into a 64 x 64 layer:
//   FrameDue: one render 40 ms after the previous, so a frame is decoded,
//     scaled, placed and tinted every time (goal: at most 6 ms).
//   CatchUpAfterRewind: the layer comes back to the movie at 60 s of play;
//     the rewind reads ahead to the play position (goal: at most 100 ms).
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

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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

    Root root;
    CPatternManager manager{&root};
    CPatternPage* page = nullptr;
    CPattern* pattern = nullptr;
    CPatternRenderState state;
    CQuorvixImage image{64, 64};
};

void BM_MovieFrameDue(benchmark::State& run)
{
    if (ClipPath().empty()) {
        run.SkipWithError("no clip (ffmpeg and python3-numpy needed)");
        return;
    }
    Movie movie;
    movie.Render();
    for (auto _ : run) {
        movie.Render();
        benchmark::DoNotOptimize(movie.image.GetPixels());
    }
}
BENCHMARK(BM_MovieFrameDue)->Unit(benchmark::kMillisecond);

void BM_MovieCatchUpAfterRewind(benchmark::State& run)
{
    if (ClipPath().empty()) {
        run.SkipWithError("no clip (ffmpeg and python3-numpy needed)");
        return;
    }
    Movie movie;
    movie.Render();
    auto& video = static_cast<CQuorvixVideo&>(*movie.state.Source);
    video.Advance(60.0f);
    movie.state.FrameSeconds = 0.0f;
    for (auto _ : run) {
        // The layer showed another pattern type in between.
        movie.state.LastType = 10;
        movie.Render();
        benchmark::DoNotOptimize(movie.image.GetPixels());
    }
}
BENCHMARK(BM_MovieCatchUpAfterRewind)->Unit(benchmark::kMillisecond);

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
