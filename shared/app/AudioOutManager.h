#pragma once
#include "app/AudioOutSound.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The short sounds of the user interface: button clicks, encoder ticks, key
// strokes and the engine's acknowledgements. Every file of the "audio"
// resource folder is one sound, known by its file name without extension.
// Loading and playing happen on the user-interface thread; the enabled flag
// may be switched from any thread.
//
// The audio output wakes its own thread for every buffer it mixes, silent or
// not, so it runs only while there is something to hear: it is closed once no
// sound has played for kQuietSeconds (counted by Tick) and opened again, in
// the same format, by the next sound played. Closing waits for the output's
// thread to end (tens of milliseconds), so it runs on a thread of its own;
// nothing touches the mixer again until that thread has ended.
class CAudioOutManager
{
public:
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kChunkFrames = 1024;
    // Sounds mixed at once; one asked for while these play is dropped.
    static constexpr int kMixingChannels = 2;
    // How long the output stays open after the last sound ended.
    static constexpr float kQuietSeconds = 10.0f;

    // Opens the audio output; without one the manager still exists and
    // playing does nothing audible.
    explicit CAudioOutManager(bool enabled);
    ~CAudioOutManager();

    CAudioOutManager(const CAudioOutManager&) = delete;
    CAudioOutManager& operator=(const CAudioOutManager&) = delete;

    // Replaces the sounds by those of the "audio" folder of the resources.
    void Load();
    // Replaces the sounds by those of the given folder, in the order the file
    // system lists them. A file that is not a sound keeps an empty record.
    void LoadFolder(const std::string& folder);

    // The first sound of that name, compared without regard to case; null when none.
    const CAudioOutSound* Find(const std::string& name) const;
    // Plays the named sound once when it exists, was loaded and sounds are
    // enabled, opening the output first when it was closed.
    void Play(const std::string& name);
    // User-interface thread, every frame: counts the time the output has
    // been silent and closes it after kQuietSeconds.
    void Tick(float seconds);

    void SetEnabled(bool enabled) { m_enabled.store(enabled); }
    bool IsEnabled() const { return m_enabled.load(); }
    // Whether the program has an audio output (it opened at construction).
    bool IsAudioOpen() const { return m_audioOpen; }
    // Whether the output is open now (and its thread running).
    bool IsOutputRunning() const { return m_running; }

    const std::vector<std::unique_ptr<CAudioOutSound>>& GetSounds() const { return m_sounds; }

private:
    // Opens the output again when it was closed; false when it cannot be.
    bool Resume();
    // Waits for a closing output to be closed.
    void FinishClosing();

    std::vector<std::unique_ptr<CAudioOutSound>> m_sounds;
    std::atomic<bool> m_enabled;
    bool m_audioOpen = false;
    // User-interface thread only.
    bool m_running = false;
    float m_quiet = 0.0f;
    // The format the sounds were converted to, and where they came from.
    int m_rate = 0;
    unsigned m_format = 0;
    int m_outputChannels = 0;
    std::string m_folder;
    std::thread m_closer;
};
