// Runs the built desk program on data folders a careless user or a hostile
// tester leaves behind, and as two desks at once, and checks that it never
// ends by a signal, that it says what went wrong and that nothing the
// operator keeps is lost. Each run has a home, data and cache folder of its own.
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
const auto kGiveUpAfter = std::chrono::seconds(120);

bool CatchesSigterm(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
    {
        if (line.rfind("SigCgt:", 0) != 0)
            continue;
        return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}

// How a run ended.
struct SEnd
{
    bool exited = false;
    int exitCode = -1;
    int signal = 0;
    bool gaveUp = false;
    std::chrono::milliseconds took{0};
};

// One desk process, its standard output going into a file.
class CDesk
{
public:
    CDesk(const fs::path& program, const std::vector<std::string>& environment, const fs::path& output)
    {
        std::vector<char*> envp;
        for (const std::string& entry : environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        std::string path = program.string();
        char* argv[] = {path.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        m_started = Clock::now();
        if (posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv, envp.data()) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CDesk()
    {
        if (m_pid > 0 && !m_done)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    CDesk(const CDesk&) = delete;
    CDesk& operator=(const CDesk&) = delete;

    bool Started() const { return m_pid > 0; }
    bool Running() { return m_pid > 0 && !Poll(); }

    // Waits until the desk can be asked to quit; false when it ended first.
    bool WaitUntilReady()
    {
        while (!Poll())
        {
            if (CatchesSigterm(m_pid))
                return true;
            if (Clock::now() - m_started > kGiveUpAfter)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Sends the signal (when still running) and waits for the end.
    SEnd Stop(int signal)
    {
        if (!Poll())
            kill(m_pid, signal);
        return Wait();
    }
    SEnd Wait()
    {
        while (!Poll())
        {
            if (Clock::now() - m_started > kGiveUpAfter)
            {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &m_status, 0);
                m_done = true;
                m_end.gaveUp = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return m_end;
    }

private:
    bool Poll()
    {
        if (m_done)
            return true;
        if (waitpid(m_pid, &m_status, WNOHANG) != m_pid)
            return false;
        m_done = true;
        m_end.took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_started);
        m_end.exited = WIFEXITED(m_status);
        m_end.exitCode = m_end.exited ? WEXITSTATUS(m_status) : -1;
        m_end.signal = WIFSIGNALED(m_status) ? WTERMSIG(m_status) : 0;
        return true;
    }

    pid_t m_pid = 0;
    int m_status = 0;
    bool m_done = false;
    SEnd m_end;
    Clock::time_point m_started;
};

std::string NestedXml(std::size_t depth)
{
    std::string text;
    text.reserve(depth * 7);
    for (std::size_t i = 0; i < depth; ++i)
        text += "<a>";
    for (std::size_t i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

class ProgramFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home = MakeTemporaryFolder("program-faults-");
        fs::create_directories(m_home / "bin");
        fs::copy_file(fs::path(STAGORIN_BINARY_DIR) / "programs" / "Stagorin", m_home / "bin" / "Stagorin");
        PutResources(true);
        fs::create_directories(Data());
        fs::create_directories(Common());
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_home, ignored);
    }

    void PutResources(bool present)
    {
        fs::remove_all(m_home / "bin" / "resources");
        if (present)
            fs::copy(fs::path(STAGORIN_SOURCE_DIR) / "resources", m_home / "bin" / "resources",
                     fs::copy_options::recursive);
    }
    std::vector<std::string> Environment(bool display = true) const
    {
        std::vector<std::string> environment = {"HOME=" + m_home.string(),
                                                "XDG_DATA_HOME=" + (m_home / "data").string(),
                                                "XDG_CACHE_HOME=" + (m_home / "cache").string(),
                                                "SDL_AUDIODRIVER=dummy", "PATH=/usr/bin:/bin"};
        if (display)
            environment.push_back("SDL_VIDEODRIVER=dummy");
        return environment;
    }
    fs::path Program() const { return m_home / "bin" / "Stagorin"; }
    fs::path Data() const { return m_home / "data" / "Quorvix" / "Stagorin"; }
    fs::path Common() const { return m_home / "data" / "Quorvix" / "Common"; }
    fs::path Output(const std::string& name) const { return m_home / (name + ".out"); }

    // Starts the desk, asks it to quit once it can be asked, and collects the end.
    SEnd RunOnce(const std::string& name = "run")
    {
        CDesk desk(Program(), Environment(), Output(name));
        EXPECT_TRUE(desk.Started());
        desk.WaitUntilReady();
        return desk.Stop(SIGTERM);
    }

    // Starts the desk and asks it to quit once it logged a line beginning
    // with each of the prefixes: the engine thread reads the show after the
    // desk can be asked to quit, which on a loaded machine may be a while.
    SEnd RunUntilLogged(const std::vector<std::string>& prefixes, const std::string& name = "run")
    {
        CDesk desk(Program(), Environment(), Output(name));
        EXPECT_TRUE(desk.Started());
        desk.WaitUntilReady();
        const auto deadline = Clock::now() + kGiveUpAfter;
        const auto allLogged = [&] {
            const std::vector<std::string> texts = LogTexts();
            return std::all_of(prefixes.begin(), prefixes.end(),
                               [&](const std::string& prefix) { return HasPrefix(texts, prefix); });
        };
        while (desk.Running() && !allLogged() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return desk.Stop(SIGTERM);
    }

    // The "source|text" of every entry of every log file, file by file in
    // the order of their names.
    std::vector<std::string> LogTexts() const
    {
        std::vector<fs::path> files;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(Data() / "Logs", error))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        std::vector<std::string> texts;
        for (const fs::path& file : files)
            for (const std::string& line : LogLines(file))
                texts.push_back(line);
        return texts;
    }
    static std::vector<std::string> LogLines(const fs::path& file)
    {
        std::vector<std::string> texts;
        const std::regex entry("\\[[0-9:]{8}\\] \\[([A-Za-z]+)\\] (.*)");
        for (const std::string& line : ReadFileLines(file))
        {
            std::smatch match;
            if (std::regex_match(line, match, entry))
                texts.push_back(match[1].str() + "|" + match[2].str());
        }
        return texts;
    }
    static bool HasPrefix(const std::vector<std::string>& texts, const std::string& prefix)
    {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& text) { return text.rfind(prefix, 0) == 0; });
    }

    fs::path m_home;
};

void ExpectCleanEnd(const SEnd& end)
{
    EXPECT_FALSE(end.gaveUp);
    EXPECT_EQ(end.signal, 0) << "the desk ended by a signal";
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.exitCode, 0);
}

TEST_F(ProgramFaults, FilesNestedTooDeepAreLoggedAndTheDeskRuns)
{
    const std::string nested = NestedXml(100000);
    std::ofstream(Data() / "options.xml") << nested;
    std::ofstream(Data() / "show01.xml") << nested;
    std::ofstream(Data() / "other.xml") << nested;
    fs::create_directories(Common() / "Languages" / "User");
    std::ofstream(Common() / "Languages" / "User" / "Klingon.xml") << nested;

    const std::string why = ": nested deeper than 256 levels";
    ExpectCleanEnd(RunUntilLogged(
        {"FileManager|Could not load showfile " + (Data() / "show01.xml").string() + why,
         "FileBrowser|Could not read " + (Data() / "other.xml").string() + why}));
    const std::vector<std::string> texts = LogTexts();
    EXPECT_TRUE(HasPrefix(texts, "Options|Could not read " + (Data() / "options.xml").string() + why));
    EXPECT_TRUE(HasPrefix(texts, "FileManager|Could not load showfile " + (Data() / "show01.xml").string() + why));
    EXPECT_TRUE(HasPrefix(texts, "FileBrowser|Could not read " + (Data() / "other.xml").string() + why));
    EXPECT_TRUE(HasPrefix(texts, "LanguageManager|Error loading file \"" +
                                     (Common() / "Languages" / "User" / "Klingon.xml").string() +
                                     "\", error = \"nested deeper than 256 levels\""));
    // Every language of the resources still loads.
    EXPECT_TRUE(HasPrefix(texts, "LanguageManager|3 langauges loaded"));
    // What could not be read was kept before the desk wrote over it.
    EXPECT_EQ(ReadWholeFile(Data() / "other.xml"), nested);
    bool optionsKept = false;
    bool showKept = false;
    for (const auto& entry : fs::directory_iterator(Data()))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind("options.xml.damaged-", 0) == 0)
            optionsKept = ReadWholeFile(entry.path()) == nested;
        if (name.rfind("show01.xml.damaged-", 0) == 0)
            showKept = ReadWholeFile(entry.path()) == nested;
    }
    EXPECT_TRUE(optionsKept);
    // The show is written only when something in it changed.
    EXPECT_TRUE(showKept || ReadWholeFile(Data() / "show01.xml") == nested);
}

TEST_F(ProgramFaults, OptionsAndShowThatAreFoldersAreLoggedAndTheDeskRuns)
{
    fs::create_directories(Data() / "options.xml");
    fs::create_directories(Data() / "show01.xml");
    const std::string optionsLine = "Options|Could not read " + (Data() / "options.xml").string() + ": is a folder";
    const std::string showLine =
        "FileManager|Could not load showfile " + (Data() / "show01.xml").string() + ": is a folder";
    ExpectCleanEnd(RunUntilLogged({optionsLine, showLine}));
    const std::vector<std::string> texts = LogTexts();
    EXPECT_TRUE(HasPrefix(texts, optionsLine));
    EXPECT_TRUE(HasPrefix(texts, showLine));
    EXPECT_TRUE(HasPrefix(texts, "Options|Failed to save (" + (Data() / "options.xml").string() + "): "));
    EXPECT_TRUE(fs::is_directory(Data() / "options.xml"));
    EXPECT_TRUE(fs::is_directory(Data() / "show01.xml"));
}

TEST_F(ProgramFaults, ADamagedOptionsFileIsKeptUnderADatedNameAndAPlantedLinkIsNotFollowed)
{
    const std::string damaged = "<quorvix><options><udp_port>7100</udp_";
    std::ofstream(Data() / "options.xml") << damaged;
    std::ofstream(m_home / "victim.txt") << "precious";
    fs::create_symlink(m_home / "victim.txt", Data() / "options.xml.tmp");

    ExpectCleanEnd(RunOnce());
    EXPECT_EQ(ReadWholeFile(m_home / "victim.txt"), "precious");
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(Data()))
        if (std::regex_match(entry.path().filename().string(),
                             std::regex("options\\.xml\\.damaged-[0-9]{8}-[0-9]{6}")))
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadWholeFile(kept[0]), damaged);
    const std::vector<std::string> texts = LogTexts();
    EXPECT_TRUE(HasPrefix(texts, "Options|Could not read " + (Data() / "options.xml").string() + ": "));
    EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                           [&](const std::string& text) {
                               return text.find("; kept it as " + kept[0].string()) != std::string::npos;
                           }),
              texts.end());
    EXPECT_NE(ReadWholeFile(Data() / "options.xml").find("<udp_port>7000</udp_port>"), std::string::npos);
}

TEST_F(ProgramFaults, TheLogOfAKilledDeskHoldsItsStartUpReport)
{
    CDesk desk(Program(), Environment(), Output("killed"));
    ASSERT_TRUE(desk.WaitUntilReady());
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const SEnd end = desk.Stop(SIGKILL);
    EXPECT_EQ(end.signal, SIGKILL);
    const std::vector<std::string> texts = LogTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Logger|Open");
    EXPECT_TRUE(HasPrefix(texts, "App|Platform: Linux"));
    EXPECT_TRUE(HasPrefix(texts, "App|Application Data path: " + Data().string()));
    EXPECT_TRUE(HasPrefix(texts, "LanguageManager|3 langauges loaded"));
    EXPECT_TRUE(HasPrefix(texts, "EngineThread|Open"));
    EXPECT_TRUE(HasPrefix(texts, "App|Failed to create a hardware renderer"));
}

TEST_F(ProgramFaults, ASecondDeskOnTheSameFolderEndsWithStatusOneAndLeavesTheFirstAlone)
{
    CDesk first(Program(), Environment(), Output("first"));
    ASSERT_TRUE(first.WaitUntilReady());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string optionsBefore = ReadWholeFile(Data() / "options.xml");

    CDesk second(Program(), Environment(), Output("second"));
    const SEnd secondEnd = second.Wait();
    EXPECT_TRUE(secondEnd.exited);
    EXPECT_EQ(secondEnd.exitCode, 1);
    const std::string message = "Another desk is running on the data folder " + Data().string() + "; this one ends";
    EXPECT_EQ(ReadWholeFile(Output("second")), message + "\n");
    EXPECT_EQ(ReadWholeFile(Data() / "options.xml"), optionsBefore) << "the second desk wrote nothing";

    ExpectCleanEnd(first.Stop(SIGTERM));

    // Two log files: the first desk's, whole, and the second's with its message.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(Data() / "Logs"))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 2u);
    const std::vector<std::string> firstLog = LogLines(files[0]);
    const std::vector<std::string> secondLog = LogLines(files[1]);
    ASSERT_FALSE(firstLog.empty());
    EXPECT_EQ(firstLog.front(), "Logger|Open");
    EXPECT_EQ(firstLog.back(), "Logger|Close");
    EXPECT_TRUE(HasPrefix(firstLog, "EngineThread|Close"));
    EXPECT_FALSE(HasPrefix(firstLog, "App|Another desk"));
    EXPECT_EQ(secondLog, (std::vector<std::string>{"Logger|Open", "App|" + message, "Logger|Close"}));
}

TEST_F(ProgramFaults, WithoutADisplayTheDeskSaysSoAndEndsWithStatusOne)
{
    CDesk desk(Program(), Environment(false), Output("headless"));
    const SEnd end = desk.Wait();
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.exitCode, 1);
    const std::string output = ReadWholeFile(Output("headless"));
    EXPECT_EQ(output.rfind("No display to show the window on (", 0), 0u) << output;
    EXPECT_TRUE(HasPrefix(LogTexts(), "App|No display to show the window on ("));
    EXPECT_FALSE(fs::exists(Data() / "options.xml")) << "nothing was started";
}

TEST_F(ProgramFaults, AStartWithoutResourcesAndOneWithThemEndWithEveryLanguage)
{
    PutResources(false);
    ExpectCleanEnd(RunOnce("without"));
    std::vector<std::string> texts = LogTexts();
    EXPECT_TRUE(HasPrefix(texts, "VersionFile|No factory files (*.xml) in "));
    EXPECT_TRUE(HasPrefix(texts, "LanguageManager|0 langauges loaded"));
    EXPECT_FALSE(fs::exists(Common() / "Languages" / "version.txt"));

    fs::remove_all(Data() / "Logs");
    PutResources(true);
    ExpectCleanEnd(RunOnce("with"));
    texts = LogTexts();
    EXPECT_TRUE(HasPrefix(texts, "LanguageManager|3 langauges loaded"));
    for (const char* name : {"Deutsch.xml", "English.xml", "Nederlands.xml"})
        EXPECT_TRUE(fs::exists(Common() / "Languages" / "Factory" / name)) << name;
    EXPECT_EQ(ReadWholeFile(Common() / "Languages" / "version.txt"), "1.4.39");
}

// Not a timed assertion: the time is reported for the record. The desk is
// asked to quit as soon as it can be; the run's length bounds the time to
// its window from above.
TEST_F(ProgramFaults, FiveThousandShowsDoNotHoldUpTheStart)
{
    std::string show = "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin\" version=\"1.4.39\">\n";
    while (show.size() < 40 * 1024)
        show += "<cue number=\"1\" label=\"a cue of the show\" fade=\"2.5\" />\n";
    show += "</show>\n";
    for (int i = 0; i < 5000; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "gig%04d.xml", i);
        std::ofstream(Data() / name) << show;
    }
    const SEnd end = RunOnce();
    ExpectCleanEnd(end);
    std::printf("[ report ] start to the end of a run asked to quit at once, 5000 shows of 40 KB: %lld ms\n",
                static_cast<long long>(end.took.count()));
}

} // namespace
