// The playback dashboards over the real playbacks, the running engine thread
// and the wire: Go+ pressed on a button playback's dashboard steps a
// two-cue cuelist, and Record pressed on an empty playback records the
// programmer into a new cuelist that then plays the same levels. Two patched
// spots' dimmers are read from the Art-Net packets tshark decodes. Runs in a
// private network namespace; the output goes to 127.0.0.1.
#include "../PatchedEngineRig.h"
#include "DashboardRig.h"
#include "../network/NetworkTestSupport.h"
#include "../network/PacketCapture.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/CueTarget.h"
#include "engine/cues/Cuelist.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/programmer/Programmer.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "utils/net/IpAddress.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using enginetest::TestEngine;

namespace {

constexpr uint32_t kDimmer = 3;
constexpr int32_t kCommandPress = 490;
constexpr int32_t kCommandSetLabel = 311;
// The buttons of a playback dashboard: 1 runs Go+ or the programmer's mode.
constexpr uint32_t kGoButton = 1;
constexpr uint32_t kRecordButton = 7;
constexpr uint32_t kClearButton = 11;

class DashboardPlaybackWire : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!nettest::HaveTshark())
            GTEST_SKIP() << "tshark is not installed";
        if (!nettest::EnterPrivateNetwork())
            GTEST_SKIP() << "no private network namespace";
        StartEngine();
    }
    void TearDown() override
    {
        live.Stop();
        engine.reset();
    }

    // The program's parts with the patch sending universe 0 to 127.0.0.1;
    // a test part in the timecode slot runs the test's jobs on the engine
    // thread. The playback manager starts with one bank of each kind, as a
    // new show has; the button bank's dashboard shows the first.
    void StartEngine()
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
                case EPartSlot::TimecodeManager:
                    part.tick = [this](double) { RunJobs(); };
                    return part;
                case EPartSlot::DashboardMaster:
                case EPartSlot::DashboardProgrammer:
                case EPartSlot::DashboardDisplay:
                case EPartSlot::DashboardCommand:
                case EPartSlot::DashboardButtonBank:
                case EPartSlot::GroupManager:
                case EPartSlot::SelectionFixture:
                case EPartSlot::SelectionPlayback:
                case EPartSlot::SelectionCuelist:
                case EPartSlot::Programmer:
                case EPartSlot::CueManager:
                case EPartSlot::PlaybackManager:
                case EPartSlot::CommandLine:
                case EPartSlot::ArtNetManager:
                    return TestEngine::MakeProgramPart(slot, owner);
                default:
                    return part;
                }
            },
            true, CSchedulerTiming::System());

        for (int i = 0; i < 2; ++i)
            enginetest::PostMacro(*engine, enginetest::AddFixtureMacro(dashboardtest::kCmySpot));
        ASSERT_TRUE(nettest::WaitFor([this] { return patched.fixtures && Fixtures() == 2; }, 20000));
        ASSERT_TRUE(OnEngine([this] {
            for (int32_t i = 0; i < 2; ++i) {
                CFixture* fixture = patched.fixtures->GetFixture(i);
                fixtures[static_cast<size_t>(i)] = fixture;
                // The coarse dimmer is each spot's first channel.
                dimmers.push_back(fixture->GetAddress().GetStartChannel() - 1);
            }
            engine->GetPlaybackManager()->Clear();
        }));
        ASSERT_TRUE(live.Start("udp port 6454", "-Y artnet.output", {"artnet.output.universe", "udp.payload"}));
        ASSERT_EQ(WaitForDimmers({0, 0}), (std::vector<int>{0, 0})) << live.Total() << " packets\n" << live.Log();
    }

    int32_t Fixtures()
    {
        int32_t count = 0;
        OnEngine([&] { count = patched.fixtures->GetCount(); });
        return count;
    }

    // Runs the job on the engine thread between two ticks; false when the
    // engine did not get to it within ten seconds.
    bool OnEngine(std::function<void()> job)
    {
        auto done = std::make_shared<std::atomic<bool>>(false);
        {
            std::lock_guard<std::mutex> lock(jobsMutex);
            jobs.push_back([job = std::move(job), done] {
                job();
                done->store(true);
            });
        }
        return nettest::WaitFor([&] { return done->load(); }, 10000);
    }
    void RunJobs()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::lock_guard<std::mutex> lock(jobsMutex);
                if (jobs.empty())
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job();
        }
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
    // A button of a dashboard goes down and comes up again; the playback
    // dashboards at position 0 of the shown button bank.
    void Press(int32_t type, uint32_t button)
    {
        for (bool down : {true, false}) {
            CMacro macro(type, kCommandPress);
            macro.SetIndex0(0);
            macro.SetValue(CArgument::CArgumentOfUnsigned(button));
            macro.SetValue2(CArgument::CArgumentOfBool(down));
            enginetest::PostMacro(*engine, macro);
        }
    }
    void Key(uint32_t key)
    {
        Post(EObjectType::DashboardCommand, kCommandPress, key, CArgument::CArgumentOfBool(true));
        Post(EObjectType::DashboardCommand, kCommandPress, key, CArgument::CArgumentOfBool(false));
    }

    // The first button playback, read on the engine thread.
    struct Seen
    {
        std::string label;
        int32_t state = -1;
        uint32_t cues = 0;
        std::string cuelist;
    };
    Seen FirstButton()
    {
        Seen seen;
        OnEngine([&] {
            CPlayback* playback = engine->GetPlaybackManager()->GetPlayback(1, 0);
            seen.label = playback->GetLabel();
            seen.state = playback->GetState();
            if (CCuelist* cuelist = playback->GetCuelist()) {
                seen.cues = cuelist->GetCount();
                seen.cuelist = cuelist->GetLabel();
            }
        });
        return seen;
    }

    nettest::CapturedLog log;
    nettest::LiveFields live;
    enginetest::PatchedParts patched;
    std::unique_ptr<TestEngine> engine;
    std::array<CFixtureSub*, 2> fixtures{};
    std::vector<uint32_t> dimmers;
    std::mutex jobsMutex;
    std::deque<std::function<void()>> jobs;
};

TEST_F(DashboardPlaybackWire, GoPlusStepsATwoCueCuelistOnTheWire)
{
    // Cue 1 holds the spots at half and full, cue 2 at full and half; no
    // fades or delays.
    ASSERT_TRUE(OnEngine([this] {
        CCuelist* cuelist = engine->GetCueManager()->CreateCuelist("Two", -1, false);
        for (CFixtureSub* fixture : fixtures)
            cuelist->AddTargetOfFixture(fixture, false);
        const std::array<std::array<float, 2>, 2> levels = {{{0.5f, 1.0f}, {1.0f, 0.5f}}};
        for (const auto& cueLevels : levels) {
            CCue* cue = cuelist->AddCue(-1, false, false);
            cue->SetDelay(CTime(0.0), true);
            cue->SetFadeIn(CTime(0.0), true);
            cue->SetFadeOut(CTime(0.0), true);
            for (uint32_t stream = 0; stream < 2; ++stream)
                cue->GetStream(stream)->GetOrAddChange(kDimmer, true)->SetValue(
                    CArgument::CArgumentOfFloat(cueLevels[stream]));
        }
    }));
    // Named onto the first button playback by its label, as the playback
    // window does it.
    CMacro assign(EObjectType::PlaybackButton, kCommandSetLabel);
    assign.SetIndex0(0);
    assign.SetIndex1(0);
    assign.SetValue(CArgument::CArgumentOfString("Two"));
    enginetest::PostMacro(*engine, assign);
    ASSERT_TRUE(nettest::WaitFor([this] { return FirstButton().cues == 2; }, 10000));
    EXPECT_EQ(FirstButton().state, 3) << "bound, stopped";
    EXPECT_EQ(WaitForDimmers({0, 0}, 2000), (std::vector<int>{0, 0})) << "nothing plays before Go+";

    Press(EObjectType::DashboardPlaybackButton, kGoButton);
    EXPECT_EQ(WaitForDimmers({127, 255}), (std::vector<int>{127, 255})) << "the first cue";
    EXPECT_EQ(FirstButton().state, 1) << "waiting on the first cue";

    Press(EObjectType::DashboardPlaybackButton, kGoButton);
    EXPECT_EQ(WaitForDimmers({255, 127}), (std::vector<int>{255, 127})) << "Go+ steps to the second cue";
}

TEST_F(DashboardPlaybackWire, RecordOnAnEmptyPlaybackPlaysTheProgrammerBack)
{
    // The first Enter puts the prompt under the banner (as loading a show
    // does); then 1 At 5 0 Enter and 2 At 1 0 0 Enter.
    for (uint32_t key : {17u, 1u, 16u, 5u, 0u, 17u, 2u, 16u, 1u, 0u, 0u, 17u})
        Key(key);
    ASSERT_EQ(WaitForDimmers({127, 255}), (std::vector<int>{127, 255})) << "the programmer";
    ASSERT_EQ(FirstButton().cuelist, "");

    // Record on the programmer dashboard, then the empty playback's button.
    Press(EObjectType::DashboardProgrammer, kRecordButton);
    Press(EObjectType::DashboardPlaybackButton, kGoButton);
    ASSERT_TRUE(nettest::WaitFor([this] { return FirstButton().cues == 1; }, 10000));
    const Seen recorded = FirstButton();
    EXPECT_EQ(recorded.cuelist, "CueList01");
    EXPECT_EQ(recorded.label, "CueList01") << "bound by label";

    // Clear drops the selected spot's values, then the rest; with the
    // programmer empty nothing plays until Go+ plays the recording.
    Press(EObjectType::DashboardProgrammer, kClearButton);
    EXPECT_EQ(WaitForDimmers({127, 0}), (std::vector<int>{127, 0})) << "the selection cleared";
    Press(EObjectType::DashboardProgrammer, kClearButton);
    EXPECT_EQ(WaitForDimmers({0, 0}), (std::vector<int>{0, 0})) << "all cleared";
    Press(EObjectType::DashboardPlaybackButton, kGoButton);
    EXPECT_EQ(WaitForDimmers({127, 255}), (std::vector<int>{127, 255})) << "played back";
    EXPECT_EQ(FirstButton().state, 1) << "waiting on the recorded cue";
}

} // namespace
