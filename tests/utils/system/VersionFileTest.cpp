/*
 * Checks the version file that tells whether a library's factory folder is up to date with the
 * program. A start asks IsOlderThanProgram and, if so, calls RefreshFactory with a callback that
 * fills a folder; the version is written only after the filled folder is in place. That order is
 * what makes an interrupted refresh repeat at the next start, and most tests break the sequence at
 * some point and look at what is left on disk. The fixture supplies the library, three resource
 * files and a captured log.
 */
#include "utils/system/VersionFile.h"

#include "utils/log/LogMessage.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>


namespace fs = std::filesystem;

namespace {

const CVersionNumber kProgram(1, 4, 39);

std::vector<std::string> g_log;
void Record(const std::string& source, const std::string& text, int)
{
    // The level is dropped, and lines read like "VersionFile: Could not write ...".
    g_log.push_back(source + ": " + text);
}

// Builds a fresh root with Library and resources side by side, so tests can damage, empty or
// remove either one. Neither version.txt nor Factory exists at first: a test that needs an earlier
// state writes it itself.
class VersionFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = MakeTemporaryFolder("stagorin_versionfile_");
        fs::create_directories(m_root / "Library");
        m_library = m_root / "Library";
        m_resources = m_root / "resources";
        fs::create_directories(m_resources);
        for (const char* name : {"a.xml", "b.xml", "c.xml"})
            WriteText(m_resources / name, std::string("content of ") + name);
        g_log.clear();
        SetLogSink(&Record);
    }
    void TearDown() override
    {
        SetLogSink(nullptr);
        // The overload with an error code is used so that a failed cleanup does not throw out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    static void WriteText(const fs::path& path, const std::string& text)
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    // A set, because directory iteration has no defined order. Comparing it whole catches extra
    // entries as well as missing ones.
    static std::set<std::string> Names(const fs::path& folder)
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Copies the resources one by one; stops (as a crash or a full disk would)
    // once `limit` files are copied.
    auto CopyResources(std::size_t limit = 1000)
    {
        // The callback keeps a pointer to the fixture but its own copy of the limit, so it can be
        // passed as a temporary. The limit is compared before copying: with three resources, 1
        // copies one file and throws at the second, while 3 would finish normally.
        return [this, limit](const fs::path& factory) {
            std::size_t copied = 0;
            for (const auto& entry : fs::directory_iterator(m_resources)) {
                // Throws instead of returning false, so RefreshFactory is also tested against a
                // callback that leaves by an exception.
                if (copied == limit)
                    throw std::runtime_error("copy interrupted");
                // Without options copy_file fails on an existing target, so the callback depends
                // on being given a folder that does not hold these names yet.
                fs::copy_file(entry.path(), factory / entry.path().filename());
                ++copied;
            }
            return true;
        };
    }

    fs::path m_root;
    fs::path m_library;
    fs::path m_resources;
};

TEST_F(VersionFileTest, PathLiesInTheLibraryFolder)
{
    CVersionFile file(m_library, kProgram);
    EXPECT_EQ(file.GetPath(), m_library / "version.txt");
    EXPECT_EQ(file.GetFactoryFolder(), m_library / "Factory");
    EXPECT_EQ(file.GetVersion(), CVersionNumber());
}

TEST_F(VersionFileTest, WriteStoresTheProgramVersionWithoutLineEnd)
{
    CVersionFile file(m_library, kProgram);
    EXPECT_TRUE(file.Write());
    EXPECT_EQ(ReadWholeFile(m_library / "version.txt"), "1.4.39");
    // Writing replaces an older, longer text completely.
    WriteText(m_library / "version.txt", "0.9.1234567\n");
    // Overwriting in place without truncating would leave "1.4.3934567", which would read as a far
    // newer version.
    EXPECT_TRUE(file.Write());
    EXPECT_EQ(ReadWholeFile(m_library / "version.txt"), "1.4.39");
}

TEST_F(VersionFileTest, WriteIntoAMissingFolderFailsWithALine)
{
    CVersionFile file(m_root / "no such folder", kProgram);
    EXPECT_FALSE(file.Write());
    // Write does not create the folder it needs; RefreshFactory does, as a later test shows.
    EXPECT_FALSE(fs::exists(m_root / "no such folder"));
    ASSERT_EQ(g_log.size(), 1u);
    // rfind with position 0 compared to 0 is a test for the beginning of the line. What follows
    // "cannot create" is left open.
    EXPECT_EQ(g_log[0].rfind("VersionFile: Could not write " + (m_root / "no such folder" / "version.txt").string() +
                                 ": cannot create ",
                             0),
              0u)
        << g_log[0];
}

// Separates a missing file (nullptr) from an empty one (""), though both are expected to read as
// 0.0.0.
struct ContentCase {
    const char* content;      // nullptr: no file
    CVersionNumber read;
    bool older;
};

// Parts are compared as numbers from the left, so 1.3.99 is older than 1.4.39 although 99 is more
// than 39. Missing parts count as zero: "2" reads as 2.0.0 and is newer, "0.9" as 0.9.0 and is
// older. Line ends are ignored, and text without a number gives 0.0.0, which leads to a refresh.
TEST_F(VersionFileTest, ReadAndCompareWithProgramTable)
{
    const std::vector<ContentCase> cases = {
        {nullptr, {0, 0, 0}, true},
        {"", {0, 0, 0}, true},
        {"1.4.38", {1, 4, 38}, true},
        {"1.3.99", {1, 3, 99}, true},
        {"0.9", {0, 9, 0}, true},
        {"1.4.39", {1, 4, 39}, false},
        {"1.4.39\n", {1, 4, 39}, false},
        {"1.4.39\r\n", {1, 4, 39}, false},
        {"1.5.0", {1, 5, 0}, false},
        {"2", {2, 0, 0}, false},
        {"garbage", {0, 0, 0}, true},
        {"1.4", {1, 4, 0}, true},   // a cut-short write never reads as current
        {"1.4.3", {1, 4, 3}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "(missing)");
        // Clears the previous case's file, which the nullptr case relies on. Removing a file that
        // is not there is no error.
        fs::remove(m_library / "version.txt");
        if (c.content)
            WriteText(m_library / "version.txt", c.content);
        CVersionFile file(m_library, kProgram);
        // Asked before GetVersion on purpose: Read is not called here, so the version checked next
        // has to come from the comparison's own look at the file.
        EXPECT_EQ(file.IsOlderThanProgram(), c.older);
        EXPECT_EQ(file.GetVersion(), c.read);
    }
}

TEST_F(VersionFileTest, ReadOfMissingFileKeepsVersion)
{
    CVersionFile file(m_library, kProgram);
    WriteText(m_library / "version.txt", "1.5.2");
    file.Read();
    EXPECT_EQ(file.GetVersion(), CVersionNumber(1, 5, 2));
    // The object still holds 1.5.2, which is newer than the program, so the final check can only
    // succeed if the comparison goes back to the disk and finds nothing there.
    fs::remove(m_library / "version.txt");
    file.Read();
    EXPECT_EQ(file.GetVersion(), CVersionNumber(1, 5, 2));
    // The comparison with the program does not rely on an earlier read.
    EXPECT_TRUE(file.IsOlderThanProgram());
}

TEST_F(VersionFileTest, AFolderNamedLikeTheFileCountsAsMissing)
{
    // A folder cannot be read as a version nor replaced by a file, so the library counts as older
    // and Write reports failure.
    fs::create_directory(m_library / "version.txt");
    CVersionFile file(m_library, kProgram);
    EXPECT_TRUE(file.IsOlderThanProgram());
    EXPECT_FALSE(file.Write());
}

TEST_F(VersionFileTest, WrittenFileIsCurrentForTheSameProgramOnly)
{
    CVersionFile file(m_library, kProgram);
    ASSERT_TRUE(file.Write());
    EXPECT_FALSE(CVersionFile(m_library, kProgram).IsOlderThanProgram());
    // A library written by a newer program is not older, so starting 1.4.0 on a 1.4.39 library
    // asks for no refresh.
    EXPECT_FALSE(CVersionFile(m_library, {1, 4, 0}).IsOlderThanProgram());
    EXPECT_TRUE(CVersionFile(m_library, {1, 4, 40}).IsOlderThanProgram());
    EXPECT_TRUE(CVersionFile(m_library, {2, 0, 0}).IsOlderThanProgram());
}

TEST_F(VersionFileTest, RefreshEmptiesFactoryCopiesAndThenMarksCurrent)
{
    fs::create_directories(m_library / "Factory" / "old sub");
    WriteText(m_library / "Factory" / "stale.xml", "from an older program");
    WriteText(m_library / "version.txt", "1.4.38");

    CVersionFile file(m_library, kProgram);
    ASSERT_TRUE(file.IsOlderThanProgram());
    EXPECT_TRUE(file.RefreshFactory(CopyResources()));

    // The exact set shows that the stale file and the old subfolder are both gone, not merely
    // joined by the new files.
    EXPECT_EQ(Names(m_library / "Factory"), (std::set<std::string>{"a.xml", "b.xml", "c.xml"}));
    EXPECT_EQ(ReadWholeFile(m_library / "Factory" / "b.xml"), "content of b.xml");
    EXPECT_EQ(ReadWholeFile(m_library / "version.txt"), "1.4.39");
    EXPECT_FALSE(CVersionFile(m_library, kProgram).IsOlderThanProgram());
}

TEST_F(VersionFileTest, RefreshCreatesAMissingLibraryFolder)
{
    // Two levels are missing here, so the refresh has to create the parents as well.
    const fs::path library = m_root / "Common" / "Midimaps";
    CVersionFile file(library, kProgram);
    ASSERT_TRUE(file.IsOlderThanProgram());
    EXPECT_TRUE(file.RefreshFactory(CopyResources()));
    EXPECT_EQ(Names(library / "Factory").size(), 3u);
    EXPECT_EQ(ReadWholeFile(library / "version.txt"), "1.4.39");
}

TEST_F(VersionFileTest, RefreshOfEmptyResourcesStillMarksCurrent)
{
    fs::remove_all(m_resources);
    fs::create_directories(m_resources);
    CVersionFile file(m_library, kProgram);
    // This form of RefreshFactory takes only the callback and cannot tell an empty source from a
    // full one, so success with no files still marks the library current. The form with a source
    // folder and pattern, tested next, refuses that case.
    EXPECT_TRUE(file.RefreshFactory(CopyResources()));
    EXPECT_TRUE(fs::is_empty(m_library / "Factory"));
    EXPECT_FALSE(CVersionFile(m_library, kProgram).IsOlderThanProgram());
}

TEST_F(VersionFileTest, RefreshFromAMissingOrEmptySourceChangesNothing)
{
    WriteText(m_library / "version.txt", "1.4.38");
    fs::create_directories(m_library / "Factory");
    WriteText(m_library / "Factory" / "a.xml", "from an older program");
    const fs::path empty = m_root / "empty";
    fs::create_directories(empty);
    WriteText(empty / "notes.txt", "not what the pattern asks for");
    // One source does not exist, the other holds only a file that "*.xml" does not match. Both
    // must be refused before the old factory folder is touched.
    for (const fs::path& source : {m_root / "moved away", empty}) {
        g_log.clear();
        CVersionFile file(m_library, kProgram);
        ASSERT_TRUE(file.IsOlderThanProgram());
        bool filled = false;
        // The assignment also returns true, so a callback run by mistake would report success and
        // let the refresh go on, which the checks below would notice.
        EXPECT_FALSE(file.RefreshFactory(source, "*.xml", [&](const fs::path&) { return filled = true; }));
        EXPECT_FALSE(filled);
        EXPECT_EQ(ReadWholeFile(m_library / "version.txt"), "1.4.38");
        EXPECT_EQ(ReadWholeFile(m_library / "Factory" / "a.xml"), "from an older program");
        ASSERT_EQ(g_log.size(), 1u);
        EXPECT_NE(g_log[0].find("No factory files (*.xml) in " + source.string()), std::string::npos) << g_log[0];
    }
    // With the resources back, the library is filled and marked current.
    CVersionFile file(m_library, kProgram);
    EXPECT_TRUE(file.RefreshFactory(m_resources, "*.xml", CopyResources()));
    EXPECT_EQ(Names(m_library / "Factory"), (std::set<std::string>{"a.xml", "b.xml", "c.xml"}));
    EXPECT_EQ(ReadWholeFile(m_library / "version.txt"), "1.4.39");
}

TEST_F(VersionFileTest, VersionIsWrittenOnlyAfterTheLastFileArrived)
{
    CVersionFile file(m_library, kProgram);
    // There is no version file at the start, so finding one during the copy could only mean that
    // it was written too early.
    bool versionSeenDuringCopy = false;
    EXPECT_TRUE(file.RefreshFactory([&](const fs::path& factory) {
        const bool ok = CopyResources()(factory);
        versionSeenDuringCopy = fs::exists(m_library / "version.txt");
        return ok;
    }));
    EXPECT_FALSE(versionSeenDuringCopy);
    EXPECT_TRUE(fs::exists(m_library / "version.txt"));
}

TEST_F(VersionFileTest, InterruptedRefreshIsRetriedAtNextStart)
{
    WriteText(m_library / "version.txt", "1.4.38");

    fs::create_directories(m_library / "Factory");
    WriteText(m_library / "Factory" / "old.xml", "from an older program");
    // First start: the copy stops after one of three files. The factory
    // folder keeps what it had: the new files were never put in its place.
    {
        CVersionFile file(m_library, kProgram);
        ASSERT_TRUE(file.IsOlderThanProgram());
        EXPECT_FALSE(file.RefreshFactory(CopyResources(1)));
        EXPECT_EQ(Names(m_library / "Factory"), (std::set<std::string>{"old.xml"}));
        // The lock file stays in the library after a refresh, but the partly filled folder must
        // not. The listing is exact, so a leftover working folder under any name would fail here.
        EXPECT_EQ(Names(m_library), (std::set<std::string>{"Factory", "version.txt", ".refresh.lock"}));
        EXPECT_EQ(ReadWholeFile(m_library / "version.txt"), "1.4.38");
        ASSERT_EQ(g_log.size(), 1u);
        EXPECT_NE(g_log[0].find("copy interrupted"), std::string::npos);
    }
    // Next start: still older, so the folder is filled again, this time completely.
    {
        // A new object stands for a new start of the program and carries nothing over from the
        // failed attempt except what is on disk.
        CVersionFile file(m_library, kProgram);
        ASSERT_TRUE(file.IsOlderThanProgram());
        EXPECT_TRUE(file.RefreshFactory(CopyResources()));
        EXPECT_EQ(Names(m_library / "Factory"), (std::set<std::string>{"a.xml", "b.xml", "c.xml"}));
    }
    // The start after that leaves the folder alone.
    EXPECT_FALSE(CVersionFile(m_library, kProgram).IsOlderThanProgram());
}

TEST_F(VersionFileTest, FirstEverRefreshInterruptedLeavesNoVersionFile)
{
    CVersionFile file(m_library, kProgram);
    // Two of three files were copied, yet with no version file the library still reads as 0.0.0,
    // so the next start tries again.
    EXPECT_FALSE(file.RefreshFactory(CopyResources(2)));
    EXPECT_FALSE(fs::exists(m_library / "version.txt"));
    EXPECT_TRUE(CVersionFile(m_library, kProgram).IsOlderThanProgram());
}

TEST_F(VersionFileTest, FailedCopyReportedByFillIsRetried)
{
    CVersionFile file(m_library, kProgram);
    // Returning false has the same effect as throwing: no version is written and the folder is not
    // put in place.
    EXPECT_FALSE(file.RefreshFactory([](const fs::path&) { return false; }));
    EXPECT_FALSE(fs::exists(m_library / "version.txt"));
    EXPECT_FALSE(fs::exists(m_library / "Factory")) << "a folder never filled is not put in place";
}

// Desks started together on one common folder: every refresh finds the
// factory folder either as it was or whole, and the version file is written
// only with every file in place.
TEST_F(VersionFileTest, RefreshesRunningTogetherEachSeeAWholeFolder)
{
    fs::create_directories(m_library / "Factory");
    WriteText(m_library / "Factory" / "old.xml", "from an older program");
    std::atomic<int> fills{0};
    std::atomic<bool> torn{false};
    std::vector<std::thread> desks;
    for (int i = 0; i < 4; ++i)
        desks.emplace_back([&] {
            // Each thread has its own object, as separate desks would, so they can only coordinate
            // through the library folder.
            CVersionFile file(m_library, kProgram);
            // A thread that starts late may find the work already done, which is a valid outcome
            // and not a failure.
            if (!file.IsOlderThanProgram())
                return;
            // Expected to succeed also for a desk that waited and whose callback was never run,
            // since the library is current by then.
            EXPECT_TRUE(file.RefreshFactory([&](const fs::path& factory) {
                ++fills;
                const bool ok = CopyResources()(factory);
                // Keeps the filling going for a while so that the other desks arrive in the middle
                // of it and have to wait.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return ok;
            }));
        });
    std::thread watcher([&] {
        // Samples for at least 200 ms, well beyond the 50 ms pause, so that it can see the folder
        // before, during and after the exchange.
        for (int i = 0; i < 200; ++i) {
            std::error_code ec;
            std::set<std::string> names;
            for (const auto& entry : fs::directory_iterator(m_library / "Factory", ec))
                names.insert(entry.path().filename().string());
            // A listing that could not be opened is skipped, so a moment without the folder does
            // not count as torn. Only a mixture or a partial set does.
            if (!ec && names != std::set<std::string>{"old.xml"} &&
                names != std::set<std::string>{"a.xml", "b.xml", "c.xml"})
                torn = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (std::thread& desk : desks)
        desk.join();
    watcher.join();
    EXPECT_FALSE(torn.load());
    // Waiting desks have to look at the version again once their turn comes; otherwise up to four
    // fills would be counted.
    EXPECT_EQ(fills.load(), 1) << "the desks that waited found the folder current";
    EXPECT_EQ(Names(m_library / "Factory"), (std::set<std::string>{"a.xml", "b.xml", "c.xml"}));
    EXPECT_EQ(ReadWholeFile(m_library / "version.txt"), "1.4.39");
}

TEST_F(VersionFileTest, RefreshThatCannotMakeTheFactoryFolderCopiesNothing)
{
    // A plain file where the library folder should be: nothing can be created below it.
    const fs::path blocked = m_root / "blocked";
    WriteText(blocked, "not a folder");
    CVersionFile file(blocked, kProgram);
    bool filled = false;
    // The callback must not run without a folder to fill; the flag shows whether it did.
    EXPECT_FALSE(file.RefreshFactory([&](const fs::path&) { return filled = true; }));
    EXPECT_FALSE(filled);
    EXPECT_EQ(ReadWholeFile(blocked), "not a folder");
    // More than one line is allowed here, but the first has to name the folder creation as the
    // cause.
    ASSERT_FALSE(g_log.empty());
    EXPECT_NE(g_log[0].find("Failed to create directory: "), std::string::npos);
}

} // namespace
