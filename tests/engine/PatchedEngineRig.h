#pragma once
// What the engine tests with patched fixtures share: the personality library
// of the test manufacturer files and the program's universe and fixture
// managers in their slots, a part maker that adds the program's own parts,
// fixtures added by macro and the wait for their units, a hook ticked on the
// engine thread, and a wait for a step the engine thread reaches.
#include "TestEngineParts.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/fixtures/FixtureManagerSlot.h"
#include "engine/universes/UniverseManager.h"
#include "engine/units/Unit.h"
#include "engine/universes/UniverseManagerSlot.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/TestPersonalities.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace enginetest {

// Builds the personality library, universe manager (with its first
// universe) and fixture manager into their slots and keeps them at hand.
class PatchedParts
{
public:
    // Fills `part` for those three slots; false (part untouched) for the others.
    bool BuildPatchPart(EPartSlot slot, CEngine& owner, CPartSlot& part)
    {
        switch (slot) {
        case EPartSlot::PersManager:
            library = std::make_unique<testpersonalities::TestPersonalityLibrary>(&owner);
            part.object = library->Get();
            part.part = library->Get();
            part.destroy = [this] { library.reset(); };
            return true;
        case EPartSlot::UniverseManager:
            part = MakeUniverseManagerSlot(owner);
            universes = static_cast<CUniverseManager*>(part.object);
            universes->EnsureMinimum();
            return true;
        case EPartSlot::FixtureManager:
            part = MakeFixtureManagerSlot(owner);
            fixtures = static_cast<CFixtureManager*>(part.object);
            return true;
        default:
            return false;
        }
    }

    std::unique_ptr<testpersonalities::TestPersonalityLibrary> library;
    CUniverseManager* universes = nullptr;
    CFixtureManager* fixtures = nullptr;
};

// Builds what the rest of the slots hold for one test (`part` untouched: empty).
using ExtraPartMaker = std::function<void(EPartSlot slot, CEngine& owner, CPartSlot& part)>;

// The engine's part maker: the patch parts into `patched`, the program's own
// part in each slot of `program`, and what `extra` builds in the others.
inline TestEngine::PartFactory PatchedPartMaker(PatchedParts& patched, std::vector<EPartSlot> program,
                                                ExtraPartMaker extra = {})
{
    return [&patched, program = std::move(program), extra = std::move(extra)](EPartSlot slot, CEngine& owner) {
        CPartSlot part;
        if (patched.BuildPatchPart(slot, owner, part))
            return part;
        if (std::find(program.begin(), program.end(), slot) != program.end())
            return TestEngine::MakeProgramPart(slot, owner);
        if (extra)
            extra(slot, owner, part);
        return part;
    };
}

// The fixture manager's macro that patches one fixture of the personality.
inline CMacro AddFixtureMacro(const char* personality)
{
    CMacro add(EObjectType::FixtureManager, ECommand::Add);
    add.SetValue(CArgument::CArgumentOfString(personality));
    return add;
}

// Posts the macro alone in its batch.
inline void PostMacro(CEngine& engine, const CMacro& macro)
{
    CMacroBatch batch;
    batch.Add(macro);
    engine.Post(batch);
}

// Posts `count` macros that each patch one fixture of the personality.
inline void PostFixtures(CEngine& engine, const char* personality, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        PostMacro(engine, AddFixtureMacro(personality));
}

// True once the first `count` fixtures are patched, each with its intensity unit.
inline bool FixturesPatched(const PatchedParts& patched, int32_t count)
{
    if (patched.fixtures->GetCount() < count)
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (!patched.fixtures->GetFixture(i)->GetUnit(EUnitSlot::Intensity))
            return false;
    return true;
}

// The start channels of the first `count` fixtures, in patch order.
inline std::vector<uint32_t> StartChannels(const PatchedParts& patched, int32_t count)
{
    std::vector<uint32_t> starts;
    for (int32_t i = 0; i < count; ++i)
        starts.push_back(patched.fixtures->GetFixture(i)->GetAddress().GetStartChannel());
    return starts;
}

// A test part in the slot whose tick runs `hook` (when set) on the engine thread.
inline CPartSlot TickHookSlot(CEngine& engine, int32_t objectType, const char* name, Journal& journal,
                              std::function<void()>& hook)
{
    auto* part = new CTestPart(&engine, objectType, name, journal);
    CPartSlot slot;
    slot.object = part;
    slot.part = part;
    slot.destroy = [part] { delete part; };
    slot.tick = [&hook](double) {
        if (hook)
            hook();
    };
    return slot;
}

// Waits (20 seconds at most) until the engine thread brings `step` to `wanted`.
inline bool WaitForStep(const std::atomic<int>& step, int wanted)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (step.load() < wanted && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return step.load() >= wanted;
}

} // namespace enginetest
