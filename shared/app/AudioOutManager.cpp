#include "app/AudioOutManager.h"

#include "app/App.h"
#include "linux/AlsaMessages.h"
#include "linux/Platform.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/FileExtension.h"
#include "utils/text/FolderListing.h"
#include "utils/log/LogMessage.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>

namespace {

const char* const kLogSource = "AudioOutManager";

}

CAudioOutManager::CAudioOutManager(bool enabled)
    : m_enabled(enabled)
{
    RouteAlsaMessagesToLog();
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kChannels, kChunkFrames) != 0)
    {
        std::printf("Mix_OpenAudio: %s\n", SDL_GetError());
        return;
    }
    m_audioOpen = true;
    m_running = true;
    Mix_AllocateChannels(kMixingChannels);
    Uint16 format = 0;
    Mix_QuerySpec(&m_rate, &format, &m_outputChannels);
    m_format = format;
}

CAudioOutManager::~CAudioOutManager()
{
    FinishClosing();
    // The samples go before the output they were converted for.
    m_sounds.clear();
    if (m_running)
        Mix_CloseAudio();
}

void CAudioOutManager::FinishClosing()
{
    if (m_closer.joinable())
        m_closer.join();
}

bool CAudioOutManager::Resume()
{
    if (!m_audioOpen)
        return false;
    FinishClosing();
    m_quiet = 0.0f;
    if (m_running)
        return true;
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kChannels, kChunkFrames) != 0)
    {
        LogMessage(kLogSource, std::string("Mix_OpenAudio: ") + SDL_GetError(), 2);
        return false;
    }
    m_running = true;
    Mix_AllocateChannels(kMixingChannels);
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    // Another device may have come in a format of its own: the sounds are
    // converted to it again.
    if (rate != m_rate || format != m_format || channels != m_outputChannels)
    {
        m_rate = rate;
        m_format = format;
        m_outputChannels = channels;
        if (!m_folder.empty())
            LoadFolder(m_folder);
    }
    return true;
}

void CAudioOutManager::Tick(float seconds)
{
    if (!m_running)
        return;
    if (Mix_Playing(-1) > 0)
    {
        m_quiet = 0.0f;
        return;
    }
    m_quiet += seconds;
    if (m_quiet < kQuietSeconds)
        return;
    m_closer = std::thread([] { Mix_CloseAudio(); });
    m_running = false;
    m_quiet = 0.0f;
}

void CAudioOutManager::Load()
{
    LoadFolder(CPlatform::JoinPath(CApp::GetResourceDirectory(), "audio"));
}

void CAudioOutManager::LoadFolder(const std::string& folder)
{
    LogMessage(kLogSource, "Loading audios from \"" + folder + "\"", 1);
    // Freeing a sample locks the output.
    FinishClosing();
    m_sounds.clear();
    m_folder = folder;
    // The sounds are converted to the output's format, which needs it open.
    Resume();

    std::vector<std::string> paths;
    ListFolderEntries(folder, "*.*", paths, true);
    for (const std::string& path : paths)
    {
        // The file is closed here rather than by the reader, which leaves it
        // open when it does not recognise the format.
        Mix_Chunk* chunk = nullptr;
        if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb"))
        {
            chunk = Mix_LoadWAV_RW(file, 0);
            SDL_RWclose(file);
        }
        m_sounds.push_back(std::make_unique<CAudioOutSound>(chunk, GetFileNameWithoutExtension(path)));
    }
    LogMessage(kLogSource, std::to_string(m_sounds.size()) + " files loaded", 1);
}

const CAudioOutSound* CAudioOutManager::Find(const std::string& name) const
{
    for (const std::unique_ptr<CAudioOutSound>& sound : m_sounds)
        if (CompareNoCase(sound->GetName(), name) == 0)
            return sound.get();
    return nullptr;
}

void CAudioOutManager::Play(const std::string& name)
{
    if (!m_audioOpen || !m_enabled.load())
        return;
    const CAudioOutSound* sound = Find(name);
    if (!sound || !sound->GetChunk() || !Resume())
        return;
    // Opening the output again may have converted the sounds anew.
    sound = Find(name);
    if (sound && sound->GetChunk())
        Mix_PlayChannelTimed(-1, sound->GetChunk(), 0, -1);
}
