// Runs the built desk program on a screen of its own with a personality
// library of 300,000 modes: the operator opens the patch page and the
// personality dialog, picks the library's manufacturer by typing its name
// and a model from its list, all with xdotool. The desk's memory growth
// over the file's size, the peak of the read itself above the desk at rest
// and its end after SIGTERM are printed and recorded.
#include "ProgramRun.h"
#include "XvfbChild.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace programrun;

const char* const kChildFlag = "STAGORIN_PROGRAM_BIG_LIBRARY_UNDER_XVFB";
constexpr int kModes = 300000;

bool Xdo(const std::string& arguments)
{
    return std::system(("xdotool " + arguments).c_str()) == 0;
}

// The id of the desk's window once it is mapped; empty when none shows.
std::string DeskWindow()
{
    std::string output;
    RunCommand("timeout 60 xdotool search --sync --name '^Stagorin$' 2>/dev/null | head -n 1", &output);
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.pop_back();
    return output;
}

// The processor time the process has used, in clock ticks.
long long CpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The fields after the name in parentheses, which may hold spaces.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15)
            ticks += std::stoll(field);
    return ticks;
}

// The window's width and height as xdotool reports them.
bool WindowSize(const std::string& window, int& width, int& height)
{
    std::string output;
    if (!RunCommand("xdotool getwindowgeometry --shell " + window, &output))
        return false;
    width = height = 0;
    std::size_t at = output.find("WIDTH=");
    if (at != std::string::npos)
        width = std::atoi(output.c_str() + at + 6);
    at = output.find("HEIGHT=");
    if (at != std::string::npos)
        height = std::atoi(output.c_str() + at + 7);
    return width > 0 && height > 0;
}

// Starts the process's high-water mark of resident memory (VmHWM) again
// at its resident size now; true when it did.
bool ResetPeak(pid_t pid)
{
    {
        std::ofstream clear("/proc/" + std::to_string(pid) + "/clear_refs");
        clear << "5";
        clear.flush();
        if (!clear)
            return false;
    }
    // Pages touched since the reset may have raised it a little already.
    return StatusKilobytes(pid, "VmHWM") <= StatusKilobytes(pid, "VmRSS") + 4096;
}

class ProgramBigLibrary : public ProgramFaults
{
protected:
    // Waits until the resident memory has not grown by a megabyte, nor the
    // desk used a fifth of a core in any half second, for the quiet time;
    // false when the desk ended or the deadline passed first. A desk still
    // working through the engine's answers within its frames' share is not
    // at rest: what waits in its queues goes once they are quiet.
    bool Settle(CDesk& desk, std::chrono::seconds quiet, Clock::time_point deadline)
    {
        const long perSecond = sysconf(_SC_CLK_TCK);
        long last = StatusKilobytes(desk.Pid(), "VmRSS");
        long long ticks = CpuTicks(desk.Pid());
        for (auto since = Clock::now(); Clock::now() - since < quiet;) {
            if (!desk.Running() || Clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const long now = StatusKilobytes(desk.Pid(), "VmRSS");
            const long long used = CpuTicks(desk.Pid());
            if (now > last + 1024 || (used - ticks) * 10 > perSecond) {
                since = Clock::now();
                last = std::max(last, now);
            }
            ticks = used;
        }
        return true;
    }
};

} // namespace

// The library's file is about 7.7 MB. The desk reads it only when the
// dialog picks its manufacturer; the models are then listed with their
// channel counts, and the picked model's modes. The growth from the desk
// at rest is printed beside the file's size, the peak of the read above
// the desk at rest and the end after SIGTERM, and recorded; the read peaks
// at most 7 times the file above rest and the desk ends within 2 s with the
// options saved.
TEST_F(ProgramBigLibrary, ThreeHundredThousandModesListedInThePatchDialogThenTheEndWithinTwoSeconds)
{
    if (!std::getenv(kChildFlag)) {
        if (!CanRunUnderXvfb())
            GTEST_SKIP() << "xvfb-run or xdotool is not installed";
        // The child's figures are printed here too.
        const fs::path home = MakeTemporaryFolder("program-big-library-");
        RunChildUnderXvfb(kChildFlag, "1", home, "1280x1024x24", "ProgramBigLibrary.*", true);
        std::ifstream child(home / "child-1.txt");
        for (std::string line; std::getline(child, line);)
            if (line.rfind("[ ", 0) == 0 && line.find(" modes, a file of ") != std::string::npos)
                std::printf("%s\n", line.c_str());
        fs::remove_all(home);
        return;
    }
    const fs::path library = Common() / "Personalities" / "User" / "Many Modes.xml";
    fs::create_directories(library.parent_path());
    const std::string make = "python3 '" +
                             (fs::path(STAGORIN_SOURCE_DIR) / "tests" / "app" / "make_big_show.py").string() +
                             "' modes " + std::to_string(kModes) + " '" + library.string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    const long size = static_cast<long>(fs::file_size(library));

    std::vector<std::string> environment = Environment(false);
    environment.push_back("SDL_VIDEODRIVER=x11");
    for (const char* name : {"DISPLAY", "XAUTHORITY"})
        if (const char* value = std::getenv(name))
            environment.push_back(std::string(name) + "=" + value);
    CDesk desk(Program(), environment, Output("big-library"));
    ASSERT_TRUE(desk.WaitUntilReady());
    const pid_t pid = desk.Pid();
    const auto deadline = Clock::now() + kGiveUpAfter;
    const std::string window = DeskWindow();
    ASSERT_FALSE(window.empty()) << "no window of the desk";
    ASSERT_TRUE(Xdo("windowfocus --sync " + window));
    ASSERT_TRUE(Settle(desk, std::chrono::seconds(3), deadline)) << "the desk did not come to rest";

    // F11 shows the patch page and Insert opens the personality dialog; the
    // desk at rest is measured with both shown, since a window not on screen
    // holds no pictures and makes them when shown. The typed name then picks
    // the manufacturer (the user library's whole name: a part of it would
    // pick a factory library at or after it), which the desk then loads.
    ASSERT_TRUE(Xdo("key --window " + window + " F11"));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(Xdo("key --window " + window + " Insert"));
    ASSERT_TRUE(Settle(desk, std::chrono::seconds(3), deadline)) << "the dialog did not come to rest";
    // The peak of the read itself: the high-water mark starts again at the
    // desk at rest, just before the name is typed.
    ASSERT_TRUE(ResetPeak(pid)) << "/proc/" << pid << "/clear_refs does not reset the peak";
    const long atRest = StatusKilobytes(pid, "VmRSS");
    ASSERT_TRUE(Xdo("type --window " + window + " --delay 120 'many modes'"));
    // Reading the library grows the desk by more than the file's size; on a
    // loaded machine that may begin a while after the last key.
    while (desk.Running() && Clock::now() < deadline && (StatusKilobytes(pid, "VmRSS") - atRest) * 1024 <= size)
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    ASSERT_TRUE(Settle(desk, std::chrono::seconds(10), deadline)) << "the library did not settle";
    const long listed = StatusKilobytes(pid, "VmRSS");
    const long readPeak = StatusKilobytes(pid, "VmHWM");
    EXPECT_GT((listed - atRest) * 1024, size) << "the library was not read: the dialog did not pick it";

    // The first model of the list, in the dialog's middle column (its first
    // row lies at a third of the window's width and a seventh of its
    // height, whatever the window's size): its modes are listed.
    int width = 0;
    int height = 0;
    ASSERT_TRUE(WindowSize(window, width, height));
    ASSERT_TRUE(Xdo("mousemove --window " + window + " --sync " + std::to_string(width * 34 / 100) + " " +
                    std::to_string(height * 153 / 1000) + " click 1"));
    ASSERT_TRUE(Settle(desk, std::chrono::seconds(6), deadline));
    ASSERT_TRUE(desk.Running());
    const long peak = StatusKilobytes(pid, "VmHWM");
    const long settled = StatusKilobytes(pid, "VmRSS");

    const SEnd end = desk.Stop(SIGTERM);
    ExpectCleanEnd(end);
    const long grown = (settled - atRest) * 1024;
    const long readAbove = (readPeak - atRest) * 1024;
    std::printf("[ %d modes, a file of %.1f MB ] the desk grew by %ld MB (%.1f times the file); the read peaked "
                "%ld MB above rest (%.1f times the file), peak %ld MB resident (%ld MB at rest); ended %lld ms "
                "after SIGTERM\n",
                kModes, static_cast<double>(size) / 1048576.0, grown / 1048576,
                static_cast<double>(grown) / static_cast<double>(size), readAbove / 1048576,
                static_cast<double>(readAbove) / static_cast<double>(size), peak / 1024, atRest / 1024,
                static_cast<long long>(end.afterSignal.count()));
    RecordProperty("MB grown with 300000 modes listed", static_cast<int>(grown / 1048576));
    RecordProperty("MB the read peaked above rest", static_cast<int>(readAbove / 1048576));
    RecordProperty("peak resident MB", static_cast<int>(peak / 1024));
    RecordProperty("ms to end", static_cast<int>(end.afterSignal.count()));
    EXPECT_LE(end.afterSignal.count(), 2000) << "ms from SIGTERM to the end";
    // About 31 MB held: the engine's modes (about 24 MB resident, 72 bytes
    // a mode with its small fields packed in one word, 80 with the
    // allocator's rounding), the models' lists of them (2.4 MB) and the
    // interface's model mirrors, which keep one summary of a model's modes
    // rather than one a mode. The growth read here is 4.2 times the file on
    // a busy machine; it was 6.2 to 6.5 times while a mode took 88 bytes and
    // the mirrors kept a summary of every mode. Read while the desk still
    // worked through the engine's answers within its frames' share (more
    // than a fifth of a core, less than four fifths), what waited in the
    // queues counted too and it read 5.0 to 5.3 times. It was 7.0 to 7.5
    // times while tens of thousands of poll answers queued. The document the
    // desk parsed at start to list the library's manufacturer keeps only the
    // manufacturers, and the thread that parsed it gives its memory back
    // before the reader runs, so the desk at rest holds none of it: while
    // about 40 MB of it stayed, now and then, the read gave it back and the
    // growth read 1.6 to 8 times. It was 6 to 13 times while the answers'
    // freed memory stayed resident, 10 to 16 times when a mode took 210
    // bytes, about 25 times when the user interface mirrored every mode.
    EXPECT_LT(grown, 5 * size) << "bytes the desk grew by";
    // The read peaked at 18.5 times the file above rest while the whole
    // file was parsed into one document. Read a batch at a time it holds
    // about 4 times the file at its peak (ThreadManufacturerTest measures
    // it alone); the desk's peak is now the hand-over of the models to the
    // interface just after the read, 6.3 to 6.6 times the file on a busy
    // machine, as it was after the whole parse (6.2 to 6.4 times): what
    // the interface asks of 3000 new models waits in the queues a while.
    EXPECT_LE(readAbove, 7 * size) << "bytes the read peaked at above the desk at rest";
    const std::vector<std::string> texts = LogTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_TRUE(HasPrefix(texts, "Options|Saved ("));
    EXPECT_EQ(texts.back(), "Logger|Close");
}
