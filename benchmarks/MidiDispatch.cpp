// MIDI input through the engine: two devices read 32 words each a tick from
// loopback ports (no MIDI port exists on these machines), every message
// raises its events through the action manager and is dispatched to both
// devices' maps, each a list of 128 actions on the 128 notes whose MIDI task
// echoes the note to the device's output (goal: at most 200 µs a tick),
// beside parsing the same 64 words alone.
#include "engine/Engine.h"
#include "engine/MacroBatch.h"
#include "engine/actions/ActionManagerSlot.h"
#include "engine/midi/MidiDevice.h"
#include "engine/midi/MidiManager.h"
#include "engine/midi/MidiManagerSlot.h"
#include "linux/MidiLoopback.h"
#include "utils/midi/MidiByteParser.h"
#include "utils/system/VersionNumber.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Words() spaces its notes four apart, so 32 words cover 0 to 124 once each; a larger count would
// wrap round and repeat notes within a tick.
constexpr int kWordsPerDevice = 32;

class BenchEngine : public CEngine
{
public:
    // The factory captures the backend by reference, so whoever builds this engine must keep the
    // backend alive for as long as the factory may be called.
    explicit BenchEngine(CMidiBackend& backend)
        : CEngine(
              CEngineHost{},
              [&backend](EPartSlot slot, CEngine& engine) {
                  if (slot == EPartSlot::ActionManager)
                      return MakeActionManagerSlot(engine);
                  if (slot == EPartSlot::MidiManager)
                      return MakeMidiManagerSlot(engine, backend);
                  // All other parts get an empty slot, so a tick carries the cost of just the two
                  // parts under test.
                  return CPartSlot{};
              },
              CSchedulerTiming::System())
    {
    }
};

// Handed to SetProxy, so that DeliverToProxy has a receiver and the queued batches cost nothing
// more.
class Drop : public CBatchReceiver
{
public:
    void Receive(const CMacroBatch&) override {}
};

// A map of 128 actions, one per note of channel 0, each echoing its note.
std::string MapOf128()
{
    std::string text = "<?xml version=\"1.0\"?>\n<show><midimaps><midimap label=\"Notes\">"
                       "<actionlist source=\"MIDI\" label=\"Notes\">";
    for (int note = 0; note < 128; ++note) {
        // The same key serves as trigger and as the task's MIDI address, which is what makes the
        // output an echo: note 5 gives "Channel 0 - Message 9 - Index 5" in both places. Channel
        // and message match the 0x90 status byte that Words() sends.
        const std::string key = "Channel 0 - Message 9 - Index " + std::to_string(note);
        text += "<action label=\"N" + std::to_string(note) + "\"><trigger type=\"Message\" flank=\"Change\">" + key +
                "</trigger><tasks><task type=\"MIDI\" feature=\"Send\" function=\"Control\">"
                "<argument type=\"MIDI Address\">" + key + "</argument></task></tasks></action>";
    }
    return text + "</actionlist></midimap></midimaps></show>\n";
}

// 32 Note On words over the range of notes, velocities 1..127.
std::vector<uint32_t> Words(int offset)
{
    std::vector<uint32_t> words;
    for (int i = 0; i < kWordsPerDevice; ++i) {
        // Offset 0 gives notes 0, 4, ... 124 and offset 1 gives 1, 5, ... 125, so the two devices
        // never send the same note.
        const uint32_t note = static_cast<uint32_t>((i * 4 + offset) % 128);
        // Adding 1 after the remainder keeps the velocity out of 0, which in MIDI turns a Note On
        // into a Note Off. With offset 1, i = 25 gives 126 % 127 + 1 = 127, the upper limit.
        const uint32_t velocity = static_cast<uint32_t>(1 + (i * 5 + offset) % 127);
        // Status sits in the low byte, then note, then velocity: i = 1 with offset 0 has note 4
        // and velocity 6, giving 0x060490.
        words.push_back(0x90u | note << 8 | velocity << 16);
    }
    return words;
}

void TwoDevicesDispatchTo128ActionMaps(benchmark::State& state)
{
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/stagorin-bench-midi-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path folder(made);
    fs::create_directories(folder / "Midimaps" / "User");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // map before OpenLibrary reads the folder.
    std::ofstream(folder / "Midimaps" / "User" / "notes.xml") << MapOf128();
    {
        // This scope ends the engine before the folder is removed. The loopback is declared ahead
        // of the engine so that it is destroyed after it.
        CMidiLoopback loopback;
        loopback.AddPort("A", true, true);
        loopback.AddPort("B", true, true);
        BenchEngine engine(loopback);
        Drop drop;
        engine.SetProxy(&drop);
        CMidiManager& manager = *engine.GetMidiManager();
        manager.OpenLibrary((folder / "Midimaps").string(), std::string(), CVersionNumber(1, 0, 0));
        const char* ports[] = {"A", "B"};
        for (size_t i = 0; i < 2; ++i) {
            CMidiDevice* device = manager.GetDevice(i);
            device->SetInput(ports[i]);
            device->SetOutput(ports[i]);
            // The name after [USER] is the label written by MapOf128, not the file name, which is
            // in lower case. The library has to be open by now.
            device->SetMap("[USER]Notes");
        }
        const std::vector<uint32_t> first = Words(0);
        const std::vector<uint32_t> second = Words(1);
        int64_t echoed = 0;
        for (auto _ : state) {
            loopback.Feed("A", first);
            loopback.Feed("B", second);
            // Both ports are fed first, so one tick handles all 64 words. The step is a fixed 25
            // ms, however long the iteration really took.
            manager.Tick(1.0 / 40.0);
            // Counting the echoes and delivering the queue happen with the clock stopped, leaving
            // only the feeding and the tick in the result.
            state.PauseTiming();
            echoed += static_cast<int64_t>(loopback.TakeWritten("A").size() + loopback.TakeWritten("B").size());
            engine.DeliverToProxy();
            state.ResumeTiming();
        }
        state.counters["echoes per tick"] =
            benchmark::Counter(static_cast<double>(echoed) / static_cast<double>(state.iterations()));
    }
    // With an error code the removal does not throw, so a folder that cannot be deleted does not
    // end the run.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(TwoDevicesDispatchTo128ActionMaps)->Unit(benchmark::kMicrosecond);

void ParseTheSame64WordsAlone(benchmark::State& state)
{
    const std::vector<uint32_t> first = Words(0);
    const std::vector<uint32_t> second = Words(1);
    // One parser for each stream, as with two separate devices, so neither stream's bytes mix with
    // the other's.
    CMidiByteParser parsers[2];
    int64_t messages = 0;
    for (auto _ : state) {
        for (uint32_t word : first)
            parsers[0].FeedWord(word, [&messages](const CMidiMessage&) { ++messages; });
        for (uint32_t word : second)
            parsers[1].FeedWord(word, [&messages](const CMidiMessage&) { ++messages; });
        // Makes the count observable, so the compiler cannot drop the parsing as unused work.
        benchmark::DoNotOptimize(messages);
    }
}
BENCHMARK(ParseTheSame64WordsAlone)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
