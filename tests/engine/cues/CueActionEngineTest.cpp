// A cue's action over the real parts: the engine's action manager links it
// to the programmer, so a cue whose action clears the programmer takes the
// programmer's dimmer out of the universe when it runs, once per run. And
// what a cue's action may do to its own cuelist inside the tick that runs it
// (remove the cue just started, clear the cues, release, drop a target)
// leaves nothing dangling: the tick ends cleanly and the desk runs on.
#include "../PatchedEngineRig.h"
#include "../actions/ActionRig.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTask.h"
#include "engine/cues/Cuelist.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/programmer/Programmer.h"
#include "engine/units/Unit.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "utils/actions/ActionTaskVocabulary.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <functional>
#include <memory>
#include <string>

using enginetest::TestEngine;

namespace {

constexpr const char* kCmySpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";
constexpr uint32_t kDimmer = 3;
constexpr const char* kCueRan = "Executing Action from cue";

std::string Print(const TiXmlElement& element)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    element.Accept(&printer);
    return printer.CStr();
}

// An engine run tick by tick on the test's thread, with two patched spots,
// the program's programmer, selection, groups and action manager, and a
// cuelist the cue manager's slot ticks as the cue manager will.
class CueActionEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<TestEngine>(
            enginetest::PatchedPartMaker(patched,
                                         {EPartSlot::GroupManager, EPartSlot::SelectionFixture,
                                          EPartSlot::ActionManager, EPartSlot::Programmer},
                                         [this](EPartSlot slot, CEngine&, CPartSlot& part) {
                                             if (slot != EPartSlot::CueManager)
                                                 return;
                                             part.tick = [this](double) {
                                                 if (!list)
                                                     return;
                                                 list->SetTicked(false);
                                                 list->Tick(false, 0.025, 0.5f, 1.0f, 0.0f);
                                             };
                                         }),
            false);
        programmer = engine->GetProgrammer();
        enginetest::PostFixtures(*engine, kCmySpot, 2);
        for (int i = 0; i < 200 && !enginetest::FixturesPatched(patched, 2); ++i)
            engine->RunTick();
        ASSERT_TRUE(enginetest::FixturesPatched(patched, 2));
        for (int32_t i = 0; i < 2; ++i) {
            fixtures[i] = patched.fixtures->GetFixture(i);
            dimmers[i] = patched.fixtures->GetFixture(i)->GetAddress().GetStartChannel();
        }
        output = patched.universes->GetUniverse(0);
        list = MakeList();
    }

    void TearDown() override
    {
        // The cues go before the action manager whose links their actions read.
        list.reset();
        engine.reset();
    }

    std::unique_ptr<CCuelist> MakeList()
    {
        auto made = std::make_unique<CCuelist>(engine.get(), engine.get(), patched.fixtures, engine->GetOptionsPart(),
                                               "Show", EObjectType::CueList);
        made->SetIndexLookup([](const CCuelist*) { return 0; });
        made->SetRepeat(0); // Loop: a Go after the last cue runs the first again
        made->SetReleaseTime(CTime(0.5), true);
        return made;
    }

    // A cue with zero times and the condition, setting the second spot's dimmer.
    CCue* AddCue(CCuelist& to, float level, uint32_t condition = 0)
    {
        CCue* cue = to.AddCue(-1, false, true);
        cue->SetDelay(CTime(), true);
        cue->SetFadeIn(CTime(), true);
        cue->SetFadeOut(CTime(), true);
        cue->SetCondition(condition);
        CCueTarget* target = to.FindTargetOfFixture(fixtures[1]);
        if (!target)
            target = to.AddTargetOfFixture(fixtures[1], true);
        cue->GetStream(static_cast<uint32_t>(to.IndexOfTarget(target)))
            ->GetOrAddChange(kDimmer, true)
            ->SetValue(CArgument::CArgumentOfFloat(level));
        return cue;
    }

    static void AddProgrammerTask(CCue* cue, int32_t feature)
    {
        CActionTask* task = cue->GetAction()->AddTask(TaskKind::Programmer, -1, false);
        ASSERT_NE(task, nullptr);
        task->SetFeature(feature);
    }

    // The dimmer's coarse channel of a spot.
    uint8_t Level(int spot) const { return output->GetLevels()[dimmers[spot] - 1]; }

    void Tick(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
            engine->RunTick();
    }

    // The next run of the programmer task "Release All" calls this instead
    // of a playback manager.
    void OnReleaseAll(std::function<void()> call)
    {
        CActionManager* actions = engine->GetActionManager();
        CActionLinks links = actions->GetLinks();
        links.releaseAllPlaybacks = std::move(call);
        actions->SetLinks(std::move(links));
    }

    enginetest::PatchedParts patched;
    CProgrammer* programmer = nullptr;
    std::unique_ptr<TestEngine> engine;
    std::unique_ptr<CCuelist> list;
    CFixtureSub* fixtures[2] = {};
    uint32_t dimmers[2] = {};
    CUniverse* output = nullptr;
};

TEST_F(CueActionEngine, ACuesActionRunsOncePerRunAndClearsTheProgrammer)
{
    // Written with its action, read into the cuelist that runs: the same bytes.
    {
        auto built = MakeList();
        CCue* cue = AddCue(*built, 1.0f);
        cue->SetLabel("Blackout");
        AddProgrammerTask(cue, TaskFeature::Clear);
        TiXmlElement element("cuelist");
        built->WriteXml(&element);
        list->ReadXml(&element);
        TiXmlElement again("cuelist");
        list->WriteXml(&again);
        EXPECT_EQ(Print(again), Print(element));
        EXPECT_NE(Print(element).find("<action label=\"\"><tasks><task type=\"Programmer\" feature=\"Clear\" "
                                      "function=\"Set\" /></tasks></action>"),
                  std::string::npos)
            << Print(element);
    }
    ASSERT_EQ(list->GetCount(), 1u);
    ASSERT_EQ(list->GetCue(0)->GetAction()->GetTaskCount(), 1u);

    actiontest::LogCapture log;
    programmer->SetValueForFixture(fixtures[0], kDimmer, CArgument::CArgumentOfFloat(1.0f));
    Tick(3);
    ASSERT_EQ(Level(0), 255);
    EXPECT_EQ(Level(1), 0);

    list->Go();
    Tick(1);
    EXPECT_TRUE(programmer->IsEmpty()) << "the action ran in the cue's first tick";
    EXPECT_EQ(Level(0), 0);
    EXPECT_EQ(Level(1), 255) << "the cue's own change is out too";
    EXPECT_EQ(log.Count(std::string(kCueRan) + " \"Blackout\" (#1) in cuelist \"Show\""), 1u);

    // The cue stays on: its action does not run again while it does.
    programmer->SetValueForFixture(fixtures[0], kDimmer, CArgument::CArgumentOfFloat(1.0f));
    Tick(10);
    EXPECT_FALSE(programmer->IsEmpty());
    EXPECT_EQ(Level(0), 255);
    EXPECT_EQ(log.Count(kCueRan), 1u);

    // Go again: a new run of the same cue, one more run of its action.
    list->Go();
    Tick(10);
    EXPECT_TRUE(programmer->IsEmpty());
    EXPECT_EQ(Level(0), 0);
    EXPECT_EQ(log.Count(kCueRan), 2u);
}

// What the action of a running cue does to its cuelist from inside the tick.
struct InsideTickCase
{
    const char* name;
    // Builds the cues; returns the cue whose action calls `act`.
    std::function<CCue*(CueActionEngine&, CCuelist&)> build;
    std::function<void(CCuelist&)> act;
    uint32_t cuesLeft;
    uint32_t stateAfter;
};

class CueActionInsideTick : public CueActionEngine, public ::testing::WithParamInterface<InsideTickCase>
{
public:
    using CueActionEngine::AddCue;
};

TEST_P(CueActionInsideTick, LeavesNothingDangling)
{
    const InsideTickCase& c = GetParam();
    CCue* acting = c.build(*this, *list);
    ASSERT_NE(acting, nullptr);
    AddProgrammerTask(acting, TaskFeature::ReleaseAll);
    int calls = 0;
    OnReleaseAll([&] {
        ++calls;
        c.act(*list);
    });

    list->Go();
    Tick(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(list->GetCount(), c.cuesLeft);
    // The release takes its second; the others stop at once.
    Tick(80);
    EXPECT_EQ(list->GetState(), c.stateAfter);
    if (c.stateAfter == CCuelist::Stopped) {
        EXPECT_TRUE(list->GetRunningCues().empty());
        EXPECT_EQ(Level(1), 0) << "the stopped cuelist let go of the spot";
    }
    // The desk runs on: what is left can be run again.
    list->Go();
    Tick(5);
    EXPECT_EQ(list->GetState() == CCuelist::Stopped, list->GetCount() == 0);
}

CCue* SelfRemovingFirst(CueActionEngine& rig, CCuelist& list)
{
    CCue* first = static_cast<CueActionInsideTick&>(rig).AddCue(list, 1.0f);
    static_cast<CueActionInsideTick&>(rig).AddCue(list, 0.5f);
    return first;
}

// A Go on the first cue (Wait, a long fade) starts the second with it; the
// pass ticks the second first, which ends and starts the third (Follow),
// then the first, whose action runs in that same pass.
CCue* WaitChain(CueActionEngine& rig, CCuelist& list)
{
    auto& r = static_cast<CueActionInsideTick&>(rig);
    CCue* first = r.AddCue(list, 1.0f, 2);
    first->SetFadeIn(CTime(2.0), true);
    r.AddCue(list, 0.5f);
    r.AddCue(list, 0.2f, 1);
    return first;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CueActionInsideTick,
    ::testing::Values(
        // The cue the Go just started removes itself.
        InsideTickCase{"RemovesItself", SelfRemovingFirst,
                       [](CCuelist& list) { list.RemoveCue(list.GetCue(0)); }, 1, CCuelist::Stopped},
        // The cue just started by a finished wait cue, removed in the same pass.
        InsideTickCase{"RemovesTheCueJustFollowed", WaitChain,
                       [](CCuelist& list) { list.RemoveCue(list.GetCue(2)); }, 2, CCuelist::Stopped},
        InsideTickCase{"ClearsEveryCue", WaitChain, [](CCuelist& list) { list.ClearCues(); }, 0, CCuelist::Stopped},
        InsideTickCase{"Releases", WaitChain, [](CCuelist& list) { list.Release(); }, 3, CCuelist::Stopped},
        InsideTickCase{"RemovesTheTargetItFeeds", SelfRemovingFirst,
                       [](CCuelist& list) { list.RemoveTarget(list.GetTarget(0)); }, 2, CCuelist::Paused},
        InsideTickCase{"JumpsElsewhere", WaitChain, [](CCuelist& list) { list.Jump(1, true); }, 3,
                       CCuelist::Playing}),
    [](const ::testing::TestParamInfo<InsideTickCase>& info) { return std::string(info.param.name); });

} // namespace
