// The user interface mirroring a show of 200 cuelists of 50 cues, each
// cuelist with 20 targets (so 20 streams a cue) and each cue with 3
// changes, from an empty cue-manager proxy until every proxy holds the
// engine's values: frame by frame, one engine tick on the engine's own
// thread, then the delivery of the engine's batches to the program's hub
// within the user interface's per-frame delivery budget, on this thread.
//
// Goal: no frame's delivery (the hub's Receive with the proxies' requests)
// above 10 ms (MirrorShow: "worst_frame_ms" by the wall clock and
// "worst_frame_cpu_ms" by this thread's processor time, which leaves out
// the time other processes held the core, each the worst of every
// iteration; "frames" until the mirror agrees). Beside it, "teardown_ms":
// the longest time taken to drop a whole mirror in one frame (the desk
// keeps its hub to its end; a second application in one process pays it). DropShow: the frame in which
// the engine's cuelists go from a watched mirror, and the frames that free
// what it dropped. ReplaceShow: a watched mirror's show replaced by
// another as a load does, the frame that brings the replacement, the frames
// that free the old mirror and those that bring the new show's first
// batches. MirrorShowSplit: the same mirror with every batch the
// hub takes timed, which tells what the worst frame ("worst_frame_index"
// from 0) spent in the hub ("worst_frame_hub_ms", over
// "worst_frame_batches") and what in the delivery's own work around it
// ("worst_frame_queue_ms": taking the batches from the engine, writing out
// compact records, letting go of what was handed over), and names the
// costliest single batch in the label ("worst_batch_ms" in frame
// "worst_batch_frame"); its frame times carry the timing's own cost and
// are not the goal's figures. Each runs twice: "desk:1" with the cue
// mirror set as the desk sets it (its reads paced, a cue's streams and
// changes mirrored only while a window holds them; the watched cues are
// held, as the cue window holds the cue it shows), "desk:0" with every read
// at once and every cue mirrored whole. Every frame ends with the hub's
// tick, as the desk's does. Baseline in the same run:
// the batches of one more such mirror, frame by frame as they came, handed
// to a receiver that only counts them (EmptyReceiver).
#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/CueManagerSlot.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/CueTarget.h"
#include "engine/cues/Cuelist.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Observer.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCueChange.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCueSlot.h"
#include "proxy/cues/PrxCueStream.h"
#include "proxy/cues/PrxCueStreamHold.h"
#include "proxy/cues/PrxCueTarget.h"
#include "proxy/cues/PrxCuelist.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kLists = 200;
constexpr int kCues = 50;
constexpr int kTargets = 20;
constexpr int kChanges = 3;
constexpr uint32_t kFeatures[kChanges] = {3, 14, 0};

class SteppedEngine : public CEngine
{
public:
    SteppedEngine()
        : CEngine(CEngineHost{},
                  [](EPartSlot slot, CEngine& engine) {
                      return slot == EPartSlot::CueManager ? MakeCueManagerSlot(engine) : CPartSlot{};
                  },
                  CSchedulerTiming::System())
    {
        RunStart();
        Build(0);
    }
    ~SteppedEngine() override { RunFinish(); }
    using CEngine::RunTick;

    // Replaces the cuelists with show `show`'s, as a show's load does: all
    // of them go (the mirror hears the list cleared), then the new ones
    // come. Show 0 is the one the engine starts with; the others differ in
    // every label and value.
    void Replace(int show)
    {
        GetCueManager()->RemoveAll();
        Build(show);
    }
    int GetShow() const { return m_show; }

private:
    void Build(int show)
    {
        m_show = show;
        CCueManager& manager = *GetCueManager();
        const std::string prefix = show == 0 ? std::string() : "Show " + std::to_string(show) + " ";
        for (int l = 0; l < kLists; ++l) {
            CCuelist* list = manager.CreateCuelist(prefix + "List " + std::to_string(l), -1, true);
            for (int t = 0; t < kTargets; ++t)
                list->AddTarget("Head " + std::to_string(t), true);
            for (int c = 0; c < kCues; ++c) {
                CCue* cue = list->AddCue(-1, false, true);
                cue->SetLabel(prefix + "Cue " + std::to_string(c));
                for (int k = 0; k < kChanges; ++k) {
                    CCueStream* stream = cue->GetStream(static_cast<uint32_t>((c + k * 7) % kTargets));
                    const float value = static_cast<float>(c * kChanges + k + show) / 1000.0f;
                    stream->GetOrAddChange(kFeatures[k], true)->SetValueQuietly(CArgument::CArgumentOfFloat(value));
                }
            }
        }
    }

    int m_show = 0;
};

// The engine on a thread of its own, as in the desk: its blocks come from
// that thread's heap, not from the one the user interface's proxies share,
// so one side's leftovers do not lie scattered between the other's. Each
// call runs the work there and waits for it; the measured frames run on
// the benchmark's thread alone.
class EngineOnItsThread
{
public:
    EngineOnItsThread()
        : m_thread([this] { Serve(); })
    {
        Run([this] { m_engine = std::make_unique<SteppedEngine>(); });
    }
    ~EngineOnItsThread()
    {
        Run([this] { m_engine.reset(); });
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    SteppedEngine& Get() { return *m_engine; }
    void Tick()
    {
        Run([this] { m_engine->RunTick(); });
    }
    void Replace(int show)
    {
        Run([this, show] { m_engine->Replace(show); });
    }

private:
    void Run(std::function<void()> work)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_work = std::move(work);
        m_wake.notify_all();
        m_wake.wait(lock, [this] { return !m_work; });
    }
    void Serve()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || m_work; });
            if (!m_work)
                return;
            m_work();
            m_work = nullptr;
            m_wake.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::function<void()> m_work;
    bool m_stop = false;
    std::unique_ptr<SteppedEngine> m_engine;
    std::thread m_thread;
};

EngineOnItsThread& Engine()
{
    static EngineOnItsThread engine;
    return engine;
}

class MirrorHub : public CProxyStagorin
{
public:
    // `asDesk`: the cue mirror set as the desk sets it, its reads paced and
    // a cue's streams and changes mirrored only while a window holds them;
    // otherwise every read goes at once and every cue is mirrored whole.
    MirrorHub(CEngine* engine, bool asDesk)
        : CProxyStagorin(engine, [](EProxySlot slot, CProxy& hub) {
            return slot == EProxySlot::CueManager ? MakeCueManagerProxySlot(hub) : CProxySlot{};
        })
    {
        if (asDesk) {
            GetCueManager()->SetPacedReads(true);
            GetCueManager()->SetStreamsOnDemand(true);
        }
    }
};

// Whether the mirror holds the engine's cuelists, targets, cues, streams and
// changes with their values (of a cue whose streams nobody holds, the
// streams' digests).
bool Mirrored(CPrxCueManager& mirror, CCueManager& engine)
{
    if (mirror.GetCount() != engine.GetCount())
        return false;
    for (int32_t l = 0; l < engine.GetCount(); ++l) {
        const CCuelist& list = *engine.GetCuelist(l);
        const CPrxCuelist& proxy = *mirror.GetCuelist(l);
        if (proxy.GetLabel() != list.GetLabel() || proxy.GetCount() != list.GetCount() ||
            proxy.GetCountTarget() != list.GetCountTarget())
            return false;
        for (uint32_t t = 0; t < list.GetCountTarget(); ++t)
            if (proxy.GetTarget(t)->GetLabel() != list.GetTarget(static_cast<int32_t>(t))->GetLabel())
                return false;
        for (uint32_t c = 0; c < list.GetCount(); ++c) {
            const CCue& cue = *list.GetCue(c);
            CPrxCue& cueProxy = *proxy.GetCue(c);
            if (cueProxy.GetLabel() != cue.GetLabel() || cueProxy.CountStreams() != cue.GetStreamCount())
                return false;
            for (uint32_t s = 0; s < cue.GetStreamCount(); ++s) {
                CCueStream& stream = *cue.GetStream(s);
                if (!cueProxy.HoldsStreams()) {
                    if (cueProxy.StreamDigest(s).Differs(stream.GetDigest()))
                        return false;
                    continue;
                }
                const CPrxCueStream& streamProxy = *cueProxy.GetStream(s);
                if (streamProxy.GetCount() != stream.GetChangeCount())
                    return false;
                for (uint32_t k = 0; k < stream.GetChangeCount(); ++k)
                    if (streamProxy.GetChange(k)->GetAttribute() != stream.GetChange(k)->GetAttribute() ||
                        CArgument::Differs(streamProxy.GetChange(k)->GetValue(), stream.GetChange(k)->GetValue()))
                        return false;
            }
        }
    }
    return true;
}

// Hands each batch to the hub and keeps a copy, frame by frame.
class KeepingReceiver : public CBatchReceiver
{
public:
    explicit KeepingReceiver(CBatchReceiver& hub) : m_hub(hub) {}
    void Receive(const CMacroBatch& batch) override
    {
        if (keep)
            frames.back().push_back(batch);
        m_hub.Receive(batch);
    }
    bool keep = false;
    std::vector<std::vector<CMacroBatch>> frames;

private:
    CBatchReceiver& m_hub;
};

// Hands each batch to the hub and times it by the wall clock, adding up
// the frame's time in the hub and keeping its costliest batch.
class TimingReceiver : public CBatchReceiver
{
public:
    explicit TimingReceiver(CBatchReceiver& hub) : m_hub(hub) {}
    void Receive(const CMacroBatch& batch) override
    {
        const auto start = std::chrono::steady_clock::now();
        m_hub.Receive(batch);
        const std::chrono::steady_clock::duration spent = std::chrono::steady_clock::now() - start;
        frameHub += spent;
        ++frameBatches;
        if (spent > worstBatch) {
            worstBatch = spent;
            worstBatchKind = KindOf(batch);
            worstBatchFrame = frame;
        }
    }
    // Starts the next frame's sums.
    void NextFrame(int index)
    {
        frame = index;
        frameHub = {};
        frameBatches = 0;
    }

    int frame = 0;
    std::chrono::steady_clock::duration frameHub{};
    size_t frameBatches = 0;
    std::chrono::steady_clock::duration worstBatch{};
    std::string worstBatchKind;
    int worstBatchFrame = 0;

private:
    // The first macro's object type and command, and the number of macros.
    static std::string KindOf(const CMacroBatch& batch)
    {
        if (batch.GetCount() == 0)
            return "an empty batch";
        const CMacro& first = batch.At(0);
        const char* type = ObjectTypeName(first.GetObjectType());
        const char* command = CommandName(first.GetCommand());
        char text[160];
        std::snprintf(text, sizeof text, "%s.%s (%u macros)", type ? type : "?", command ? command : "?",
                      static_cast<unsigned>(batch.GetCount()));
        return text;
    }

    CBatchReceiver& m_hub;
};

std::vector<std::vector<CMacroBatch>>& Delivered()
{
    static std::vector<std::vector<CMacroBatch>> frames;
    return frames;
}

// This thread's processor time: on a shared machine a frame's wall time
// also holds the time other processes had the core.
double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

double Milliseconds(std::chrono::steady_clock::duration span)
{
    return std::chrono::duration<double, std::milli>(span).count();
}

struct SMirrorRun
{
    int frames = 0;
    double worst = 0;
    double worstCpu = 0;
    double total = 0;
    bool mirrored = false;
    // Dropping the whole mirror.
    double teardown = 0;
    // Timed runs only: of the worst frame by the wall clock, its number
    // (from 0), the time in the hub and the number of batches it took; the
    // costliest batch and the number of its frame.
    int worstFrame = 0;
    double worstHub = 0;
    size_t worstBatches = 0;
    double worstBatch = 0;
    std::string worstBatchKind;
    int worstBatchFrame = 0;
};

// One mirror from an empty cue-manager proxy until it holds the show, frame
// by frame; with `keep`, a copy of every batch delivered, frame by frame;
// `timed`, every batch timed in the hub.
SMirrorRun MirrorOnce(EngineOnItsThread& thread, std::vector<std::vector<CMacroBatch>>* keep, bool asDesk,
                      bool timed = false)
{
    SteppedEngine& engine = thread.Get();
    auto owned = std::make_unique<MirrorHub>(&engine, asDesk);
    MirrorHub& hub = *owned;
    KeepingReceiver receiver(hub);
    receiver.keep = keep != nullptr;
    TimingReceiver timing(hub);
    if (timed)
        engine.SetProxy(&timing);
    else
        engine.SetProxy(&receiver);
    CPrxCueManager& mirror = *hub.GetCueManager();
    // The engine's first report of the cuelists starts the cascade.
    CMacro refresh(EObjectType::CueManager, ECommand::Notify);
    refresh.SetValue(CArgument::CArgumentOfUnsigned(0));
    mirror.OnMacro(refresh);
    SMirrorRun run;
    while (run.frames < 20000 && !(engine.GetWaitingForProxy() == 0 && Mirrored(mirror, *engine.GetCueManager()))) {
        thread.Tick();
        if (keep)
            receiver.frames.emplace_back();
        timing.NextFrame(run.frames);
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = ThreadMilliseconds();
        engine.DeliverToProxyWithin(CEngine::kDeliveryBudget);
        hub.Tick(0.04f);
        const double spent = Milliseconds(std::chrono::steady_clock::now() - start);
        if (timed && spent > run.worst) {
            run.worstFrame = run.frames;
            run.worstHub = Milliseconds(timing.frameHub);
            run.worstBatches = timing.frameBatches;
        }
        run.worst = std::max(run.worst, spent);
        run.worstCpu = std::max(run.worstCpu, ThreadMilliseconds() - startCpu);
        run.total += spent;
        ++run.frames;
    }
    engine.SetProxy(nullptr);
    run.worstBatch = Milliseconds(timing.worstBatch);
    run.worstBatchKind = timing.worstBatchKind;
    run.worstBatchFrame = timing.worstBatchFrame;
    run.mirrored = Mirrored(mirror, *engine.GetCueManager());
    if (keep)
        *keep = std::move(receiver.frames);
    const auto start = std::chrono::steady_clock::now();
    owned.reset();
    run.teardown = Milliseconds(std::chrono::steady_clock::now() - start);
    return run;
}

void MirrorShow(benchmark::State& state)
{
    EngineOnItsThread& thread = Engine();
    // The worst frame of every iteration.
    double worst = 0;
    double worstCpu = 0;
    double teardown = 0;
    for (auto _ : state) {
        const SMirrorRun run = MirrorOnce(thread, nullptr, state.range(0) != 0);
        if (!run.mirrored) {
            state.SkipWithError("the mirror does not hold the show");
            break;
        }
        state.SetIterationTime(run.total / 1000.0);
        worst = std::max(worst, run.worst);
        worstCpu = std::max(worstCpu, run.worstCpu);
        teardown = std::max(teardown, run.teardown);
        state.counters["frames"] = run.frames;
        state.counters["worst_frame_ms"] = worst;
        state.counters["worst_frame_cpu_ms"] = worstCpu;
        state.counters["teardown_ms"] = teardown;
    }
    // The baseline's copies of the batches come from a run of their own
    // after the measured ones: taken during a measured run, hundreds of
    // thousands of them would lie between that mirror's blocks and stay,
    // and the next run would find the heap riddled with the mirror's holes,
    // which no desk keeps.
    if (Delivered().empty() && !MirrorOnce(thread, &Delivered(), false).mirrored)
        state.SkipWithError("the mirror does not hold the show");
    uint64_t macros = 0;
    for (const auto& frame : Delivered())
        for (const CMacroBatch& batch : frame)
            macros += batch.GetCount();
    state.counters["macros"] = static_cast<double>(macros);
}
BENCHMARK(MirrorShow)->ArgName("desk")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The same mirror with every batch timed in the hub: where the worst frame
// went, the hub's work or the delivery's own, and which batch cost most.
void MirrorShowSplit(benchmark::State& state)
{
    EngineOnItsThread& thread = Engine();
    // The run with the worst frame, and the one with the costliest batch.
    SMirrorRun frame;
    SMirrorRun batch;
    for (auto _ : state) {
        SMirrorRun run = MirrorOnce(thread, nullptr, state.range(0) != 0, true);
        if (!run.mirrored) {
            state.SkipWithError("the mirror does not hold the show");
            break;
        }
        state.SetIterationTime(run.total / 1000.0);
        if (run.worstBatch > batch.worstBatch)
            batch = run;
        if (run.worst > frame.worst)
            frame = std::move(run);
    }
    state.counters["worst_frame_ms"] = frame.worst;
    state.counters["worst_frame_index"] = frame.worstFrame;
    state.counters["worst_frame_hub_ms"] = frame.worstHub;
    state.counters["worst_frame_queue_ms"] = frame.worst - frame.worstHub;
    state.counters["worst_frame_batches"] = static_cast<double>(frame.worstBatches);
    state.counters["worst_batch_ms"] = batch.worstBatch;
    state.counters["worst_batch_frame"] = batch.worstBatchFrame;
    state.SetLabel("costliest batch: " + batch.worstBatchKind);
}
BENCHMARK(MirrorShowSplit)->ArgName("desk")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Watches what a cue window shows of each cuelist: the cuelist and, of its
// first few cues, the cue, every stream and every change, holding those
// cues' streams where they are mirrored on demand, as the window does.
class Watcher : public CObserver
{
public:
    std::vector<std::unique_ptr<CPrxCueStreamHold>> holds;
};

constexpr uint32_t kWatchedCues = 3;

void WatchEveryCuelist(CPrxCueManager& mirror, std::vector<std::unique_ptr<Watcher>>& watchers)
{
    for (int32_t l = 0; l < mirror.GetCount(); ++l) {
        CPrxCuelist& list = *mirror.GetCuelist(l);
        auto& watcher = *watchers.emplace_back(std::make_unique<Watcher>());
        watcher.Observe(&list);
        for (uint32_t c = 0; c < std::min(kWatchedCues, list.GetCount()); ++c) {
            CPrxCue& cue = *list.GetCue(c);
            if (!cue.HoldsStreams())
                watcher.holds.emplace_back(std::make_unique<CPrxCueStreamHold>())->Set(&cue);
            watcher.Observe(&cue);
            for (uint32_t s = 0; s < cue.GetCount(); ++s) {
                CPrxCueStream& stream = *cue.GetStream(s);
                watcher.Observe(&stream);
                for (uint32_t k = 0; k < stream.GetCount(); ++k)
                    watcher.Observe(stream.GetChange(k));
            }
        }
    }
}

// Frees what the mirror dropped, a frame at a time, as the hub's tick does;
// nothing for a mirror that frees everything as it drops it.
template <typename Mirror>
int FreeDroppedFrame(Mirror& mirror)
{
    if constexpr (requires(Mirror& m) { m.FreeDropped(); })
        return mirror.FreeDropped() > 0 ? 1 : 0;
    else
        return 0;
}

// The frame in which the engine reports its cuelists gone (a new show, or
// the show cleared): the mirror drops all of them and tells the watchers of
// each, with a window watching every cuelist; then the frames that free
// what it dropped. Goal: no frame above 10 ms ("worst_frame_ms" and
// "worst_frame_cpu_ms", the drop frame's own in "drop_frame_ms" and
// "drop_frame_cpu_ms"; "free_frames" after it, the costliest of them in
// "worst_free_frame" and "worst_free_frame_cpu_ms").
void DropShow(benchmark::State& state)
{
    EngineOnItsThread& thread = Engine();
    SteppedEngine& engine = thread.Get();
    double worst = 0;
    double worstCpu = 0;
    double drop = 0;
    double dropCpu = 0;
    int freeFrames = 0;
    // The freeing frame that took the most processor time, counted from 1.
    double worstFreeCpu = 0;
    int worstFreeFrame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto hub = std::make_unique<MirrorHub>(&engine, state.range(0) != 0);
        engine.SetProxy(hub.get());
        CPrxCueManager& mirror = *hub->GetCueManager();
        CMacro refresh(EObjectType::CueManager, ECommand::Notify);
        refresh.SetValue(CArgument::CArgumentOfUnsigned(0));
        mirror.OnMacro(refresh);
        int frames = 0;
        while (frames++ < 20000 && !(engine.GetWaitingForProxy() == 0 && Mirrored(mirror, *engine.GetCueManager()))) {
            thread.Tick();
            engine.DeliverToProxyWithin(CEngine::kDeliveryBudget);
            hub->Tick(0.04f);
        }
        engine.SetProxy(nullptr);
        if (!Mirrored(mirror, *engine.GetCueManager())) {
            state.SkipWithError("the mirror does not hold the show");
            break;
        }
        std::vector<std::unique_ptr<Watcher>> watchers;
        WatchEveryCuelist(mirror, watchers);
        state.ResumeTiming();

        CMacro gone(EObjectType::CueManager, ECommand::GetCount);
        gone.SetValue(CArgument::CArgumentOfUnsigned(0));
        CMacroBatch report;
        report.Add(gone);
        auto start = std::chrono::steady_clock::now();
        double startCpu = ThreadMilliseconds();
        hub->Receive(report);
        const double spent = Milliseconds(std::chrono::steady_clock::now() - start);
        const double spentCpu = ThreadMilliseconds() - startCpu;
        double total = spent;
        drop = std::max(drop, spent);
        dropCpu = std::max(dropCpu, spentCpu);
        worst = std::max(worst, spent);
        worstCpu = std::max(worstCpu, spentCpu);
        int freeing = 0;
        for (int more = 1; more > 0;) {
            start = std::chrono::steady_clock::now();
            startCpu = ThreadMilliseconds();
            more = FreeDroppedFrame(mirror);
            const double frame = Milliseconds(std::chrono::steady_clock::now() - start);
            const double frameCpu = ThreadMilliseconds() - startCpu;
            if (frameCpu > worstFreeCpu) {
                worstFreeCpu = frameCpu;
                worstFreeFrame = freeing + 1;
            }
            worst = std::max(worst, frame);
            worstCpu = std::max(worstCpu, frameCpu);
            total += frame;
            ++freeing;
        }
        if (mirror.GetCount() != 0) {
            state.SkipWithError("the mirror kept cuelists");
            break;
        }
        freeFrames = std::max(freeFrames, freeing);
        state.SetIterationTime(total / 1000.0);
        state.PauseTiming();
        watchers.clear();
        hub.reset();
        state.ResumeTiming();
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["worst_frame_cpu_ms"] = worstCpu;
    state.counters["drop_frame_ms"] = drop;
    state.counters["drop_frame_cpu_ms"] = dropCpu;
    state.counters["free_frames"] = freeFrames;
    state.counters["worst_free_frame"] = worstFreeFrame;
    state.counters["worst_free_frame_cpu_ms"] = worstFreeCpu;
}
BENCHMARK(DropShow)->ArgName("desk")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Mirrors the engine's show in a new hub (not timed) with a window
// watching every cuelist.
std::unique_ptr<MirrorHub> WatchedMirror(EngineOnItsThread& thread, std::vector<std::unique_ptr<Watcher>>& watchers,
                                         bool asDesk)
{
    SteppedEngine& engine = thread.Get();
    auto hub = std::make_unique<MirrorHub>(&engine, asDesk);
    engine.SetProxy(hub.get());
    CPrxCueManager& mirror = *hub->GetCueManager();
    CMacro refresh(EObjectType::CueManager, ECommand::Notify);
    refresh.SetValue(CArgument::CArgumentOfUnsigned(0));
    mirror.OnMacro(refresh);
    int frames = 0;
    while (frames++ < 20000 && !(engine.GetWaitingForProxy() == 0 && Mirrored(mirror, *engine.GetCueManager()))) {
        thread.Tick();
        engine.DeliverToProxyWithin(CEngine::kDeliveryBudget);
        hub->Tick(0.04f);
    }
    if (!Mirrored(mirror, *engine.GetCueManager()))
        return nullptr;
    WatchEveryCuelist(mirror, watchers);
    return hub;
}

// A show replaced by another as the desk's load does, with a window
// watching every cuelist of the old one: frame by frame, one engine tick,
// then the delivery within the frame's budget and the hub's tick (which
// frees a few a frame of whatever cues the new show's count dropped), until
// the mirror holds the new show and nothing of the old one waits. Goal: no frame above 10 ms
// ("worst_frame_ms", "worst_frame_cpu_ms"). Of them: the frame that
// delivers the replacement ("replace_frame_ms", "replace_frame_cpu_ms");
// the frames while the old mirror's cues wait to be freed ("free_frames",
// the costliest in "worst_free_frame_cpu_ms"); the frames that bring the
// new show's first batches, until the mirror holds it ("new_show_frames",
// the costliest in "worst_new_show_frame_cpu_ms", its number from 1 in
// "worst_new_show_frame"). The two overlap: the new show is read while the
// old one is freed.
void ReplaceShow(benchmark::State& state)
{
    EngineOnItsThread& thread = Engine();
    SteppedEngine& engine = thread.Get();
    double worst = 0;
    double worstCpu = 0;
    double replace = 0;
    double replaceCpu = 0;
    double worstFreeCpu = 0;
    double worstNewCpu = 0;
    int worstNewFrame = 0;
    int freeFrames = 0;
    int newFrames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<Watcher>> watchers;
        std::unique_ptr<MirrorHub> hub = WatchedMirror(thread, watchers, state.range(0) != 0);
        if (!hub) {
            state.SkipWithError("the mirror does not hold the show");
            break;
        }
        CPrxCueManager& mirror = *hub->GetCueManager();
        // The load, on the engine's thread: its answers wait for the frames.
        thread.Replace(engine.GetShow() + 1);
        state.ResumeTiming();

        double total = 0;
        int frames = 0;
        int freeing = 0;
        int reading = 0;
        bool mirrored = false;
        while (frames < 20000 && (frames == 0 || !mirrored || mirror.GetDroppedCueCount() > 0)) {
            const bool freeingFrame = frames > 0 && mirror.GetDroppedCueCount() > 0;
            thread.Tick();
            const auto start = std::chrono::steady_clock::now();
            const double startCpu = ThreadMilliseconds();
            engine.DeliverToProxyWithin(CEngine::kDeliveryBudget);
            hub->Tick(0.04f);
            const double spent = Milliseconds(std::chrono::steady_clock::now() - start);
            const double spentCpu = ThreadMilliseconds() - startCpu;
            total += spent;
            worst = std::max(worst, spent);
            worstCpu = std::max(worstCpu, spentCpu);
            if (frames == 0) {
                replace = std::max(replace, spent);
                replaceCpu = std::max(replaceCpu, spentCpu);
            }
            if (freeingFrame) {
                ++freeing;
                worstFreeCpu = std::max(worstFreeCpu, spentCpu);
            }
            if (frames > 0 && !mirrored) {
                ++reading;
                if (spentCpu > worstNewCpu) {
                    worstNewCpu = spentCpu;
                    worstNewFrame = reading;
                }
            }
            ++frames;
            if (!mirrored)
                mirrored = engine.GetWaitingForProxy() == 0 && Mirrored(mirror, *engine.GetCueManager());
        }
        engine.SetProxy(nullptr);
        if (!mirrored) {
            state.SkipWithError("the mirror does not hold the new show");
            break;
        }
        freeFrames = std::max(freeFrames, freeing);
        newFrames = std::max(newFrames, reading);
        state.SetIterationTime(total / 1000.0);
        state.PauseTiming();
        watchers.clear();
        hub.reset();
        state.ResumeTiming();
    }
    // The next benchmark finds the show the engine started with.
    if (engine.GetShow() != 0)
        thread.Replace(0);
    state.counters["worst_frame_ms"] = worst;
    state.counters["worst_frame_cpu_ms"] = worstCpu;
    state.counters["replace_frame_ms"] = replace;
    state.counters["replace_frame_cpu_ms"] = replaceCpu;
    state.counters["free_frames"] = freeFrames;
    state.counters["worst_free_frame_cpu_ms"] = worstFreeCpu;
    state.counters["new_show_frames"] = newFrames;
    state.counters["worst_new_show_frame_cpu_ms"] = worstNewCpu;
    state.counters["worst_new_show_frame"] = worstNewFrame;
}
BENCHMARK(ReplaceShow)->ArgName("desk")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The same batches, frame by frame as they came, to a receiver that only
// counts them.
class CountingReceiver : public CBatchReceiver
{
public:
    void Receive(const CMacroBatch& batch) override { macros += batch.GetCount(); }
    uint64_t macros = 0;
};

void EmptyReceiver(benchmark::State& state)
{
    if (Delivered().empty()) {
        state.SkipWithError("run MirrorShow first");
        return;
    }
    for (auto _ : state) {
        CountingReceiver receiver;
        double worst = 0;
        double total = 0;
        for (const auto& frame : Delivered()) {
            const auto start = std::chrono::steady_clock::now();
            for (const CMacroBatch& batch : frame)
                receiver.Receive(batch);
            const double spent = Milliseconds(std::chrono::steady_clock::now() - start);
            worst = std::max(worst, spent);
            total += spent;
        }
        benchmark::DoNotOptimize(receiver.macros);
        state.SetIterationTime(total / 1000.0);
        state.counters["frames"] = static_cast<double>(Delivered().size());
        state.counters["worst_frame_ms"] = worst;
        state.counters["macros"] = static_cast<double>(receiver.macros);
    }
}
BENCHMARK(EmptyReceiver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
