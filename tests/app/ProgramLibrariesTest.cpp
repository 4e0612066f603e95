// Runs the built desk program and looks at the libraries it holds: those that
// only a movie needs (the decoder and the image codecs it brings, tens of
// megabytes of pages) are loaded when a movie first opens, not at start.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace programrun;

class ProgramLibraries : public ProgramFaults
{
};

std::string MappedFiles(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str();
}

TEST_F(ProgramLibraries, ARunningDeskWithoutAMovieHoldsNoMovieDecoderNorItsCodecs)
{
    CDesk desk(Program(), Environment(), Output("run"));
    ASSERT_TRUE(desk.Started());
    ASSERT_TRUE(desk.WaitUntilReady());
    // The engine reads its show and starts its parts after the signal handler is in place.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::string maps = MappedFiles(desk.Pid());
    ASSERT_NE(maps.find("libopencv_core"), std::string::npos) << "the desk's maps were not read";
    for (const char* library : {"libstagorin_videoio", "libopencv_videoio", "libopencv_imgcodecs", "libavcodec",
                                "libgdal", "libgdcm"})
        EXPECT_EQ(maps.find(library), std::string::npos) << library << " is loaded at start";
    ExpectCleanEnd(desk.Stop(SIGTERM));
}

} // namespace
