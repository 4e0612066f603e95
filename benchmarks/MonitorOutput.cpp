// The monitors at 1280 x 800 over the real engine thread: the output
// monitor's frame (the universe's level report taken in, the area tree
// ticked and what changed drawn) with all 512 channels changing every
// frame, with all 512 fading, and on a steady universe whose report
// changes nothing, in the same run; and the Art-Net item's answer to one
// received universe with every level changed, beside one with none
// changed. Goals: 512 changing under 4 ms a frame, 512 fading under 3 ms.
#include "ScreenResources.h"
#include "gui/windows/MainScreenEngine.h"

#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/TextureAdapter.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/monitor/GroupMonitorArtNetChannels.h"
#include "gui/windows/monitor/GroupMonitorChannels.h"
#include "gui/windows/monitor/ViewMonitorArtNet.h"
#include "gui/windows/monitor/ViewMonitorNetwork.h"
#include "gui/windows/monitor/WindowMonitorOutput.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/universes/PrxUniverseManager.h"
#include "utils/image/QuorvixImage.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace {

using namespace mainscreen_test;

// All 512 levels in a packed image, each channel at base + channel.
CQuorvixImage Packed(std::uint8_t base)
{
    // Four channels go into each pixel, so 128 pixels hold the 512 levels.
    CQuorvixImage image = CQuorvixImage::CQuorvixImageOfSize(128, 1);
    for (std::uint32_t pixel = 0; pixel < 128; ++pixel) {
        std::uint32_t packed = 0;
        // The lowest channel goes into the lowest byte: with base 0, pixel 1 holds channels 4 to 7
        // as 0x07060504. The inner cast wraps at 256, so channel 511 with base 1 becomes 0. Images
        // of base 0 and base 1 therefore differ in every channel.
        for (std::uint32_t byte = 0; byte < 4; ++byte)
            packed |= std::uint32_t(std::uint8_t(base + pixel * 4 + byte)) << (8 * byte);
        image.SetPixelXY(pixel, 0, CColourRgba::CColourRgbaOfValue(packed));
    }
    return image;
}

// Holds the engine, the main area and the target image, together with reports built in advance, so
// that the timed loops don't pay for packing images. A benchmark shows its page first, then hands
// a report to the hub and calls Frame.
struct Rig
{
    Rig()
    {
        // Being static, this is built once. It is complete before the static Rig that constructs
        // it, so it is destroyed after that Rig.
        static ScreenResources resources;
        main = std::make_unique<CAreaMain>(nullptr, 1280, 800, &rig.hub);
        main->Refresh(false);
        main->ShowCurrentPage();
        // The engine runs on its own thread, so the universe count reaches the hub only after some
        // frames. The reports below address universe 0, which must exist by then.
        if (!rig.FramesUntil([&] { return rig.hub.GetUniverseManager()->GetCount() >= 1; }))
            Fail("waiting for the universes");
        // Two versions of each report, indexed by base: sending them in turn changes every level,
        // sending one again changes none.
        for (std::uint8_t base : {0, 1}) {
            CMacro universe = proxytest::MakeMacro(EObjectType::Universe, ECommand::Notify, 0);
            universe.SetValue(CArgument::CArgumentOfUnsigned(1200));
            universe.SetIndex1(0);
            universe.SetIndex2(512);
            universe.SetValue2(CArgument::CArgumentOfImage(Packed(base)));
            levelReports[base] = proxytest::BatchOf({universe});
            CMacro received(EObjectType::ArtNetManager, 47);
            received.SetIndex0(0);
            received.SetIndex1(0x7F000001);
            received.SetValue(CArgument::CArgumentOfImage(Packed(base)));
            received.SetValue2(CArgument::CArgumentOfTime(CTime()));
            artNetReports[base] = proxytest::BatchOf({received});
        }
    }
    // Ends the whole process, because the rig has no benchmark state on which to report an error.
    static void Fail(const char* what)
    {
        std::cerr << "the rig failed while " << what << "\n";
        std::exit(1);
    }
    // Gets to a page as a user would, by pressing tab 8 and then the sub-tab, and waits until the
    // dashboard reports the expected page number. It then looks the window up by name among those
    // displayed; the display keeps ownership of the pointer returned.
    CArea2* ShowPage(int subTab, std::int32_t page, const char* name)
    {
        CPrxDashboardDisplay& dashboard = *rig.hub.GetDashboardDisplay();
        for (int tab : {8, subTab}) {
            dashboard.SetPressed(tab, true);
            dashboard.SetPressed(tab, false);
        }
        // The main area is ticked during the wait, so that it can follow the page change; nothing
        // is drawn here.
        if (!rig.FramesUntil([&] { return dashboard.GetPage() == page; }, [this] { main->Tick(0.04); }))
            Fail("showing a page");
        for (const auto& place : main->GetDisplay()->GetWindows())
            if (place.window && std::string(place.name) == name)
                return place.window;
        Fail("finding a page");
        // Not reached, since Fail exits, but Fail is not declared as never returning.
        return nullptr;
    }
    CWindowMonitorOutput* ShowOutput()
    {
        auto* output = dynamic_cast<CWindowMonitorOutput*>(ShowPage(0, 29, "CWindowMonitorOutput"));
        // Draws the whole page once before any timing, so the unforced frames that follow draw
        // only what has changed.
        Frame(true);
        return output;
    }
    CViewMonitorArtNet* ShowArtNet()
    {
        auto* network = dynamic_cast<CViewMonitorNetwork*>(ShowPage(3, 32, "CViewMonitorNetwork"));
        // The mode is chosen before the forced frame, so that frame already draws the Art-Net
        // view.
        network->SetMode(CViewMonitorNetwork::kArtNet);
        Frame(true);
        return network->GetArtNet();
    }
    // One frame of the user-interface loop: the tick, then what is dirty drawn.
    void Frame(bool force)
    {
        // The step is fixed, so fades advance by the number of frames and not by real time: 90
        // frames always add up to 3.6.
        main->Tick(0.04);
        CTextureAdapter target(screen);
        main->Render(target, CPoint(), force);
    }

    // Declared before main, which holds a pointer to its hub, so that main is destroyed first.
    MainScreenEngine rig;
    std::unique_ptr<CAreaMain> main;
    CQuorvixImage screen{1280, 800};
    CMacroBatch levelReports[2];
    CMacroBatch artNetReports[2];
};

Rig& TheRig()
{
    // Built on the first call and shared by all the benchmarks, so levels and highlights left by
    // one are still there when the next begins.
    static Rig rig;
    return rig;
}

void BM_OutputMonitor512ChangingEveryFrame(benchmark::State& state)
{
    Rig& rig = TheRig();
    CWindowMonitorOutput* output = rig.ShowOutput();
    int frame = 0;
    for (auto _ : state) {
        // The index runs 1, 0, 1, 0, so each report differs from the one before in all 512
        // channels.
        rig.rig.hub.Receive(rig.levelReports[++frame % 2]);
        rig.Frame(false);
    }
    // Guards the figure: if the reports had not reached the cells, the loop would have timed idle
    // frames.
    if (output->GetChannels()->GetRecord(1).highlight == 0)
        state.SkipWithError("the cells were not lit");
}
BENCHMARK(BM_OutputMonitor512ChangingEveryFrame)->Unit(benchmark::kMillisecond);

void BM_OutputMonitor512Fading(benchmark::State& state)
{
    Rig& rig = TheRig();
    CWindowMonitorOutput* output = rig.ShowOutput();
    int frame = 0;
    int base = 0;
    for (auto _ : state) {
        // Lit again before the fade ends, outside the timing.
        if (frame++ % 60 == 0) {
            // Happens at frames 0, 60, 120 and so on, 2.4 of tick time apart. The other report is
            // sent each time, since repeating the last one would change no level and light
            // nothing. The frame that takes it in is left out of the timing.
            state.PauseTiming();
            rig.rig.hub.Receive(rig.levelReports[++base % 2]);
            rig.Frame(false);
            state.ResumeTiming();
        }
        rig.Frame(false);
    }
    if (output->GetChannels()->GetRecord(1).highlight == 0)
        state.SkipWithError("the cells were not fading");
}
BENCHMARK(BM_OutputMonitor512Fading)->Unit(benchmark::kMillisecond);

void BM_OutputMonitorSteadyUniverse(benchmark::State& state)
{
    Rig& rig = TheRig();
    CWindowMonitorOutput* output = rig.ShowOutput();
    rig.rig.hub.Receive(rig.levelReports[0]);
    // The first report may light cells, and an earlier benchmark may have left some lit. These 90
    // frames let the highlights run out, so the loop starts from a settled page.
    for (int i = 0; i < 90; ++i)
        rig.Frame(false);
    for (auto _ : state) {
        // The universe reports every channel, none of them changed.
        rig.rig.hub.Receive(rig.levelReports[0]);
        rig.Frame(false);
    }
    // A highlight here would mean that repeated levels were taken as changes, and the steady
    // figure would include drawing them.
    if (output->GetChannels()->GetRecord(511).highlight != 0)
        state.SkipWithError("a steady universe lit a cell");
}
BENCHMARK(BM_OutputMonitorSteadyUniverse)->Unit(benchmark::kMillisecond);

void BM_ArtNetItemEveryLevelChanged(benchmark::State& state)
{
    Rig& rig = TheRig();
    CViewMonitorArtNet* item = rig.ShowArtNet();
    int frame = 0;
    for (auto _ : state) {
        // Alternates the two received images as the output benchmark does, so every level changes
        // on each frame.
        rig.rig.hub.Receive(rig.artNetReports[++frame % 2]);
        rig.Frame(false);
    }
    if (item->GetChannels()->GetRecord(1).highlight == 0)
        state.SkipWithError("the cells were not lit");
}
BENCHMARK(BM_ArtNetItemEveryLevelChanged)->Unit(benchmark::kMillisecond);

void BM_ArtNetItemNoLevelChanged(benchmark::State& state)
{
    Rig& rig = TheRig();
    CViewMonitorArtNet* item = rig.ShowArtNet();
    // Sets the levels that the loop will repeat; the frames after it let the resulting highlights
    // fade out before timing starts.
    rig.rig.hub.Receive(rig.artNetReports[0]);
    for (int i = 0; i < 90; ++i)
        rig.Frame(false);
    for (auto _ : state) {
        // The very same batch again, so the timed work is taking in and comparing a universe
        // without any cell changing.
        rig.rig.hub.Receive(rig.artNetReports[0]);
        rig.Frame(false);
    }
    if (item->GetChannels()->GetRecord(511).highlight != 0)
        state.SkipWithError("an unchanged universe lit a cell");
}
BENCHMARK(BM_ArtNetItemNoLevelChanged)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
