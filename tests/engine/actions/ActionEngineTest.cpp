// Show control on the running engine thread, with the process clock read
// from a chosen day and time that moves with the scheduler's ticks: the show file's
// "actions" section loads, "Startup" follows the first load, the clock
// events fire a weekday condition once, the command line raises its event
// and "Shutdown" reaches its list as the thread ends.
#include "../TestEngineParts.h"
#include "../files/FilesTestSupport.h"
#include "ActionRig.h"
#include "engine/actions/ActionManager.h"
#include "engine/files/FileManager.h"
#include "engine/files/FileParts.h"
#include "engine/options/Options.h"
#include "utils/time/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <thread>

using enginetest::TestEngine;
namespace fs = std::filesystem;

namespace {

constexpr const char* kShow =
    "<?xml version=\"1.0\"?>\n<show><actions>"
    "<actionlist enabled=\"true\" label=\"Sys\" source=\"System\">"
    "<action label=\"Boot\"><trigger type=\"Startup\" flank=\"Down\">-</trigger></action>"
    "<action label=\"Bye\"><trigger type=\"Shutdown\" flank=\"Down\">-</trigger></action></actionlist>"
    "<actionlist enabled=\"true\" label=\"Clock\" source=\"Scheduler\">"
    "<action label=\"Morning\"><trigger type=\"WeekdayAndTime\" flank=\"Down\">Weekdays 07:30:00</trigger></action>"
    "</actionlist>"
    "<actionlist enabled=\"true\" label=\"Typing\" source=\"Dashboard Command Line\">"
    "<action label=\"Typed\"><trigger type=\"CommandLine\" flank=\"Change\">-</trigger></action></actionlist>"
    "</actions></show>\n";

// The instant of a local date and time.
std::chrono::system_clock::time_point LocalInstant(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

class ActionEngine : public ::testing::Test
{
protected:
    ActionEngine()
    {
        fs::create_directories(data);
        std::ofstream(data / "show01.xml") << kShow;
        filestest::SetProHost(host, data);
    }

    // Runs the engine thread from the instant until the wall clock passed
    // the given number of seconds, then ends it.
    void RunFrom(std::chrono::system_clock::time_point start, int seconds, bool typeLine = false)
    {
        auto monotonic = std::make_shared<std::atomic<std::int64_t>>(0);
        std::atomic<TestEngine*> running{nullptr};
        bool typed = false; // engine thread only
        CSchedulerTiming timing;
        timing.now = [monotonic] { return std::chrono::microseconds(monotonic->load()); };
        // Between two ticks, on the engine thread: once the show has started,
        // a key typed on the command line arrives as the next tick's macro.
        timing.sleep = [&, monotonic](std::uint32_t ms) {
            // The thread waits for the test to hold the engine before time moves.
            TestEngine* engine = running.load();
            while (!engine) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                engine = running.load();
            }
            monotonic->fetch_add(std::int64_t(ms) * 1000);
            if (!typeLine || typed || log.Count("Executing Action \"Boot\"") == 0)
                return;
            CMacroBatch batch;
            CMacro text(EObjectType::CommandLine, 207);
            text.SetValue(CArgument::CArgumentOfString("1"));
            batch.Add(text);
            engine->Post(batch);
            typed = true;
        };
        clock.SetSource([monotonic, start] { return start + std::chrono::microseconds(monotonic->load()); });
        auto engine = std::make_unique<TestEngine>(Factory(), true, timing, &clock);
        running = engine.get();
        const auto until = std::chrono::microseconds(std::int64_t(seconds) * 1'000'000);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::microseconds(monotonic->load()) < until && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine.reset();
    }

    TestEngine::PartFactory Factory()
    {
        return [this](EPartSlot slot, CEngine& engine) {
            CPartSlot part;
            switch (slot) {
            case EPartSlot::Options: {
                COptionsHost optionsHost;
                optionsHost.dataDirectory = host.dataDirectory;
                auto* options = new COptions(&engine, optionsHost);
                part.object = options;
                part.part = options;
                part.destroy = [options] { delete options; };
                break;
            }
            case EPartSlot::FileBrowser:
                part = MakeFileBrowserSlot(engine, host);
                browser = static_cast<CFileBrowser*>(part.object);
                break;
            case EPartSlot::FileManager:
                part = MakeFileManagerSlot(engine, browser, host);
                break;
            case EPartSlot::ActionManager:
            case EPartSlot::CommandLine:
                part = TestEngine::MakeProgramPart(slot, engine);
                break;
            default:
                break;
            }
            return part;
        };
    }

    TemporaryFolder dir{"stagorin-actions-"};
    fs::path data = dir / "data";
    CFileManagerHost host;
    CFileBrowser* browser = nullptr;
    CClock clock;
    actiontest::LogCapture log;
};

TEST_F(ActionEngine, WeekdayConditionFiresOnceAcrossItsSecondOnAMondayAndNeverOnASaturday)
{
    // 7 December 2026 is a Monday.
    RunFrom(LocalInstant(2026, 12, 7, 7, 29, 57), 6, true);
    EXPECT_EQ(log.Count("Executing Action \"Morning\" (#1) in actionlist \"Clock\""), 1u);
    EXPECT_EQ(log.Count("Executing Action \"Boot\""), 1u);
    EXPECT_GE(log.Count("Executing Action \"Typed\""), 1u) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(log.Count("Executing Action \"Bye\""), 1u);

    actiontest::LogCapture saturday;
    RunFrom(LocalInstant(2026, 12, 12, 7, 29, 57), 6);
    EXPECT_EQ(saturday.Count("Executing Action \"Morning\""), 0u);
    EXPECT_EQ(saturday.Count("Executing Action \"Boot\""), 1u);
    EXPECT_EQ(saturday.Count("Executing Action \"Bye\""), 1u);
}

} // namespace
