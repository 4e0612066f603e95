// Runs the built desk program on what a hostile trial left for it: shows of
// many actions and cues that must end soon after SIGTERM with the options
// saved first, DMX tasks whose address does not read (nothing on the wire),
// options and shows with bytes that are not UTF-8 (every file written is
// UTF-8 and XML), a show on a stick that is not mounted, and ALSA's messages
// on a machine without sound devices. Each run has a home, data and cache
// folder of its own; the network runs in a namespace of its own.
#include "ProgramRun.h"
#include "../engine/network/NetworkTestSupport.h"
#include "../engine/network/PacketCapture.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace programrun;

const char* const kChildFlag = "STAGORIN_PROGRAM_HARDENING_CHILD";

const std::string kHead = "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin\" version=\"1.4.39\">\n";
// A show the desk never saves: its end is the end of the show in memory alone.
const std::string kReadOnlyHead =
    "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin\" version=\"1.4.39\" readonly=\"True\">\n";
// The last section of the test shows: the line it logs says the show is read.
const std::string kTail = "<palettes><palette label=\"Last\" /></palettes>\n</show>\n";
const std::string kRead = "Palettes|A palette without \"index\" was skipped";

// A show of `count` actions in 64 OSC actionlists, each action with one task.
std::string ShowOfActions(std::size_t count)
{
    std::string show = kReadOnlyHead + "<actions>\n";
    const std::size_t perList = (count + 63) / 64;
    std::size_t made = 0;
    for (int list = 0; list < 64 && made < count; ++list) {
        show += "<actionlist enabled=\"true\" label=\"L" + std::to_string(list) + "\" source=\"OSC\">";
        for (std::size_t a = 0; a < perList && made < count; ++a, ++made)
            show += "<action label=\"A" + std::to_string(a) +
                    "\"><tasks><task type=\"Programmer\" feature=\"Clear\" function=\"Set\" /></tasks></action>";
        show += "</actionlist>\n";
    }
    return show + "</actions>\n" + kTail;
}

// A show of one cuelist of `count` cues.
std::string ShowOfCues(std::size_t count)
{
    std::string show = kReadOnlyHead + "<cuelists>\n<cuelist label=\"Big\"><cues>\n";
    // Ten cues to a whole number: 1.0 to 1.9, 2.0 ...
    for (std::size_t cue = 0; cue < count; ++cue)
        show += "<cue number=\"" + std::to_string(cue / 10 + 1) + "." + std::to_string(cue % 10) + "\" />\n";
    return show + "</cues></cuelist>\n</cuelists>\n" + kTail;
}

// The resident size once it has not grown by more than a megabyte for
// `quiet`, or after `atMost`.
long SettledKilobytes(CDesk& desk, std::chrono::seconds quiet, std::chrono::seconds atMost)
{
    long settled = StatusKilobytes(desk.Pid(), "VmRSS");
    const auto giveUp = Clock::now() + atMost;
    for (auto grewAt = Clock::now(); desk.Running() && Clock::now() < giveUp && Clock::now() - grewAt < quiet;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const long now = StatusKilobytes(desk.Pid(), "VmRSS");
        if (now > settled + 1024) {
            settled = now;
            grewAt = Clock::now();
        }
    }
    return StatusKilobytes(desk.Pid(), "VmRSS");
}

class ProgramHardening : public ProgramFaults
{
protected:
    // Runs this test again in a network namespace of its own; true in that child.
    bool InChild(const std::string& name)
    {
        if (std::getenv(kChildFlag))
            return true;
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        const fs::path output = m_home / "child.txt";
        const std::string command = std::string(kChildFlag) + "=1 '" + self + "' --gtest_filter=ProgramHardening." +
                                    name + " > '" + output.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        const std::string text = ReadWholeFile(output);
        EXPECT_EQ(status, 0) << text;
        EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
        return false;
    }
    // The resident size in kB of the desk without a show once settled for
    // `quiet`; its peak of address space in kB into `space` when given.
    long SettledAlone(const std::vector<std::string>& environment, std::chrono::seconds quiet, long* space = nullptr)
    {
        CDesk empty(Program(), environment, Output("alone"));
        EXPECT_TRUE(empty.WaitUntilReady());
        const long settled = SettledKilobytes(empty, quiet, std::chrono::seconds(30));
        if (space)
            *space = StatusKilobytes(empty.Pid(), "VmPeak");
        ExpectCleanEnd(empty.Stop(SIGTERM));
        return settled;
    }
    // A big show (tests/app/make_big_show.py with the arguments, `what` it
    // holds) loads under an address-space limit of the desk alone's peak and
    // 10 times the show's size; the peak above the desk alone stays within a
    // few times the file's size, and the desk ends within 2 s with the
    // options saved.
    void ExpectBigShowLoadsUnderALimit(const std::string& arguments, const std::string& what)
    {
        if (std::system("command -v prlimit >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "prlimit is not installed";
        constexpr long kMegabyte = 1024 * 1024;
        constexpr long kPeakTimesTheShow = 6;
        std::vector<std::string> environment = Environment();
        environment.push_back("MALLOC_ARENA_MAX=2");
        long aloneSpace = 0;
        const long alone = SettledAlone(environment, std::chrono::seconds(2), &aloneSpace);
        const long size = MakeBigShow(arguments);
        const long limit = aloneSpace * 1024 + 10 * size;
        CDesk desk(Program(), environment, Output("limited"), {"/usr/bin/prlimit", "--as=" + std::to_string(limit)});
        ASSERT_TRUE(desk.WaitUntilReady());
        const pid_t pid = desk.Pid();
        const auto deadline = Clock::now() + kGiveUpAfter;
        const auto ended = [&] {
            return HasPrefix(LogTexts(), kRead) || HasPrefix(LogTexts(), "FileManager|Could not load showfile");
        };
        while (desk.Running() && !ended() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long peak = StatusKilobytes(pid, "VmHWM");
        ASSERT_TRUE(desk.Running()) << "the desk ended under the limit";
        const SEnd end = desk.Stop(SIGTERM);
        ExpectCleanEnd(end);
        const long peakGrowth = peak * 1024 - alone * 1024;
        std::printf("[ a show of %ld MB of %s ] peak %ld MB resident, the desk alone %ld MB: %.1f times its size "
                    "above it, under a limit of %ld MB of address space; ended %lld ms after SIGTERM\n",
                    size / kMegabyte, what.c_str(), peak / 1024, alone / 1024,
                    static_cast<double>(peakGrowth) / static_cast<double>(size), limit / kMegabyte,
                    static_cast<long long>(end.afterSignal.count()));
        RecordProperty("peak resident MB", static_cast<int>(peak / 1024));
        RecordProperty("ms to end", static_cast<int>(end.afterSignal.count()));
        const std::vector<std::string> texts = LogTexts();
        EXPECT_FALSE(HasPrefix(texts, "FileManager|Could not load showfile")) << "the show fits";
        EXPECT_TRUE(HasPrefix(texts, kRead)) << "the show was not read";
        EXPECT_LE(peakGrowth, kPeakTimesTheShow * size) << "the peak";
        EXPECT_LT(end.afterSignal, std::chrono::milliseconds(2000)) << "the desk took long to end";
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), "Logger|Close");
        EXPECT_TRUE(HasPrefix(texts, "Options|Saved ("));
    }
    // Writes the show tests/app/make_big_show.py makes of the arguments as
    // the show the desk opens; its size.
    long MakeBigShow(const std::string& arguments)
    {
        const fs::path show = Data() / "show01.xml";
        const std::string make = "python3 '" +
                                 (fs::path(STAGORIN_SOURCE_DIR) / "tests" / "app" / "make_big_show.py").string() + "' " +
                                 arguments + " '" + show.string() + "'";
        EXPECT_EQ(std::system(make.c_str()), 0) << make;
        ::sync();
        return static_cast<long>(fs::file_size(show));
    }
    // Starts the desk on the show and waits until the log holds the line.
    SEnd RunShowUntil(const std::string& line, const std::string& name)
    {
        CDesk desk(Program(), Environment(), Output(name));
        EXPECT_TRUE(desk.WaitUntilReady());
        EXPECT_TRUE(WaitUntilLogged(desk, line)) << line;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return desk.Stop(SIGTERM);
    }
};

// Ending takes time that grows with the show, not with its square: shows of
// 60,000 and 120,000 actions end within 2 s of SIGTERM given a second after
// the show is read (before: 23.7 s for 60,000 actions, more than 20 s for
// 120,000, then 25-35 s while the desk built the text of a show it held
// from the autosave), and the options are saved before the show goes. So
// do 100,000 cues, now that the user interface asks for them in runs and
// makes each cue's action only when it is needed (before: 5 to 35 s under
// load). The shows are read-only, so no closing save of the show adds its
// writing.
TEST_F(ProgramHardening, BigShowsEndSoonAfterSigtermWithTheOptionsSaved)
{
    struct Case
    {
        const char* name;
        std::string show;
        std::string loaded;  // a line logged once the show is in
    };
    const std::vector<Case> cases = {
        {"60,000 actions", ShowOfActions(60000), kRead},
        {"120,000 actions", ShowOfActions(120000), kRead},
        {"100,000 cues", ShowOfCues(100000), kRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Data());
        fs::create_directories(Data());
        WriteText(Data() / "show01.xml", c.show);
        ::sync();
        const SEnd end = RunShowUntil(c.loaded, "big");
        ExpectCleanEnd(end);
        std::printf("[ %s ] ended %lld ms after SIGTERM\n", c.name, static_cast<long long>(end.afterSignal.count()));
        RecordProperty(std::string("ms to end, ") + c.name, static_cast<int>(end.afterSignal.count()));
        EXPECT_LT(end.afterSignal, std::chrono::milliseconds(2000))
            << "the desk took long to end";
        const std::vector<std::string> texts = LogTexts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), "Logger|Close");
        const auto saved = std::find_if(texts.begin(), texts.end(), [](const std::string& text) {
            return text.rfind("Options|Saved (", 0) == 0;
        });
        ASSERT_NE(saved, texts.end()) << "the options were not saved";
        EXPECT_NE(ReadWholeFile(Data() / "options.xml").find("<options>"), std::string::npos);
    }
}

// A show of cuelists grows the desk by its engine's cues, the user
// interface's mirrors of them and the macros between the two. Under an
// address-space limit the 24 MB show made by tests/app/make_big_show.py
// loads, the desk works on, and it ends with the options saved. Then the
// desk is watched until its resident size has not grown for 20 s: the
// mirror takes a while after the read. Its peak and its settled size stay
// within a few times the file's size above the desk alone, settled without
// a show (before the mirror's reads were paced the engine's answers piled up
// in the queue to the interface: the peak grew about 20 times the file's
// size). The peak, the settled size, the growth over the file's size and
// the end are printed and recorded.
TEST_F(ProgramHardening, ABigShowOfCuesLoadsUnderAMemoryLimitAFewTimesItsSize)
{
    if (std::system("command -v prlimit >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "prlimit is not installed";
    constexpr long kMegabyte = 1024 * 1024;
    // Above the desk alone, settled without a show: the engine's cues, the
    // interface's mirror of them and the answers on their way. Paced, the
    // peak is about 5 times the file's size (before the mirror's reads were
    // paced, about 20 times) and the settled desk about 4.4 times: the
    // engine's cues and the mirror's records of their changes, each value a
    // level or a colour held inline and a cue's action made only when asked
    // for (with a value in each change at full size and an action in each
    // cue, 11 and 9 times). The bounds leave room for the freed memory an
    // arena keeps, which varies by up to twice the file's size.
    constexpr long kPeakTimesTheShow = 9;
    constexpr long kSettledTimesTheShow = 8;
    const long alone = SettledAlone(Environment(), std::chrono::seconds(3));
    const long size = MakeBigShow("cues 24");
    // The address space of a desk at rest is about 1.3 GB (libraries, thread
    // stacks, two malloc arenas); the show may add 35 times its size.
    const long limit = 1300 * kMegabyte + 35 * size;
    std::vector<std::string> environment = Environment();
    environment.push_back("MALLOC_ARENA_MAX=2");
    CDesk desk(Program(), environment, Output("limited"), {"/usr/bin/prlimit", "--as=" + std::to_string(limit)});
    ASSERT_TRUE(desk.WaitUntilReady());
    const pid_t pid = desk.Pid();
    const long atRest = StatusKilobytes(pid, "VmRSS");
    const auto deadline = Clock::now() + kGiveUpAfter;
    while (desk.Running() && !HasPrefix(LogTexts(), kRead) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(HasPrefix(LogTexts(), kRead)) << "the show was not read";
    // The user interface mirrors the cues after the engine read them: its
    // memory settles once it has caught up.
    long peak = StatusKilobytes(pid, "VmHWM");
    for (auto settled = Clock::now(); desk.Running() && Clock::now() < deadline &&
                                      Clock::now() - settled < std::chrono::seconds(6);) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const long now = StatusKilobytes(pid, "VmHWM");
        if (now > peak + 1024)
            settled = Clock::now();
        peak = std::max(peak, now);
    }
    // Settled: no growth of more than a megabyte for 20 s (the desk itself
    // gives up 120 s after its start).
    const long settled = SettledKilobytes(desk, std::chrono::seconds(20), std::chrono::seconds(75));
    peak = std::max(peak, StatusKilobytes(pid, "VmHWM"));
    ASSERT_TRUE(desk.Running()) << "the desk ended under the limit";
    const SEnd end = desk.Stop(SIGTERM);
    ExpectCleanEnd(end);
    const long grown = peak * 1024 - atRest * 1024;
    const long peakGrowth = peak * 1024 - alone * 1024;
    const long settledGrowth = settled * 1024 - alone * 1024;
    std::printf("[ a show of %ld MB ] peak %ld MB resident (%ld MB at rest), %.1f times its size; the desk alone "
                "%ld MB: peak %.1f, settled at %ld MB %.1f times its size; ended %lld ms after SIGTERM\n",
                size / kMegabyte, peak / 1024, atRest / 1024, static_cast<double>(grown) / static_cast<double>(size),
                alone / 1024, static_cast<double>(peakGrowth) / static_cast<double>(size), settled / 1024,
                static_cast<double>(settledGrowth) / static_cast<double>(size),
                static_cast<long long>(end.afterSignal.count()));
    RecordProperty("peak resident MB", static_cast<int>(peak / 1024));
    RecordProperty("settled resident MB", static_cast<int>(settled / 1024));
    RecordProperty("ms to end", static_cast<int>(end.afterSignal.count()));
    RecordProperty("growth per byte of the show", static_cast<int>(grown / size));
    RecordProperty("desk alone MB", static_cast<int>(alone / 1024));
    RecordProperty("settled growth per byte of the show", static_cast<int>(settledGrowth / size));
    EXPECT_LE(peakGrowth, kPeakTimesTheShow * size) << "the peak";
    EXPECT_LE(settledGrowth, kSettledTimesTheShow * size) << "the settled desk";
    const std::vector<std::string> texts = LogTexts();
    EXPECT_FALSE(HasPrefix(texts, "FileManager|Could not load showfile")) << "the show fits";
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Logger|Close");
    EXPECT_TRUE(HasPrefix(texts, "Options|Saved ("));
}

// A show of full palettes, 256 palettes of 256 streams (made by
// tests/app/make_big_show.py, about 32 MB), loads under an address-space
// limit of the desk alone's peak and 10 times the show's size: the section is
// parsed a run of palettes at a time, never whole. Parsed whole, the desk's
// resident memory peaked about 16 times the file above the desk alone and
// the show did not fit under the limit. The peak above the desk alone stays
// within a few times the file's size (about 4 times, the patch of 512
// fixtures included), and the desk ends within 2 s with the options saved.
TEST_F(ProgramHardening, ABigShowOfPalettesLoadsUnderAMemoryLimitAFewTimesItsSize)
{
    ExpectBigShowLoadsUnderALimit("palettes 32", "palettes");
}

// One cuelist of 20,000 cues, each with a stream of a dimmer and a colour
// change for each of its 4 targets and an action of a task (made by
// tests/app/make_big_show.py, about 16 MB), loads under the same limit: the
// cuelist is parsed a piece of its cues at a time, never whole. Parsed whole
// (the section's runs split only between cuelists), the desk's resident
// memory peaked about 13 times the file above the desk alone and the show
// did not fit under the limit. Now it peaks at about 5 times: the engine's
// cues and their actions, about 3 times the file, and the text not yet read.
TEST_F(ProgramHardening, OneHugeCuelistLoadsUnderAMemoryLimitAFewTimesItsSize)
{
    ExpectBigShowLoadsUnderALimit("streamcues 20000", "one cuelist");
}

// A show of actionlists of actions of 256 DMX tasks each (made by
// tests/app/make_big_show.py, about 24 MB, 179,200 tasks) loads under the
// same limit: the section is parsed a run of actionlists at a time, never
// whole, and an action read reports its list of tasks once, not every task.
// Parsed whole, the show did not load under the limit: the desk's resident
// memory had reached about 13 times the file above the desk alone when the
// parse failed (about 20 times without a limit). Now it peaks at about 4
// times.
TEST_F(ProgramHardening, ABigShowOfTasksLoadsUnderAMemoryLimitAFewTimesItsSize)
{
    ExpectBigShowLoadsUnderALimit("tasks 24", "tasks");
}

// Art-Net: the DMX data begins at this byte of the UDP payload.
constexpr std::size_t kDmxOffset = 18;

// The DMX levels of the universe in an Art-Net output line tshark printed
// ("universe<TAB>payload"); false for another line.
bool ReadLevels(const std::string& line, std::string& universe, std::vector<int>& levels)
{
    const std::vector<std::string> fields = nettest::SplitTabs(line);
    if (fields.size() < 2 || fields[1].size() < 2 * kDmxOffset)
        return false;
    universe = fields[0];
    levels.clear();
    for (std::size_t at = 2 * kDmxOffset; at + 1 < fields[1].size(); at += 2)
        levels.push_back(std::stoi(fields[1].substr(at, 2), nullptr, 16));
    return true;
}

std::string ShowWithStartupTasks(const std::string& tasks)
{
    return kHead +
           "<universes>\n<universe label=\"First\" artnet=\"true\" ip=\"127.0.0.1\" sub=\"0\" />\n"
           "<universe label=\"Second\" artnet=\"true\" ip=\"127.0.0.1\" sub=\"1\" />\n</universes>\n"
           "<fixtures>\n<fixture user=\"false\" manufacturer=\"Quillon Lumen\" model=\"Spot 300\" mode=\"Standard\" "
           "label=\"Spot\" address=\"1:1\" />\n</fixtures>\n"
           "<actions><actionlist enabled=\"true\" label=\"Sys\" source=\"System\"><action label=\"Boot\">"
           "<trigger type=\"Startup\" flank=\"Down\">-</trigger><tasks>" +
           tasks + "</tasks></action></actionlist></actions>\n" + kTail;
}

// A DMX task whose address does not read does nothing: the levels on the
// wire are those of the same show without the tasks, frame after frame
// (before, each task wrote 255 to channel 1 of the first universe, the
// spot's, the ones that do not read as the default address and the others
// as their numbers wrapped), and one line names each task.
TEST_F(ProgramHardening, DmxTasksWhoseAddressDoesNotReadLeaveEveryChannelOnTheWire)
{
    if (!nettest::HaveTshark())
        GTEST_SKIP() << "tshark is not installed";
    if (!InChild("DmxTasks*"))
        return;
    ASSERT_TRUE(nettest::EnterPrivateNetwork());
    const auto task = [](const std::string& address) {
        return "<task type=\"DMX\" feature=\"Set Value\" function=\"Set\"><argument type=\"DmxAddress\">" + address +
               "</argument><argument type=\"Unsigned\">255</argument></task>";
    };
    // The newest levels of each universe after a dozen frames of the show,
    // and every frame seen since the show was read.
    const auto run = [&](const std::string& tasks, std::vector<std::pair<std::string, std::vector<int>>>& frames) {
        fs::remove_all(Data());
        WriteText(Data() / "show01.xml", ShowWithStartupTasks(tasks));
        nettest::LiveFields wire;
        EXPECT_TRUE(wire.Start("udp port 6454", "-Y artnet.output", {"artnet.output.universe", "udp.payload"}))
            << wire.Log();
        CDesk desk(Program(), Environment(), Output("wire"));
        EXPECT_TRUE(desk.WaitUntilReady());
        EXPECT_TRUE(nettest::WaitFor([&] { return HasPrefix(LogTexts(), kRead) || !desk.Running(); }, 120000));
        // The start-up trigger follows the load within a tick; a second and a
        // half of frames after it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        frames.clear();
        wire.NewLines();
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        for (const std::string& line : wire.NewLines()) {
            std::string universe;
            std::vector<int> levels;
            if (ReadLevels(line, universe, levels))
                frames.emplace_back(universe, levels);
        }
        ExpectCleanEnd(desk.Stop(SIGTERM));
        wire.Stop();
    };
    std::vector<std::pair<std::string, std::vector<int>>> plain;
    run("", plain);
    std::map<std::string, std::vector<int>> expected;
    for (const auto& [universe, levels] : plain)
        expected[universe] = levels;
    ASSERT_EQ(expected.size(), 2u) << plain.size() << " frames";

    // Texts that do not read, texts whose numbers the address's 8 and 16
    // bits would wrap onto the spot's channel 1 of the first universe, and a
    // universe alone, whose channel would stay at 1.
    const std::vector<std::string> addresses = {"x:y", "4294967297:1", "257:1", "1:65537", "-255:1", "1"};
    std::string tasks;
    for (const std::string& address : addresses)
        tasks += task(address);
    std::vector<std::pair<std::string, std::vector<int>>> refused;
    run(tasks, refused);
    ASSERT_GE(refused.size(), 20u);
    for (const auto& [universe, levels] : refused)
        ASSERT_EQ(levels, expected[universe]) << "universe " << universe;
    const std::vector<std::string> texts = LogTexts();
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        const std::string line = "Action|Refused the DMX address \"" + addresses[i] + "\" of task " +
                                 std::to_string(i + 1) +
                                 " of action \"Boot\" of actionlist \"Sys\": it does not read as one; the task does "
                                 "nothing";
        EXPECT_EQ(std::count(texts.begin(), texts.end(), line), 1) << line;
    }
    // The show written back keeps the texts as they were read.
    const std::string saved = ReadWholeFile(Data() / "show01.xml");
    for (const std::string& address : addresses)
        EXPECT_NE(saved.find(">" + address + "</argument>"), std::string::npos) << saved;
}

// Files with bytes that are not UTF-8: options.xml whose show name and
// language hold a Latin-1 byte, the language a control character and U+FFFE
// as well, which XML does not allow. Every XML file the desk writes is UTF-8
// and passes xmllint, and the log is UTF-8 too.
TEST_F(ProgramHardening, EveryFileTheDeskWritesIsUtf8)
{
    if (!RunCommand("command -v xmllint >/dev/null"))
        GTEST_SKIP() << "xmllint is not installed";
    WriteText(Data() / "f\xeate.xml", kHead + "<groups><group index=\"3\" label=\"Caf\xe9\" /></groups>\n" + kTail);
    WriteText(Data() / "options.xml", "<?xml version=\"1.0\" ?>\n<quorvix><options><show_file>" +
                                          (Data() / "f\xeate.xml").string() +
                                          "</show_file><language>Fran\xe7" "ais\x01\xef\xbf\xbe</language></options></quorvix>\n");
    // What the test wrote; only what the desk wrote or changed is looked at.
    const std::map<fs::path, std::string> before = DataFiles();
    ExpectCleanEnd(RunShowUntil(kRead, "utf8"));
    const std::vector<fs::path> written = ExpectWrittenFilesValid(before);
    ASSERT_FALSE(written.empty());
    EXPECT_NE(std::find(written.begin(), written.end(), Data() / "options.xml"), written.end());
    const std::string options = ReadWholeFile(Data() / "options.xml");
    // The show name written reads back as the file it names.
    EXPECT_NE(options.find("f\xc3\xaate.xml"), std::string::npos);
    // What XML cannot hold is replaced.
    EXPECT_NE(options.find("<language>Fran\xc3\xa7" "ais\xef\xbf\xbd\xef\xbf\xbd</language>"), std::string::npos)
        << options;
}

// A show on a stick that is not mounted: the desk says so, writes nothing
// there at its automatic saves (every ten seconds) nor at its end, also once
// the stick's folder is back, and keeps the show in the options for the next
// start.
TEST_F(ProgramHardening, AShowWhoseFolderIsMissingIsNotWrittenThere)
{
    const fs::path stick = m_home / "media" / "stick";
    const fs::path show = stick / "gig.xml";
    WriteText(Data() / "options.xml", "<?xml version=\"1.0\" ?>\n<quorvix><options><show_file>" + show.string() +
                                          "</show_file><auto_save>on</auto_save></options></quorvix>\n");
    const std::string line = "FileManager|The show " + show.string() + " is missing and its folder " +
                             stick.string() + " is missing: the desk starts on an empty show";
    const std::map<fs::path, std::string> before = DataFiles();
    CDesk desk(Program(), Environment(), Output("stick"));
    ASSERT_TRUE(desk.WaitUntilReady());
    ASSERT_TRUE(nettest::WaitFor([&] { return HasPrefix(LogTexts(), line) || !desk.Running(); }, 120000)) << line;
    // The stick is mounted a moment later; two automatic saves pass.
    fs::create_directories(stick);
    std::this_thread::sleep_for(std::chrono::seconds(22));
    ExpectCleanEnd(desk.Stop(SIGTERM));
    EXPECT_TRUE(fs::is_empty(stick)) << "the desk wrote into the stick's folder";
    const std::vector<std::string> texts = LogTexts();
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [&](const std::string& text) { return text.rfind(line, 0) == 0; }),
              1);
    EXPECT_NE(ReadWholeFile(Data() / "options.xml").find("<show_file>" + show.string() + "</show_file>"),
              std::string::npos);
    if (RunCommand("command -v xmllint >/dev/null"))
        ExpectWrittenFilesValid(before);
}

// ALSA's messages on a machine without sound devices, the desk started as an
// operator starts it (SDL's own audio driver, with its hot-plug check): the
// log holds the start-up's messages and then stays quiet. Before, 35 lines
// came every five seconds.
TEST_F(ProgramHardening, AlsaMessagesWithoutSoundDevicesAreLoggedOnce)
{
    std::vector<std::string> environment = Environment();
    environment.erase(std::remove(environment.begin(), environment.end(), std::string("SDL_AUDIODRIVER=dummy")),
                      environment.end());
    environment.push_back("SDL_AUDIODRIVER=alsa");
    CDesk desk(Program(), environment, Output("alsa"));
    ASSERT_TRUE(desk.WaitUntilReady());
    const auto alsaLines = [this] {
        const std::vector<std::string> texts = LogTexts();
        return std::count_if(texts.begin(), texts.end(),
                             [](const std::string& text) { return text.rfind("ALSA|", 0) == 0; });
    };
    // The log file is written every few seconds: the counts are taken from it
    // after the start and again after thirty seconds more, six scans.
    std::this_thread::sleep_for(std::chrono::seconds(12));
    const auto atStart = alsaLines();
    std::this_thread::sleep_for(std::chrono::seconds(30));
    const auto later = alsaLines();
    ExpectCleanEnd(desk.Stop(SIGTERM));
    RecordProperty("ALSA lines after 12 s", static_cast<int>(atStart));
    RecordProperty("ALSA lines after 42 s", static_cast<int>(later));
    std::printf("[ ALSA ] %ld lines after 12 s, %ld after 42 s\n", static_cast<long>(atStart),
                static_cast<long>(later));
    EXPECT_EQ(later, atStart);
}

// The touch panel's identify request, 16 bytes, is answered by the desk's
// identity text, about ten times larger. Under a flood of such requests
// claiming 256 senders on loopback, the desk answers each sender a few times
// a second and all of them together at most the total a second that the
// Art-Net poll replies have (before: every request, about 25,000 replies a
// second here), while a panel's own requests are still answered. The
// replies a second, in total and to the busiest sender, are printed and
// recorded.
TEST_F(ProgramHardening, TouchIdentifyRepliesUnderAFloodOfClaimedSendersStayWithinTheLimits)
{
    if (!InChild("TouchIdentify*"))
        return;
    ASSERT_TRUE(nettest::EnterPrivateNetwork());
    constexpr std::uint16_t kTouchPort = 16945;
    constexpr int kSenders = 256;
    constexpr auto kFlood = std::chrono::seconds(3);
    // What the limiter allows: a few a second to one sender, a total a second.
    constexpr int kPerSender = 4;
    constexpr int kTotal = 64;
    const std::string probe = "quorvix_identify";

    const auto openSocket = [](std::uint32_t host) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(host);
        return fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? fd : -1;
    };
    sockaddr_in desk{};
    desk.sin_family = AF_INET;
    desk.sin_port = htons(kTouchPort);
    desk.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto send = [&desk](int fd, const std::string& text) {
        return ::sendto(fd, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&desk), sizeof desk) ==
               static_cast<ssize_t>(text.size());
    };
    const auto receive = [](int fd) {
        char buffer[2048];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
    };
    // The panel, on 127.0.0.1: a request answered within a second, sent up to
    // five times (the flood may crowd one out of the desk's queue).
    const int panel = openSocket(INADDR_LOOPBACK);
    ASSERT_GE(panel, 0);
    const auto ask = [&](const std::string& request, const std::string& answer) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (!send(panel, request))
                continue;
            const auto until = Clock::now() + std::chrono::seconds(1);
            while (Clock::now() < until) {
                const std::string reply = receive(panel);
                if (reply.rfind(answer, 0) == 0)
                    return true;
                if (reply.empty())
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        return false;
    };

    CDesk deskProcess(Program(), Environment(), Output("touch"));
    ASSERT_TRUE(deskProcess.WaitUntilReady());
    // The touch-panel server opens its port once the engine runs: the panel
    // asks until the desk identifies itself.
    std::string identity;
    ASSERT_TRUE(nettest::WaitFor(
        [&] {
            if (!deskProcess.Running())
                return true;
            send(panel, probe);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            for (std::string reply = receive(panel); !reply.empty(); reply = receive(panel))
                if (reply.find("quorvix_identify") != std::string::npos)
                    identity = reply;
            return !identity.empty();
        },
        120000));
    ASSERT_FALSE(identity.empty()) << "the desk never identified itself";
    ASSERT_TRUE(ask("touch getversion", "getversion "));

    std::vector<int> senders;
    for (int i = 0; i < kSenders; ++i) {
        // 127.1.0.1 onward.
        senders.push_back(openSocket(0x7F010001u + static_cast<std::uint32_t>(i)));
        ASSERT_GE(senders.back(), 0) << i;
    }
    // Every reply to a sender, by the second of the flood it came in.
    std::vector<std::vector<int>> replies(kSenders);
    const auto start = Clock::now();
    const auto drain = [&] {
        const auto second = static_cast<std::size_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                                         Clock::now() - start).count());
        for (int i = 0; i < kSenders; ++i)
            for (std::string reply = receive(senders[i]); !reply.empty(); reply = receive(senders[i])) {
                EXPECT_EQ(reply, identity);
                replies[i].push_back(static_cast<int>(second));
            }
    };
    // A round of requests from every sender every 10 ms: up to about 25,000
    // a second. The panel asks for its counts every half second meanwhile.
    int sent = 0;
    int panelAsked = 0;
    int panelAnswered = 0;
    auto nextPanel = start;
    while (Clock::now() - start < kFlood) {
        for (const int fd : senders)
            sent += send(fd, probe) ? 1 : 0;
        drain();
        if (Clock::now() >= nextPanel) {
            ++panelAsked;
            panelAnswered += ask("touch getcount", "action_manager count_touch ") ? 1 : 0;
            nextPanel = Clock::now() + std::chrono::milliseconds(500);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const auto late = Clock::now() + std::chrono::milliseconds(500);
    while (Clock::now() < late) {
        drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // After the flood the panel is answered as before.
    EXPECT_TRUE(ask("touch getapplication", "getapplication "));
    ExpectCleanEnd(deskProcess.Stop(SIGTERM));
    for (const int fd : senders)
        ::close(fd);
    ::close(panel);

    int total = 0;
    int busiest = 0;
    std::map<int, int> perSecond;
    int busiestInASecond = 0;
    for (const std::vector<int>& sender : replies) {
        total += static_cast<int>(sender.size());
        busiest = std::max(busiest, static_cast<int>(sender.size()));
        std::map<int, int> own;
        for (const int second : sender) {
            ++perSecond[second];
            busiestInASecond = std::max(busiestInASecond, ++own[second]);
        }
    }
    int mostInASecond = 0;
    for (const auto& [second, count] : perSecond)
        mostInASecond = std::max(mostInASecond, count);
    std::printf("[ touch flood ] %d requests of %zu bytes in %.1f s from %d senders: %d replies of %zu bytes, at most "
                "%d in a second, at most %d to one sender in a second; the panel answered %d of %d times\n",
                sent, probe.size(), seconds, kSenders, total, identity.size(), mostInASecond, busiestInASecond,
                panelAnswered, panelAsked);
    RecordProperty("requests", sent);
    RecordProperty("replies", total);
    RecordProperty("most replies in a second", mostInASecond);
    RecordProperty("most replies to one sender in a second", busiestInASecond);
    // A loaded machine sends fewer rounds; still many times what the limits allow.
    EXPECT_GT(sent, kSenders * 30) << "the flood did not go out";
    EXPECT_GT(total, 0) << "the senders heard nothing";
    // The limiter's seconds begin where its first reply fell, not where the
    // test counts from: the flood touched at most one window more than it lasted.
    const int windows = static_cast<int>(std::ceil(seconds)) + 1;
    EXPECT_LE(total, kTotal * windows);
    EXPECT_LE(busiest, kPerSender * windows);
    // Two windows may meet within a counted second.
    EXPECT_LE(mostInASecond, 2 * kTotal);
    EXPECT_LE(busiestInASecond, 2 * kPerSender);
    EXPECT_EQ(panelAnswered, panelAsked) << "the panel's requests went unanswered under the flood";
    // The refused requests are told of in the log a few times, not once each.
    const std::vector<std::string> texts = LogTexts();
    const auto dropLines = std::count_if(texts.begin(), texts.end(), [](const std::string& text) {
        return text.rfind("TouchManager|Dropped touch-panel request: identify replies beyond the limit a second", 0) == 0;
    });
    EXPECT_GE(dropLines, 1);
    EXPECT_LE(dropLines, 10);
}

} // namespace
