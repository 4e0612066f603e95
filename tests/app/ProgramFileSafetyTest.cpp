// Runs the built desk program on data folders where files are links, device
// nodes, FIFOs or folders, as a hostile tester (or a mistaken operator
// running the desk as root) leaves them, and checks that nothing outside the
// data folder is touched, that no file blocks or exhausts the desk, that it
// still ends within seconds when asked, and what it says.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace programrun;

// A character device node of the test's own (never one under /dev): the
// null device's numbers, or the zero device's for an endless file.
bool MakeCharacterNode(const fs::path& path, unsigned minor)
{
    fs::create_directories(path.parent_path());
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

bool IsCharacterNode(const fs::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

bool IsFifo(const fs::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

std::string OptionsNamingShow(const fs::path& show)
{
    return "<?xml version=\"1.0\" ?>\n<quorvix application=\"Stagorin\" version=\"1.4.39\"><options><show_file>" +
           show.string() + "</show_file></options></quorvix>\n";
}

class ProgramFileSafety : public ProgramFaults
{
protected:
    fs::path Outside() const { return m_home / "outside"; }
    // Asks the desk to quit once every line was logged and checks that it
    // ended cleanly and soon after the signal.
    void RunAndExpect(const std::vector<std::string>& lines, int exitCode = 0)
    {
        const SEnd end = RunUntilLogged(lines);
        ExpectCleanEnd(end, exitCode);
        EXPECT_LT(end.afterSignal, std::chrono::milliseconds(5000)) << "the desk took long to end";
        const std::vector<std::string> texts = LogTexts();
        for (const std::string& line : lines)
            EXPECT_TRUE(HasPrefix(texts, line)) << line;
    }
};

TEST_F(ProgramFileSafety, FilesTheDeskWritesBackThatAreNodesOrLinksToNodesAreLeftAlone)
{
    const fs::path node = Outside() / "node";
    if (!MakeCharacterNode(node, 3))
        GTEST_SKIP() << "device nodes can only be made as root";
    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        std::vector<std::string> lines;
        int exitCode;   // 2: a save of the options or the show failed
    };
    const fs::path options = Data() / "options.xml";
    const fs::path colours = Common() / "Colours" / "version.txt";
    const std::vector<Case> cases = {
        {"options.xml a link to a node",
         [&] { fs::create_symlink(node, options); },
         {"Options|Could not read " + options.string() + ": not a regular file",
          "Options|Failed to save (" + options.string() + "): cannot replace " + node.string() +
              ": not a regular file"},
         2},
        {"the show file a node",
         [&] { WriteText(options, OptionsNamingShow(node)); },
         {"FileManager|Could not load showfile " + node.string() + ": not a regular file"},
         2},   // the show saved on the way out is refused
        {"the colour library's version file a link to a node",
         [&] { fs::create_symlink(node, colours); },
         {"VersionFile|Could not read " + colours.string() + ": not a regular file",
          "VersionFile|Could not write " + colours.string() + ": cannot replace " + node.string() +
              ": not a regular file"},
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(Data());
        fs::remove_all(Common());
        fs::create_directories(Data());
        fs::create_directories(Common() / "Colours");
        c.prepare();
        RunAndExpect(c.lines, c.exitCode);
        EXPECT_TRUE(IsCharacterNode(node)) << "the node was replaced";
        for (const auto& entry : fs::directory_iterator(Outside()))
            EXPECT_EQ(entry.path(), node) << "nothing new beside the node";
    }
    // The show file that names a node is never replaced, also when the show is saved.
    EXPECT_TRUE(IsCharacterNode(node));
}

TEST_F(ProgramFileSafety, FifosAndEndlessFilesNeitherBlockNorExhaustTheDesk)
{
    struct Case
    {
        const char* name;
        fs::path versionFile;
        bool endless;   // a link to a zero node; otherwise a FIFO no one writes to
    };
    const std::vector<Case> cases = {
        {"a FIFO as the personalities' version file", Common() / "Personalities" / "version.txt", false},
        {"a FIFO as the colours' version file", Common() / "Colours" / "version.txt", false},
        {"the languages' version file a link to an endless node", Common() / "Languages" / "version.txt", true},
        {"a FIFO as the options", Data() / "options.xml", false},
    };
    const fs::path zero = Outside() / "zero";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(Data());
        fs::remove_all(Common());
        fs::create_directories(Data());
        fs::create_directories(c.versionFile.parent_path());
        if (c.endless)
        {
            if (!fs::exists(zero) && !MakeCharacterNode(zero, 5))
                continue;   // not root: no node to link to
            fs::create_symlink(zero, c.versionFile);
        }
        else
        {
            ASSERT_EQ(::mkfifo(c.versionFile.c_str(), 0644), 0);
        }
        const bool options = c.versionFile.filename() == "options.xml";
        RunAndExpect({std::string(options ? "Options" : "VersionFile") + "|Could not read " +
                      c.versionFile.string() + ": not a regular file"},
                     options ? 2 : 0);
        EXPECT_TRUE(c.endless ? IsCharacterNode(zero) : IsFifo(c.versionFile)) << "the node or FIFO was replaced";
    }
}

TEST_F(ProgramFileSafety, CleanUpsDeleteOnlyTheirOwnFilesAndNeverFollowALink)
{
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 40);
    const auto makeOld = [&](const fs::path& path, const std::string& text) {
        WriteText(path, text);
        fs::last_write_time(path, old);
    };
    // Logs: a link to a folder outside, holding an old log.
    makeOld(Outside() / "logs" / "20200101001.txt", "someone else's");
    fs::create_symlink(Outside() / "logs", Data() / "Logs");
    // History: one show's folder a link to a folder outside, another's
    // folder holding links to files outside, and a folder of the desk's own
    // whose old copies go.
    for (const char* name : {"a.xml", "b.xml", "c.xml"})
        makeOld(Outside() / "history" / name, "someone else's");
    fs::create_directories(Data() / "History" / "own");
    fs::create_directories(Data() / "History" / "links");
    fs::create_symlink(Outside() / "history", Data() / "History" / "linked");
    for (const char* name : {"a.xml", "b.xml", "c.xml"})
    {
        fs::create_symlink(Outside() / "history" / name, Data() / "History" / "links" / name);
        makeOld(Data() / "History" / "own" / name, "an old copy");
    }
    WriteText(Data() / "History" / "own" / "new.xml", "a new copy");

    const std::string ownCopy = (Data() / "History" / "own" / "a.xml").string();
    ExpectCleanEnd(RunUntilLogged({"FileManager|Deleted old history file: "}));
    for (const char* name : {"a.xml", "b.xml", "c.xml"})
    {
        EXPECT_EQ(ReadWholeFile(Outside() / "history" / name), "someone else's") << name;
        EXPECT_TRUE(fs::is_symlink(Data() / "History" / "links" / name)) << name;
        EXPECT_FALSE(fs::exists(Data() / "History" / "own" / name)) << "the desk's own old copy stays: " << name;
    }
    EXPECT_TRUE(fs::exists(Data() / "History" / "own" / "new.xml"));
    EXPECT_EQ(ReadWholeFile(Outside() / "logs" / "20200101001.txt"), "someone else's");

    // The same old log in the desk's own Logs folder goes.
    fs::remove(Data() / "Logs");
    makeOld(Data() / "Logs" / "20200101001.txt", "an old log");
    ExpectCleanEnd(RunOnce("own logs"));
    EXPECT_FALSE(fs::exists(Data() / "Logs" / "20200101001.txt"));
}

TEST_F(ProgramFileSafety, ALockFileThatIsNotARegularFileEndsTheDeskWithStatusOne)
{
    const fs::path lock = Data() / "desk.lock";
    struct Case
    {
        const char* name;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases = {
        {"a folder", [&] { fs::create_directories(lock); }},
        {"a link to a file outside", [&] { fs::create_symlink(Outside() / "file", lock); }},
        {"a link to nothing", [&] { fs::create_symlink(Outside() / "nothing", lock); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(Data());
        fs::remove_all(Outside());
        fs::create_directories(Data());
        WriteText(Outside() / "file", "someone else's");
        c.prepare();
        CDesk desk(Program(), Environment(), Output("refused"));
        const SEnd end = desk.Wait();
        EXPECT_TRUE(end.exited);
        EXPECT_EQ(end.exitCode, 1);
        const std::string message = "The lock file " + lock.string() + " is not a regular file; this one ends";
        EXPECT_EQ(ReadWholeFile(Output("refused")), message + "\n");
        EXPECT_TRUE(HasPrefix(LogTexts(), "App|" + message));
        EXPECT_FALSE(fs::exists(Data() / "options.xml")) << "nothing was started";
        EXPECT_EQ(ReadWholeFile(Outside() / "file"), "someone else's");
        EXPECT_FALSE(fs::exists(Outside() / "nothing"));
    }
}

// A data folder the desk cannot write into: on a read-only mount, and on a
// mount that is full. Each run gets a mount namespace of its own, so the
// mounts end with it.
TEST_F(ProgramFileSafety, AFolderThatCannotBeWrittenIsSaidOnTheTerminalAndInTheExitStatus)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounts need root";
    struct Case
    {
        const char* name;
        std::string mount;   // shell commands run in the namespace before the desk
        std::string reason;  // what the save failure says
    };
    const std::string data = "'" + Data().string() + "'";
    const std::vector<Case> cases = {
        {"read-only", "mount --bind " + data + " " + data + " && mount -o remount,bind,ro " + data,
         "Read-only file system"},
        {"full",
         "mount -t tmpfs -o size=256k tmpfs " + data + " && mkdir -p " + data +
             "/Logs && (dd if=/dev/zero of=" + data + "/filler bs=4k 2>/dev/null; true)",
         "No space left on device"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(Data());
        fs::create_directories(Data());
        const std::vector<std::string> wrapper = {"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                                                  c.mount + " && exec \"$0\""};
        CDesk desk(Program(), Environment(), Output(c.name), wrapper);
        ASSERT_TRUE(desk.Started());
        desk.WaitUntilReady();
        // The options are saved as the desk starts; give it the time to try.
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        const std::string said = "Cannot save " + (Data() / "options.xml").string() + ": ";
        while (desk.Running() && ReadWholeFile(Output(c.name)).find(said) == std::string::npos &&
               Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const SEnd end = desk.Stop(SIGTERM);
        EXPECT_FALSE(end.gaveUp);
        EXPECT_EQ(end.signal, 0);
        EXPECT_TRUE(end.exited);
        EXPECT_EQ(end.exitCode, 2) << "the last save failed";
        const std::string output = ReadWholeFile(Output(c.name));
        EXPECT_NE(output.find(said), std::string::npos) << output;
        EXPECT_NE(output.find(c.reason), std::string::npos) << output;
        EXPECT_NE(output.find("Not saved: " + (Data() / "options.xml").string() + " ("), std::string::npos) << output;
        EXPECT_FALSE(fs::exists(Data() / "options.xml")) << "the mount is gone, nothing reached the folder";
    }
}

// A damaged options file on a full disk: no copy of it can be kept, so it is
// never written over, the terminal says why, and neither the save at the
// start nor the automatic one leaves an empty or partial copy behind (before:
// a 0-byte copy at each). The data folder is a small tmpfs that is full, in a
// mount namespace of the desk's own, looked at through the desk's /proc root.
TEST_F(ProgramFileSafety, ADamagedOptionsFileOnAFullDiskLeavesNoCopyBehind)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounts need root";
    const std::string data = "'" + Data().string() + "'";
    const std::string damaged = "<?xml version=\"1.0\" ?>\n<quorvix><options><show_file>" +
                                std::string(24 * 1024, 'x') + "</show_fi";
    WriteText(m_home / "damaged.xml", damaged);
    const std::string mount = "mount -t tmpfs -o size=256k tmpfs " + data + " && mkdir -p " + data + "/Logs && cp '" +
                              (m_home / "damaged.xml").string() + "' " + data + "/options.xml && (dd if=/dev/zero of=" +
                              data + "/filler bs=4k 2>/dev/null; true)";
    const std::vector<std::string> wrapper = {"/usr/bin/unshare", "-m", "/bin/sh", "-c", mount + " && exec \"$0\""};
    CDesk desk(Program(), Environment(), Output("full"), wrapper);
    ASSERT_TRUE(desk.Started());
    desk.WaitUntilReady();
    const std::string said = "Cannot save " + (Data() / "options.xml").string() +
                             ": no copy of the file that could not be read could be kept";
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (desk.Running() && ReadWholeFile(Output("full")).find(said) == std::string::npos && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // An automatic save of the options comes every ten seconds.
    std::this_thread::sleep_for(std::chrono::seconds(12));
    // The data folder as the desk sees it.
    const fs::path seen = fs::path("/proc") / std::to_string(desk.Pid()) / "root" / Data().relative_path();
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(seen, error))
        if (entry.path().filename().string().rfind("options.xml", 0) == 0)
            names.push_back(entry.path().filename().string());
    const std::string options = ReadWholeFile(seen / "options.xml");
    ExpectCleanEnd(desk.Stop(SIGTERM), 2);
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(names, std::vector<std::string>{"options.xml"}) << "no copy is left beside the options";
    EXPECT_EQ(options, damaged) << "the damaged options are not written over";
    const std::string output = ReadWholeFile(Output("full"));
    EXPECT_NE(output.find(said), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(Data() / "options.xml")) << "the mount is gone, nothing reached the folder";
}

} // namespace
