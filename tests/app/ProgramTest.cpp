// Runs the built desk program as the operator would and stops it the way the
// system does, with SIGTERM.
#include "LoopbackHttpServer.h"
#include "support/TestFiles.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Long enough for any machine; it only keeps a broken program from hanging the suite.
const auto kGiveUpAfter = std::chrono::seconds(120);

// True once the process catches SIGTERM, that is once SDL has taken over the
// quit signals; sending it earlier would simply kill the process.
bool CatchesSigterm(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
    {
        if (line.rfind("SigCgt:", 0) != 0)
            continue;
        const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
        return (caught >> (SIGTERM - 1)) & 1;
    }
    return false;
}

struct SRun
{
    bool exited = false;
    int exitCode = -1;
    std::string failure;
};

// Starts the program with only the given environment, waits until it can be
// asked to quit, sends SIGTERM and collects the exit status.
SRun RunAndTerminate(const fs::path& program, const std::vector<std::string>& environment)
{
    SRun run;
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};

    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
    {
        run.failure = "could not start " + path;
        return run;
    }

    const auto giveUp = std::chrono::steady_clock::now() + kGiveUpAfter;
    int status = 0;
    bool signalled = false;
    for (;;)
    {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (!signalled && CatchesSigterm(pid))
        {
            kill(pid, SIGTERM);
            signalled = true;
        }
        if (std::chrono::steady_clock::now() > giveUp)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.failure = signalled ? "did not end after SIGTERM" : "never got ready for SIGTERM";
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!signalled)
        run.failure = "ended before it was asked to";
    run.exited = WIFEXITED(status);
    run.exitCode = run.exited ? WEXITSTATUS(status) : -1;
    return run;
}

class ProgramTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        m_home = MakeTemporaryFolder("program-test-");
        m_dataRoot = m_home / "data";
        // The program runs as installed: a copy with its resources beside it.
        fs::create_directories(m_home / "bin");
        fs::copy_file(fs::path(STAGORIN_BINARY_DIR) / "programs" / GetParam(), m_home / "bin" / GetParam());
        PutResources(true);
    }
    // Puts the program's resources beside it, or takes them away.
    void PutResources(bool present)
    {
        fs::remove_all(m_home / "bin" / "resources");
        if (present)
            fs::copy(fs::path(STAGORIN_SOURCE_DIR) / "resources", m_home / "bin" / "resources",
                     fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(m_home); }

    std::vector<std::string> Environment() const
    {
        return {"HOME=" + m_home.string(), "XDG_DATA_HOME=" + m_dataRoot.string(),
                "XDG_CACHE_HOME=" + (m_home / "cache").string(), "SDL_VIDEODRIVER=dummy",
                "SDL_AUDIODRIVER=dummy", "PATH=/usr/bin:/bin"};
    }

    fs::path Program() const { return m_home / "bin" / GetParam(); }

    fs::path m_home;
    fs::path m_dataRoot;
};

TEST_P(ProgramTest, StartsReportsAndEndsCleanlyWhenAskedToQuit)
{
    const SRun run = RunAndTerminate(Program(), Environment());
    ASSERT_EQ(run.failure, "");
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);

    const fs::path data = m_dataRoot / "Quorvix" / GetParam();
    EXPECT_TRUE(fs::is_directory(m_dataRoot / "Quorvix" / "Common"));
    ASSERT_TRUE(fs::is_directory(data / "Logs"));

    std::vector<fs::path> logs;
    for (const auto& entry : fs::directory_iterator(data / "Logs"))
        logs.push_back(entry.path());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(std::regex_match(logs[0].filename().string(), std::regex("[0-9]{8}001\\.txt")))
        << logs[0].filename();

    // Every line is "[hh:mm:ss] [source] text".
    const std::regex entry("\\[[0-9]{2}:[0-9]{2}:[0-9]{2}\\] \\[([A-Za-z]+)\\] (.*)");
    std::vector<std::string> texts;
    for (const std::string& line : ReadFileLines(logs[0]))
    {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, entry)) << line;
        texts.push_back(match[1].str() + "|" + match[2].str());
    }
    // ALSA's own messages depend on the machine's sound hardware: they are
    // in the log wherever they come.
    texts.erase(std::remove_if(texts.begin(), texts.end(),
                               [](const std::string& text) { return text.rfind("ALSA|", 0) == 0; }),
                texts.end());
    // Another program may hold Art-Net's port (other tests of the suite share
    // this network): the Art-Net manager then says so and takes the port back
    // once it is free, which its own tests check.
    texts.erase(std::remove_if(texts.begin(), texts.end(),
                               [](const std::string& text) {
                                   return text.rfind("CArtNetManager|Art-Net port ", 0) == 0;
                               }),
                texts.end());
    // The Art-Net, sACN, OSC, plain-UDP and touch-panel servers open their
    // sockets on threads of their own, whenever those first run; another
    // program may hold a port.
    const auto isServerLine = [](const std::string& text) { return text.rfind("CBaseUdpServer|", 0) == 0; };
    std::vector<std::string> servers;
    std::copy_if(texts.begin(), texts.end(), std::back_inserter(servers), isServerLine);
    texts.erase(std::remove_if(texts.begin(), texts.end(), isServerLine), texts.end());
    const std::regex using_("CBaseUdpServer\\|Using IP: [0-9.]+ port: [0-9]+");
    const std::regex fallBack("CBaseUdpServer\\|Can't open port (6454|5568|8000|7000|16945), using [0-9]+");
    EXPECT_EQ(std::count_if(servers.begin(), servers.end(),
                            [&](const std::string& text) { return std::regex_match(text, using_); }),
              5);
    for (const std::string& text : servers)
        EXPECT_TRUE(std::regex_match(text, using_) || std::regex_match(text, fallBack)) << text;

    ASSERT_GE(texts.size(), 12u);
    EXPECT_EQ(texts.front(), "Logger|Open");
    EXPECT_EQ(texts.back(), "Logger|Close");

    // The start-up report, in its order.
    std::size_t at = 1;
    EXPECT_EQ(texts[at++], "App|Platform: Linux");
    EXPECT_TRUE(std::regex_match(texts[at++], std::regex("App\\|Number of logical CPU cores: [0-9]+")));
    const std::regex display("App\\|Display #[0-9]+ \\([0-9]+x[0-9]+\\) offers mode #[0-9]+ \\([0-9]+x[0-9]+\\)\\.");
    while (at < texts.size() && std::regex_match(texts[at], display))
        ++at;
    ASSERT_LT(at + 6, texts.size());
    EXPECT_EQ(texts[at++], "App|Binary path: " + (m_home / "bin").string());
    EXPECT_EQ(texts[at++], "App|Application Data path: " + data.string());
    EXPECT_EQ(texts[at++], "App|Common Data path: " + (m_dataRoot / "Quorvix" / "Common").string());
    const fs::path resources = m_home / "bin" / "resources";
    EXPECT_EQ(texts[at++], "App|Resources Specific path: " + resources.string());
    EXPECT_EQ(texts[at++], "App|Resources Shared path: " + resources.string());
    std::smatch count;
    ASSERT_TRUE(std::regex_match(texts[at], count, std::regex("App\\|([0-9]+) IP address(es)? found:")))
        << texts[at];
    const unsigned addresses = std::stoul(count[1].str());
    EXPECT_EQ(count[2].matched, addresses > 1) << texts[at];
    ++at;
    for (unsigned i = 0; i < addresses; ++i, ++at)
        EXPECT_TRUE(std::regex_match(texts[at], std::regex("App\\|- [0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+")))
            << texts[at];

    // Then the skins: the shared page and one page per edition; then the
    // glyph pages, one per folder of "glyphs".
    for (const auto& [source, folder] : {std::pair{std::string("SkinManager"), resources / "skin"},
                                         std::pair{std::string("GlyphManager"), resources / "glyphs"}})
    {
        ASSERT_LT(at + 1, texts.size());
        EXPECT_EQ(texts[at++], source + "|Loading from \"" + folder.string() + "\"");
        std::smatch pages;
        ASSERT_TRUE(std::regex_match(texts[at], pages, std::regex(source + "\\|([0-9]+) glyph pages loaded:")))
            << texts[at];
        ++at;
        const unsigned count = std::stoul(pages[1].str());
        EXPECT_GE(count, source == "SkinManager" ? 3u : 1u);
        std::set<std::string> names;
        for (unsigned i = 0; i < count && at < texts.size(); ++i, ++at)
        {
            std::smatch page;
            ASSERT_TRUE(std::regex_match(texts[at], page,
                                         std::regex(source + "\\|Page \"([^\"]+)\" loaded ([0-9]+) images from (.*)")))
                << texts[at];
            names.insert(page[1].str());
            // Every page holds pictures, "gobo" those of its libraries one folder deeper.
            EXPECT_GT(std::stoi(page[2].str()), 0) << texts[at];
            const fs::path expected = page[1].str() == "skin" ? folder : folder / page[1].str();
            EXPECT_EQ(page[3].str(), expected.string());
        }
        if (source == "SkinManager")
            EXPECT_EQ(names, (std::set<std::string>{"skin", "Stagorin", "StagorinPro"}));
        else
            EXPECT_EQ(names.count("display"), 1u);
    }

    // Then the languages, copied from the program's resources and loaded.
    ASSERT_LT(at + 1, texts.size());
    EXPECT_EQ(texts[at++], "LanguageManager|Loading from \"" + (m_dataRoot / "Quorvix" / "Common").string() + "\"");
    EXPECT_TRUE(std::regex_match(texts[at++], std::regex("LanguageManager\\|[0-9]+ langauges loaded")));

    // Then the sounds.
    ASSERT_LT(at + 1, texts.size());
    EXPECT_EQ(texts[at++].rfind("AudioOutManager|Loading audios from \"", 0), 0u);
    EXPECT_TRUE(std::regex_match(texts[at++], std::regex("AudioOutManager\\|[0-9]+ files loaded")));

    // Then the engine: the colour libraries refresh their factory folder
    // as it builds them (what they say depends on the resources found), its
    // options, first run without a file, and its thread.
    while (at < texts.size() && texts[at].rfind("ColourManager|", 0) == 0)
        ++at;
    // The controller manager names the addresses it broadcasts its probe to
    // (what it says depends on the machine's interfaces).
    while (at < texts.size() && texts[at].rfind("VessaManager|", 0) == 0)
        ++at;
    // The firmware library: no archive of factory firmware comes with the
    // program, so its factory folder stays as it is; then the library's
    // folder, empty on a first run.
    ASSERT_LT(at + 2, texts.size());
    EXPECT_EQ(texts[at++], "FirmwareManager|Could not find " + (resources / "firmware" / "firmwares.zip").string());
    EXPECT_EQ(texts[at++], "FirmwareManager|Loading from \"" + (m_dataRoot / "Quorvix" / "Common").string() + "\"");
    EXPECT_EQ(texts[at++], "FirmwareManager|0 firmwares loaded");
    // The backups: a first start makes their folder, which holds none.
    ASSERT_LT(at + 1, texts.size());
    EXPECT_EQ(texts[at++],
              "BackupManager|Loading from \"" + (m_dataRoot / "Quorvix" / "Common" / "Backups").string() + "\"");
    EXPECT_EQ(texts[at++], "BackupManager|0 files loaded");
    // The MIDI manager opens its map library, whose factory maps are the
    // program's own two.
    ASSERT_LT(at + 1, texts.size());
    EXPECT_EQ(texts[at++], "MidiManager|Loading maps from \"" + (data / "Midimaps").string() + "\"");
    EXPECT_EQ(texts[at++], "MidiManager|2 maps loaded");
    // The audio input opens PortAudio and lists its devices (a line each).
    ASSERT_LT(at + 1, texts.size());
    EXPECT_TRUE(std::regex_match(texts[at++], std::regex("AudioInManager\\|PortAudio loaded \\[version [0-9]+ '.*'\\]")))
        << texts[at - 1];
    EXPECT_TRUE(std::regex_match(texts[at++], std::regex("AudioInManager\\|Number of devices = [0-9]+")))
        << texts[at - 1];
    while (at < texts.size() && texts[at].rfind("AudioInManager|", 0) == 0)
        ++at;
    ASSERT_LT(at + 1, texts.size());
    EXPECT_EQ(texts[at++], "Options|No options file found");
    EXPECT_EQ(texts[at++], "EngineThread|Open");

    // The engine thread reports its rate whenever it first runs, which may
    // be as late as the end of the run; everything else comes in order.
    std::vector<std::string> rest(texts.begin() + static_cast<std::ptrdiff_t>(at), texts.end());

    // The engine thread loads the colour libraries, then the gobo libraries,
    // while the user interface reads the gobo folders for itself; where
    // those lines fall among the others depends on the threads.
    const auto startsWith = [](const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; };
    const auto colours = std::find_if(rest.begin(), rest.end(), [&](const std::string& text) {
        return startsWith(text, "ColourManager|Loading from \"");
    });
    const auto gobos = std::find_if(rest.begin(), rest.end(), [&](const std::string& text) {
        return startsWith(text, "GoboManager|Loading gobos from \"");
    });
    ASSERT_NE(colours, rest.end());
    ASSERT_NE(gobos, rest.end());
    EXPECT_LT(colours, gobos);
    EXPECT_EQ(std::count_if(rest.begin(), rest.end(),
                            [](const std::string& text) {
                                return std::regex_match(text, std::regex("ColourManager\\|[0-9]+ families loaded "
                                                                         "\\([0-9]+ colours\\)"));
                            }),
              1);
    EXPECT_EQ(std::count_if(rest.begin(), rest.end(),
                            [](const std::string& text) {
                                return std::regex_match(text, std::regex("PrxGoboManager\\|[0-9]+ libraries loaded"));
                            }),
              1);
    // The personality library loads after the gobo libraries.
    const auto personalities = std::find_if(rest.begin(), rest.end(), [&](const std::string& text) {
        return std::regex_match(text, std::regex("PersonalityManager\\|[0-9]+ Manufacturer\\(s\\) found"));
    });
    ASSERT_NE(personalities, rest.end());
    EXPECT_LT(gobos, personalities);
    // The factory gobo libraries read without a complaint.
    for (const std::string& text : rest)
        EXPECT_NE(text.rfind("GoboLibrary|", 0), 0u) << text;
    rest.erase(std::remove_if(rest.begin(), rest.end(),
                              [&](const std::string& text) {
                                  return startsWith(text, "PersonalityManager|") ||
                                         startsWith(text, "ColourManager|") || startsWith(text, "GoboManager|") ||
                                         startsWith(text, "GoboLibrary|") || startsWith(text, "PrxGoboManager|");
                              }),
               rest.end());
    const auto rate = std::find(rest.begin(), rest.end(), "Schedular|Schedular set to 40 Hz");
    ASSERT_NE(rate, rest.end());
    const auto average = std::find_if(rest.begin(), rest.end(), [](const std::string& text) {
        return text.rfind("Schedular|Schedular average was ", 0) == 0;
    });
    ASSERT_NE(average, rest.end());
    EXPECT_LT(rate, average);
    rest.erase(rate);
    // PortAudio closes with the engine's parts, once.
    EXPECT_EQ(std::count(rest.begin(), rest.end(), "AudioInManager|PortAudio closed."), 1);
    rest.erase(std::remove(rest.begin(), rest.end(), "AudioInManager|PortAudio closed."), rest.end());

    // The window (the dummy driver has no hardware renderer); then the
    // shutdown: the loop showed the window through one texture; the tree and
    // the engine thread go, the thread saves the options on its way out and
    // reports its rate, and the options part saves once more as it goes.
    const std::string saved = "Options|Saved (" + (data / "options.xml").string() + ")";
    ASSERT_EQ(rest.size(), 8u);
    at = 0;
    EXPECT_EQ(rest[at++], "App|Failed to create a hardware renderer: 'Couldn't find matching render driver' "
                          "falling back to software renderer...");
    EXPECT_EQ(rest[at++], "App|debug counter = 1");
    EXPECT_EQ(rest[at++], "EngineThread|Close");
    EXPECT_TRUE(std::regex_match(rest[at++], std::regex("EngineThread\\|Engine received [0-9]+ macros")));
    EXPECT_EQ(rest[at++], saved);
    EXPECT_TRUE(std::regex_match(rest[at++], std::regex("Schedular\\|Schedular average was [0-9.]+ Hz")));
    EXPECT_EQ(rest[at++], saved);
    EXPECT_EQ(rest[at++], "Logger|Close");
}

// The "source|text" of every entry of the run's log, oldest first.
std::vector<std::string> LogTexts(const fs::path& logFolder)
{
    std::vector<std::string> texts;
    const std::regex entry("\\[[0-9:]{8}\\] \\[([A-Za-z]+)\\] (.*)");
    for (const auto& file : fs::directory_iterator(logFolder))
        for (const std::string& line : ReadFileLines(file.path()))
        {
            std::smatch match;
            if (std::regex_match(line, match, entry))
                texts.push_back(match[1].str() + "|" + match[2].str());
        }
    return texts;
}

TEST_P(ProgramTest, KeepsItsOptionsFromOneRunToTheNext)
{
    const fs::path data = m_dataRoot / "Quorvix" / GetParam();
    const fs::path options = data / "options.xml";
    {
        const SRun run = RunAndTerminate(Program(), Environment());
        ASSERT_EQ(run.failure, "");
        EXPECT_EQ(run.exitCode, 0);
    }
    // The first run finds no file, loads the defaults before the engine
    // thread opens and writes them at the end.
    std::vector<std::string> texts = LogTexts(data / "Logs");
    auto missing = std::find(texts.begin(), texts.end(), "Options|No options file found");
    auto open = std::find(texts.begin(), texts.end(), "EngineThread|Open");
    ASSERT_NE(missing, texts.end());
    ASSERT_NE(open, texts.end());
    EXPECT_LT(missing, open);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Options|Saved (" + options.string() + ")"), texts.end());

    std::string written = ReadWholeFile(options);
    EXPECT_NE(written.find("<quorvix application=\"" + std::string(GetParam()) + "\" version=\""), std::string::npos)
        << written;
    // The show of a first start lies in the edition's own data folder.
    EXPECT_NE(written.find("<show_file>" + (data / "show01.xml").string() + "</show_file>"), std::string::npos)
        << written;

    // The operator's choices, as a later run finds them.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"<language>English</language>",
                                                                       "<language>Deutsch</language>"},
                                   {"<udp_port>7000</udp_port>", "<udp_port>7123</udp_port>"}})
    {
        const auto at = written.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        written.replace(at, from.size(), to);
    }
    std::ofstream(options, std::ios::binary | std::ios::trunc) << written;
    fs::remove_all(data / "Logs");

    {
        const SRun run = RunAndTerminate(Program(), Environment());
        ASSERT_EQ(run.failure, "");
        EXPECT_EQ(run.exitCode, 0);
    }
    texts = LogTexts(data / "Logs");
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Options|No options file found"), texts.end());
    const std::string rewritten = ReadWholeFile(options);
    EXPECT_NE(rewritten.find("<language>Deutsch</language>"), std::string::npos) << rewritten;
    EXPECT_NE(rewritten.find("<udp_port>7123</udp_port>"), std::string::npos) << rewritten;
}

TEST_P(ProgramTest, AsksTheConfiguredUpdateServerForItsEdition)
{
    CLoopbackHttpServer server(CLoopbackHttpServer::Ok("Stagorin|1|4|40|here|\n"));
    ASSERT_TRUE(server.IsListening());
    std::vector<std::string> environment = Environment();
    environment.push_back("STAGORIN_UPDATE_URL=" + server.GetAddress());

    const SRun run = RunAndTerminate(Program(), environment);
    ASSERT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<std::string> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rfind("GET /versions/versions.txt HTTP/1.1\r\n", 0), 0u) << requests[0];
}

TEST_P(ProgramTest, WithoutAnUpdateServerNothingIsRequested)
{
    CLoopbackHttpServer server(CLoopbackHttpServer::Ok("Stagorin|1|4|40|here|\n"));
    ASSERT_TRUE(server.IsListening());
    const SRun run = RunAndTerminate(Program(), Environment());
    ASSERT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(server.GetRequests().empty());
}

INSTANTIATE_TEST_SUITE_P(Editions, ProgramTest, ::testing::Values("Stagorin", "StagorinPro"));

}
