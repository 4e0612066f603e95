#pragma once
#include "utils/net/IpAddress.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the network parts need of the application. The application is built
// above the engine, so it hands these in when it builds the engine; the
// values are fixed at start.
struct CNetworkHost
{
    // The running edition's name: the Art-Net node names and the sACN
    // source name.
    std::string editionName;
    // The machine's IPv4 addresses without 127.0.0.1, first address first.
    std::vector<CIpAddress> localAddresses;
    // A monotonic clock in milliseconds; empty: SDL's tick counter.
    std::function<std::uint64_t()> milliseconds;
};
