// A main-screen frame at 1920 x 1080 showing the playback run view of a
// show with ten fader banks: its 64 cells while 40 of the shown playbacks
// fade. Between two frames the hub receives the reports a 40 Hz engine tick
// makes (each fading playback's level, and now and then its run state),
// then the tree ticks and redraws what became dirty. Beside it the same
// frame with idle playbacks. Goal: the fading frame under 8 ms.
#include "ScreenResources.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/TextureAdapter.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/playbacks/AreaPlaybackCell.h"
#include "gui/windows/playbacks/ViewPlaybackRun.h"
#include "proxy/ProxyStagorin.h"
#include "utils/argument/Argument.h"
#include "utils/image/QuorvixImage.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr int32_t kFading = 40;

CMacro Playback(int32_t command, int32_t bank, int32_t position, const CArgument& value)
{
    CMacro macro = CMacro::InitTypeCommand(EObjectType::PlaybackFader, command);
    macro.SetIndex0(bank);
    macro.SetIndex1(position);
    macro.SetValue(value);
    return macro;
}

// The main screen over the program's hub without an engine, on the run
// view of ten fader banks, the 64 shown playbacks labelled and stopped.
struct Screen
{
    Screen() : screen(1920, 1080)
    {
        static ScreenResources resources;
        main = std::make_unique<CAreaMain>(nullptr, 1920, 1080, &hub);
        main->Refresh(false);
        main->ShowCurrentPage();
        CMacroBatch setUp;
        CMacro banks = CMacro::InitTypeCommand(EObjectType::PlaybackManager, ECommand::GetCount);
        banks.SetValue(CArgument::CArgumentOfUnsigned(0));
        banks.SetValue2(CArgument::CArgumentOfUnsigned(10));
        setUp.Add(banks);
        for (int32_t bank = 0; bank < 8; ++bank)
            for (int32_t position = 0; position < 8; ++position) {
                setUp.Add(Playback(ECommand::GetLabel, bank, position,
                                   CArgument::CArgumentOfString("Chase " + std::to_string(bank * 8 + position + 1))));
                setUp.Add(Playback(ECommand::GetState, bank, position, CArgument::CArgumentOfPlayState(3)));
            }
        CMacro page = CMacro::InitTypeCommand(EObjectType::DashboardDisplay, 494);
        page.SetValue(CArgument::CArgumentOfUnsigned(16));
        setUp.Add(page);
        hub.Receive(setUp);
        for (const auto& place : main->GetDisplay()->GetWindows())
            if (std::string(place.name) == "CViewPlaybackRun")
                run = static_cast<CViewPlaybackRun*>(place.window);
        Frame();
        CTextureAdapter view(screen);
        main->Render(view, CPoint(), true);
    }

    // One engine tick's reports: the level of each fading playback moves;
    // every fortieth tick each one plays or pauses.
    void EngineTick()
    {
        ++tick;
        CMacroBatch reports;
        for (int32_t n = 0; n < kFading; ++n) {
            const float level = 0.5f + 0.5f * std::sin(0.05f * float(tick) + float(n));
            reports.Add(Playback(ECommand::ccGetIntensity, n / 8, n % 8, CArgument::CArgumentOfFloat(level)));
            if (tick % 40 == 0)
                reports.Add(Playback(ECommand::GetState, n / 8, n % 8,
                                     CArgument::CArgumentOfPlayState(std::uint32_t((tick / 40) % 2))));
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

    // Why the screen is not the one measured; empty when it is.
    std::string Problem() const
    {
        if (!run || !run->IsVisible())
            return "the run view is not shown";
        const CAreaPlaybackCell* cell = run->GetCell(63);
        if (!cell->GetPlayback() || cell->GetShownLabel() != "Chase 64")
            return "cell 64 shows \"" + cell->GetShownLabel() + "\"";
        return {};
    }

    CProxyStagorin hub{nullptr};
    std::unique_ptr<CAreaMain> main;
    CViewPlaybackRun* run = nullptr;
    CQuorvixImage screen;
    int tick = 0;
};

void BM_RunViewFrameWhileFortyPlaybacksFade(benchmark::State& state)
{
    Screen s;
    if (const std::string problem = s.Problem(); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    for (auto _ : state) {
        s.EngineTick();
        s.Frame();
        benchmark::ClobberMemory();
    }
    // The cells did follow the levels.
    const CAreaPlaybackCell& cell = *s.run->GetCell(kFading - 1);
    const float expected = 0.5f + 0.5f * std::sin(0.05f * float(s.tick) + float(kFading - 1));
    if (std::fabs(cell.GetShownLevel() - expected) > 1e-4f)
        state.SkipWithError(("cell 40 shows level " + std::to_string(cell.GetShownLevel())).c_str());
}
BENCHMARK(BM_RunViewFrameWhileFortyPlaybacksFade)->Unit(benchmark::kMillisecond);

void BM_RunViewFrameWithIdlePlaybacks(benchmark::State& state)
{
    Screen s;
    if (const std::string problem = s.Problem(); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    for (auto _ : state) {
        s.Frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RunViewFrameWithIdlePlaybacks)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
