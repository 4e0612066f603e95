// A main-screen frame at 1920 x 1080 with both playback strips while their
// 16 playbacks fade: between two frames the hub receives every report a
// 40 Hz engine tick makes (each playback's fader level, and now and then its
// run state), then the tree ticks and redraws what became dirty. Beside it
// the same frame with idle playbacks. Goal: the fading frame under 8 ms.
#include "ScreenResources.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/AreaServices.h"
#include "gui/FontManager.h"
#include "gui/TextureAdapter.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/glyphs/SkinManager.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/playbacks/AreaBankFader.h"
#include "gui/windows/playbacks/AreaDisplayPlayback.h"
#include "gui/windows/playbacks/BlockPlayback.h"
#include "proxy/ProxyStagorin.h"
#include "support/SourcePaths.h"
#include "utils/argument/Argument.h"
#include "utils/image/QuorvixImage.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using Resources = ScreenResources;

CMacro Report(int32_t type, int32_t position, int32_t command, const CArgument& value, const CArgument& value2)
{
    CMacro macro = CMacro::InitTypeCommand(type, command);
    macro.SetIndex0(position);
    macro.SetValue(value);
    macro.SetValue2(value2);
    return macro;
}

// The main screen over the program's hub without an engine, its 16
// playbacks labelled and playing.
struct Screen
{
    Screen() : screen(1920, 1080)
    {
        static Resources resources;
        main = std::make_unique<CAreaMain>(nullptr, 1920, 1080, &hub);
        main->Refresh(false);
        main->ShowCurrentPage();
        CMacroBatch setUp;
        for (int32_t type : {EObjectType::DashboardPlaybackFader, EObjectType::DashboardPlaybackButton})
            for (int32_t position = 0; position < 8; ++position) {
                setUp.Add(Report(type, position, 15, CArgument::CArgumentOfString("Cuelist " + std::to_string(position)),
                                 CArgument()));
                setUp.Add(Report(type, position, 62, CArgument::CArgumentOfPlayState(0), CArgument()));
            }
        hub.Receive(setUp);
        Frame();
        CTextureAdapter view(screen);
        main->Render(view, CPoint(), true);
    }

    // One engine tick's reports: every playback's fader level moves; every
    // fortieth tick each one pauses or plays again.
    void EngineTick()
    {
        ++tick;
        CMacroBatch reports;
        for (int32_t type : {EObjectType::DashboardPlaybackFader, EObjectType::DashboardPlaybackButton})
            for (int32_t position = 0; position < 8; ++position) {
                const float level = 0.5f + 0.5f * std::sin(0.05f * float(tick) + float(position));
                reports.Add(Report(type, position, 137, CArgument::CArgumentOfUnsigned(0),
                                   CArgument::CArgumentOfFloat(level)));
                if (tick % 40 == 0)
                    reports.Add(Report(type, position, 62, CArgument::CArgumentOfPlayState((tick / 40) % 2),
                                       CArgument()));
            }
        hub.Receive(reports);
    }

    void Frame()
    {
        CTextureAdapter view(screen);
        main->Tick(1.0 / 60.0);
        if (main->NeedsRedraw())
            main->Render(view, CPoint(), false);
    }

    CProxyStagorin hub{nullptr};
    std::unique_ptr<CAreaMain> main;
    CQuorvixImage screen;
    int tick = 0;
};

void BM_StripsFrameWhileSixteenPlaybacksFade(benchmark::State& state)
{
    Screen s;
    for (auto _ : state) {
        s.EngineTick();
        s.Frame();
        benchmark::ClobberMemory();
    }
    // The blocks did follow: the first one shows its level or its run state.
    const CBlockPlayback& block = *s.main->GetBankFader()->GetDisplay()->GetBlock(0);
    if (block.GetMode() != 1 && block.GetMode() != CBlockPlayback::kModeIcon)
        state.SkipWithError(("the first block is in mode " + std::to_string(block.GetMode())).c_str());
}
BENCHMARK(BM_StripsFrameWhileSixteenPlaybacksFade)->Unit(benchmark::kMillisecond);

void BM_StripsFrameWithIdlePlaybacks(benchmark::State& state)
{
    Screen s;
    for (auto _ : state) {
        s.Frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StripsFrameWithIdlePlaybacks)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
