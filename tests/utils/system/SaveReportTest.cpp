/*
 * Checks the record of files that fail to save. ReportSave adds or updates a failing file and
 * drops it on success, while the listener hears only the change from saving to failing. The record
 * is shared by the whole process, so the fixture clears it before and after a test.
 */
#include "utils/system/SaveReport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Failing = std::vector<std::pair<std::string, std::string>>;

class SaveReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearSaveReport();
        // The listener captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        SetSaveFailureListener([this](const std::string& path, const std::string& reason) {
            heard.push_back(path + "|" + reason);
        });
    }
    void TearDown() override
    {
        SetSaveFailureListener(nullptr);
        ClearSaveReport();
    }
    std::vector<std::string> heard;
};

TEST_F(SaveReport, AFailureIsToldOnceUntilTheFileSavesAgain)
{
    ReportSave("/d/options.xml", true);
    EXPECT_TRUE(GetFailingSaves().empty());

    ReportSave("/d/options.xml", false, "Read-only file system");
    ReportSave("/d/options.xml", false, "No space left on device");
    ReportSave("/d/show01.xml", false, "Read-only file system");
    EXPECT_EQ(heard, (std::vector<std::string>{"/d/options.xml|Read-only file system",
                                               "/d/show01.xml|Read-only file system"}));
    // The last reason of each file is the one kept.
    EXPECT_EQ(GetFailingSaves(), (Failing{{"/d/options.xml", "No space left on device"},
                                          {"/d/show01.xml", "Read-only file system"}}));

    ReportSave("/d/options.xml", true);
    EXPECT_EQ(GetFailingSaves(), (Failing{{"/d/show01.xml", "Read-only file system"}}));
    // Failing again after a save is told again.
    ReportSave("/d/options.xml", false, "again");
    EXPECT_EQ(heard.back(), "/d/options.xml|again");
    ReportSave("/d/options.xml", true);
    ReportSave("/d/show01.xml", true);
    EXPECT_TRUE(GetFailingSaves().empty());
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(SaveReport, ReportsFromManyThreadsAreAllKept)
{
    // The listener appends to heard without a lock of its own, so it is removed before several
    // threads report.
    SetSaveFailureListener(nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            // Thread 3 reports file3000 to file3019, so no names clash. Odd numbers fail, 10 per
            // thread, which makes 40.
            for (int i = 0; i < 20; ++i)
                ReportSave("/d/file" + std::to_string(t * 1000 + i), i % 2 == 0, "full");
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(GetFailingSaves().size(), 40u);
}

} // namespace
