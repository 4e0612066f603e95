// A fader's fade on the started engine thread, paced by the system clock:
// the test thread samples the spot's 16-bit dimmer from the universe
// snapshot the engine publishes after every tick, while the fade runs, and
// each sample lies within one tick of the python model of the fade; then a
// second fader's latest-takes-precedence cuelist on the same dimmer merges
// with the first's highest-takes-precedence one as the model says. The
// test's jobs run on the engine thread between two ticks.
#include "../PatchedEngineRig.h"
#include "../network/NetworkTestSupport.h"
#include "PlaybackRig.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/Cuelist.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/fixtures/SourceContribution.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/universes/UniverseManager.h"
#include "engine/universes/UniverseSnapshot.h"
#include "engine/universes/UniverseSnapshotStore.h"
#include "utils/time/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using enginetest::TestEngine;

namespace {

constexpr const char* kSpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";
constexpr uint32_t kDimmer = 3;
// The fade of 2 s ends on the 80th tick; the samples go on to the 100th.
constexpr int kTicks = 100;

class PlaybackEngineThread : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hook = [this] { RunJobs(); };
        engine = std::make_unique<TestEngine>(
            enginetest::PatchedPartMaker(patched,
                                         {EPartSlot::SelectionFixture, EPartSlot::SelectionCuelist,
                                          EPartSlot::SelectionPlayback, EPartSlot::CueManager,
                                          EPartSlot::PlaybackManager},
                                         [this](EPartSlot slot, CEngine& owner, CPartSlot& part) {
                                             if (slot == EPartSlot::TimecodeManager)
                                                 part = enginetest::TickHookSlot(owner, 1999, "Jobs", journal, hook);
                                         }),
            true, CSchedulerTiming::System());
        enginetest::PostFixtures(*engine, kSpot, 1);
        ASSERT_TRUE(nettest::WaitFor(
            [&] {
                bool patchedNow = false;
                OnEngine([&] { patchedNow = enginetest::FixturesPatched(patched, 1); });
                return patchedNow;
            },
            20000));
        ASSERT_TRUE(OnEngine([&] {
            spot = patched.fixtures->GetFixture(0);
            start = spot->GetAddress().GetStartChannel();
            store = patched.universes->GetSnapshotStore();
            engine->GetPlaybackManager()->Clear();
        }));
        ASSERT_NE(store, nullptr);
    }
    void TearDown() override { engine.reset(); }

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

    // The spot's dimmer, coarse and fine, in a snapshot.
    int Dimmer(const CUniverseSnapshot& snapshot) const
    {
        const auto& levels = snapshot.universes[0].levels;
        return levels[start - 1] * 256 + levels[start];
    }

    // The first snapshot published after the serial, and its dimmer.
    int DimmerAfter(std::uint64_t serial)
    {
        CUniverseSnapshot snapshot;
        nettest::WaitFor(
            [&] {
                store->Copy(snapshot);
                return snapshot.serial > serial;
            },
            10000);
        EXPECT_GT(snapshot.serial, serial) << "no tick published";
        return Dimmer(snapshot);
    }

    // The 16-bit dimmer of each line of the model's road of one stage.
    static std::vector<int> ModelDimmers(int ticks, const std::string& stage)
    {
        std::vector<int> dimmers;
        for (const std::string& line : playbacktest::RunModel("road 0.025 " + std::to_string(ticks) + " " + stage)) {
            std::istringstream fields(line);
            int hi = 0;
            int lo = 0;
            fields >> hi >> lo;
            dimmers.push_back(hi * 256 + lo);
        }
        return dimmers;
    }

    static int MergeModel(const std::string& htp, const std::string& ltp)
    {
        const std::vector<std::string> lines = playbacktest::RunModel("merge " + htp + " " + ltp);
        if (lines.size() != 1)
            return -1;
        std::istringstream fields(lines[0]);
        int hi = 0;
        int lo = 0;
        fields >> hi >> lo;
        return hi * 256 + lo;
    }

    enginetest::Journal journal;
    std::function<void()> hook;
    std::mutex jobsMutex;
    std::deque<std::function<void()>> jobs;
    enginetest::PatchedParts patched;
    std::unique_ptr<TestEngine> engine;
    // Set on the engine thread before the test reads them.
    CFixture* spot = nullptr;
    uint32_t start = 0;
    std::shared_ptr<CUniverseSnapshotStore> store;
};

TEST_F(PlaybackEngineThread, TheFadeFollowsTheModelAndTwoFadersMergeOnTheRunningEngine)
{
    // "Road" holds the dimmer at 0.2, then fades it to 0.8 over 2 s; its
    // fader at half, so the light goes from 0.1 to 0.4.
    CPlayback* fader = nullptr;
    ASSERT_TRUE(OnEngine([&] {
        CCuelist* road = engine->GetCueManager()->CreateCuelist("Road", -1, false);
        road->SetPrecedence(SourcePrecedence::Htp);
        road->AddTargetOfFixture(spot, false);
        CCue* first = road->AddCue(-1, false, false);
        first->GetStream(0)->GetOrAddChange(kDimmer, true)->SetValue(CArgument::CArgumentOfFloat(0.2f));
        first->SetDelay(CTime(0.0), true);
        first->SetFadeIn(CTime(0.0), true);
        first->SetFadeOut(CTime(0.0), true);
        CCue* up = road->AddCue(-1, false, false);
        up->GetStream(0)->GetOrAddChange(kDimmer, true)->SetValue(CArgument::CArgumentOfFloat(0.8f));
        // No delay: the fade starts on the tick after the Go.
        up->SetDelay(CTime(0.0), true);
        up->SetFadeIn(CTime(2.0), true);
        up->SetFadeOut(CTime(5.0), true);
        fader = engine->GetPlaybackManager()->GetPlayback(0, 0);
        fader->AssignCuelist(road);
        fader->SetFaderStart(true);
        fader->SetLevel(0.5f);
    }));
    const std::string colourAndPosition = "/0,0,0:0,0,0/0,0:0,0/";
    const std::vector<int> still = ModelDimmers(1, "0.5 0.2:0.2" + colourAndPosition + "0/0");
    ASSERT_EQ(still.size(), 1u);
    std::uint64_t serial = 0;
    ASSERT_TRUE(OnEngine([&] { serial = store->GetSerial(); }));
    EXPECT_EQ(DimmerAfter(serial + 2), still[0]) << "raising the fader from 0 went to the first cue";

    // Go+ to the fading cue; the test thread samples the published
    // snapshots as the engine runs on.
    std::vector<int> model = ModelDimmers(kTicks, "0.5 0.2:0.8" + colourAndPosition + "2/5");
    ASSERT_EQ(model.size(), static_cast<size_t>(kTicks));
    model.insert(model.begin(), still[0]);
    std::uint64_t goSerial = 0;
    ASSERT_TRUE(OnEngine([&] {
        goSerial = store->GetSerial();
        fader->ButtonSecondary(false, false);
    }));
    struct Sample
    {
        std::uint64_t serial;
        int dimmer;
    };
    std::vector<Sample> samples;
    CUniverseSnapshot snapshot;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        store->Copy(snapshot);
        if (snapshot.serial > goSerial && (samples.empty() || samples.back().serial != snapshot.serial))
            samples.push_back({snapshot.serial, Dimmer(snapshot)});
        if (snapshot.serial > goSerial + kTicks + 1)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The Go ran in the tick after the one published as goSerial, after
    // that tick's fade step: the fade's k-th step is in snapshot goSerial + 1 + k.
    int during = 0;
    for (const Sample& sample : samples) {
        const int k = static_cast<int>(sample.serial - goSerial) - 1;
        if (k < 0 || k > kTicks)
            continue;
        const int low = std::min(model[static_cast<size_t>(std::max(k - 1, 0))],
                                 model[static_cast<size_t>(std::min(k + 1, kTicks))]);
        const int high = std::max(model[static_cast<size_t>(std::max(k - 1, 0))],
                                  model[static_cast<size_t>(std::min(k + 1, kTicks))]);
        EXPECT_GE(sample.dimmer, low) << "tick " << k << " after the Go";
        EXPECT_LE(sample.dimmer, high) << "tick " << k << " after the Go";
        if (k > 0 && k < 80)
            ++during;
    }
    EXPECT_GE(during, 20) << "samples taken while the fade ran, of " << samples.size();
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples.back().dimmer, model[kTicks]) << "the fade ended at its target";

    // A second fader's latest-takes-precedence cuelist holds the dimmer at
    // 0.6 (the first is highest-takes-precedence): the higher of the two
    // shows, each scaled by its fader.
    ASSERT_TRUE(OnEngine([&] {
        CCuelist* over = engine->GetCueManager()->CreateCuelist("Over", -1, false);
        over->SetPrecedence(SourcePrecedence::Ltp);
        over->AddTargetOfFixture(spot, false);
        CCue* only = over->AddCue(-1, false, false);
        only->GetStream(0)->GetOrAddChange(kDimmer, true)->SetValue(CArgument::CArgumentOfFloat(0.6f));
        only->SetFadeIn(CTime(0.0), true);
        CPlayback* second = engine->GetPlaybackManager()->GetPlayback(0, 1);
        second->AssignCuelist(over);
        second->SetFaderStart(true);
    }));
    struct Case
    {
        float first;
        float second;
        const char* htp;
        const char* ltp;
    } const merges[] = {
        {0.5f, 1.0f, "0.4", "0.6"},    {0.5f, 0.5f, "0.4", "0.3"},   {0.5f, 0.25f, "0.4", "0.15"},
        {0.125f, 0.25f, "0.1", "0.15"}, {0.125f, 0.5f, "0.1", "0.3"},
    };
    for (const Case& merge : merges) {
        ASSERT_TRUE(OnEngine([&] {
            engine->GetPlaybackManager()->GetPlayback(0, 0)->SetLevel(merge.first);
            engine->GetPlaybackManager()->GetPlayback(0, 1)->SetLevel(merge.second);
            serial = store->GetSerial();
        }));
        EXPECT_EQ(DimmerAfter(serial + 2), MergeModel(merge.htp, merge.ltp))
            << "faders at " << merge.first << " and " << merge.second;
    }
}

} // namespace
