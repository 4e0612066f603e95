#include "app/AudioOutManager.h"

#include "support/TestFiles.h"
#include "utils/log/LogMessage.h"
#include "support/SourcePaths.h"

#include <SDL.h>
#include <dirent.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kInterfaceSounds = {"hw_down", "hw_up",     "positive", "negative",
                                                   "tick",    "keystroke", "success",  "failure"};

std::mutex g_logMutex;
std::vector<std::string> g_log;

void RecordLog(const std::string& source, const std::string& text, int level)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log.push_back(source + "|" + text + "|" + std::to_string(level));
}

void PutLittleEndian(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A mono 8-bit WAV file of silence, long enough to be still playing while a
// test looks.
void WriteSilence(const fs::path& path, std::uint32_t seconds)
{
    const std::uint32_t rate = 8000;
    const std::uint32_t bytes = rate * seconds;
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    PutLittleEndian(out, 36 + bytes, 4);
    out << "WAVEfmt ";
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);    // PCM
    PutLittleEndian(out, 1, 2);    // channels
    PutLittleEndian(out, rate, 4);
    PutLittleEndian(out, rate, 4); // bytes per second
    PutLittleEndian(out, 1, 2);    // block alignment
    PutLittleEndian(out, 8, 2);    // bits per sample
    out << "data";
    PutLittleEndian(out, bytes, 4);
    out << std::string(bytes, static_cast<char>(0x80));
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The number of sample frames sox reports for a file; -1 without sox.
long SoxSampleCount(const fs::path& path)
{
    const std::string command = "soxi -s '" + path.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    long samples = -1;
    if (std::fscanf(pipe, "%ld", &samples) != 1)
        samples = -1;
    pclose(pipe);
    return samples;
}

// Threads of this process that SDL runs for an open audio output.
int OutputThreads()
{
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return -1;
    while (const dirent* entry = readdir(tasks)) {
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name) && name.rfind("SDLAudioP", 0) == 0)
            ++count;
    }
    closedir(tasks);
    return count;
}

// The count of output threads once it is the one wanted, or after a second;
// a new thread takes its name a moment after it starts.
int OutputThreadsOnceSettled(int wanted)
{
    int count = OutputThreads();
    for (int i = 0; i < 100 && count != wanted; ++i) {
        SDL_Delay(10);
        count = OutputThreads();
    }
    return count;
}


class AudioOutManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        m_folder = MakeTemporaryFolder("audio-out-test-");
        {
            std::lock_guard<std::mutex> lock(g_logMutex);
            g_log.clear();
        }
        SetLogSink(&RecordLog);
    }

    void TearDown() override
    {
        SetLogSink(nullptr);
        // The output opens the audio subsystem when it is missing; each test starts without it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        fs::remove_all(m_folder);
    }

    static std::vector<std::string> LogLines()
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        return g_log;
    }

    fs::path m_folder;
};

TEST_F(AudioOutManagerTest, ShippedSoundsAreTheInterfaceSoundsInTheOutputFormat)
{
    const fs::path folder = fs::path(STAGORIN_SOURCE_DIR) / "resources" / "audio";
    CAudioOutManager manager(true);
    ASSERT_TRUE(manager.IsAudioOpen());
    manager.LoadFolder(folder.string());

    for (const std::string& name : kInterfaceSounds)
    {
        SCOPED_TRACE(name);
        const CAudioOutSound* sound = manager.Find(name);
        ASSERT_NE(sound, nullptr);
        ASSERT_NE(sound->GetChunk(), nullptr);
        // Stored as 16-bit stereo at the output's rate, a sound is taken over
        // unconverted: four bytes for every sample frame sox counts.
        const long frames = SoxSampleCount(folder / (name + ".wav"));
        if (frames >= 0)
        {
            EXPECT_EQ(sound->GetChunk()->alen, static_cast<Uint32>(frames) * 4);
        }
    }
}

TEST_F(AudioOutManagerTest, EveryFileIsARecordNamedWithoutItsExtension)
{
    const fs::path shipped = fs::path(STAGORIN_SOURCE_DIR) / "resources" / "audio" / "success.wav";
    fs::copy_file(shipped, m_folder / "Success.wav");
    fs::copy_file(shipped, m_folder / "hw.down.wav");
    fs::copy_file(shipped, m_folder / "plain");
    WriteText(m_folder / "notes.txt", "not a sound");
    fs::create_directory(m_folder / "folder.wav");

    CAudioOutManager manager(true);
    manager.LoadFolder(m_folder.string());

    std::set<std::string> names;
    for (const auto& sound : manager.GetSounds())
        names.insert(sound->GetName());
    EXPECT_EQ(names, (std::set<std::string>{"Success", "hw.down", "plain", "notes"}));

    const CAudioOutSound* success = manager.Find("success");
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(success->GetName(), "Success");
    EXPECT_NE(success->GetChunk(), nullptr);
    EXPECT_NE(manager.Find("HW.DOWN"), nullptr);
    EXPECT_EQ(manager.Find("hw"), nullptr);
    EXPECT_EQ(manager.Find("folder"), nullptr);
    ASSERT_NE(manager.Find("notes"), nullptr);
    EXPECT_EQ(manager.Find("notes")->GetChunk(), nullptr);

    const std::vector<std::string> log = LogLines();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "AudioOutManager|Loading audios from \"" + m_folder.string() + "\"|1");
    EXPECT_EQ(log[1], "AudioOutManager|4 files loaded|1");
}

TEST_F(AudioOutManagerTest, FirstListedOfTwoSoundsWithOneNameIsFound)
{
    WriteSilence(m_folder / "tick.wav", 1);
    WriteText(m_folder / "tick.aiff", "FORM but not really");
    CAudioOutManager manager(true);
    manager.LoadFolder(m_folder.string());

    ASSERT_EQ(manager.GetSounds().size(), 2u);
    EXPECT_EQ(manager.Find("tick"), manager.GetSounds().front().get());
}

TEST_F(AudioOutManagerTest, LoadingAgainReplacesTheSounds)
{
    WriteSilence(m_folder / "tick.wav", 1);
    CAudioOutManager manager(true);
    manager.LoadFolder(m_folder.string());
    ASSERT_EQ(manager.GetSounds().size(), 1u);

    manager.LoadFolder((m_folder / "missing").string());
    EXPECT_TRUE(manager.GetSounds().empty());
    EXPECT_EQ(manager.Find("tick"), nullptr);
    EXPECT_EQ(LogLines().back(), "AudioOutManager|0 files loaded|1");
}

TEST_F(AudioOutManagerTest, PlaysOnlyLoadedSoundsWhileEnabled)
{
    WriteSilence(m_folder / "long.wav", 20);
    WriteText(m_folder / "broken.wav", "RIFF and nothing else");

    struct SCase
    {
        const char* what;
        bool enabledAtStart;
        bool enabledLater;
        std::vector<std::string> plays;
        int playing;
    };
    const std::vector<SCase> cases = {
        {"one sound, name in another case", true, true, {"LONG"}, 1},
        {"switched off after start", true, false, {"long"}, 0},
        {"switched on after start", false, true, {"long"}, 1},
        {"unknown name", true, true, {"short"}, 0},
        {"file that did not load", true, true, {"broken"}, 0},
        {"a third sound finds no free channel", true, true, {"long", "long", "long"}, 2},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CAudioOutManager manager(c.enabledAtStart);
        ASSERT_TRUE(manager.IsAudioOpen());
        manager.LoadFolder(m_folder.string());
        manager.SetEnabled(c.enabledLater);
        EXPECT_EQ(manager.IsEnabled(), c.enabledLater);
        for (const std::string& name : c.plays)
            manager.Play(name);
        EXPECT_EQ(Mix_Playing(-1), c.playing);
        Mix_HaltChannel(-1);
    }
}

// The output's thread wakes for every buffer, silent or not: the output runs
// only while a sound plays and for a while after, and the next sound opens it
// again in the same format.
TEST_F(AudioOutManagerTest, TheOutputRunsOnlyWhileThereIsSomethingToHear)
{
    WriteSilence(m_folder / "long.wav", 20);
    CAudioOutManager manager(true);
    manager.LoadFolder(m_folder.string());
    ASSERT_NE(manager.Find("long"), nullptr);
    ASSERT_NE(manager.Find("long")->GetChunk(), nullptr);
    const Uint32 length = manager.Find("long")->GetChunk()->alen;
    EXPECT_TRUE(manager.IsOutputRunning());
    EXPECT_EQ(OutputThreadsOnceSettled(1), 1);

    // Quiet time only counts while nothing plays.
    const float quiet = CAudioOutManager::kQuietSeconds;
    manager.Tick(quiet - 0.5f);
    manager.Play("long");
    manager.Tick(2 * quiet);
    EXPECT_TRUE(manager.IsOutputRunning());
    EXPECT_EQ(Mix_Playing(-1), 1);
    Mix_HaltChannel(-1);
    manager.Tick(quiet - 0.1f);
    EXPECT_TRUE(manager.IsOutputRunning());
    manager.Tick(0.2f);
    EXPECT_FALSE(manager.IsOutputRunning());
    EXPECT_EQ(OutputThreadsOnceSettled(0), 0);
    EXPECT_TRUE(manager.IsAudioOpen());

    // Neither an unknown sound nor a sound while sounds are off opens it.
    manager.Play("short");
    manager.SetEnabled(false);
    manager.Play("long");
    EXPECT_FALSE(manager.IsOutputRunning());
    EXPECT_EQ(OutputThreads(), 0);

    manager.SetEnabled(true);
    manager.Play("long");
    EXPECT_TRUE(manager.IsOutputRunning());
    EXPECT_EQ(OutputThreadsOnceSettled(1), 1);
    EXPECT_EQ(Mix_Playing(-1), 1);
    ASSERT_NE(manager.Find("long"), nullptr);
    EXPECT_EQ(manager.Find("long")->GetChunk()->alen, length);
    // At most two sounds at once, as before the output closed.
    manager.Play("long");
    manager.Play("long");
    EXPECT_EQ(Mix_Playing(-1), 2);
    Mix_HaltChannel(-1);
}

TEST_F(AudioOutManagerTest, WithoutAudioOutputNothingLoadsOrPlays)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    WriteSilence(m_folder / "long.wav", 20);

    testing::internal::CaptureStdout();
    CAudioOutManager manager(true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(manager.IsAudioOpen());
    EXPECT_EQ(out.rfind("Mix_OpenAudio: ", 0), 0u) << out;
    EXPECT_EQ(out.back(), '\n');

    manager.LoadFolder(m_folder.string());
    ASSERT_NE(manager.Find("long"), nullptr);
    EXPECT_EQ(manager.Find("long")->GetChunk(), nullptr);
    // The mixer has no channels to ask about here; playing must simply do nothing.
    manager.Play("long");
}

}
