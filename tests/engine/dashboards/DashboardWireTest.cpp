// The keypad and the grand master over the running engine, read on the
// wire: four patched spots' dimmers in the Art-Net packets tshark decodes,
// typed "1THRU4@50" through the command keys, then scaled by the grand
// master, closed by blackout and restored. Runs in a private network
// namespace; the output goes to 127.0.0.1.
#include "../PatchedEngineRig.h"
#include "DashboardRig.h"
#include "../network/NetworkTestSupport.h"
#include "../network/PacketCapture.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "utils/net/IpAddress.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using enginetest::TestEngine;

namespace {

class DashboardWire : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!nettest::HaveTshark())
            GTEST_SKIP() << "tshark is not installed";
        if (!nettest::EnterPrivateNetwork())
            GTEST_SKIP() << "no private network namespace";
    }

    // The levels of the dimmer channels in one ArtDMX packet tshark decoded
    // as universe 0 (the fields universe and UDP payload, whose DMX data
    // follow the 18 bytes of the header); empty for any other.
    std::vector<int> Dimmers(const std::string& line) const
    {
        const std::vector<std::string> fields = nettest::SplitTabs(line);
        if (fields.size() < 2 || fields[0] != "0" || fields[1].size() < 36)
            return {};
        const std::string data = fields[1].substr(36);
        std::vector<int> levels;
        for (uint32_t channel : dimmers) {
            if (data.size() < 2 * (channel + 1))
                return {};
            levels.push_back(std::stoi(data.substr(2 * channel, 2), nullptr, 16));
        }
        return levels;
    }

    // Waits until a packet decoded after the last wait holds the levels; the
    // levels of the newest packet seen otherwise.
    std::vector<int> WaitForDimmers(const std::vector<int>& wanted, int milliseconds = 30000)
    {
        std::vector<int> seen;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        do {
            for (const std::string& line : live.NewLines()) {
                std::vector<int> levels = Dimmers(line);
                if (levels.empty())
                    continue;
                seen = std::move(levels);
                if (seen == wanted)
                    return seen;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < end);
        return seen;
    }

    void Post(int32_t type, int32_t command, uint32_t first, const CArgument& second)
    {
        CMacro macro(type, command);
        macro.SetValue(CArgument::CArgumentOfUnsigned(first));
        macro.SetValue2(second);
        enginetest::PostMacro(*engine, macro);
    }

    void Key(uint32_t key)
    {
        Post(EObjectType::DashboardCommand, 490, key, CArgument::CArgumentOfBool(true));
        Post(EObjectType::DashboardCommand, 490, key, CArgument::CArgumentOfBool(false));
    }

    nettest::CapturedLog log;
    nettest::LiveFields live;
    std::atomic<bool> found{false};
    std::array<uint32_t, 4> starts{};
    enginetest::PatchedParts patched;
    std::unique_ptr<TestEngine> engine;
    std::vector<uint32_t> dimmers;
};

TEST_F(DashboardWire, TypedLevelsThenGrandMasterAndBlackoutReachTheWire)
{
    engine = std::make_unique<TestEngine>(
        [this](EPartSlot slot, CEngine& owner) {
            CPartSlot part;
            if (patched.BuildPatchPart(slot, owner, part)) {
                if (slot == EPartSlot::UniverseManager) {
                    CIpAddress loopback;
                    loopback.Parse("127.0.0.1");
                    CUniverse* universe = patched.universes->GetUniverse(0);
                    universe->SetArtNetEnabled(true);
                    universe->SetArtNetDestination(loopback);
                }
                return part;
            }
            switch (slot) {
            case EPartSlot::CueManager:
                // Ticks on the engine thread before the programmer: where the
                // patched fixtures' dimmer channels are read.
                part.tick = [this](double) {
                    if (found.load() || patched.fixtures->GetCount() < 4)
                        return;
                    for (int32_t i = 0; i < 4; ++i)
                        starts[static_cast<size_t>(i)] = patched.fixtures->GetFixture(i)->GetAddress().GetStartChannel();
                    found = true;
                };
                return part;
            case EPartSlot::DashboardMaster:
            case EPartSlot::DashboardProgrammer:
            case EPartSlot::DashboardDisplay:
            case EPartSlot::DashboardCommand:
            case EPartSlot::GroupManager:
            case EPartSlot::SelectionFixture:
            case EPartSlot::Programmer:
            case EPartSlot::CommandLine:
            case EPartSlot::ArtNetManager:
                return TestEngine::MakeProgramPart(slot, owner);
            default:
                return part;
            }
        },
        true, CSchedulerTiming::System());

    for (int i = 0; i < 4; ++i)
        enginetest::PostMacro(*engine, enginetest::AddFixtureMacro(dashboardtest::kCmySpot));
    ASSERT_TRUE(nettest::WaitFor([this] { return found.load(); }, 20000));
    // The coarse dimmer is each spot's first channel.
    for (uint32_t start : starts)
        dimmers.push_back(start - 1);

    ASSERT_TRUE(live.Start("udp port 6454", "-Y artnet.output", {"artnet.output.universe", "udp.payload"}));
    ASSERT_EQ(WaitForDimmers({0, 0, 0, 0}), (std::vector<int>{0, 0, 0, 0})) << live.Total() << " packets\n" << live.Log();

    // The first Enter puts the prompt under the banner (as loading a show
    // does); then 1 Thru 4 At 5 0 Enter.
    for (uint32_t key : {17u, 1u, 14u, 4u, 16u, 5u, 0u, 17u})
        Key(key);
    EXPECT_EQ(WaitForDimmers({127, 127, 127, 127}), (std::vector<int>{127, 127, 127, 127}));

    Post(EObjectType::DashboardMaster, ECommand::SetLevel, 0, CArgument::CArgumentOfFloat(0.5f));
    EXPECT_EQ(WaitForDimmers({63, 63, 63, 63}), (std::vector<int>{63, 63, 63, 63}));

    Post(EObjectType::DashboardMaster, 490, 0, CArgument::CArgumentOfBool(true));
    Post(EObjectType::DashboardMaster, 490, 0, CArgument::CArgumentOfBool(false));
    EXPECT_EQ(WaitForDimmers({0, 0, 0, 0}), (std::vector<int>{0, 0, 0, 0})) << "blackout";

    Post(EObjectType::DashboardMaster, 490, 0, CArgument::CArgumentOfBool(true));
    Post(EObjectType::DashboardMaster, ECommand::SetLevel, 0, CArgument::CArgumentOfFloat(1.0f));
    EXPECT_EQ(WaitForDimmers({127, 127, 127, 127}), (std::vector<int>{127, 127, 127, 127}))
        << "both restored";
    live.Stop();
    engine.reset();
}

} // namespace
