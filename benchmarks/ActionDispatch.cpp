// Show control's dispatch: one event offered to 64 actionlists, of which one
// has the event's source kind and 256 actions whose triggers do not match (a
// text, which the list's text index serves, and a number, which every
// action is asked about), beside 256 argument comparisons (the least an action's test can cost), with
// the heap allocations of each event counted; and the Art-Net tick of 256
// changing universes while no actionlist listens to Art-Net, beside the same
// tick with no action manager.
//
// And the road of the desk: the same lists in the engine's own action
// manager, with the program's programmer, fixture manager and selection, the
// number event answered by the last of the 256 actions, whose task clears
// the programmer; the action lights and the notices of the action and the
// programmer go through the engine to the user interface's receiver, which
// takes them and drops them. Beside it, in the same run, the same number
// offered where no action answers, to this manager and to the unparented one
// above.
#include "engine/Engine.h"
#include "engine/MacroBatch.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTask.h"
#include "engine/actions/Actionlist.h"
#include "engine/network/ArtNetManager.h"
#include "engine/network/ArtNetPackets.h"
#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/argument/Argument.h"

#include <SDL_net.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {
std::atomic<std::uint64_t> g_allocations{0};
}

// Every allocation of the program is counted; the replacements pair malloc
// with free themselves, which gcc cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
#pragma GCC diagnostic pop

namespace {

constexpr std::int32_t kUdp = 7;

// 63 lists of other kinds and one UDP list of 256 actions, the trigger of
// each set by `wait`; the event is offered again and again, and the heap
// allocations it makes are counted.
template <typename Wait>
void OfferTo64Lists(benchmark::State& state, const CActionTrigger& event, Wait wait)
{
    CActionManager manager(nullptr);
    for (int i = 0; i < 63; ++i)
        manager.Add(i % 2 == 0 ? 6 : 8, -1, true);
    CActionlist* udp = manager.Add(kUdp, 31, true);
    for (int i = 0; i < 256; ++i)
        wait(*udp->AddAction(16, -1, true), i);
    const CArgument value = CArgument::CArgumentOfFloat(1.0f);
    const std::uint64_t before = g_allocations.load();
    for (auto _ : state)
        manager.Trigger(kUdp, event, value, 0);
    state.counters["allocations per event"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}

void EventOfferedTo64Lists(benchmark::State& state)
{
    CActionTrigger event(TriggerType::String, TriggerFlank::Change);
    event.SetValue(CArgument::CArgumentOfString("nothing listens"));
    OfferTo64Lists(state, event, [](CAction& action, int i) {
        action.SetTriggerValue(CArgument::CArgumentOfString("cue " + std::to_string(i)));
    });
}
BENCHMARK(EventOfferedTo64Lists);

// The same offer with a number, as a MIDI note or a fader level comes: no
// text index can serve it, so every one of the 256 actions, each waiting for
// a number of its own, is asked in turn.
void NumberEventOfferedTo64Lists(benchmark::State& state)
{
    CActionTrigger event(TriggerType::Unsigned, TriggerFlank::Change);
    event.SetValue(CArgument::CArgumentOfUnsigned(1000));
    OfferTo64Lists(state, event, [](CAction& action, int i) {
        action.SetTriggerType(TriggerType::Unsigned);
        action.SetTriggerValue(CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(i)));
    });
}
BENCHMARK(NumberEventOfferedTo64Lists);

// The engine with the parts an action clearing the programmer reaches,
// built without a thread: the benchmark's thread is the engine's.
class DispatchEngine : public CEngine
{
public:
    DispatchEngine()
        : CEngine(
              CEngineHost{},
              [](EPartSlot slot, CEngine& engine) {
                  switch (slot) {
                  case EPartSlot::UniverseManager:
                  case EPartSlot::FixtureManager:
                  case EPartSlot::SelectionFixture:
                  case EPartSlot::Programmer:
                  case EPartSlot::ActionManager:
                      return MakeProgramPart(slot, engine);
                  default:
                      return CPartSlot{};
                  }
              },
              CSchedulerTiming::System())
    {
    }
};

// Counts what reaches the user interface and drops it.
class Receiver : public CBatchReceiver
{
public:
    void Receive(const CMacroBatch& batch) override { macros += batch.GetCount(); }
    std::uint64_t macros = 0;
};

// 63 lists of other kinds and one UDP list of 256 actions waiting for the
// numbers 0 to 255 in the engine's action manager, the last action's task
// clearing the programmer; `number` offered again and again, and what the
// engine sends on delivered after each.
void NumberThroughTheEngine(benchmark::State& state, std::uint32_t number)
{
    DispatchEngine engine;
    Receiver receiver;
    engine.SetProxy(&receiver);
    CActionManager* manager = engine.GetActionManager();
    if (!manager || !engine.GetProgrammer()) {
        state.SkipWithError("the engine has no action manager or programmer");
        return;
    }
    for (int i = 0; i < 63; ++i)
        manager->Add(i % 2 == 0 ? 6 : 8, -1, true);
    CActionlist* udp = manager->Add(kUdp, 31, true);
    for (int i = 0; i < 256; ++i) {
        CAction& action = *udp->AddAction(16, -1, true);
        action.SetTriggerType(TriggerType::Unsigned);
        action.SetTriggerValue(CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(i)));
        if (i == 255) {
            CActionTask* task = action.AddTask(TaskKind::Programmer, -1, true);
            if (!task) {
                state.SkipWithError("the action took no programmer task");
                return;
            }
            task->SetFeature(TaskFeature::Clear);
        }
    }
    engine.DeliverToProxy();
    receiver.macros = 0;
    CActionTrigger event(TriggerType::Unsigned, TriggerFlank::Change);
    event.SetValue(CArgument::CArgumentOfUnsigned(number));
    const CArgument value = CArgument::CArgumentOfFloat(1.0f);
    const std::uint64_t before = g_allocations.load();
    for (auto _ : state) {
        manager->Trigger(kUdp, event, value, 0);
        engine.DeliverToProxy();
    }
    const auto events = static_cast<double>(state.iterations());
    state.counters["allocations per event"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before) / events);
    state.counters["notices per event"] = benchmark::Counter(static_cast<double>(receiver.macros) / events);
    engine.SetProxy(nullptr);
}

void NumberFiringTheLastActionThroughTheEngine(benchmark::State& state)
{
    NumberThroughTheEngine(state, 255);
}
BENCHMARK(NumberFiringTheLastActionThroughTheEngine);

void NumberNoActionAnswersThroughTheEngine(benchmark::State& state)
{
    NumberThroughTheEngine(state, 1000);
}
BENCHMARK(NumberNoActionAnswersThroughTheEngine);

void ArgumentEquality256(benchmark::State& state)
{
    std::vector<CArgument> triggers;
    for (int i = 0; i < 256; ++i)
        triggers.push_back(CArgument::CArgumentOfString("cue " + std::to_string(i)));
    const CArgument event = CArgument::CArgumentOfString("nothing listens");
    for (auto _ : state) {
        int equal = 0;
        for (const CArgument& trigger : triggers)
            equal += CArgument::Equals(trigger, event) ? 1 : 0;
        benchmark::DoNotOptimize(equal);
    }
}
BENCHMARK(ArgumentEquality256);

// The Art-Net part with its packet entry open to the benchmark.
class CBenchArtNet : public CArtNetManager
{
public:
    CBenchArtNet() : CArtNetManager(nullptr, "Bench", [this] { return m_now; }) {}
    using CArtNetManager::OnPacket;
    std::uint64_t m_now = 1;
};

// 256 universes whose levels all change every tick; with (range 1) or
// without (range 0) an action manager that holds no Art-Net list.
void ArtNetTickOf256ChangingUniverses(benchmark::State& state)
{
    CActionManager manager(nullptr);
    manager.Add(6, -1, true);
    CBenchArtNet part;
    CArtNetLinks links;
    if (state.range(0) == 1) {
        links.trigger = [&manager](std::int32_t kind, const CActionTrigger& trigger, const CArgument& value,
                                   std::int32_t depth) { manager.Trigger(kind, trigger, value, depth); };
        links.listens = [&manager](std::int32_t kind) { return manager.Listens(kind); };
    }
    part.Init(links, "127.0.0.1");

    UDPpacket* packet = SDLNet_AllocPacket(ArtNet::kDmxPacketSize);
    packet->len = ArtNet::kDmxPacketSize;
    packet->address.host = 0x0100007F;
    WriteOpDmxHeader(packet->data);
    std::uint8_t levels[512];
    std::uint8_t sequence = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++sequence;
        for (int u = 0; u < 256; ++u) {
            for (int c = 0; c < 512; ++c)
                levels[c] = static_cast<std::uint8_t>(sequence + c + u);
            FillOpDmx(packet->data, sequence, static_cast<std::uint8_t>(u), levels);
            part.OnPacket(packet);
        }
        part.m_now += 25;
        state.ResumeTiming();
        part.Tick();
    }
    SDLNet_FreePacket(packet);
}
BENCHMARK(ArtNetTickOf256ChangingUniverses)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
