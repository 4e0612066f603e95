#pragma once
// The program's fixture manager, selections, groups, programmer and command
// line on the real engine thread, with the hub of the program and the test
// personality library: what the main screen's areas are tested over.
#include "../../proxy/ProxyTestSupport.h"
#include "../../engine/fixtures/FixtureManagerTestSupport.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/fixtures/FixtureManagerSlot.h"
#include "engine/universes/UniverseManager.h"
#include "engine/universes/UniverseManagerSlot.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/fixtures/PrxPersonalityName.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "support/TestPersonalities.h"
#include "utils/system/ProgramVersion.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace mainscreen_test {

using proxytest::TestEngine;
using proxytest::TestHub;

class CProgramPartsEngine : public TestEngine
{
public:
    using TestEngine::TestEngine;
    using CEngine::MakeProgramPart;
};

// Extra parts a test wants in slots of its own.
using ExtraParts = std::function<CPartSlot(EPartSlot slot, CEngine& owner)>;

class MainScreenEngine
{
public:
    static constexpr int32_t kDimmer = 3;

    explicit MainScreenEngine(ExtraParts extra = nullptr)
        : m_extra(std::move(extra))
        , engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot part;
                  if (m_extra) {
                      part = m_extra(slot, owner);
                      if (part.object)
                          return part;
                  }
                  switch (slot) {
                  case EPartSlot::PersManager:
                      library = std::make_unique<testpersonalities::TestPersonalityLibrary>(&owner);
                      part.object = library->Get();
                      part.part = library->Get();
                      part.destroy = [this] { library.reset(); };
                      // Finishes the loads the mirrors ask for.
                      part.tick = [this](double) { library->Get()->Tick(); };
                      break;
                  case EPartSlot::UniverseManager:
                      part = MakeUniverseManagerSlot(owner);
                      static_cast<CUniverseManager*>(part.object)->EnsureMinimum();
                      break;
                  case EPartSlot::FixtureManager:
                      part = MakeFixtureManagerSlot(owner);
                      patch = static_cast<CFixtureManager*>(part.object);
                      break;
                  case EPartSlot::CueManager:
                      // Ticks before the programmer: gives every newly
                      // patched fixture a unit that plays the dimmer.
                      part.object = &m_equipper;
                      part.tick = [this](double) { Equip(); };
                      break;
                  case EPartSlot::GroupManager:
                  case EPartSlot::CommandLine:
                  case EPartSlot::SelectionFixture:
                  case EPartSlot::SelectionGroup:
                  case EPartSlot::Programmer:
                  case EPartSlot::DashboardDisplay:
                  case EPartSlot::DashboardMaster:
                  case EPartSlot::DashboardProgrammer:
                  case EPartSlot::DashboardCommand:
                      part = CProgramPartsEngine::MakeProgramPart(slot, owner);
                      break;
                  default:
                      break;
                  }
                  return part;
              },
              true, DeskHost())
        , hub(&engine, ProxyFactory())
    {
        engine.SetProxy(&hub);
        // The parts reported their first counts before the hub listened.
        proxytest::NotifyLists(hub, {EObjectType::PersManager, EObjectType::UniverseManager, EObjectType::FixtureManager,
                                     EObjectType::SelectionFixture, EObjectType::SelectionGroup,
                                     EObjectType::Programmer, EObjectType::CommandLine});
    }
    ~MainScreenEngine() { engine.SetProxy(nullptr); }

    // The edition and version the desk hands its engine, so that the
    // command line greets the operator as the desk does.
    static CEngineHost DeskHost()
    {
        CEngineHost host;
        host.files.editionName = "StagorinPro";
        host.files.version = GetProgramVersion();
        // The shipped gobo libraries, which the hub's gobo mirror reads.
        host.libraries.resourceDirectory = std::string(STAGORIN_SOURCE_DIR) + "/resources";
        return host;
    }

    // Plays the user-interface side (deliveries, the hub's tick and the
    // given per-frame work) until the condition holds; false when it never does.
    bool FramesUntil(const std::function<bool()>& done, const std::function<void()>& frame = nullptr)
    {
        return proxytest::PlayFramesUntil(engine, hub, done, frame);
    }

    // A number of frames, whatever happens in them.
    void RunFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            engine.DeliverToProxy();
            hub.Tick(0.04f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Patches count spots and waits until their proxies carry labels.
    bool Patch(int32_t count)
    {
        CPrxFixtureManager& fixtures = *hub.GetFixtureManager();
        const int32_t before = fixtures.GetCount(false);
        fixtures.AddFixtures(CPrxPersonalityName(testpersonalities::kSpot16, false), count, -1);
        return FramesUntil([&] {
            if (fixtures.GetCount(false) != before + count)
                return false;
            for (int32_t i = 0; i < before + count; ++i)
                if (fixtures.GetFixture(i, false)->GetLabel().empty())
                    return false;
            return true;
        });
    }

    CPrxFixtureSub* Patched(int32_t index) const { return hub.GetFixtureManager()->GetFixture(index, false); }

    // Makes the fixture selection exactly the patched fixtures given, in
    // order, and waits until the mirror shows it; false when it never does.
    // The engine takes the requests before it answers the mirror's own, so
    // the mirror shows the whole selection only once the engine holds it.
    // A selection the mirror already shows is not sent again: the mirror
    // would show it before the engine had taken the requests, and the
    // engine's rebuilding of it would reach the mirror only afterwards.
    bool SelectOnly(const std::vector<int32_t>& patched)
    {
        CPrxSelectionFixture& selection = *hub.GetSelectionFixture();
        const auto shown = [&] {
            if (selection.GetCount() != patched.size())
                return false;
            for (std::size_t i = 0; i < patched.size(); ++i)
                if (selection.GetFixture(static_cast<uint32_t>(i)) != Patched(patched[i]))
                    return false;
            return true;
        };
        if (patched.empty())
            return false;
        if (shown())
            return true;
        selection.Set(Patched(patched.front()));
        for (std::size_t i = 1; i < patched.size(); ++i)
            selection.Add(Patched(patched[i]));
        return FramesUntil(shown);
    }
    // The first n patched fixtures, in order.
    bool SelectFirst(int32_t n)
    {
        std::vector<int32_t> patched;
        for (int32_t i = 0; i < n; ++i)
            patched.push_back(i);
        return SelectOnly(patched);
    }

    std::unique_ptr<testpersonalities::TestPersonalityLibrary> library;
    CFixtureManager* patch = nullptr;

private:
    // Engine thread.
    void Equip()
    {
        for (int32_t i = 0; patch && i < patch->GetCount(); ++i) {
            CFixture* fixture = patch->GetFixture(i);
            if (!fixture || m_equipped.count(fixture))
                continue;
            fixture->AddAttribute(kDimmer);
            fixturetest::PutLevelUnit(*fixture, 0, 0);
            m_equipped.insert(fixture);
        }
    }

    ExtraParts m_extra;
    int m_equipper = 0;
    std::set<CFixture*> m_equipped;

public:
    CProgramPartsEngine engine;
    TestHub hub;
};

} // namespace mainscreen_test
