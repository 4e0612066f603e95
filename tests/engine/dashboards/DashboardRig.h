#pragma once
// An engine with the program's dashboards, programmer, selections, command
// line and patch, run by the test itself (no thread): a test part in the
// action-manager slot records every show-control event, one in the
// playback-manager slot counts releases, and a beat clock of the test's own
// stands in the tempo-clock slot. Every batch the engine sends is kept.
#include "../PatchedEngineRig.h"
#include "../TestEngineParts.h"
#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/dashboards/DashboardTempo.h"
#include "engine/dashboards/TempoClock.h"
#include "engine/tempo/BeatFollower.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/midi/MidiManagerSlot.h"
#include "engine/options/Options.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/TestFiles.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/argument/Argument.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dashboardtest {

// A spot whose 16-bit dimmer (coarse at offset 0) its intensity unit plays.
constexpr const char* kCmySpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";

// One show-control event as the action manager received it.
struct Event
{
    int32_t source = 0;
    int32_t type = 0;
    int32_t flank = 0;
    CArgument triggerValue;
    CArgument value;
};

// A beat clock that keeps what it is told and refreshes the tempo dashboard
// on every change, as the engine's beat clock does.
class TestBeatClock : public CTempoClock
{
public:
    void SetBpm(uint32_t value) override
    {
        bpm = static_cast<int32_t>(value);
        Refresh();
    }
    void Tap() override
    {
        ++taps;
        Refresh();
    }
    void SetBreak(bool on) override
    {
        if (onBreak == on)
            return;
        onBreak = on;
        Refresh();
    }
    bool GetBreak() const override { return onBreak; }
    void SetMidiFollow(bool on) override
    {
        ++followCalls;
        if (follow == on)
            return;
        follow = on;
        Refresh();
    }
    bool GetMidiFollow() const override { return follow; }
    bool IsFlashing() const override { return flashing; }
    int32_t GetStep() const override { return step; }
    int32_t GetBpm() const override { return bpm; }
    double GetPeriod() const override { return bpm > 0 ? 60.0 / bpm : 0.0; }

    void Refresh()
    {
        if (dashboard)
            dashboard->Refresh();
    }

    CDashboardTempo* dashboard = nullptr;
    int32_t bpm = 120;
    int32_t step = 0;
    int taps = 0;
    int followCalls = 0;
    bool onBreak = false;
    bool follow = false;
    bool flashing = false;
};

struct RigOptions
{
    bool patch = true;
    bool actionManager = true;
    bool options = false;
    // Slots that get the program's own part (the beat clock then stands in
    // the tempo-clock slot instead of the test's).
    std::vector<EPartSlot> programParts = {};
    // A MIDI manager over this backend (the loopback layer) when given.
    CMidiBackend* midiBackend = nullptr;
    // Builds the test's own part of a slot first; an empty slot falls
    // through to the rig's choice.
    std::function<CPartSlot(EPartSlot slot, CEngine& owner)> custom = {};
};

// What the playback manager's slot took from the beat clock.
struct BeatRecord
{
    std::vector<uint32_t> steps;
    std::vector<float> stepPeriods;
    std::vector<float> tempoChanges;
};

// The playback manager, counting the releases of every playback and
// recording what it takes from the beat clock.
class BeatPlaybacks : public CPlaybackManager
{
public:
    BeatPlaybacks(CEngine& engine, BeatRecord& record, int& releases)
        : CPlaybackManager(&engine, &engine), m_record(record), m_releases(releases)
    {
    }
    void BeatStep(uint32_t step, float eighth) override
    {
        m_record.steps.push_back(step);
        m_record.stepPeriods.push_back(eighth);
        CPlaybackManager::BeatStep(step, eighth);
    }
    void SetStepPeriod(float eighth) override
    {
        m_record.tempoChanges.push_back(eighth);
        CPlaybackManager::SetStepPeriod(eighth);
    }
    void ReleaseAll() override
    {
        ++m_releases;
        CPlaybackManager::ReleaseAll();
    }

private:
    BeatRecord& m_record;
    int& m_releases;
};

class DashboardRig
{
public:
    // The process clock may be given: the engine sets it at every tick.
    explicit DashboardRig(RigOptions rig = {}, CClock* processClock = nullptr)
    {
        m_engine = std::make_unique<enginetest::TestEngine>(
            [this, rig](EPartSlot slot, CEngine& owner) { return Make(slot, owner, rig); }, false, CSchedulerTiming{},
            processClock);
        m_engine->SetProxy(&collector);
        if (clock.dashboard == nullptr)
            clock.dashboard = m_engine->GetDashboardTempo();
    }

    ~DashboardRig()
    {
        m_engine.reset();
    }

    CEngine& Engine() { return *m_engine; }
    enginetest::TestEngine& Test() { return *m_engine; }

    // Runs one tick: the inbox, then every part.
    void Tick() { m_engine->RunTick(); }

    // Patches fixtures of the personality text and runs the tick that adds them.
    void Patch(const char* personality, int count)
    {
        for (int i = 0; i < count; ++i)
            enginetest::PostMacro(*m_engine, enginetest::AddFixtureMacro(personality));
        Tick();
    }

    void Post(const CMacro& macro) { enginetest::PostMacro(*m_engine, macro); }

    // Every macro the engine sent since the last call, in order.
    std::vector<CMacro> TakeSent()
    {
        m_engine->DeliverToProxy();
        return collector.TakeMacros();
    }

    // The notification numbers of the object type among the macros.
    static std::vector<uint32_t> Notifications(const std::vector<CMacro>& macros, int32_t type)
    {
        std::vector<uint32_t> numbers;
        for (const CMacro& macro : macros)
            if (macro.GetObjectType() == type && macro.GetCommand() == ECommand::Notify)
                numbers.push_back(macro.GetValue().GetUnsigned());
        return numbers;
    }

    // The macros of the object type and command among the macros.
    static std::vector<CMacro> With(const std::vector<CMacro>& macros, int32_t type, int32_t command)
    {
        std::vector<CMacro> found;
        for (const CMacro& macro : macros)
            if (macro.GetObjectType() == type && macro.GetCommand() == command)
                found.push_back(macro);
        return found;
    }

    std::vector<Event> TakeEvents()
    {
        std::vector<Event> taken = std::move(events);
        events.clear();
        return taken;
    }

    enginetest::BatchCollector collector;
    enginetest::PatchedParts patched;
    TestBeatClock clock;
    std::vector<Event> events;
    // Runs inside the action manager's trigger call, after the event is recorded.
    std::function<void(const Event&)> onEvent;
    int releases = 0;
    BeatRecord beats;

private:
    CPartSlot Make(EPartSlot slot, CEngine& owner, const RigOptions& rig)
    {
        CPartSlot part;
        if (rig.custom) {
            CPartSlot made = rig.custom(slot, owner);
            if (!made.IsEmpty())
                return made;
        }
        if (rig.patch && patched.BuildPatchPart(slot, owner, part))
            return part;
        if (slot == EPartSlot::MidiManager && rig.midiBackend)
            return MakeMidiManagerSlot(owner, *rig.midiBackend);
        for (EPartSlot program : rig.programParts)
            if (program == slot)
                return enginetest::TestEngine::MakeProgramPart(slot, owner);
        switch (slot) {
        case EPartSlot::DashboardMaster:
        case EPartSlot::DashboardTempo:
        case EPartSlot::DashboardSelection:
        case EPartSlot::DashboardProgrammer:
        case EPartSlot::DashboardDisplay:
        case EPartSlot::DashboardCommand:
        case EPartSlot::GroupManager:
        case EPartSlot::SelectionFixture:
        case EPartSlot::Programmer:
        case EPartSlot::CommandLine:
        case EPartSlot::CueManager:
        case EPartSlot::SelectionCuelist:
            return enginetest::TestEngine::MakeProgramPart(slot, owner);
        case EPartSlot::Options:
            if (!rig.options)
                return part;
            {
                COptionsHost host;
                host.dataDirectory = m_folder.Path().string();
                auto* options = new COptions(&owner, host);
                part.object = options;
                part.part = options;
                part.destroy = [options] { delete options; };
            }
            return part;
        case EPartSlot::ActionManager:
            if (!rig.actionManager)
                return part;
            {
                auto* manager = new enginetest::CTestPart(&owner, 1000, "ActionManager", m_journal);
                part.object = manager;
                part.part = manager;
                part.destroy = [manager] { delete manager; };
                part.trigger = [this](int32_t source, const CActionTrigger& trigger, const CArgument& value, int32_t) {
                    Event event{source, trigger.GetType(), trigger.GetFlank(), trigger.GetValue(), value};
                    events.push_back(event);
                    if (onEvent)
                        onEvent(event);
                };
            }
            return part;
        case EPartSlot::PlaybackManager: {
            auto* manager = new BeatPlaybacks(owner, beats, releases);
            part.object = static_cast<CPlaybackManager*>(manager);
            part.part = manager;
            part.destroy = [manager] { delete manager; };
            return part;
        }
        case EPartSlot::TempoClock:
            part.object = static_cast<CTempoClock*>(&clock);
            return part;
        default:
            return part;
        }
    }

    TemporaryFolder m_folder{"stagorin-dashboards"};
    enginetest::Journal m_journal;
    std::unique_ptr<enginetest::TestEngine> m_engine;
};

inline CMacro Request(int32_t type, int32_t command, uint32_t first)
{
    CMacro macro(type, command);
    macro.SetValue(CArgument::CArgumentOfUnsigned(first));
    return macro;
}

inline CMacro Press(int32_t type, uint32_t element, bool state)
{
    CMacro macro = Request(type, 490, element);
    macro.SetValue2(CArgument::CArgumentOfBool(state));
    return macro;
}

} // namespace dashboardtest
