#pragma once
// The DMX recorder in a test engine with the program's cue manager, playback
// manager, tempo clock and recorder, and a controller manager of the test's
// own: it has a number of recording memories, grows its recording by a
// fixed number of bytes per frame, refuses frames beyond a byte budget and
// sends at most 1024 bytes per flush. Two more test parts, ticked with and
// without the recorder's period, note the seconds of each tick.
#include "../PatchedEngineRig.h"
#include "../TestEngineParts.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/Cuelist.h"
#include "engine/dumper/Dumper.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/vessa/VessaRecordingSink.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/PersReference.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dumpertest {

class FakeRecorder : public CEnginePart, public CVessaRecordingSink
{
public:
    explicit FakeRecorder(CEnginePart* parent)
        : CEnginePart(parent, EObjectType::VessaManager)
    {
    }

    void OnMacro(const CMacro&) override {}

    std::uint32_t GetRecordingMemoryCount() override { return memories; }
    void BeginRecording(std::uint32_t memory) override
    {
        calls.push_back("begin " + std::to_string(memory));
        pending = 0;
        frames = 0;
        frameTicks.clear();
    }
    bool AddRecordingFrame(const FrameMasks& frame) override
    {
        masks = frame;
        ++frames;
        frameTicks.push_back(tick ? tick->load() : 0);
        pending += bytesPerFrame;
        return pending <= budget;
    }
    void EndRecording() override
    {
        calls.push_back("end " + std::to_string(frames));
        pending += endBytes;
    }
    void SendRecordingHeader(std::uint32_t memory, const std::string& text, bool loop,
                             std::uint32_t frameRate) override
    {
        label = text;
        calls.push_back("header " + std::to_string(memory) + " " + std::to_string(text.size()) + " " +
                        (loop ? "loop" : "once") + " " + std::to_string(frameRate));
    }
    void FlushRecording() override
    {
        const std::uint32_t block = std::min<std::uint32_t>(pending, 1024);
        pending -= block;
        blocks.push_back(block);
        flushTicks.push_back(tick ? tick->load() : 0);
    }
    std::uint32_t GetPendingRecordingBytes() override { return pending; }
    void StoreCurrentAsCue(std::int32_t memory) override { calls.push_back("cue " + std::to_string(memory)); }

    std::uint32_t memories = 16;
    std::uint32_t budget = 1u << 30;
    std::uint32_t bytesPerFrame = 100;
    // What closing the recording adds.
    std::uint32_t endBytes = 1;
    std::uint32_t pending = 0;
    std::uint32_t frames = 0;
    std::string label;
    FrameMasks masks;
    std::vector<std::string> calls;
    std::vector<std::uint32_t> blocks;
    std::vector<int> frameTicks;
    std::vector<int> flushTicks;
    // The engine's tick count, for the ticks of the frames and flushes.
    const std::atomic<int>* tick = nullptr;
};

// What a slot of the rig holds.
struct RigOptions
{
    bool recorder = true;
    bool tempoClock = true;
    bool patch = false;
    bool matrix = false;
};

// An engine that the test ticks itself, or whose thread it starts.
class RigEngine : public enginetest::TestEngine
{
public:
    using TestEngine::TestEngine;
    using CEngine::StartThread;
    using CEngine::StopThread;
};

class DumperRig
{
public:
    explicit DumperRig(RigOptions options = {}, CSchedulerTiming timing = {})
    {
        engine = std::make_unique<RigEngine>(
            [this, options](EPartSlot slot, CEngine& owner) {
                CPartSlot part;
                if (options.patch && patched.BuildPatchPart(slot, owner, part))
                    return part;
                switch (slot) {
                case EPartSlot::CueManager:
                case EPartSlot::PlaybackManager:
                case EPartSlot::SelectionCuelist:
                case EPartSlot::SelectionPlayback:
                case EPartSlot::CommandLine:
                case EPartSlot::Dumper:
                    return RigEngine::MakeProgramPart(slot, owner);
                case EPartSlot::TempoClock:
                    return options.tempoClock ? RigEngine::MakeProgramPart(slot, owner) : part;
                case EPartSlot::Matrix:
                case EPartSlot::SelectionLayer:
                case EPartSlot::PatternManager:
                    return options.matrix ? RigEngine::MakeProgramPart(slot, owner) : part;
                case EPartSlot::VessaManager:
                    if (options.recorder) {
                        recorder = new FakeRecorder(&owner);
                        recorder->tick = &ticks;
                        part.object = recorder;
                        part.part = recorder;
                        part.destroy = [this] {
                            delete recorder;
                            recorder = nullptr;
                        };
                    }
                    return part;
                case EPartSlot::AudioInManager:
                    // Ticked with the recorder's period, before the recorder.
                    part.tick = [this](double seconds) {
                        ++ticks;
                        showSeconds.push_back(seconds);
                        if (onTick)
                            onTick();
                    };
                    return part;
                case EPartSlot::TimecodeManager:
                    // Ticked with the engine's own period.
                    part.tick = [this](double seconds) { engineSeconds.push_back(seconds); };
                    return part;
                default:
                    return part;
                }
            },
            false, std::move(timing));
        engine->SetProxy(&collector);
        cues = engine->GetCueManager();
        playbacks = engine->GetPlaybackManager();
        dumper = engine->GetDumper();
        playbacks->Clear();
    }

    ~DumperRig() { engine.reset(); }

    // A cuelist of that many cues, each with the condition and no delay,
    // the fade in given and no fade out, on button 0.
    CCuelist* AddCuelist(const std::string& label, int count, uint32_t condition, double fadeIn)
    {
        CCuelist* cuelist = cues->CreateCuelist(label, -1, false);
        for (int i = 0; i < count; ++i) {
            CCue* cue = cuelist->AddCue(-1, false, true);
            cue->SetDelay(CTime(), true);
            cue->SetFadeIn(CTime(fadeIn), true);
            cue->SetFadeOut(CTime(), true);
            cue->SetCondition(condition);
        }
        playbacks->GetPlayback(1, 0)->AssignCuelist(cuelist);
        return cuelist;
    }

    CPlayback* Button() const { return playbacks->GetPlayback(1, 0); }

    // Patches a fixture of the personality text at the address; null when refused.
    CFixture* Patch(const std::string& personality, uint8_t universe, uint16_t start)
    {
        CPersReference reference;
        reference.SetText(personality, patched.library->Get(), false);
        CFixture* fixture = patched.fixtures->AddFixture(reference, std::string(), -1, false);
        if (fixture)
            fixture->SetAddress(CFixtureAddress(universe, start), true);
        return fixture;
    }

    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            engine->RunTick();
    }

    // Ticks until the state is reached, at most `limit` ticks; the ticks taken.
    int TickUntilState(int32_t state, int limit = 100000)
    {
        for (int i = 1; i <= limit; ++i) {
            Tick();
            if (dumper->GetState() == state)
                return i;
        }
        return -1;
    }

    void Post(int32_t command)
    {
        CMacroBatch batch;
        batch.Add(CMacro(EObjectType::Dumper, command));
        engine->Post(batch);
    }
    void Post(int32_t command, const CArgument& value)
    {
        CMacro macro(EObjectType::Dumper, command);
        macro.SetValue(value);
        CMacroBatch batch;
        batch.Add(macro);
        engine->Post(batch);
    }

    // The dumper's macros sent to the user interface since the last call.
    std::vector<CMacro> TakeSent()
    {
        engine->DeliverToProxy();
        std::vector<CMacro> sent;
        for (const CMacroBatch& batch : collector.Batches())
            for (uint32_t i = 0; i < batch.GetCount(); ++i)
                if (batch.Get(i).GetObjectType() == EObjectType::Dumper)
                    sent.push_back(batch.Get(i));
        collector.Clear();
        return sent;
    }

    enginetest::PatchedParts patched;
    enginetest::BatchCollector collector;
    std::unique_ptr<RigEngine> engine;
    CCueManager* cues = nullptr;
    CPlaybackManager* playbacks = nullptr;
    CDumper* dumper = nullptr;
    FakeRecorder* recorder = nullptr;
    std::atomic<int> ticks{0};
    std::vector<double> showSeconds;
    std::vector<double> engineSeconds;
    std::function<void()> onTick;
};

} // namespace dumpertest
