#pragma once
#include "utils/net/IpAddress.h"
#include "utils/system/VersionNumber.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the controller manager and its drivers need of the application. The
// application is built above the engine, so it hands these in when it
// builds the engine; the values are fixed at start.
struct CVessaHost
{
    // The application's data folder, where "suspects.txt" lies.
    std::string dataDirectory;
    // The machine's IPv4 addresses (port 0), first address first.
    std::vector<CIpAddress> localAddresses;
    // The running edition's number and its OEM variant.
    std::int32_t edition = 0;
    std::int32_t editionVariant = 0;
    // The running edition's name, written into saved configurations.
    std::string editionName;
    CVersionNumber version;
    // A monotonic clock in seconds, callable from any thread; empty: the
    // system's steady clock.
    std::function<double()> seconds;
    // Broadcast destinations of the probe beside those worked out from the
    // local addresses (a network of the tests' own, for one).
    std::vector<CIpAddress> broadcasts;
    // Whether the controller manager starts; off for engines of tests that
    // do not look for controllers.
    bool discovery = false;
};
