// The timecode page at 1280 x 800 over the real engine thread, showing a
// Timecode list of 512 actions spread over the twelve minutes in view.
// A frame while the internal timecode runs: the hub takes the timecode
// manager's report of the next frame's timecode (as it does each engine
// tick while the clock runs), then the tree ticks and redraws what became
// dirty (the group's digits, the play head in its sections). Beside it the
// same frame with the timecode stopped. Goal: p50 and p99 under 8 ms.
// A zoom step (1 min to 5 min and back, every section asking the list for
// its actions and redrawn) beside one GetActionsInTime over the whole day.
// Goal: under 2 ms.
#include "FrameTimes.h"
#include "ScreenResources.h"
#include "gui/windows/MainScreenEngine.h"

#include "engine/MacroBatch.h"
#include "engine/actions/ActionManagerSlot.h"
#include "engine/cues/CueManagerSlot.h"
#include "engine/playbacks/PlaybackManagerSlot.h"
#include "engine/selection/SelectionActionSlots.h"
#include "engine/timecode/TimecodeManagerSlot.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/TextureAdapter.h"
#include "gui/windows/actions/AreaGroupTimecode.h"
#include "gui/windows/actions/AreaTimeSection.h"
#include "gui/windows/actions/AreaTimeline.h"
#include "gui/windows/actions/WindowActionTimecode.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxActionManager.h"
#include "proxy/actions/PrxActionlist.h"
#include "proxy/actions/PrxSelectionActionlist.h"
#include "utils/argument/Argument.h"
#include "utils/image/QuorvixImage.h"
#include "utils/time/Time.h"
#include "utils/time/Timecode.h"
#include "utils/time/TimecodeFrames.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace mainscreen_test;

constexpr std::int32_t kTimecodeSource = 10;
constexpr std::int32_t kTimecodeAction = 16;
constexpr std::uint32_t kActions = 512;
// Twelve sections of a minute.
constexpr std::int64_t kInView = 12 * 60 * 1000;

struct Rig
{
    Rig()
        : rig([](EPartSlot slot, CEngine& owner) {
            switch (slot) {
            case EPartSlot::ActionManager: return MakeActionManagerSlot(owner);
            case EPartSlot::CueManager: return MakeCueManagerSlot(owner);
            case EPartSlot::PlaybackManager: return MakePlaybackManagerSlot(owner);
            case EPartSlot::SelectionActionlist: return MakeSelectionActionlistSlot(owner);
            case EPartSlot::SelectionAction: return MakeSelectionActionSlot(owner);
            case EPartSlot::SelectionActionTask: return MakeSelectionActionTaskSlot(owner);
            case EPartSlot::TimecodeManager: return MakeTimecodeManagerSlot(owner);
            case EPartSlot::Options: return CProgramPartsEngine::MakeProgramPart(slot, owner);
            default: return CPartSlot{};
            }
        })
        , root(nullptr, false, 1280, 800)
        , manager(*rig.hub.GetActionManager())
    {
        static ScreenResources resources;
        proxytest::NotifyLists(rig.hub, {EObjectType::ActionManager, EObjectType::SelectionActionlist,
                                         EObjectType::SelectionAction, EObjectType::SelectionActionTask,
                                         EObjectType::Options});
        window = new CWindowActionTimecode(&root, &rig.hub);
        root.AddChild(window);
        window->SetRect(CRect(0, 0, 1280, 800));
        root.SetVisible(true);
        Fill();
        Draw(true);
    }

    static void Fail(const char* what)
    {
        std::cerr << "the rig failed while " << what << "\n";
        std::exit(1);
    }

    bool Until(const std::function<bool()>& done)
    {
        return proxytest::PlayFramesUntil(rig.engine, rig.hub, done, [this] { root.Tick(0.04); },
                                          std::chrono::seconds(300));
    }

    // A Timecode list of 512 actions whose times lie evenly over the twelve
    // minutes in view, selected.
    void Fill()
    {
        manager.AddActionlist(kTimecodeSource);
        if (!Until([&] { return manager.GetActionlistCount() == 1; }))
            Fail("adding the list");
        list = manager.GetActionlist(0);
        for (std::uint32_t i = 0; i < kActions; ++i)
            list->AddAction(kTimecodeAction, -1);
        if (!Until([&] {
                if (list->GetActionCount() != kActions)
                    return false;
                for (std::uint32_t i = 0; i < kActions; ++i)
                    if (list->GetAction(std::int32_t(i))->GetLabel().empty())
                        return false;
                return true;
            }))
            Fail("adding the actions");
        for (std::uint32_t i = 0; i < kActions; ++i) {
            const std::int64_t at = std::int64_t(i) * kInView / kActions;
            CTime time(int(at / 3600000), int(at / 60000 % 60), int(at / 1000 % 60));
            time.SetHundredths(int(at % 1000 / 10));
            list->GetAction(std::int32_t(i))->SetTriggerValue(CArgument::CArgumentOfTime(time));
        }
        if (!Until([&] {
                for (std::uint32_t i = 0; i < kActions; ++i)
                    if (list->GetAction(std::int32_t(i))->GetTriggerValue().GetKind() != ArgumentKind::Time)
                        return false;
                return true;
            }))
            Fail("setting the times");
        rig.hub.GetSelectionActionlist()->Set(list);
        if (!Until([&] {
                return window->GetActionlist() == list && window->GetTimeline()->GetSection(11)->GetBars().size() ==
                                                              CAreaTimeSection::kMaxBars;
            }))
            Fail("selecting the list");
    }

    void Draw(bool all)
    {
        CTextureAdapter target(screen);
        if (all || root.NeedsRedraw())
            root.Render(target, CPoint(), all);
    }

    // One frame of the desk: the engine's batches, the hub, the tree, the redraw.
    void Frame()
    {
        rig.engine.DeliverToProxy();
        rig.hub.Tick(1.0f / 60.0f);
        root.Tick(1.0 / 60.0);
        Draw(false);
    }

    // What the timecode manager reports each tick while its clock runs:
    // the next frame's timecode, from the start again before the play head
    // reaches the twelfth section (where tracking would page the view on).
    void NextTimecodeReport()
    {
        frame = (frame + 1) % (kInView / 12 * 11 / 1000 * 30);
        timecode = TimecodeFromFrameCount(frame, timecode.GetRateType());
        CMacro report = CMacro::InitTypeCommand(EObjectType::TimecodeManager, ECommand::ccGetTime);
        report.SetValue(CArgument::CArgumentOfTimecode(timecode));
        CMacroBatch batch;
        batch.Add(report);
        rig.hub.Receive(batch);
    }

    MainScreenEngine rig;
    CArea2 root;
    CPrxActionManager& manager;
    CPrxActionlist* list = nullptr;
    CWindowActionTimecode* window = nullptr;
    CQuorvixImage screen{1280, 800};
    CTimecode timecode;
    std::int64_t frame = 0;
};

Rig& TheRig()
{
    static Rig rig;
    return rig;
}

void Frames(benchmark::State& state, bool running)
{
    Rig& rig = TheRig();
    benchtimes::FrameTimes frames;
    const std::string before = rig.window->GetTimecodeGroup()->GetText();
    for (auto _ : state) {
        frames.Start();
        if (running)
            rig.NextTimecodeReport();
        rig.Frame();
        benchmark::ClobberMemory();
        frames.Stop();
    }
    frames.Report(state);
    // The page did follow the timecode: its digits moved while it ran.
    const std::string after = rig.window->GetTimecodeGroup()->GetText();
    if (running && after == before)
        state.SkipWithError(("the timecode group still reads " + after).c_str());
    std::size_t bars = 0;
    for (std::int32_t s = 0; s < 12; ++s)
        bars += rig.window->GetTimeline()->GetSection(s)->GetBars().size();
    state.counters["bars"] = double(bars);
    state.counters["actions"] = double(rig.list->GetActionCount());
}

void BM_TimecodePageFrameWhileTheTimecodeRuns(benchmark::State& state)
{
    Frames(state, true);
}
BENCHMARK(BM_TimecodePageFrameWhileTheTimecodeRuns)->Unit(benchmark::kMillisecond);

void BM_TimecodePageFrameWithTheTimecodeStopped(benchmark::State& state)
{
    Frames(state, false);
}
BENCHMARK(BM_TimecodePageFrameWithTheTimecodeStopped)->Unit(benchmark::kMillisecond);

void BM_TimecodePageZoomStep(benchmark::State& state)
{
    Rig& rig = TheRig();
    CAreaTimeline& timeline = *rig.window->GetTimeline();
    benchtimes::FrameTimes steps;
    bool out = true;
    for (auto _ : state) {
        steps.Start();
        if (out)
            timeline.ZoomOut();
        else
            timeline.ZoomIn();
        rig.Draw(false);
        benchmark::ClobberMemory();
        steps.Stop();
        out = !out;
    }
    steps.Report(state);
    if (!out)
        timeline.ZoomIn();
    state.counters["section_ms"] = double(timeline.GetSectionLength());
}
BENCHMARK(BM_TimecodePageZoomStep)->Unit(benchmark::kMillisecond);

void BM_GetActionsInTimeWholeDay(benchmark::State& state)
{
    Rig& rig = TheRig();
    std::vector<CPrxAction*> actions;
    const CTime start(0, 0, 0);
    CTime end(23, 59, 59);
    end.SetHundredths(99);
    for (auto _ : state) {
        actions.clear();
        rig.list->GetActionsInTime(actions, start, end);
        benchmark::DoNotOptimize(actions.data());
    }
    state.counters["actions"] = double(actions.size());
}
BENCHMARK(BM_GetActionsInTimeWholeDay)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
