// The action manager as the engine builds it: its links reach the engine's
// playbacks and pattern library, and "Run Program" follows the options.
#include "../TestEngineParts.h"
#include "ActionRig.h"
#include "engine/actions/ActionLinks.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTaskSpecial.h"
#include "engine/patterns/PatternManager.h"
#include "engine/playbacks/PlaybackManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using enginetest::TestEngine;
using namespace actiontest;

namespace {

// Builds an engine that holds just the parts a case names and reads the links that engine gave its
// action manager. The case looks at two engines: one with playbacks and patterns but no palettes
// or options, where it also runs a task through the links, and one with the action manager alone.
// The lambda keeps its own copy of the slot list, so it does not depend on the parameter's
// lifetime.
std::unique_ptr<TestEngine> EngineOf(std::vector<EPartSlot> program)
{
    return std::make_unique<TestEngine>(
        [program](EPartSlot slot, CEngine& owner) {
            for (EPartSlot wanted : program)
                if (wanted == slot)
                    return TestEngine::MakeProgramPart(slot, owner);
            return CPartSlot{};
        },
        false);
}

TEST(ActionManagerSlot, LinksReachTheEnginesShowObjectsAndSkipAbsentOnes)
{
    auto engine = EngineOf({EPartSlot::ActionManager, EPartSlot::CueManager, EPartSlot::PlaybackManager,
                            EPartSlot::PatternManager});
    const CActionLinks& links = engine->GetActionManager()->GetLinks();
    EXPECT_EQ(links.playbacks, engine->GetPlaybackManager());
    EXPECT_EQ(links.patterns, engine->GetPatternManager());
    EXPECT_EQ(links.palettes, nullptr) << "no palette part in its slot";
    EXPECT_TRUE(links.releaseAllPlaybacks);
    // The launcher is linked even without options; what is unset is the permission checked beside
    // it, and a task has to take that as a refusal.
    EXPECT_TRUE(links.runProgram);
    EXPECT_FALSE(links.runProgramAllowed) << "no options: never allowed";

    // Without options a Run Program task runs nothing and says so.
    CActionlist* list = engine->GetActionManager()->Add(7, -1, true);
    CAction* action = list->AddAction(16, -1, true);
    CActionTask* task = action->AddTask(CActionTaskSpecial::kKind, -1, true);
    task->SetArgument1(CArgument::CArgumentOfPath("/usr/bin/true"));
    // Opened just before the run, so the single line counted comes from it.
    LogCapture log;
    action->Execute(CArgument(), 0);
    EXPECT_EQ(log.Count("\"/usr/bin/true\" not run"), 1u);

    auto bare = EngineOf({EPartSlot::ActionManager});
    const CActionLinks& empty = bare->GetActionManager()->GetLinks();
    EXPECT_EQ(empty.playbacks, nullptr);
    EXPECT_EQ(empty.patterns, nullptr);
    EXPECT_FALSE(empty.releaseAllPlaybacks);
}

} // namespace
