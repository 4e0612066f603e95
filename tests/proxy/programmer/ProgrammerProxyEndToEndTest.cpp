// The selection, programmer and command-line mirrors over the real engine
// thread and the hub, with the program's own fixture manager, selection,
// programmer, groups and command line: four fixtures patched through the
// fixture-manager proxy, a line typed through the command-line proxy selects
// them and sets their dimmer, the mirrors show the items and streams with
// their fixture proxies, and a stream removed from the middle of the
// engine's programmer is followed by the stream proxies that stay.

#include "../ProxyTestSupport.h"

#include "../../engine/fixtures/FixtureManagerTestSupport.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/fixtures/FixtureManagerSlot.h"
#include "engine/universes/UniverseManager.h"
#include "engine/universes/UniverseManagerSlot.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/fixtures/PrxPersonalityName.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/programmer/PrxProgrammerChange.h"
#include "proxy/programmer/PrxProgrammerStream.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace proxytest;
using namespace testpersonalities;

namespace {

constexpr uint32_t kDimmer = 3;

// The engine with the program's own parts where a test wants them.
class CProgramPartsEngine : public TestEngine
{
public:
    using TestEngine::TestEngine;
    using CEngine::MakeProgramPart;
};

class ProgrammerProxyEndToEndTest : public ::testing::Test
{
protected:
    ProgrammerProxyEndToEndTest()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot part;
                  switch (slot) {
                  case EPartSlot::PersManager:
                      library = std::make_unique<TestPersonalityLibrary>(&owner);
                      part.object = library->Get();
                      part.part = library->Get();
                      part.destroy = [this] { library.reset(); };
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
                      // patched fixture a unit that plays the dimmer, as the
                      // units built from its personality would.
                      part.object = &equipper;
                      part.tick = [this](double) { Equip(); };
                      break;
                  case EPartSlot::GroupManager:
                  case EPartSlot::CommandLine:
                  case EPartSlot::SelectionFixture:
                  case EPartSlot::Programmer:
                      part = CProgramPartsEngine::MakeProgramPart(slot, owner);
                      break;
                  default:
                      break;
                  }
                  return part;
              },
              true)
        , hub(&engine, ProxyFactory())
        , fixtures(*hub.GetFixtureManager())
        , selection(*hub.GetSelectionFixture())
        , programmer(*hub.GetProgrammer())
        , commandLine(*hub.GetCommandLine())
    {
        engine.SetProxy(&hub);
        // The parts reported their first counts before the hub listened.
        for (int32_t type : {EObjectType::UniverseManager, EObjectType::FixtureManager, EObjectType::SelectionFixture,
                             EObjectType::Programmer, EObjectType::CommandLine}) {
            CMacro notify = MakeMacro(type, ECommand::Notify);
            notify.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_LIST));
            hub.Receive(BatchOf({notify}));
        }
    }
    ~ProgrammerProxyEndToEndTest() override { engine.SetProxy(nullptr); }

    // Engine thread.
    void Equip()
    {
        for (int32_t i = 0; patch && i < patch->GetCount(); ++i) {
            CFixture* fixture = patch->GetFixture(i);
            if (!fixture || equipped.count(fixture))
                continue;
            fixture->AddAttribute(static_cast<int32_t>(kDimmer));
            fixturetest::PutLevelUnit(*fixture, 0, 0);
            equipped.insert(fixture);
        }
    }

    bool FramesUntil(const std::function<bool()>& done)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < giveUp) {
            engine.DeliverToProxy();
            hub.Tick(0.04f);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    CPrxFixtureSub* Patched(int32_t index) const { return fixtures.GetFixture(index, false); }

    // The streams show these fixture proxies, each with one dimmer change of the value.
    bool StreamsShow(const std::vector<CPrxFixtureSub*>& shown, float level) const
    {
        if (programmer.GetCount() != shown.size())
            return false;
        for (uint32_t i = 0; i < shown.size(); ++i) {
            const CPrxProgrammerStream* stream = programmer.GetStream(i);
            const CPrxProgrammerChange* change = stream->GetChange(0);
            if (!shown[i] || stream->GetFixture() != shown[i] || stream->GetCount() != 1 ||
                change->GetAttribute() != kDimmer || change->GetValue().GetFloat() != level)
                return false;
        }
        return true;
    }

    std::unique_ptr<TestPersonalityLibrary> library;
    CFixtureManager* patch = nullptr;
    int equipper = 0;
    std::set<CFixture*> equipped;
    CProgramPartsEngine engine;
    TestHub hub;
    CPrxFixtureManager& fixtures;
    CPrxSelectionFixture& selection;
    CPrxProgrammer& programmer;
    CPrxCommandLine& commandLine;
};

TEST_F(ProgrammerProxyEndToEndTest, ATypedLineFillsTheMirrorsAndAStreamRemovedFromTheMiddleIsFollowed)
{
    fixtures.AddFixtures(CPrxPersonalityName(kSpot16, false), 4, -1);
    ASSERT_TRUE(FramesUntil([&] {
        if (fixtures.GetCount(false) != 4)
            return false;
        for (int32_t i = 0; i < 4; ++i)
            if (Patched(i)->GetLabel().empty())
                return false;
        return true;
    }));
    const std::vector<CPrxFixtureSub*> all = {Patched(0), Patched(1), Patched(2), Patched(3)};

    // The first Enter puts the prompt under the banner; the keys go one by one.
    commandLine.Enter();
    for (char key : std::string("1 thru 4 @ 50"))
        if (!commandLine.TypeKey(key))
            commandLine.AddText(std::string(1, key));
    ASSERT_TRUE(FramesUntil([&] { return commandLine.GetLine(0) == "> 1 thru 4 @ 50"; })) << commandLine.GetLine(0);
    commandLine.Enter();

    ASSERT_TRUE(FramesUntil([&] { return selection.GetFixtures() == all && StreamsShow(all, 0.5f); }))
        << selection.GetCount() << " items, " << programmer.GetCount() << " streams";
    EXPECT_EQ(selection.CountMainFixtures(), 4u);
    EXPECT_EQ(commandLine.GetLine(0), "> ");
    EXPECT_EQ(commandLine.GetLine(1), "> 1 thru 4 @ 50");
    EXPECT_EQ(hub.GetUndoCount(), 1u) << "only the patch is an undo step";

    // An item that lost its fixture finds it again through the engine's digest
    // alone: its own digest (of the empty text) differs, so it asks for its label.
    hub.Receive(BatchOf({MakeLabelMacro(EObjectType::SelectionFixtureItem, ECommand::GetLabel, 2, "nowhere")}));
    ASSERT_EQ(selection.GetFixture(2), nullptr);
    CMacro list = MakeMacro(EObjectType::SelectionFixture, ECommand::Notify);
    list.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_LIST));
    hub.Receive(BatchOf({list}));
    ASSERT_TRUE(FramesUntil([&] { return selection.GetFixtures() == all; }));

    // The engine drops its second stream: the proxies follow by position.
    CPrxProgrammerStream* keptFirst = programmer.GetStream(1);
    CMacro remove(EObjectType::Programmer, ECommand::Remove);
    remove.SetValue(CArgument::CArgumentOfUnsigned(1));
    CMacroBatch batch;
    batch.Add(remove);
    hub.Send(batch);
    ASSERT_TRUE(FramesUntil([&] { return StreamsShow({all[0], all[2], all[3]}, 0.5f); }))
        << programmer.GetCount() << " streams";
    EXPECT_EQ(programmer.GetStream(0), keptFirst);
    EXPECT_EQ(programmer.FindStream(all[1]), nullptr);

    // Flip and knockout are no undo steps; knocking the dimmer out empties the programmer.
    programmer.KnockoutAttribute(kDimmer);
    ASSERT_TRUE(FramesUntil([&] { return programmer.GetCount() == 0; }));
    EXPECT_EQ(hub.GetUndoCount(), 1u);
}

} // namespace
