// Cuelists over the real engine thread with patched test fixtures: the
// programmer recorded into cues, and fixtures, cues and targets deleted
// while the cuelist runs. The cue manager's slot holds a small test part
// whose tick runs each stage on the engine thread and ticks the cuelist.
#include "../PatchedEngineRig.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/cues/Cuelist.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/programmer/Programmer.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using enginetest::TestEngine;

namespace {

constexpr const char* kCmySpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";

// "number: target label feature ..., target label feature ...; next cue".
std::string Describe(const CCuelist& list)
{
    std::string text;
    for (uint32_t c = 0; c < list.GetCount(); ++c) {
        const CCue* cue = list.GetCue(c);
        text += (c ? "; " : "") + cue->GetNumber().ToText() + ":";
        for (uint32_t s = 0; s < cue->GetStreamCount(); ++s) {
            const CCueStream* stream = cue->GetStream(s);
            // Streams and targets run in parallel, so stream s holds the changes for target s. A
            // target without changes in this cue adds nothing to the text, and a missing target
            // prints as "?".
            const CCueTarget* target = list.GetTarget(static_cast<int32_t>(s));
            for (uint32_t k = 0; k < stream->GetChangeCount(); ++k)
                text += " " + (target ? target->GetLabel() : std::string("?")) + "/" +
                        std::to_string(stream->GetChange(k)->GetAttribute());
        }
    }
    return text;
}

// Lines are added on the engine thread and compared on the test thread, so both sides take the
// lock.
struct Outcome
{
    std::mutex lock;
    std::vector<std::string> lines;
    void Add(const std::string& line)
    {
        std::lock_guard<std::mutex> guard(lock);
        lines.push_back(line);
    }
};

// Two threads take turns through the stage number. The engine thread moves it 0, 1, 2, 3 as it
// builds, records and starts the list. The test thread waits for 3, posts the removal and sets 4,
// and the engine thread finishes with 5.
TEST(CuelistEngineTest, RecordingAndDeletingWhileRunning)
{
    std::atomic<int> stage{0};
    Outcome outcome;
    enginetest::PatchedParts patched;
    CProgrammer* programmer = nullptr;
    std::unique_ptr<CCuelist> list; // engine thread only
    std::function<void()> onTick;
    std::unique_ptr<TestEngine> engine;
    std::vector<std::string> labels;
    int ticks = 0;

    auto tickList = [&](int count) {
        for (int i = 0; i < count; ++i) {
            // The ticked mark is cleared before each pass, as one engine tick runs several list
            // ticks here. With a period of 0.025, tickList(20) covers 0.5 s.
            list->SetTicked(false);
            list->Tick(false, 0.025, 0.5f, 1.0f, 0.0f);
        }
    };

    onTick = [&] {
        switch (stage.load()) {
        case 0:
            // The macros that add the fixtures are posted only after the engine pointer is
            // assigned, so waiting for three fixtures also means engine.get() below is not null.
            if (patched.fixtures->GetCount() < 3)
                return;
            for (int32_t i = 0; i < 3; ++i)
                labels.push_back(patched.fixtures->GetFixture(i)->GetLabel());
            list = std::make_unique<CCuelist>(engine.get(), engine.get(), patched.fixtures, engine->GetOptionsPart(),
                                              "Recorded", EObjectType::CueList);
            stage = 1;
            return;
        case 1: {
            CFixtureSub* f0 = patched.fixtures->GetFixture(0);
            CFixtureSub* f1 = patched.fixtures->GetFixture(1);
            CFixtureSub* f2 = patched.fixtures->GetFixture(2);
            programmer->SetValueForFixture(f0, 3, CArgument::CArgumentOfFloat(0.5f));
            programmer->SetValueForFixture(f1, 3, CArgument::CArgumentOfFloat(0.7f));
            // Records what the programmer holds, here the first two fixtures. The ClearAll calls
            // between the steps keep earlier values out of the next recording.
            list->RecordNewCue();
            outcome.Add("new " + Describe(*list));
            programmer->ClearAll();
            programmer->SetValueForFixture(f2, 3, CArgument::CArgumentOfFloat(0.9f));
            list->RecordNewCue();
            outcome.Add("new " + Describe(*list));
            // The insert goes in front of the current cue. With index 0 current, the new cue
            // becomes 0.0 and the current index moves to 1, still on cue 1.0.
            list->Jump(0, false);
            list->RecordInsertCue();
            outcome.Add("insert " + Describe(*list) + " current " + std::to_string(list->GetCurrentIndex()));
            // The argument is an index, not a cue number: index 1 is cue 1.0 after the insert. The
            // programmer was not cleared, so the third fixture is what gets merged in.
            list->RecordMergeCue(1);
            outcome.Add("merge " + Describe(*list));
            programmer->ClearAll();
            programmer->SetValueForFixture(f1, 3, CArgument::CArgumentOfFloat(0.2f));
            // Index 2 is cue 2.0, whose third fixture gives way to the second one alone.
            list->RecordReplaceCue(2);
            outcome.Add("replace " + Describe(*list));
            programmer->ClearAll();
            programmer->SetValueForFixture(f2, 3, CArgument::CArgumentOfFloat(0.1f));
            // Takes no index and works on the current cue, 1.0, so cue 0.0 keeps its third
            // fixture. The programmer's 0.1 differs from the recorded 0.9, yet the change goes:
            // feature and fixture decide, not the value.
            list->RecordRemoveFromCue();
            outcome.Add("remove " + Describe(*list));
            programmer->ClearAll();
            stage = 2;
            return;
        }
        case 2:
            // Every cue follows, so the cuelist runs on; its first fixture goes
            // through the fixture manager's own command.
            for (uint32_t c = 0; c < list->GetCount(); ++c) {
                list->GetCue(c)->SetCondition(1);
                list->GetCue(c)->SetFadeIn(CTime(0.1), true);
                list->GetCue(c)->SetFadeOut(CTime(0.1), true);
            }
            list->Go();
            tickList(3);
            stage = 3;
            return;
        case 4:
            // The fixture is gone; the targets let go of it through the relay.
            if (patched.fixtures->GetCount() != 2)
                return;
            tickList(10);
            // The expression is a bool, so the line reads 0 both when target 0 is gone and when it
            // remains without a fixture.
            outcome.Add("after fixture " + std::to_string(list->GetTarget(0) && list->GetTarget(0)->GetFixture()));
            // A running cue, then a target, go while cues run.
            list->Go();
            tickList(2);
            list->RemoveCue(list->GetCue(static_cast<uint32_t>(list->GetCurrentIndex())));
            list->Go();
            tickList(2);
            list->RemoveTarget(list->GetTarget(1));
            tickList(20);
            outcome.Add("end " + Describe(*list));
            // The list is destroyed on the engine thread before stage 5 lets the test thread
            // destroy the engine it was built on.
            list.reset();
            stage = 5;
            return;
        default:
            // Stage 3 lands here, so the list stands still with its cues started until the test
            // thread has posted the removal.
            ++ticks;
            return;
        }
    };

    engine = std::make_unique<TestEngine>(
        [&](EPartSlot slot, CEngine& owner) {
            CPartSlot part;
            // The rig gets first say on every slot; only those it declines reach the switch, and
            // the ones not named there stay empty.
            if (patched.BuildPatchPart(slot, owner, part))
                return part;
            switch (slot) {
            case EPartSlot::SelectionFixture:
                part = TestEngine::MakeProgramPart(slot, owner);
                break;
            case EPartSlot::Programmer:
                part = TestEngine::MakeProgramPart(slot, owner);
                programmer = static_cast<CProgrammer*>(part.object);
                break;
            case EPartSlot::CueManager:
                part.tick = [&onTick](double) {
                    if (onTick)
                        onTick();
                };
                // What the cue manager will do with a fixture that goes.
                part.react = [&list](EEngineEvent event, CEnginePart* subject, uint32_t) {
                    // The list exists only from the end of stage 0 until stage 4 resets it, so
                    // events outside that span are skipped.
                    if (event == EEngineEvent::ForgetFixture && list)
                        if (auto* fixture = dynamic_cast<CFixtureSub*>(subject))
                            list->ForgetFixture(fixture);
                };
                break;
            default:
                break;
            }
            return part;
        },
        true);
    for (int i = 0; i < 3; ++i)
        enginetest::PostMacro(*engine, enginetest::AddFixtureMacro(kCmySpot));
    ASSERT_TRUE(enginetest::WaitForStep(stage, 3));
    CMacro remove(EObjectType::FixtureManager, ECommand::Remove);
    remove.SetValue(CArgument::CArgumentOfString(labels[0]));
    enginetest::PostMacro(*engine, remove);
    // Set after the macro is posted, but the order is harmless: stage 4 checks the fixture count
    // itself.
    stage = 4;
    ASSERT_TRUE(enginetest::WaitForStep(stage, 5));
    engine.reset();

    const std::string a = labels[0], b = labels[1], c = labels[2];
    const std::vector<std::string> expected = {
        "new 1.0: " + a + "/3 " + b + "/3",
        "new 1.0: " + a + "/3 " + b + "/3; 2.0: " + c + "/3",
        "insert 0.0: " + c + "/3; 1.0: " + a + "/3 " + b + "/3; 2.0: " + c + "/3 current 1",
        "merge 0.0: " + c + "/3; 1.0: " + a + "/3 " + b + "/3 " + c + "/3; 2.0: " + c + "/3",
        "replace 0.0: " + c + "/3; 1.0: " + a + "/3 " + b + "/3 " + c + "/3; 2.0: " + b + "/3",
        "remove 0.0: " + c + "/3; 1.0: " + a + "/3 " + b + "/3; 2.0: " + b + "/3",
        "after fixture 0",
    };
    std::lock_guard<std::mutex> guard(outcome.lock);
    // Checked before the loop so that indexing stays in range if the run stopped short.
    ASSERT_GE(outcome.lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(outcome.lines[i], expected[i]);
    // One line follows the seven expected ones. Only its "end " prefix is compared, so the test
    // asks that the run got through the deletions, not which cues and changes remain.
    ASSERT_EQ(outcome.lines.size(), expected.size() + 1);
    EXPECT_EQ(outcome.lines.back().substr(0, 4), "end ");
}

} // namespace
