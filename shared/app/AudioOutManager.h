#pragma once
#include "app/AudioOutSound.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// The short sounds of the user interface: button clicks, encoder ticks, key
// strokes and the engine's acknowledgements. Every file of the "audio"
// resource folder is one sound, known by its file name without extension.
// Loading and playing happen on the user-interface thread; the enabled flag
// may be switched from any thread.
class CAudioOutManager
{
public:
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kChunkFrames = 1024;
    // Sounds mixed at once; one asked for while these play is dropped.
    static constexpr int kMixingChannels = 2;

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
    // Plays the named sound once when it exists, was loaded and sounds are enabled.
    void Play(const std::string& name) const;

    void SetEnabled(bool enabled) { m_enabled.store(enabled); }
    bool IsEnabled() const { return m_enabled.load(); }
    bool IsAudioOpen() const { return m_audioOpen; }

    const std::vector<std::unique_ptr<CAudioOutSound>>& GetSounds() const { return m_sounds; }

private:
    std::vector<std::unique_ptr<CAudioOutSound>> m_sounds;
    std::atomic<bool> m_enabled;
    bool m_audioOpen = false;
};
