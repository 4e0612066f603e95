#pragma once
#include "utils/net/IpAddress.h"
#include "utils/system/VersionNumber.h"

#include <cstdint>
#include <functional>
#include <string>

// What the options part needs of the application. The application is built
// above the engine, so it hands these in when it builds the engine. The
// values are fixed at start; the calls are made on the engine thread and
// must only set what the user-interface thread reads without a lock.
struct COptionsHost
{
    // The display-mode number that names no mode.
    static constexpr uint32_t kNoDisplayMode = 18;

    // Where "options.xml" and the first show file lie.
    std::string dataDirectory;
    // The machine's first IPv4 address; 0.0.0.0 when it has none.
    CIpAddress localAddress;
    // The running edition's name and the program version, written into the file.
    std::string editionName;
    CVersionNumber version;

    // The name of a display mode, and the mode a name stands for
    // (kNoDisplayMode when none). Without them the screen size is written
    // with an empty name and never read back.
    std::function<std::string(uint32_t mode)> displayModeName;
    std::function<uint32_t(const std::string& name)> displayModeFromName;
    // The user-interface thread rebuilds its window at the new screen size.
    std::function<void()> requestDisplayModeChange;
    // Switches the user-interface sounds; empty when there is no sound player.
    std::function<void(bool enabled)> setSoundsEnabled;
    // Switches the language the user interface is shown in.
    std::function<void(const std::string& name)> setLanguage;
};
