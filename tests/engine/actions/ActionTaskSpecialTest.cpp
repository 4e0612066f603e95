// The "Run Program" task: nothing starts unless the options allow it (the
// refused command line is logged); an allowed program is started off the
// calling thread, without waiting, by the platform's own runner.
#include "ActionRig.h"
#include "engine/actions/ActionTaskSpecial.h"
#include "linux/PlatformLinux.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace actiontest;
namespace fs = std::filesystem;

namespace {

// Polls every 5 ms for up to ten seconds and returns as soon as the condition holds, so a passing
// test waits no longer than it must. The condition runs on the calling thread, so whatever it
// reads from the runner's thread needs a lock, which RunCount takes.
bool WaitFor(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

class SpecialTaskTest : public ::testing::Test
{
protected:
    SpecialTaskTest()
        : folder("stagorin-run-program-")
    {
        list = rig.manager.Add(7, -1, true);
        action = rig.AddAction(list);
        task = action->AddTask(CActionTaskSpecial::kKind, -1, true);
    }
    // The rig's links capture this fixture and use its mutex and vectors, which are declared after
    // the rig and so destroyed before it. Clearing the lists here drops the tasks while those
    // members still exist.
    ~SpecialTaskTest() override { rig.manager.Clear(); }

    // The runner records each command line with the thread it ran on.
    void RecordRuns(bool allowed)
    {
        rig.Relink([this, allowed](CActionLinks& links) {
            links.runProgramAllowed = [allowed] { return allowed; };
            links.runProgram = [this](const std::string& line) {
                // Both vectors grow under one lock, so runs[i] and threads[i] belong to the same
                // call and a reader who counts one run also finds its thread.
                std::lock_guard<std::mutex> lock(mutex);
                runs.push_back(line);
                threads.push_back(std::this_thread::get_id());
            };
        });
    }
    size_t RunCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return runs.size();
    }

    TemporaryFolder folder;
    ActionRig rig;
    CActionlist* list = nullptr;
    CAction* action = nullptr;
    CActionTask* task = nullptr;
    std::mutex mutex;
    std::vector<std::string> runs;
    std::vector<std::thread::id> threads;
};

TEST_F(SpecialTaskTest, OffByDefaultNothingRunsAndTheLogNamesTheCommand)
{
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetFeature(), CActionTaskSpecial::kRunProgram);
    EXPECT_EQ(task->GetArgument1().GetKind(), ArgumentKind::Path);
    task->SetArgument1(CArgument::CArgumentOfPath("/usr/bin/touch /tmp/never"));

    struct Case
    {
        const char* what;
        bool linked;
        bool allowed;
    };
    // The order matters: the first case uses the links as the rig made them, the second replaces
    // them, and nothing puts them back.
    const Case cases[] = {{"no option part", false, false}, {"the option off", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.linked)
            RecordRuns(c.allowed);
        LogCapture log;
        action->Execute(CArgument::CArgumentOfBool(true), 0);
        EXPECT_EQ(log.Count("Run Program is off in the options: \"/usr/bin/touch /tmp/never\" not run"), 1u);
    }
    // A program started by mistake would reach the runner on another thread, so it gets 50 ms to
    // show up before the count is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(RunCount(), 0u);
}

TEST_F(SpecialTaskTest, WhenAllowedTheRunnerGetsTheLineOnAThreadOfItsOwn)
{
    RecordRuns(true);
    task->SetArgument1(CArgument::CArgumentOfPath("/bin/echo \"two words\""));
    LogCapture log;
    action->Execute(CArgument(), 0);
    // Execute may return before the runner has been called. The assertion also keeps runs[0] below
    // from reading an empty vector.
    ASSERT_TRUE(WaitFor([&] { return RunCount() == 1; }));
    // Taken only after the wait: RunCount locks this same mutex, which is not recursive, so
    // holding it earlier would block the test.
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(runs[0], "/bin/echo \"two words\"");
    EXPECT_NE(threads[0], std::this_thread::get_id());
    EXPECT_EQ(log.Count("Run Program: \"/bin/echo \"two words\"\""), 1u);
}

// The platform's runner: the program writes its file a moment later, while
// the caller has long gone on.
TEST_F(SpecialTaskTest, AnAllowedProgramWritesItsFileWhileTheCallerGoesOn)
{
    rig.Relink([](CActionLinks& links) {
        links.runProgramAllowed = [] { return true; };
        links.runProgram = [](const std::string& line) { CPlatformLinux::StartProgram(line); };
    });
    const fs::path written = folder.Path() / "written.txt";
    // The inner quotes keep the script together as the one argument after -c. Its sleep of 0.3 s
    // leaves the check right after Execute time to find no file.
    task->SetArgument1(CArgument::CArgumentOfPath("/bin/sh -c \"sleep 0.3; echo ran > " + written.string() + "\""));
    action->Execute(CArgument(), 0);
    EXPECT_FALSE(fs::exists(written)) << "the caller did not wait for the program";
    // The caller's own work goes on meanwhile.
    int ticks = 0;
    // 2000 rounds of at least 5 ms bound the loop to roughly ten seconds if the file never comes.
    while (!fs::exists(written) && ticks < 2000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ++ticks;
    }
    // A delay of 0.3 s allows up to 60 rounds of 5 ms; asking for more than 10 leaves room for a
    // slow machine.
    EXPECT_GT(ticks, 10);
    // The shell creates the file before echo writes to it, so existence alone could still mean an
    // empty file.
    ASSERT_TRUE(WaitFor([&] { return fs::exists(written) && fs::file_size(written) > 0; }));
}

} // namespace
