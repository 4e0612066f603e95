#pragma once

// What the engine's playback manager and its mirror share: nothing but
// their kind. Neither is copied.
class CBasePlaybackManager
{
public:
    CBasePlaybackManager() = default;
    CBasePlaybackManager(const CBasePlaybackManager&) = delete;
    CBasePlaybackManager& operator=(const CBasePlaybackManager&) = delete;

protected:
    ~CBasePlaybackManager() = default;
};
