// The programmer's dialogs over the real engine thread with 512 fixtures
// selected and programmed: one drag step on the fanning pad (the fan
// computed, the 512-value batch built and sent, the engine's programmer
// applying it and the pad refreshed from the changes' notifications), one
// "Phase" step of the effect dialog over 512 values with the values sent on,
// and a frame of the main screen at 1280 x 800 with the fanning dialog open.
// Beside them, the same 512 values built straight into a batch and sent
// through the hub, waiting for the same round trip. Goals: each step and
// the frame under 8 ms.
//
// The engine takes a batch at its next tick and answers at the one after,
// 25 ms apart, so a step's round trip lasts one or two ticks whatever the
// step costs. The two round-trip cases therefore report the step's own work
// as their time: the user interface's part (the drag, and every frame that
// handed the step's answers to the hub and the dialog) on the clock, without
// the frames that only looked for answers while the engine was between
// ticks. Their counters give the whole round trip on the wall ("wall_ms"),
// the time of those empty frames ("idle_ms") and how many frames carried
// answers ("answer_frames").
#include "ScreenResources.h"
#include "gui/windows/MainScreenEngine.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/AreaServices.h"
#include "gui/FontManager.h"
#include "gui/TextureAdapter.h"
#include "gui/widgets/AreaFaderSoft.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/programmer/AreaAxis.h"
#include "gui/windows/programmer/DialogFx.h"
#include "gui/windows/programmer/DialogProgrammerFan.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/glyphs/SkinManager.h"
#include "proxy/dashboards/PrxDashboardProgrammer.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "support/SourcePaths.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>
#include <string>

namespace {

using namespace mainscreen_test;

constexpr int kFixtures = 512;

using Resources = ScreenResources;

// 512 fixtures with a position, all selected, each programmed once.
struct Rig
{
    Rig()
        : rig([this](EPartSlot slot, CEngine& owner) {
              CPartSlot part;
              if (slot != EPartSlot::CueManager)
                  return part;
              // Ticks before the programmer: every patched fixture gets a position.
              part.object = &positioner;
              part.tick = [this](double) {
                  for (int32_t i = 0; rig.patch && i < rig.patch->GetCount(); ++i) {
                      CFixture* fixture = rig.patch->GetFixture(i);
                      if (fixture && positioned.insert(fixture).second)
                          fixture->AddAttribute(0);
                  }
              };
              return part;
          })
    {
        static Resources resources;
        if (!rig.Patch(kFixtures))
            Fail("patching");
        CPrxSelectionFixture& selection = *rig.hub.GetSelectionFixture();
        selection.Set(rig.Patched(0));
        for (int i = 1; i < kFixtures; ++i)
            selection.Add(rig.Patched(i));
        if (!rig.FramesUntil([&] { return selection.GetCount() == kFixtures; }))
            Fail("selecting");
        rig.RunFrames(10);
        fan = std::make_unique<CDialogProgrammerFan>(nullptr, &rig.hub);
        fan->SetVisible(true);
        fan->Layout();
        fan->GetSpreadX()->SetLevel(0.5f);
        Drag(0.25f);
        if (!Settled(fan->GetPad()->GetCentre().GetX())) {
            std::cerr << fan->GetPad()->Values().size() << " points around " << fan->GetPad()->GetCentre().ToText() << " marked " << (fan->GetPad()->GetTextColour() == CColourRgba(255, 0, 0, 255))
                      << "\n";
            Fail("programming");
        }
    }
    static void Fail(const char* what)
    {
        std::cerr << "the rig failed while " << what << "\n";
        std::exit(1);
    }
    // One drag step of the pad to the centre (x, 0).
    void Drag(float x)
    {
        CAreaAxis& pad = *fan->GetPad();
        const CRect content = pad.GetContentRect();
        const int px = content.GetX() + static_cast<int>((x + 1) / 2 * static_cast<float>(content.GetWidth()));
        const CPoint at(px, content.GetY() + content.GetHeight() / 2);
        bool handled = false;
        pad.OnPointerDown(at, 1, handled);
        pad.OnPointerUp(at, handled);
    }
    // Where a step's time went: frames that handed answers over and what
    // the dialog did with them, and frames that found nothing to hand over.
    struct Frames
    {
        double busy = 0;
        double idle = 0;
        int answered = 0;
    };
    // Delivers until the pad shows the programmer's fan around the centre's
    // x: the first fixture at x - 0.5, the last at x + 0.5.
    bool Settled(float x, Frames* frames = nullptr)
    {
        using Clock = std::chrono::steady_clock;
        const CAreaAxis& pad = *fan->GetPad();
        const auto giveUp = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < giveUp) {
            const auto start = Clock::now();
            const std::size_t delivered = rig.engine.DeliverToProxyWithin(std::chrono::seconds(20));
            rig.hub.Tick(0.04f);
            if (frames) {
                const double spent = std::chrono::duration<double>(Clock::now() - start).count();
                (delivered > 0 ? frames->busy : frames->idle) += spent;
                frames->answered += delivered > 0 ? 1 : 0;
            }
            if (pad.Values().size() == kFixtures &&
                std::fabs(pad.Values().front().GetCoordinate().GetX() - (x - 0.5f)) < 0.01f &&
                std::fabs(pad.Values().back().GetCoordinate().GetX() - (x + 0.5f)) < 0.01f &&
                pad.GetTextColour() == CColourRgba(255, 0, 0, 255))
                return true;
        }
        return false;
    }

    int positioner = 0;
    std::set<CFixture*> positioned;
    MainScreenEngine rig;
    std::unique_ptr<CDialogProgrammerFan> fan;
};

Rig& TheRig()
{
    static Rig rig;
    return rig;
}

// Sets the step's own work as the iteration's time and adds up the counters.
class StepTimes
{
public:
    using Clock = std::chrono::steady_clock;

    void Begin() { m_start = Clock::now(); }
    // The user interface's part of the step has ended: what follows is the
    // wait for the engine's answers.
    void Sent() { m_sent = Clock::now(); }
    void End(benchmark::State& state, const Rig::Frames& frames)
    {
        const double sending = std::chrono::duration<double>(m_sent - m_start).count();
        state.SetIterationTime(sending + frames.busy);
        m_wall += std::chrono::duration<double>(Clock::now() - m_start).count();
        m_idle += frames.idle;
        m_answered += frames.answered;
    }
    void Report(benchmark::State& state) const
    {
        const double steps = static_cast<double>(state.iterations());
        state.counters["wall_ms"] = 1000 * m_wall / steps;
        state.counters["idle_ms"] = 1000 * m_idle / steps;
        state.counters["answer_frames"] = m_answered / steps;
    }

private:
    Clock::time_point m_start;
    Clock::time_point m_sent;
    double m_wall = 0;
    double m_idle = 0;
    double m_answered = 0;
};

void BM_FanDragStep(benchmark::State& state)
{
    Rig& rig = TheRig();
    StepTimes times;
    // The rig was left at 0.25: every step moves.
    bool left = true;
    for (auto _ : state) {
        const float x = left ? -0.25f : 0.25f;
        left = !left;
        Rig::Frames frames;
        times.Begin();
        rig.Drag(x);
        times.Sent();
        if (!rig.Settled(rig.fan->GetPad()->GetCentre().GetX(), &frames))
            state.SkipWithError("the programmer never answered");
        times.End(state, frames);
    }
    times.Report(state);
}
BENCHMARK(BM_FanDragStep)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// The same 512 values built straight into a batch and sent through the
// hub, with the same wait for the pad.
void BM_DirectBatchSameRoundTrip(benchmark::State& state)
{
    Rig& rig = TheRig();
    StepTimes times;
    bool left = true;
    for (auto _ : state) {
        const float x = left ? -0.25f : 0.25f;
        left = !left;
        Rig::Frames frames;
        times.Begin();
        CMacroBatch batch;
        for (int i = 0; i < kFixtures; ++i) {
            CMacro macro(EObjectType::DashboardProgrammer, ECommand::SetValue);
            macro.SetIndex0(i);
            macro.SetValue(CArgument::CArgumentOfUnsigned(0));
            const float at = x - 0.5f + static_cast<float>(i) * (1.0f / (kFixtures - 1));
            macro.SetValue2(CArgument::CArgumentOfCoordinate(CCoordinate(at, 0)));
            batch.Add(macro);
        }
        rig.rig.hub.Send(batch);
        times.Sent();
        if (!rig.Settled(x, &frames))
            state.SkipWithError("the programmer never answered");
        times.End(state, frames);
    }
    times.Report(state);
}
BENCHMARK(BM_DirectBatchSameRoundTrip)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// Sends what the effect dialog reports, as the programmer view does.
void SendEffects(void* owner, CDialogFx* dialog)
{
    static_cast<CPrxDashboardProgrammer*>(owner)->SetValues(1, dialog->GetValues());
}

void BM_EffectPhaseStep(benchmark::State& state)
{
    Rig& rig = TheRig();
    CFxValue circle;
    circle.SetShape(1);
    circle.SetSize(0.3f);
    std::vector<CArgument> values(kFixtures, CArgument::CArgumentOfShape(circle));
    CDialogFx dialog(nullptr, nullptr, 1, values);
    dialog.SetOnChange(rig.rig.hub.GetDashboardProgrammer(), &SendEffects);
    CAreaFaderSoft& phase = *dialog.GetPhaseFader();
    int step = 1;
    for (auto _ : state) {
        step = -step;
        bool handled = false;
        phase.OnWheel(CPoint(0, 0), step, handled);
        benchmark::ClobberMemory();
        // The engine takes the batch before the next step, outside the timing.
        state.PauseTiming();
        rig.rig.RunFrames(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EffectPhaseStep)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_MainScreenFrameWithFanOpen(benchmark::State& state)
{
    Rig& rig = TheRig();
    CAreaMain main(nullptr, 1280, 800, &rig.rig.hub);
    main.Refresh(false);
    main.ShowCurrentPage();
    main.OpenDialog(new CDialogProgrammerFan(&main, &rig.rig.hub), false);
    main.Tick(0.04);
    CQuorvixImage screen(1280, 800);
    CTextureAdapter view(screen);
    for (auto _ : state) {
        main.Render(view, CPoint(), true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MainScreenFrameWithFanOpen)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

BENCHMARK_MAIN();
