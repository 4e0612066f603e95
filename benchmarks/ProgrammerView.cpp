// The programmer view over the real engine thread with a thousand fixtures
// selected, the way the desk runs it: the engine as the hub's parent, the
// real programmer and dashboard, every change relayed back as notifications.
// - One pad drag step on the Position page: the press moves the points, the
//   1,000-value batch is built and sent, the engine's programmer applies it
//   and the pad is refreshed from the wheel's notifications. Beside it, the
//   same 1,000 values built straight into a batch and sent through the hub,
//   with the same wait. Timed: the user-interface thread's work, the press
//   and the frames that delivered the engine's answers, not the wait for
//   the engine's next tick.
// - One fader refresh over 1,000 values: the dimmer wheel's values changed
//   and the view brings its DIMM fader up to date at the next frame. Beside it, the 1,000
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
#include "proxy/fixtures/PrxFixture.h"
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
#include <thread>
#include <vector>

namespace {

using namespace mainscreen_test;

// A thousand selected fixtures: the two heads of each of 500 twin-head
// fixtures (the desk patches at most 512).
constexpr int kTwins = 500;
constexpr int kFixtures = 2 * kTwins;
const char* const kTwinHead = "\"Test Twin Heads\" \"Twin Head\" \"Twin\" \"-1\"";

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
        CPrxFixtureManager& fixtures = *rig.hub.GetFixtureManager();
        for (int step = 0; step < kTwins / 50; ++step) {
            const int32_t before = fixtures.GetCount(false);
            fixtures.AddFixtures(CPrxPersonalityName(kTwinHead, false), 50, -1);
            if (!rig.FramesUntil([&] {
                    if (fixtures.GetCount(false) != before + 50)
                        return false;
                    for (int32_t i = before; i < before + 50; ++i) {
                        const CPrxFixture* twin = fixtures.GetFixture(i, false);
                        if (twin->GetLabel().empty() || twin->GetSubCount() != 2)
                            return false;
                    }
                    return true;
                }))
                Fail("patching");
        }
        std::vector<CPrxFixtureSub*> heads;
        for (int i = 0; i < kTwins; ++i)
            for (int32_t sub = 0; sub < 2; ++sub)
                heads.push_back(fixtures.GetFixture(i, false)->GetSub(sub));
        CPrxSelectionFixture& selection = *rig.hub.GetSelectionFixture();
        selection.SetList(heads);
        bool selected = false;
        for (int wait = 0; wait < 6 && !selected; ++wait)
            selected = rig.FramesUntil([&] { return selection.GetCount() == kFixtures; });
        if (!selected)
            Fail("selecting");
        view = CAreaViewProgrammer::CreateInto(&root, &rig.hub);
        view->SetRect(CRect(0, 0, 1000, 400));
        root.SetVisible(true);
        rig.RunFrames(5);
        // The Position page, its pad holding a thousand programmed points.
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
    // Delivers until the pad wheel's first value has left the old one and
    // the pad shows the wheel's first and last values. Adds to busy the
    // user-interface thread's time in the frames that delivered something:
    // the engine's answer comes a tick or two later, a wait that costs the
    // desk's frame nothing.
    bool Settled(const CCoordinate& old, std::chrono::duration<double>& busy)
    {
        const CPrxDashboardProgWheel* wheel = PadWheel();
        const auto same = [](const CCoordinate& a, const CCoordinate& b) {
            return std::fabs(a.GetX() - b.GetX()) < 1e-4f && std::fabs(a.GetY() - b.GetY()) < 1e-4f;
        };
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < giveUp) {
            const auto start = std::chrono::steady_clock::now();
            const size_t delivered = rig.engine.DeliverToProxyWithin(std::chrono::seconds(1));
            rig.hub.Tick(0.04f);
            root.Tick(0.04);
            if (delivered > 0)
                busy += std::chrono::steady_clock::now() - start;
            const std::vector<CTaggedValue>& shown = view->GetPad()->Values();
            if (wheel && wheel->GetCount() == kFixtures && shown.size() == kFixtures &&
                !same(wheel->GetValue(0).GetCoordinate(), old) &&
                same(shown.front().GetCoordinate(), wheel->GetValue(0).GetCoordinate()) &&
                same(shown.back().GetCoordinate(), wheel->GetValue(kFixtures - 1).GetCoordinate()))
                return true;
            if (delivered == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }
    // The wheel that drives the pad. The Position page has pan and tilt
    // wheels of the same attribute before it, whose values are levels.
    const CPrxDashboardProgWheel* PadWheel() const
    {
        for (const CAreaViewProgrammer::SControl& control : view->GetControls())
            if (control.kind == CAreaViewProgrammer::kPad)
                return rig.hub.GetDashboardProgrammer()->GetWheel(control.wheel);
        return nullptr;
    }
    CCoordinate First() const
    {
        const CPrxDashboardProgWheel* wheel = PadWheel();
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
        const auto start = std::chrono::steady_clock::now();
        rig.Press(left ? -0.3f : 0.3f);
        std::chrono::duration<double> busy = std::chrono::steady_clock::now() - start;
        if (!rig.Settled(old, busy))
            state.SkipWithError("the programmer never answered");
        state.SetIterationTime(busy.count());
    }
}
BENCHMARK(BM_PadDragStep)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// The same 1,000 values built straight into a batch and sent through the
// hub, with the same wait for the pad.
void BM_DirectBatchSameRoundTrip(benchmark::State& state)
{
    Rig& rig = TheRig();
    bool left = true;
    for (auto _ : state) {
        left = !left;
        const float x = left ? -0.2f : 0.2f;
        const CCoordinate old = rig.First();
        const auto start = std::chrono::steady_clock::now();
        CMacroBatch batch;
        for (int i = 0; i < kFixtures; ++i) {
            CMacro macro(EObjectType::DashboardProgrammer, ECommand::SetValue);
            macro.SetIndex0(i);
            macro.SetValue(CArgument::CArgumentOfUnsigned(Feature::Position));
            macro.SetValue2(CArgument::CArgumentOfCoordinate(CCoordinate(x, 0.1f)));
            batch.Add(macro);
        }
        rig.rig.hub.Send(batch);
        std::chrono::duration<double> busy = std::chrono::steady_clock::now() - start;
        if (!rig.Settled(old, busy))
            state.SkipWithError("the programmer never answered");
        state.SetIterationTime(busy.count());
    }
}
BENCHMARK(BM_DirectBatchSameRoundTrip)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// The dimmer wheel holding 1,000 values of two levels or three; the timed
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
        rig.root.Tick(0.04);
        benchmark::DoNotOptimize(fader->GetDisplayedLevels().size());
    }
    state.counters["levels"] = static_cast<double>(fader->GetDisplayedLevels().size());
}
BENCHMARK(BM_FaderRefresh)->Unit(benchmark::kMillisecond)->Iterations(100);

// The same 1,000 values only read from the wheel.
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
