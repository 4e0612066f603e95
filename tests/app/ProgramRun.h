#pragma once
// Runs the built desk program as an operator would start it, each run with a
// home, data and cache folder of its own: the process, how it ended, its log.
#include "support/RunCommand.h"
#include "support/TestFiles.h"
#include "support/SourcePaths.h"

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
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace programrun {

namespace fs = std::filesystem;

// Writes the text to the file as it is, making its folder first.
inline void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}


using Clock = std::chrono::steady_clock;
inline constexpr auto kGiveUpAfter = std::chrono::seconds(120);

// A field of a process's /proc status in kB ("VmHWM", "VmRSS"); 0 when gone.
inline long StatusKilobytes(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return 0;
}

inline bool CatchesSigterm(pid_t pid)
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
    // From the signal Stop sent to the end; -1 when it ended before.
    std::chrono::milliseconds afterSignal{-1};
};

// One desk process, its standard output going into a file.
class CDesk
{
public:
    // With a wrapper the first word of it is started, with its other words
    // and then the program as arguments (a command that runs the program in
    // namespaces of its own, say).
    CDesk(const fs::path& program, const std::vector<std::string>& environment, const fs::path& output,
          const std::vector<std::string>& wrapper = {})
    {
        std::vector<char*> envp;
        for (const std::string& entry : environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        std::vector<std::string> words = wrapper;
        words.push_back(program.string());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        m_started = Clock::now();
        if (posix_spawn(&m_pid, words.front().c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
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
    // The process: the program, or the wrapper that runs it in its place.
    pid_t Pid() const { return m_pid; }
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
        {
            m_signalled = Clock::now();
            kill(m_pid, signal);
        }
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
        if (m_signalled)
            m_end.afterSignal = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *m_signalled);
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
    std::optional<Clock::time_point> m_signalled;
};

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

    // Waits until the log holds a line beginning with the prefix, for as long
    // as the desk runs and at most kGiveUpAfter; true when it does.
    bool WaitUntilLogged(CDesk& desk, const std::string& prefix) const
    {
        const auto deadline = Clock::now() + kGiveUpAfter;
        while (desk.Running() && !HasPrefix(LogTexts(), prefix) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return HasPrefix(LogTexts(), prefix);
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

    // The bytes of every regular file under the home's data folder.
    std::map<fs::path, std::string> DataFiles() const
    {
        std::map<fs::path, std::string> files;
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(m_home / "data", error))
            if (entry.is_regular_file())
                files[entry.path()] = ReadWholeFile(entry.path());
        return files;
    }
    // Every file the desk wrote or changed since `before` (DataFiles) is
    // UTF-8 (iconv takes it) and, when it is XML, well-formed for xmllint;
    // the files looked at are returned.
    std::vector<fs::path> ExpectWrittenFilesValid(const std::map<fs::path, std::string>& before) const
    {
        std::vector<fs::path> written;
        for (const auto& [path, bytes] : DataFiles()) {
            const auto found = before.find(path);
            if (found != before.end() && found->second == bytes)
                continue;
            written.push_back(path);
            SCOPED_TRACE(path.string());
            std::string output;
            if (path.extension() == ".xml") {
                EXPECT_TRUE(RunCommand("xmllint --noout '" + path.string() + "' 2>&1", &output)) << output;
            }
            // iconv refuses anything that is not UTF-8.
            EXPECT_TRUE(RunCommand("iconv -f UTF-8 -t UTF-8 '" + path.string() + "' >/dev/null 2>&1"))
                << "not UTF-8";
        }
        return written;
    }

    fs::path m_home;
};

// An end the desk chose: no signal, in time, with the status (2 when its
// last save failed).
inline void ExpectCleanEnd(const SEnd& end, int exitCode = 0)
{
    EXPECT_FALSE(end.gaveUp);
    EXPECT_EQ(end.signal, 0) << "the desk ended by a signal";
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.exitCode, exitCode);
}

} // namespace programrun
