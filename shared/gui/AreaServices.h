#pragma once
#include <functional>
#include <string>

// The few things the user-interface framework needs of the application,
// which is built above it: the application installs them at start-up and
// the areas reach them through here. Until one is installed it does nothing.
//
// User-interface thread only.
class CAreaServices
{
public:
    CAreaServices() = delete;

    // Plays a user-interface sound by name ("negative", "positive", ...).
    static void SetSoundPlayer(std::function<void(const std::string&)> player);
    static void PlaySound(const std::string& name);

    // Posts an application command, which comes back through the event pump
    // and is passed through the area tree.
    static void SetCommandPoster(std::function<void(int)> poster);
    static void PostCommand(int code);

    // The running edition; 0, the Stagorin edition, until the application says otherwise.
    static void SetEditionNumber(int edition);
    static int GetEditionNumber();
};
