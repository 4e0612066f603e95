// The built-in OSC mapping end to end on the engine's own thread in a
// private network namespace, over the program's playbacks: with the mapping
// switched off a fader message from oscsend moves nothing and nothing is
// sent back; switched on, it sets the fader dashboard's primary level and
// so its playback's, oscdump on the options' destination reads the level
// back, and tshark reads the playback's cue channel at half in the desk's
// Art-Net; blackout from oscsend takes the output to 0 and is reported back.
#include "../EndToEndRig.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/Cuelist.h"
#include "engine/dashboards/DashboardBank.h"
#include "engine/dashboards/DashboardMaster.h"
#include "engine/dashboards/DashboardPlayback.h"
#include "engine/fixtures/Fixture.h"
#include "engine/options/Options.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackManager.h"
#include "utils/net/IpAddress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using enginetest::TestEngine;
using namespace nettest;

namespace {

// Runs a complete engine against outside command-line tools and watches it from three sides:
// atomics filled by a hook on each engine tick, the text file oscdump writes, and captured Art-Net
// packets. The show is built and ticked by hand on the test's thread, and only then does
// StartThread hand the engine over. From that point the test no longer touches engine objects
// until it destroys the engine; it sends OSC messages, sets switchOn and reads the atomics, the
// file and the capture. What should happen is polled with a limit, and what should not happen is
// checked after a fixed wait.
constexpr const char* kCmySpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";
// The number under which the cue's stream holds the dimmer. It is not the output channel, which
// comes from dimmers[0].
constexpr uint32_t kDimmer = 3;

// The using declaration makes StartThread callable from the test, so this engine can go from ticks
// run by hand to its own thread.
class ThreadedEngine : public TestEngine
{
public:
    using TestEngine::TestEngine;
    using CEngine::StartThread;
};

std::string Dumped(const std::string& file)
{
    // The command's result is ignored: a dump that does not exist yet simply lacks the wanted
    // line, and DumpHolds reads the file afresh on its next try.
    std::string content;
    RunCommand("cat " + file, &content);
    return content;
}

bool DumpHolds(const std::string& file, const std::string& line)
{
    // The search covers all that was dumped since the start, so this can prove that a line has
    // appeared, but not that it came a second time.
    return WaitFor([&] { return Dumped(file).find(line) != std::string::npos; }, 10000);
}

TEST(OscMappingEndToEnd, AFaderMessageDrivesItsPlaybackAndIsReportedBack)
{
    for (const char* tool : {"oscsend", "oscdump"})
        if (!RunCommand(std::string("command -v ") + tool + " >/dev/null"))
            GTEST_SKIP() << tool << " is not installed";
    // This has to come before any socket or thread is made, because a socket stays in the network
    // namespace it was created in.
    if (const std::string missing = enginetest::EnterCaptureNetwork(); !missing.empty())
        GTEST_SKIP() << missing;

    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("osc-mapping-e2e-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    enginetest::PatchedParts patched;
    enginetest::Journal journal;
    COptions* options = nullptr;
    // Engine thread: each tick copies what the test reads and switches the
    // mapping on when asked.
    std::atomic<bool> switchOn{false};
    // The copies start at -1, which is neither a level nor a blackout state, so a hook that has
    // not run yet cannot pass for a real 0.
    std::atomic<float> dashboardLevel{-1.0f};
    std::atomic<float> playbackLevel{-1.0f};
    std::atomic<int> blackout{-1};
    // Still empty when the engine is made. It is filled in further down, once the playback and
    // dashboard entry it reads exist.
    std::function<void()> hook;
    auto engine = std::make_unique<ThreadedEngine>(
        enginetest::PatchedPartMaker(
            patched,
            {EPartSlot::DashboardMaster, EPartSlot::DashboardTempo, EPartSlot::DashboardSelection,
             EPartSlot::DashboardFixture, EPartSlot::DashboardGroup, EPartSlot::DashboardPalette,
             EPartSlot::DashboardProgrammer, EPartSlot::DashboardDisplay, EPartSlot::DashboardFaderBank,
             EPartSlot::DashboardButtonBank, EPartSlot::DashboardCommand, EPartSlot::DashboardPlaybackButtonGrid,
             EPartSlot::DashboardPlaybackFaderGrid, EPartSlot::GroupManager, EPartSlot::SelectionFixture,
             EPartSlot::SelectionPlayback, EPartSlot::SelectionCuelist, EPartSlot::Programmer,
             EPartSlot::CueManager, EPartSlot::PlaybackManager, EPartSlot::CommandLine, EPartSlot::ArtNetManager,
             EPartSlot::ActionManager, EPartSlot::OscManager, EPartSlot::OscMapping},
            [&](EPartSlot slot, CEngine& owner, CPartSlot& part) {
                // Only two slots are replaced: the Dumper's becomes the tick hook, and Options
                // gets an object the test can reach. For any other slot the part is left as it
                // was.
                if (slot == EPartSlot::Dumper) {
                    part = enginetest::TickHookSlot(owner, 1000, "Hook", journal, hook);
                    return;
                }
                if (slot != EPartSlot::Options)
                    return;
                COptionsHost host;
                host.dataDirectory = folder.string();
                options = new COptions(&owner, host);
                part.object = options;
                part.part = options;
                // The slot's destroy function deletes the options, so the test's own pointer only
                // borrows them and must not be used after the engine is gone.
                part.destroy = [options] { delete options; };
            }),
        false, CSchedulerTiming::System());
    ASSERT_NE(options, nullptr);
    options->SetOscMapping(false);

    // One spot out to loopback; a cuelist with its dimmer at full on the
    // first fader playback, with fader start.
    std::vector<uint32_t> dimmers;
    CUniverse* output = nullptr;
    ASSERT_TRUE(enginetest::PatchToLoopback(*engine, patched, kCmySpot, 1, dimmers, output));
    CCueManager* cues = engine->GetCueManager();
    CCuelist* cuelist = cues->CreateCuelist("Wash", -1, false);
    ASSERT_NE(cuelist->AddTargetOfFixture(patched.fixtures->GetFixture(0), false), nullptr);
    CCue* cue = cuelist->AddCue(-1, false, false);
    // With both fades at 0 the cue adds no ramp of its own, and the level on the wire depends on
    // the fader alone.
    cue->SetFadeIn(CTime(0.0), true);
    cue->SetFadeOut(CTime(0.0), true);
    cue->GetStream(0)->GetOrAddChange(kDimmer, true)->SetValue(CArgument::CArgumentOfFloat(1.0f));
    // A new show's banks, one of each kind, shown by the bank dashboards.
    engine->GetPlaybackManager()->Clear();
    engine->ReselectDashboardBank(true);
    // The cuelist is assigned by its name through a posted macro, which takes effect when the
    // engine ticks. That is why ticks are run before the playback is looked up.
    CMacro assign(EObjectType::PlaybackFader, 311);
    assign.SetIndex0(0);
    assign.SetIndex1(0);
    assign.SetValue(CArgument::CArgumentOfString("Wash"));
    enginetest::PostMacro(*engine, assign);
    enginetest::RunTicks(*engine, 2);
    CPlayback* playback = engine->GetPlaybackManager()->GetPlayback(0, 0);
    ASSERT_NE(playback, nullptr);
    ASSERT_EQ(playback->GetCuelist(), cuelist);
    playback->SetFaderStart(true);
    CDashboardPlayback* entry = engine->GetDashboardFaderBank()->GetPlaybackDashboard(0);
    ASSERT_NE(entry, nullptr);
    // Makes sure the first fader of the dashboard shows this very playback; otherwise the OSC
    // message would move a different one.
    ASSERT_EQ(entry->GetPlayback(), static_cast<CPlaybackControlLink*>(playback));

    // The probe socket is given a free port and closes at the end of the block, which leaves the
    // port open for oscdump to bind.
    uint16_t dumpPort = 0;
    {
        TestSocket probe;
        dumpPort = probe.GetPort();
    }
    CIpAddress destination;
    destination.SetHostOrder(0x7F000001u);
    destination.SetPort(dumpPort);
    options->AddOscForwardAddress();
    options->SetOscForwardAddress(0, destination);
    // Runs within the engine's tick, so it may read the dashboard and playback directly; the
    // test's thread sees only the atomics.
    hook = [&] {
        if (switchOn.load())
            options->SetOscMapping(true);
        dashboardLevel = entry->GetLevel(0);
        playbackLevel = playback->GetLevel();
        blackout = engine->GetDashboardMaster()->IsBlackout() ? 1 : 0;
    };
    enginetest::RunTicks(*engine, 2);

    // Takes both output streams of oscdump. The -L option makes it write line by line, so the file
    // can be read while it is still running.
    const std::string dump = (folder / "dump.txt").string();
    // oscdump lives as long as the test, however slow a loaded machine makes it.
    RunCommand("(timeout 600 oscdump -L " + std::to_string(dumpPort) + " > " + dump + " 2>&1 &)");
    PacketCapture capture;
    // 6454 is the Art-Net port. The capture starts before the engine thread, so it also holds
    // packets with the dimmer still at 0.
    ASSERT_TRUE(capture.Start("udp port 6454"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    engine->StartThread();

    // Switched off: the message moves nothing and nothing comes back.
    ASSERT_TRUE(RunCommand("oscsend 127.0.0.1 8000 /playback-fader/level-primair1 f 0.5"));
    // That nothing happens cannot be polled for, so the test waits a fixed time. Expecting exactly
    // 0 and not -1 also shows that the hook has run.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(dashboardLevel.load(), 0.0f);
    EXPECT_EQ(playbackLevel.load(), 0.0f);
    EXPECT_EQ(Dumped(dump).find("/playback-fader"), std::string::npos);

    // Switched on.
    switchOn = true;
    // The hook acts on switchOn at its next tick, so the message must not be sent at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(RunCommand("oscsend 127.0.0.1 8000 /playback-fader/level-primair1 f 0.5"));
    EXPECT_TRUE(DumpHolds(dump, "/playback-fader/level-primair1 f 0.500000")) << Dumped(dump);
    EXPECT_TRUE(WaitFor([&] { return playbackLevel.load() == 0.5f; }, 5000));
    // Needs no wait of its own, because in each tick the hook stores the dashboard level before
    // the playback level.
    EXPECT_EQ(dashboardLevel.load(), 0.5f);

    const std::string filter = "-Y 'artnet.output.universe == 0 && ip.src == 127.0.0.1'";
    auto dimmerReads = [&](const std::vector<std::string>& wanted) {
        return WaitFor(
            [&] {
                for (const std::string& line : capture.Fields(filter, {"udp.payload"})) {
                    // The pair is four hex digits, two bytes from the dimmer's address on. Only
                    // the first byte is compared; a line too short to hold the pair is passed
                    // over.
                    const std::string pair = enginetest::PairAt(line, dimmers[0]);
                    for (const std::string& value : wanted)
                        if (pair.size() == 4 && pair.substr(0, 2) == value)
                            return true;
                }
                return false;
            },
            20000);
    };
    // Half of 255 is 127.5, so both 127 (7f) and 128 (80) are accepted.
    EXPECT_TRUE(dimmerReads({"7f", "80"})) << "the cue's dimmer at half";

    ASSERT_TRUE(RunCommand("oscsend 127.0.0.1 8000 /dashboard/master/blackout T"));
    EXPECT_TRUE(DumpHolds(dump, "/dashboard/master/blackout T")) << Dumped(dump);
    // Packets from before the fader was raised also carry 0000. Skipping those already captured
    // keeps them from passing as the blackout.
    const size_t before = capture.Fields(filter, {"frame.number"}).size();
    bool dark = WaitFor(
        [&] {
            const auto lines = capture.Fields(filter, {"udp.payload"});
            for (size_t i = before; i < lines.size(); ++i)
                if (enginetest::PairAt(lines[i], dimmers[0]) == "0000")
                    return true;
            return false;
        },
        20000);
    EXPECT_TRUE(dark) << "blackout takes the dimmer to 0";

    // A remote that sends the blackout as a toggle: F names blackout off,
    // and a repeated message changes nothing.
    const auto blackoutIs = [&](int wanted) { return WaitFor([&] { return blackout.load() == wanted; }, 5000); };
    EXPECT_TRUE(blackoutIs(1));
    // Same precaution the other way round: the capture already holds packets at half from before
    // the blackout.
    const size_t lit = capture.Fields(filter, {"frame.number"}).size();
    ASSERT_TRUE(RunCommand("oscsend 127.0.0.1 8000 /dashboard/master/blackout F"));
    EXPECT_TRUE(blackoutIs(0)) << "F turns blackout off";
    EXPECT_TRUE(WaitFor(
        [&] {
            const auto lines = capture.Fields(filter, {"udp.payload"});
            for (size_t i = lit; i < lines.size(); ++i) {
                const std::string pair = enginetest::PairAt(lines[i], dimmers[0]);
                if (pair.size() == 4 && (pair.substr(0, 2) == "7f" || pair.substr(0, 2) == "80"))
                    return true;
            }
            return false;
        },
        20000))
        << "the dimmer back at half";
    // If the message were handled as a toggle, this repeat would turn blackout on again. The half
    // second gives a wrong change time to show.
    ASSERT_TRUE(RunCommand("oscsend 127.0.0.1 8000 /dashboard/master/blackout F"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(blackout.load(), 0) << "a second F leaves it off";
    ASSERT_TRUE(RunCommand("oscsend 127.0.0.1 8000 /dashboard/master/blackout T"));
    EXPECT_TRUE(blackoutIs(1));
    ASSERT_TRUE(RunCommand("oscsend 127.0.0.1 8000 /dashboard/master/blackout T"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(blackout.load(), 1) << "a second T leaves it on";
    capture.Stop();
    // The closing $ ties the pattern to the full port number, so an oscdump on a port that merely
    // begins with the same digits is not matched.
    RunCommand("pkill -f 'oscdump -L " + std::to_string(dumpPort) + "$'");
    // The engine goes first, while the values its hook refers to are still alive and before its
    // data folder is deleted.
    engine.reset();
    std::error_code ignored;
    // With an error code passed in, a folder that cannot be removed neither throws nor fails the
    // test.
    std::filesystem::remove_all(folder, ignored);
}

} // namespace
