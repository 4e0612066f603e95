/*
 * Runs CPlatformLinux against a temporary folder, overridden environment variables and real child
 * processes. The fixture gives each test a new folder and routes the log into one shared list,
 * which a mutex guards because the lines of ended programs arrive while the test only sleeps and
 * looks. Programs are started without waiting, so their effects are polled for with a time limit:
 * an output file that ends in a marker, a log line, or the absence of zombies in /proc. The tests
 * of URLs and command lines are tables over static functions and need no folder or log.
 */
#include "linux/PlatformLinux.h"
#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

#include "utils/log/LogMessage.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Held for every access to g_log, in the sink as in the tests, since a line may be added while a
// test is reading.
std::mutex g_logMutex;
std::vector<std::string> g_log;

// Joins source and text with a bar, so that an expectation such as "Platform|Started" checks both
// at once. The level is dropped.
void RecordLog(const std::string& source, const std::string& text, int level)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log.push_back(source + "|" + text);
}

// Returns a copy, so the caller can walk the lines after the lock is released while new ones are
// still being added.
std::vector<std::string> LogLines()
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    return g_log;
}

// Waits (bounded) until the file exists and is complete, as marked by a trailing "end".
bool WaitForFile(const fs::path& path)
{
    // At most 1000 rounds of 10 ms, so a program that never writes its file fails the test after
    // some ten seconds instead of hanging it.
    for (int i = 0; i < 1000; ++i)
    {
        if (fs::exists(path) && ReadWholeFile(path).find("end\n") != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Processes whose parent is this test program and that have exited but were not reaped.
int CountZombieChildren()
{
    int count = 0;
    const std::string self = std::to_string(getpid());
    // /proc also lists entries that are not processes, and a process may vanish between the
    // listing and the read. Both show up as a failed getline and are passed over.
    for (const auto& entry : fs::directory_iterator("/proc"))
    {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // pid (comm) state ppid ...; comm may hold blanks, so read after the last ')'.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        // For "812 (a b) Z 700 ..." the rest is " Z 700 ...", which gives state "Z" and parent
        // "700". The parent is compared as text with this program's own id.
        std::istringstream rest(line.substr(close + 1));
        std::string state, ppid;
        rest >> state >> ppid;
        if (ppid == self && state == "Z")
            ++count;
    }
    return count;
}

bool WaitForNoZombies()
{
    // A program becomes a zombie the moment it exits and stays one until its parent collects it,
    // so a single look could catch a normal, short-lived one. Only a zombie that stays for the
    // whole wait counts as a failure.
    for (int i = 0; i < 1000; ++i)
    {
        if (CountZombieChildren() == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Writes a shell script. The inner block closes the stream before the function returns: until then
// the text may not be on disk, and Linux refuses to execute a file that is still open for writing.
void WriteScript(const fs::path& path, const std::string& body, bool executable = true)
{
    {
        std::ofstream out(path);
        out << "#!/bin/sh\n" << body;
    }
    // Sets the mode exactly, 0700 or 0600, so a script meant not to be executable has no execute
    // bit whatever the umask is.
    fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
}

class PlatformLinuxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = MakeTemporaryFolder("stagorin_platform_");
        {
            // Lines of the test before are still in the list, as TearDown leaves them there. They
            // are cleared before the sink is set, so the list holds only what this test causes.
            std::lock_guard<std::mutex> lock(g_logMutex);
            g_log.clear();
        }
        SetLogSink(&RecordLog);
    }
    void TearDown() override
    {
        SetLogSink(nullptr);
        fs::remove_all(dir);
    }
    // True if any line since SetUp contains the part. It does not wait, so it suits lines written
    // before the call under test returns; later ones need a polling loop.
    bool Logged(const std::string& part) const
    {
        for (const std::string& line : LogLines())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    fs::path dir;
};

}

TEST_F(PlatformLinuxTest, DataFoldersUnderXdgDataHomeAreCreatedLevelByLevel)
{
    // Neither "deep" nor "data" exists yet, so the constructor has to make the root's own levels
    // as well as the brand's folders.
    const fs::path root = dir / "deep" / "data";
    CScopedEnv xdg("XDG_DATA_HOME", root.c_str());
    // Folders that cannot be made are reported on standard output, so empty output here means that
    // every level succeeded.
    testing::internal::CaptureStdout();
    CPlatformLinux platform("Quorvix", "Stagorin", (dir / "bin" / "Stagorin").string());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    EXPECT_EQ(platform.GetOperatingSystem(), 2);
    EXPECT_EQ(platform.GetDataDirectory(), (root / "Quorvix" / "Stagorin").string());
    EXPECT_EQ(platform.GetCommonDirectory(), (root / "Quorvix" / "Common").string());
    EXPECT_TRUE(fs::is_directory(platform.GetDataDirectory()));
    EXPECT_TRUE(fs::is_directory(platform.GetCommonDirectory()));

    // A second edition of the same brand sits beside the first one.
    CPlatformLinux unknown("Quorvix", "Unknown", (dir / "bin" / "x").string());
    EXPECT_EQ(unknown.GetDataDirectory(), (root / "Quorvix" / "Unknown").string());
    EXPECT_EQ(unknown.GetCommonDirectory(), platform.GetCommonDirectory());
    EXPECT_TRUE(fs::is_directory(root / "Quorvix" / "Stagorin"));
    EXPECT_TRUE(fs::is_directory(root / "Quorvix" / "Unknown"));
}

TEST_F(PlatformLinuxTest, DataRootFallsBackToTheHomeFolder)
{
    CScopedEnv home("HOME", dir.c_str());
    // A null, an empty and a relative value must all lead to the folder under HOME. The cast gives
    // the list one element type; a bare nullptr beside string literals would not compile. From the
    // second round on the folders already exist, which must be accepted too.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/path"})
    {
        CScopedEnv unsetXdg("XDG_DATA_HOME", xdg);
        EXPECT_EQ(CPlatformLinux::GetDataRoot(), (dir / ".local" / "share").string());
        CPlatformLinux platform("Quorvix", "StagorinPro", (dir / "bin" / "StagorinPro").string());
        EXPECT_EQ(platform.GetDataDirectory(), (dir / ".local" / "share" / "Quorvix" / "StagorinPro").string());
        EXPECT_TRUE(fs::is_directory(platform.GetDataDirectory()));
    }
}

TEST_F(PlatformLinuxTest, FolderThatCannotBeCreatedIsReportedAndKept)
{
    const fs::path root = dir / "root";
    fs::create_directories(root);
    // A plain file takes the brand folder's name. Making that folder then fails because the name
    // exists, and making the two below it fails because their parent is not a folder.
    std::ofstream(root / "Quorvix") << "a file where the brand folder belongs";
    CScopedEnv xdg("XDG_DATA_HOME", root.c_str());
    testing::internal::CaptureStdout();
    CPlatformLinux platform("Quorvix", "Stagorin", (dir / "bin" / "Stagorin").string());
    const std::string out = testing::internal::GetCapturedStdout();

    const std::string brand = (root / "Quorvix").string();
    // Each line names the folder and why it could not be made.
    EXPECT_EQ(out, "Could not create directory: " + brand + ": File exists\n"
                   "Could not create directory: " + brand + "/Common: Not a directory\n"
                   "Could not create directory: " + brand + "/Stagorin: Not a directory\n");
    // The paths are still those the folders would have had, not empty and not replaced by others.
    EXPECT_EQ(platform.GetDataDirectory(), brand + "/Stagorin");
    EXPECT_EQ(platform.GetCommonDirectory(), brand + "/Common");
}

TEST_F(PlatformLinuxTest, ProgramFolderIsThatOfTheRunningExecutable)
{
    CScopedEnv xdg("XDG_DATA_HOME", dir.c_str());
    // Without the third argument the program's path comes from the running process, here the test
    // program itself.
    CPlatformLinux platform("Quorvix", "Stagorin");
    EXPECT_EQ(fs::path(platform.GetProgramDirectory()), fs::canonical("/proc/self/exe").parent_path());
    EXPECT_EQ(fs::path(CPlatformLinux::GetOwnExecutablePath()), fs::canonical("/proc/self/exe"));
}

TEST_F(PlatformLinuxTest, ResourcesAreFoundBesideTheExecutableOrUnderTheInstallPrefix)
{
    CScopedEnv xdg("XDG_DATA_HOME", dir.c_str());
    const fs::path prefix = dir / "prefix";
    const fs::path bin = prefix / "bin";
    fs::create_directories(bin);

    const std::vector<std::string> candidates = CPlatformLinux::GetResourceCandidates(bin.string());
    ASSERT_GE(candidates.size(), 2u);
    EXPECT_EQ(candidates[0], (bin / "resources").string());
    EXPECT_EQ(candidates[1], (prefix / "share" / "stagorin").string());
    // The third candidate is optional; where there is one, it must be the source tree's resources
    // folder.
    if (candidates.size() > 2)
    {
        EXPECT_EQ(fs::path(candidates[2]), fs::path(STAGORIN_SOURCE_DIR) / "resources");
    }

    // Installed: only share/stagorin exists.
    fs::create_directories(prefix / "share" / "stagorin");
    {
        // No file named Stagorin is created in bin: the program folder follows from the path's
        // text alone.
        CPlatformLinux platform("Quorvix", "Stagorin", (bin / "Stagorin").string());
        EXPECT_EQ(platform.GetProgramDirectory(), bin.string());
        EXPECT_EQ(platform.GetSharedResourceDirectory(), (prefix / "share" / "stagorin").string());
        EXPECT_EQ(platform.GetSpecificResourceDirectory(), platform.GetSharedResourceDirectory());
    }
    // A resources folder beside the executable comes first.
    fs::create_directories(bin / "resources");
    {
        CPlatformLinux platform("Quorvix", "Stagorin", (bin / "Stagorin").string());
        EXPECT_EQ(platform.GetSharedResourceDirectory(), (bin / "resources").string());
        EXPECT_EQ(platform.GetSpecificResourceDirectory(), (bin / "resources").string());
    }
}

TEST_F(PlatformLinuxTest, ShowFolderDoesNothing)
{
    CScopedEnv xdg("XDG_DATA_HOME", dir.c_str());
    CPlatformLinux platform("Quorvix", "Stagorin", (dir / "bin" / "Stagorin").string());
    platform.ShowFolder("Backups");
    // Also shows that constructing the platform logs nothing.
    EXPECT_TRUE(LogLines().empty());
    EXPECT_FALSE(fs::exists(dir / "Quorvix" / "Stagorin" / "Backups"));
}

TEST(PlatformLinuxText, OpenableUrls)
{
    struct Case
    {
        std::string url;
        bool openable;
    };
    // The scheme must be http or https in either case, with something after the slashes. A blank,
    // a line break or a byte outside ASCII rules out the whole address, wherever it stands.
    const std::vector<Case> cases = {
        {"http://example.org", true},
        {"https://example.org/path?x=1&y=2#top", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"http://", false},
        {"https://", false},
        {"ftp://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.org", false},
        {"", false},
        {" http://example.org", false},
        {"http://example.org/a b", false},
        {"http://example.org/\n", false},
        {"http://ex\xc3\xa4mple.org", false},
        {"--help http://x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPlatformLinux::IsOpenableUrl(c.url), c.openable) << c.url;
}

TEST(PlatformLinuxText, CommandLinesSplitIntoWordsWithoutExpansion)
{
    struct Case
    {
        std::string line;
        bool ok;
        std::vector<std::string> words;
    };
    // Quotes only group: x"y z" joins into the one word "xy z", "" gives an empty word, and a
    // single quote inside double quotes is an ordinary character. Dollar signs, backquotes,
    // semicolons and stars stay as they are. A line without words or with an open quote fails.
    const std::vector<Case> cases = {
        {"/bin/true", true, {"/bin/true"}},
        {"  /usr/bin/prog   a\tb  ", true, {"/usr/bin/prog", "a", "b"}},
        {"\"/opt/my app/run\" 'one two' x\"y z\"", true, {"/opt/my app/run", "one two", "xy z"}},
        {"/p \"\"", true, {"/p", ""}},
        {"/p $HOME `id` $(id) ; rm -rf * | cat > f &", true,
         {"/p", "$HOME", "`id`", "$(id)", ";", "rm", "-rf", "*", "|", "cat", ">", "f", "&"}},
        {"/p \"it's\"", true, {"/p", "it's"}},
        {"", false, {}},
        {"   ", false, {}},
        {"/p \"unclosed", false, {}},
        {"/p 'unclosed", false, {}},
    };
    for (const Case& c : cases)
    {
        // Starts with a stale word, to show that the result is replaced rather than appended to,
        // and is left empty on failure.
        std::vector<std::string> words = {"left over"};
        EXPECT_EQ(CPlatformLinux::SplitCommandLine(c.line, words), c.ok) << c.line;
        EXPECT_EQ(words, c.words) << c.line;
    }
}

TEST_F(PlatformLinuxTest, RunCommandStartsTheProgramWithoutAShellOrWaiting)
{
    CScopedEnv xdg("XDG_DATA_HOME", dir.c_str());
    CPlatformLinux platform("Quorvix", "Stagorin", (dir / "bin" / "Stagorin").string());
    // The blank in the name makes the program's own path depend on the quotes in the command line.
    const fs::path script = dir / "record args";
    const fs::path go = dir / "go";
    const fs::path out = dir / "out.txt";
    const fs::path pwned = dir / "pwned";
    // The program waits for "go", which the test creates only after RunCommand
    // returned: a caller that waited for the program would never get there.
    WriteScript(script,
                "i=0\n"
                "while [ ! -e \"$1\" ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\n"
                "shift\n"
                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\n"
                "echo end >> \"$0.tmp\"\n"
                "mv \"$0.tmp\" \"" + out.string() + "\"\n");

    // Splits into the script, the path of "go", "two words", ";touch <pwned>", "$(touch" and
    // "<pwned>)". The script shifts "go" away and prints the other four, one a line. A shell
    // reading this line would have created "pwned".
    const std::string line = "'" + script.string() + "' " + go.string() +
                             " \"two words\" ';touch " + pwned.string() + "' $(touch " + pwned.string() + ")";
    EXPECT_EQ(platform.RunCommand(line), 0);
    // Cannot exist yet, as the script is still waiting for "go".
    EXPECT_FALSE(fs::exists(out));
    std::ofstream(go) << "go";

    ASSERT_TRUE(WaitForFile(out));
    EXPECT_EQ(ReadWholeFile(out), "two words\n;touch " + pwned.string() + "\n$(touch\n" + pwned.string() + ")\nend\n");
    EXPECT_FALSE(fs::exists(pwned));
    EXPECT_TRUE(WaitForNoZombies());
    EXPECT_TRUE(Logged("Platform|Started \"" + script.string() + "\""));
}

TEST_F(PlatformLinuxTest, FinishedProgramsAreReapedAndLogged)
{
    CScopedEnv xdg("XDG_DATA_HOME", dir.c_str());
    CPlatformLinux platform("Quorvix", "Stagorin", (dir / "bin" / "Stagorin").string());
    const fs::path script = dir / "fail";
    WriteScript(script, "exit 3\n");
    // The return value 0 means that the program was started; its exit code 3 is known only later
    // and goes to the log.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(platform.RunCommand(script.string()), 0);
    const std::string ended = "Platform|\"" + script.string() + "\" ended with code 3";
    // Counts whole lines that are equal, since each of the five runs must give its own line and
    // Logged would be content with one.
    auto countEnded = [&] {
        int n = 0;
        for (const std::string& line : LogLines())
            n += line == ended;
        return n;
    };
    for (int i = 0; i < 1000 && countEnded() < 5; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(countEnded(), 5);
    EXPECT_TRUE(WaitForNoZombies());
}

TEST_F(PlatformLinuxTest, RunCommandRefusesWhatIsNotAnExecutableFile)
{
    CScopedEnv xdg("XDG_DATA_HOME", dir.c_str());
    CPlatformLinux platform("Quorvix", "Stagorin", (dir / "bin" / "Stagorin").string());
    const fs::path plain = dir / "plain";
    WriteScript(plain, "exit 0\n", false);
    fs::create_directories(dir / "folder");

    struct Case
    {
        std::string line;
        std::string reason;
    };
    // The last row has no blank, so it is one word and names a file that does not exist. The
    // folder is refused although folders carry execute bits.
    const std::vector<Case> cases = {
        {"", "no program"},
        {"'" + plain.string(), "unclosed quote"},
        {"sh -c 'touch x'", "not absolute"},
        {"./prog", "not absolute"},
        {plain.string(), "not an executable file"},
        {(dir / "folder").string(), "not an executable file"},
        {(dir / "missing").string(), "not an executable file"},
        {"/bin/sh;reboot", "not an executable file"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(platform.RunCommand(c.line), -1) << c.line;
        EXPECT_TRUE(Logged("Platform|Refused to run \"" + c.line + "\"")) << c.line;
        EXPECT_TRUE(Logged(c.reason)) << c.line;
    }
    // Holds over all rows together: not one of them got as far as starting a program.
    EXPECT_FALSE(Logged("Started"));
}

TEST_F(PlatformLinuxTest, OpenUrlHandsTheAddressToXdgOpenAsOneArgument)
{
    CScopedEnv xdg("XDG_DATA_HOME", dir.c_str());
    CPlatformLinux platform("Quorvix", "Stagorin", (dir / "bin" / "Stagorin").string());
    // A stand-in xdg-open, found first on PATH, records what it was given.
    const fs::path bin = dir / "fakebin";
    fs::create_directories(bin);
    const fs::path out = dir / "opened.txt";
    WriteScript(bin / "xdg-open",
                "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo end; } > \"" +
                    out.string() + ".tmp\"\n"
                    "mv \"" + out.string() + ".tmp\" \"" + out.string() + "\"\n");
    // The old PATH stays behind the new folder because the script itself needs it to find mv.
    const std::string path = bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
    CScopedEnv pathEnv("PATH", path.c_str());

    platform.OpenUrl("file:///etc/passwd");
    platform.OpenUrl("https://x.org/$(id)\" ;ls");
    EXPECT_TRUE(Logged("Platform|Refused to open \"file:///etc/passwd\""));
    EXPECT_TRUE(Logged("Platform|Refused to open \"https://x.org/$(id)\" ;ls\""));

    // Full of characters a shell would act on, yet without blanks or quotes, so it may be opened.
    // The leading "1" in the recorded file is the argument count, which shows that the address
    // arrived undivided.
    const std::string url = "https://example.org/a?b=$(id)&c=`id`;d";
    platform.OpenUrl(url);
    ASSERT_TRUE(WaitForFile(out));
    EXPECT_EQ(ReadWholeFile(out), "1\n" + url + "\nend\n");
    EXPECT_TRUE(WaitForNoZombies());
    EXPECT_TRUE(Logged("Platform|Started \"xdg-open\" \"" + url + "\""));
}
