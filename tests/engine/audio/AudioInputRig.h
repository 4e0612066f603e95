#pragma once
// Audio input with no sound card: the test's own HOME holds an .asoundrc
// that defines the PCM "stagorin_test", a `file` PCM over `null` whose
// `infile` is a raw stereo float32 file the test writes. PortAudio's ALSA
// host lists it as an input device, and a stream on it delivers the file's
// samples, faster than real time: tests wait for samples, not for time.
#include "engine/audio/AudioInManager.h"
#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

#include <alsa/asoundlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace audiotest {

constexpr const char* kPcmName = "stagorin_test";

class AudioInputHome
{
public:
    AudioInputHome()
        : m_folder("stagorin-audio-")
        , m_home("HOME", m_folder.Path().string())
        , m_xdg("XDG_CONFIG_HOME", (m_folder.Path() / ".config").string())
    {
        std::ofstream rc(m_folder.Path() / ".asoundrc");
        rc << "pcm." << kPcmName << " {\n"
           << "    type file\n"
           << "    slave.pcm \"null\"\n"
           << "    file \"/dev/null\"\n"
           << "    infile \"" << InputFile().string() << "\"\n"
           << "    format \"raw\"\n"
           << "}\n";
        rc.close();
        WriteBlock(std::vector<float>(64, 0.0f), 0.0f, 1);
        // ALSA keeps the configuration it read first for the whole process:
        // let it read this HOME's.
        snd_config_update_free_global();
    }
    ~AudioInputHome() { snd_config_update_free_global(); }

    std::filesystem::path InputFile() const { return m_folder.Path() / "input.raw"; }
    const std::filesystem::path& Folder() const { return m_folder.Path(); }

    // The input file: the block as the left channel, `right` on the right,
    // `repeats` times over.
    void WriteBlock(const std::vector<float>& left, float right, int repeats) const
    {
        std::vector<float> frames;
        frames.reserve(left.size() * 2);
        for (float sample : left) {
            frames.push_back(sample);
            frames.push_back(right);
        }
        std::ofstream out(InputFile(), std::ios::binary | std::ios::trunc);
        for (int i = 0; i < repeats; ++i)
            out.write(reinterpret_cast<const char*>(frames.data()),
                      static_cast<std::streamsize>(frames.size() * sizeof(float)));
    }

private:
    TemporaryFolder m_folder;
    CScopedEnv m_home;
    CScopedEnv m_xdg;
};

// The position of the test PCM among the manager's device texts; -1 when
// PortAudio does not list it.
inline int32_t FindTestDevice(const CAudioInManager& audio)
{
    const std::vector<std::string>& texts = audio.GetDeviceTexts();
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i].find(std::string("\"") + kPcmName + "\"") != std::string::npos)
            return static_cast<int32_t>(i);
    return -1;
}

// Calls the step until it returns true, 10 seconds at most.
inline bool WaitUntil(const std::function<bool()>& step)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        if (step())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace audiotest
