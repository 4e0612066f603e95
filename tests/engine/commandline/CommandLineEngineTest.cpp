// The command line over the real engine thread: a line typed and entered
// through the engine's inbox selects patched fixtures, the programmer puts
// the level into their stacks and the intensity units built from their
// personality write it into their universe within one tick; "clear" takes
// them back to their personality default.
#include "../PatchedEngineRig.h"
#include "../fixtures/FixtureManagerTestSupport.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/programmer/Programmer.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/units/Unit.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace testpersonalities;
using enginetest::TestEngine;

namespace {

// A spot whose dimmer is 16 bits wide, coarse at offset 0 and fine at 1,
// played by the intensity unit built from its personality.
constexpr const char* kCmySpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";

// Levels seen on the engine thread, handed to the test thread.
struct Seen
{
    std::mutex lock;
    std::vector<std::pair<int, int>> levels;  // coarse, fine of each fixture
    int selected = -1;
};

TEST(CommandLineEngineTest, ALineEnteredReachesTheDimmerChannelsWithinOneTick)
{
    std::atomic<int> stage{0};
    bool armed = false;  // engine thread only
    Seen seen;
    enginetest::PatchedParts patched;
    CSelectionFixture* selection = nullptr;
    CProgrammer* programmer = nullptr;
    std::function<void()> onTick;
    std::unique_ptr<TestEngine> engine;


    auto levelsOf = [&]() {
        std::vector<std::pair<int, int>> levels;
        const auto& dmx = patched.universes->GetUniverse(0)->GetLevels();
        for (int32_t i = 0; i < 4; ++i) {
            const uint32_t start = patched.fixtures->GetFixture(i)->GetAddress().GetStartChannel();
            levels.emplace_back(dmx[start - 1], dmx[start]);
        }
        return levels;
    };
    onTick = [&] {
        if (stage == 0 && patched.fixtures->GetCount() >= 4) {
            for (int32_t i = 0; i < 4; ++i)
                if (!patched.fixtures->GetFixture(i)->GetUnit(EUnitSlot::Intensity))
                    return;
            stage = 1;
            return;
        }
        if (stage == 2 || stage == 4) {
            // The inbox runs before this look: the tick that ran the line
            // arms it, and the next tick reads what that tick wrote.
            if (!armed) {
                armed = stage == 2 ? selection->GetCount() == 4 : programmer->IsEmpty();
                return;
            }
            armed = false;
            std::lock_guard<std::mutex> lock(seen.lock);
            seen.levels = levelsOf();
            seen.selected = static_cast<int>(selection->GetCount());
            stage = stage + 1;
        }
    };

    auto waitFor = [&](int wanted) { return enginetest::WaitForStep(stage, wanted); };

    // Everything the engine thread reads is in place before it starts.
    engine = std::make_unique<TestEngine>(
        [&](EPartSlot slot, CEngine& owner) {
            CPartSlot part;
            if (patched.BuildPatchPart(slot, owner, part))
                return part;
            switch (slot) {
            case EPartSlot::GroupManager:
            case EPartSlot::CommandLine:
                part = TestEngine::MakeProgramPart(slot, owner);
                break;
            case EPartSlot::SelectionFixture:
                part = TestEngine::MakeProgramPart(slot, owner);
                selection = static_cast<CSelectionFixture*>(part.object);
                break;
            case EPartSlot::Programmer:
                part = TestEngine::MakeProgramPart(slot, owner);
                programmer = static_cast<CProgrammer*>(part.object);
                break;
            case EPartSlot::CueManager:
                // Ticks before the programmer: the test's look at the engine thread.
                part.tick = [&onTick](double) {
                    if (onTick)
                        onTick();
                };
                break;
            default:
                break;
            }
            return part;
        },
        true);
    for (int i = 0; i < 4; ++i)
        enginetest::PostMacro(*engine, enginetest::AddFixtureMacro(kCmySpot));
    ASSERT_TRUE(waitFor(1));

    // The line and Enter arrive in one batch, so they run in one tick; the
    // first Enter puts the prompt under the banner.
    {
        CMacroBatch batch;
        batch.Add(CMacro(EObjectType::CommandLine, 208));
        CMacro text(EObjectType::CommandLine, 207);
        text.SetValue(CArgument::CArgumentOfString("1 thru 4 @ 50"));
        batch.Add(text);
        batch.Add(CMacro(EObjectType::CommandLine, 208));
        stage = 2;
        engine->Post(batch);
    }
    ASSERT_TRUE(waitFor(3));
    {
        std::lock_guard<std::mutex> lock(seen.lock);
        EXPECT_EQ(seen.selected, 4);
        EXPECT_EQ(seen.levels, (std::vector<std::pair<int, int>>(4, {127, 255})));
    }

    {
        CMacroBatch batch;
        CMacro text(EObjectType::CommandLine, 207);
        text.SetValue(CArgument::CArgumentOfString("clear"));
        batch.Add(text);
        batch.Add(CMacro(EObjectType::CommandLine, 208));
        stage = 4;
        engine->Post(batch);
    }
    ASSERT_TRUE(waitFor(5));
    {
        std::lock_guard<std::mutex> lock(seen.lock);
        EXPECT_EQ(seen.levels, (std::vector<std::pair<int, int>>(4, {0, 0})))
            << "the dimmer's personality default";
    }
    engine.reset();
}

} // namespace
