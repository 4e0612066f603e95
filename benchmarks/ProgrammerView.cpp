// The programmer view over the real engine thread with every fixture the
// desk can patch (512) selected, the way the desk runs it: the engine as the hub's parent, the
// real programmer and dashboard, every change relayed back as notifications.
// - One pad drag step on the Position page: the press moves the points, the
//   512-value batch is built and sent, the engine's programmer applies it
//   and the pad is refreshed from the wheel's notifications. Beside it, the
//   same 512 values built straight into a batch and sent through the hub,
//   with the same wait.
// - One fader refresh over 512 values: the dimmer wheel's values changed
//   and the view brings its DIMM fader up to date. Beside it, the 512
//   values only read from the wheel.
// Goals: the drag step and the fader refresh each under 8 ms.
#include "ScreenResources.h"
#include "gui/windows/MainScreenEngine.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaFaderSoft.h"
#include "gui/windows/programmer/AreaAxis.h"
#include "gui/windows/programmer/AreaViewProgrammer.h"
#include "proxy/dashboards/PrxDashboardProgWheel.h"
#include "proxy/dashboards/PrxDashboardProgrammer.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/fixtures/PrxPersonalityName.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <set>
#include <vector>

namespace {

using namespace mainscreen_test;

// The desk's limit of patched fixtures, all of them selected.
constexpr int kFixtures = 512;

struct Rig
{
    Rig()
        : rig([this](EPartSlot slot, CEngine& owner) {
              CPartSlot part;
              if (slot != EPartSlot::CueManager)
                  return part;
              // Ticks before the programmer: every patched fixture gets a
              // position and a dimmer.
              part.object = &equipper;
              part.tick = [this](double) {
                  for (int32_t i = 0; rig.patch && i < rig.patch->GetCount(); ++i) {
                      CFixture* fixture = rig.patch->GetFixture(i);
                      if (fixture && equipped.insert(fixture).second) {
                          fixture->AddAttribute(Feature::Position);
                          fixture->AddAttribute(Feature::Dimmer);
                      }
                  }
              };
              return part;
          })
        , root(nullptr, false, 1000, 400)
    {
        static ScreenResources resources;
        // In steps, each within the rig's patience on a busy machine.
        for (int step = 0; step < kFixtures / 64; ++step)
            if (!rig.Patch(64))
                Fail("patching");
        CPrxSelectionFixture& selection = *rig.hub.GetSelectionFixture();
        selection.Set(rig.Patched(0));
        for (int i = 1; i < kFixtures; ++i)
            selection.Add(rig.Patched(i));
        bool selected = false;
        for (int wait = 0; wait < 6 && !selected; ++wait)
            selected = rig.FramesUntil([&] { return selection.GetCount() == kFixtures; });
        if (!selected)
            Fail("selecting");
        view = CAreaViewProgrammer::CreateInto(&root, &rig.hub);
        view->SetRect(CRect(0, 0, 1000, 400));
        root.SetVisible(true);
        rig.RunFrames(5);
        // The Position page, its pad holding 512 programmed points.
        CAreaButtonSoft* page = view->GetPageButton(1);
        page->SimulatePress();
        page->SimulateRelease();
        if (!Until([&] { return view->GetCurrentGroup() == 1; }))
            Fail("showing the Position page");
        rig.RunFrames(10);
        dashboard().SetValues(Feature::Position,
                              std::vector<CArgument>(kFixtures, CArgument::CArgumentOfCoordinate(CCoordinate(0, 0))));
        if (!Until([&] { return view->GetPad()->Values().size() == kFixtures; })) {
            const CPrxDashboardProgWheel* wheel = dashboard().FindWheel(Feature::Position);
            std::cerr << view->GetPad()->Values().size() << " points, wheel " << (wheel ? int(wheel->GetCount()) : -1)
                      << " values, kind " << (wheel && wheel->GetCount() ? int(wheel->GetValue(0).GetKind()) : -1) << "\n";
            Fail("programming the positions");
        }
    }
    static void Fail(const char* what)
    {
        std::cerr << "the rig failed while " << what << "\n";
        std::exit(1);
    }
    CPrxDashboardProgrammer& dashboard() { return *rig.hub.GetDashboardProgrammer(); }
    bool Until(const std::function<bool()>& done)
    {
        return rig.FramesUntil(done, [&] { root.Tick(0.04); });
    }
    // Delivers until the wheel mirror's first value has left the old one and
    // the pad shows the wheel's first and last values.
    bool Settled(const CCoordinate& old)
    {
        const CPrxDashboardProgWheel* wheel = dashboard().FindWheel(Feature::Position);
        const auto same = [](const CCoordinate& a, const CCoordinate& b) {
            return std::fabs(a.GetX() - b.GetX()) < 1e-4f && std::fabs(a.GetY() - b.GetY()) < 1e-4f;
        };
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < giveUp) {
            rig.engine.DeliverToProxy();
            rig.hub.Tick(0.04f);
            const std::vector<CTaggedValue>& shown = view->GetPad()->Values();
            if (wheel && wheel->GetCount() == kFixtures && shown.size() == kFixtures &&
                !same(wheel->GetValue(0).GetCoordinate(), old) &&
                same(shown.front().GetCoordinate(), wheel->GetValue(0).GetCoordinate()) &&
                same(shown.back().GetCoordinate(), wheel->GetValue(kFixtures - 1).GetCoordinate()))
                return true;
        }
        return false;
    }
    CCoordinate First() const
    {
        const CPrxDashboardProgWheel* wheel = rig.hub.GetDashboardProgrammer()->FindWheel(Feature::Position);
        return wheel ? wheel->GetValue(0).GetCoordinate() : CCoordinate();
    }
    // The dashboard's wheels carry the attributes of the page shown.
    bool ShowPage(std::int32_t group)
    {
        CAreaButtonSoft* page = view->GetPageButton(group);
        page->SimulatePress();
        page->SimulateRelease();
        return Until([&] { return view->GetCurrentGroup() == group; });
    }
    // A press on the pad at x of its content.
    void Press(float x)
    {
        CAreaAxis& pad = *view->GetPad();
        const CRect content = pad.GetContentRect();
        const int px = content.GetX() + static_cast<int>((x + 1) / 2 * static_cast<float>(content.GetWidth()));
        // A quarter down, clear of the handles at the centre's height.
        const CPoint at(px, content.GetY() + content.GetHeight() / 4);
        bool handled = false;
        pad.OnPointerDown(at, 1, handled);
        pad.OnPointerUp(at, handled);
    }

    int equipper = 0;
    std::set<CFixture*> equipped;
    MainScreenEngine rig;
    CArea2 root;
    CAreaViewProgrammer* view = nullptr;
};

Rig& TheRig()
{
    static Rig rig;
    return rig;
}

void BM_PadDragStep(benchmark::State& state)
{
    Rig& rig = TheRig();
    bool left = true;
    for (auto _ : state) {
        left = !left;
        const CCoordinate old = rig.First();
        rig.Press(left ? -0.3f : 0.3f);
        if (!rig.Settled(old))
            state.SkipWithError("the programmer never answered");
    }
}
BENCHMARK(BM_PadDragStep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The same 512 values built straight into a batch and sent through the
// hub, with the same wait for the pad.
void BM_DirectBatchSameRoundTrip(benchmark::State& state)
{
    Rig& rig = TheRig();
    bool left = true;
    for (auto _ : state) {
        left = !left;
        const float x = left ? -0.2f : 0.2f;
        const CCoordinate old = rig.First();
        CMacroBatch batch;
        for (int i = 0; i < kFixtures; ++i) {
            CMacro macro(EObjectType::DashboardProgrammer, ECommand::SetValue);
            macro.SetIndex0(i);
            macro.SetValue(CArgument::CArgumentOfUnsigned(Feature::Position));
            macro.SetValue2(CArgument::CArgumentOfCoordinate(CCoordinate(x, 0.1f)));
            batch.Add(macro);
        }
        rig.rig.hub.Send(batch);
        if (!rig.Settled(old))
            state.SkipWithError("the programmer never answered");
    }
}
BENCHMARK(BM_DirectBatchSameRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The dimmer wheel holding 512 values of two levels or three; the timed
// part is the view's refresh of its fader on the wheel's notice.
void BM_FaderRefresh(benchmark::State& state)
{
    Rig& rig = TheRig();
    if (!rig.ShowPage(0) || !rig.Until([&] { return rig.dashboard().FindWheel(Feature::Dimmer) != nullptr; })) {
        state.SkipWithError("no Beam page");
        return;
    }
    CPrxDashboardProgWheel* wheel = rig.dashboard().FindWheel(Feature::Dimmer);
    CAreaFaderSoft* fader = rig.view->FindFader(0, Feature::Dimmer);
    if (!wheel || !fader) {
        state.SkipWithError("no dimmer wheel");
        return;
    }
    std::vector<CArgument> levels;
    for (int i = 0; i < kFixtures; ++i)
        levels.push_back(CArgument::CArgumentOfFloat(0.25f * static_cast<float>(i % 3)));
    rig.dashboard().SetValues(Feature::Dimmer, levels);
    if (!rig.Until([&] {
            return wheel->GetCount() == kFixtures && wheel->GetValue(1).GetFloat() == 0.25f &&
                   wheel->GetValue(kFixtures - 1).GetFloat() == 0.25f * static_cast<float>((kFixtures - 1) % 3);
        }))
        state.SkipWithError("the dimmer values never arrived");
    for (auto _ : state) {
        rig.view->OnNotify(wheel, CPrxDashboardProgWheel::kNotifyValue);
        benchmark::DoNotOptimize(fader->GetDisplayedLevels().size());
    }
    state.counters["levels"] = static_cast<double>(fader->GetDisplayedLevels().size());
}
BENCHMARK(BM_FaderRefresh)->Unit(benchmark::kMillisecond)->Iterations(100);

// The same 512 values only read from the wheel.
void BM_ReadWheelValues(benchmark::State& state)
{
    Rig& rig = TheRig();
    const CPrxDashboardProgWheel* wheel = rig.dashboard().FindWheel(Feature::Dimmer);
    for (auto _ : state) {
        float sum = 0;
        for (std::uint32_t i = 0; wheel && i < wheel->GetCount(); ++i)
            sum += wheel->GetValue(i).GetFloat();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadWheelValues)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

BENCHMARK_MAIN();
