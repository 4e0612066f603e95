#pragma once
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

// Whether the tools a desk test under Xvfb needs are installed: xvfb-run,
// xdotool and tshark.
inline bool CanDriveTheDeskUnderXvfb()
{
    return std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 && "
                       "command -v tshark >/dev/null 2>&1") == 0;
}

// Whether xvfb-run and xdotool are installed, for a test that reads nothing
// on the wire.
inline bool CanRunUnderXvfb()
{
    return std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") == 0;
}

// Runs this test program again under xvfb-run with a screen of the given
// geometry ("1280x1024x24"), the variable childFlag set to the value given
// and only the tests of the filter selected, in the folder home: its HOME,
// holding its XDG_DATA_HOME and, with ownCache, its XDG_CACHE_HOME. The
// display numbers start from one of the process's own, so programs of the
// suite started together do not race for the same. Expects the child to
// exit 0 with its one test passed, its output (kept in the folder as
// child-<value>.txt) shown on failure; true when it did.
// In a sanitised build the leak check stays off in the child: the X and
// D-Bus client libraries SDL loads leave blocks behind at exit.
inline bool RunChildUnderXvfb(const char* childFlag, const std::string& value, const std::filesystem::path& home,
                              const std::string& screen, const std::string& filter, bool ownCache)
{
    namespace fs = std::filesystem;
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string cache = ownCache ? "XDG_CACHE_HOME='" + (home / "cache").string() + "' " : std::string();
    const std::string output = "child-" + value + ".txt";
    const std::string command = "cd '" + home.string() + "' && HOME='" + home.string() + "' XDG_DATA_HOME='" +
                                (home / "data").string() + "' " + cache + childFlag + "=" + value +
                                " ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "
                                "STAGORIN_UPDATE_URL= xvfb-run -a -n " + std::to_string(1000 + getpid() % 4000) +
                                " -s '-screen 0 " +
                                screen + "' '" + self + "' --gtest_filter=" + filter + " > " + output + " 2>&1";
    const int status = std::system(command.c_str());
    const std::string text = ReadWholeFile(home / output);
    const bool passed = text.find("[  PASSED  ] 1 test") != std::string::npos;
    EXPECT_EQ(status, 0) << text;
    EXPECT_TRUE(passed) << text;
    return status == 0 && passed;
}

// RunChildUnderXvfb with childFlag set to 1, in a new temporary folder
// (named from the prefix) that is removed after.
inline void RunSelfUnderXvfb(const char* childFlag, const std::string& prefix, const std::string& screen,
                             const std::string& filter, bool ownCache)
{
    const std::filesystem::path home = MakeTemporaryFolder(prefix);
    RunChildUnderXvfb(childFlag, "1", home, screen, filter, ownCache);
    std::filesystem::remove_all(home);
}

// The body of a test that drives the desk under Xvfb. Run by the test
// program itself, it runs the program again under Xvfb for the tests of
// the filter (skipped when the tools are missing: tshark too when the test
// reads the wire); in that child, where childFlag is set, it drives the desk.
inline void DriveTheDeskUnderXvfb(const char* childFlag, const std::string& prefix, const std::string& screen,
                                  const std::string& filter, bool readsTheWire, const std::function<void()>& drive)
{
    if (std::getenv(childFlag)) {
        drive();
        return;
    }
    if (readsTheWire && !CanDriveTheDeskUnderXvfb())
        GTEST_SKIP() << "xvfb-run, xdotool or tshark is not installed";
    if (!readsTheWire && !CanRunUnderXvfb())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    RunSelfUnderXvfb(childFlag, prefix, screen, filter, true);
}
