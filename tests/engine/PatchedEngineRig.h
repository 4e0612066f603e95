#pragma once
// What the engine tests with patched fixtures share: the personality library
// of the test manufacturer files and the program's universe and fixture
// managers in their slots, a fixture added by macro, a hook ticked on the
// engine thread, and a wait for a step the engine thread reaches.
#include "TestEngineParts.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/fixtures/FixtureManagerSlot.h"
#include "engine/universes/UniverseManager.h"
#include "engine/universes/UniverseManagerSlot.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/TestPersonalities.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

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
