#pragma once
// Simulated controllers the controller tests share.
#include "support/controllers/ControllerSimulator.h"

#include <cstdint>
#include <string>

namespace vessarig {

using Simulated = CControllerSimulator::SController;

inline Simulated Controller(const char* label, std::int32_t model, const char* address, std::uint16_t port = 16946)
{
    Simulated controller;
    controller.discoveryLabel = label;
    controller.model = model;
    controller.address = address;
    controller.port = port;
    return controller;
}

// A Tessor at 127.0.0.20 and a Brendix2 at 127.0.0.5 that answer broadcast
// probes, and a Horvane at 127.0.0.9 found only as a suspect: the list is
// 127.0.0.5, 127.0.0.9, 127.0.0.20. Give "127.0.0.9\n" as "suspects.txt".
inline void HostThreeControllers(CControllerSimulator& simulator)
{
    simulator.Add(Controller("Tessor", 6, "127.0.0.20"));
    simulator.Add(Controller("Brendix2", 7, "127.0.0.5"));
    Simulated hidden = Controller("Horvane", 8, "127.0.0.9");
    hidden.hearsBroadcasts = false;
    simulator.Add(hidden);
}

// Whether the bytes are the line sent once or more: a request goes again
// until it is answered, so a slow answer makes the controller take it twice.
inline bool SentAgainAndAgain(const std::string& sent, const std::string& line)
{
    if (sent.empty() || sent.size() % line.size() != 0)
        return false;
    for (std::size_t at = 0; at < sent.size(); at += line.size())
        if (sent.compare(at, line.size(), line) != 0)
            return false;
    return true;
}

} // namespace vessarig

#include "../network/NetworkTestSupport.h"

#include <cstdlib>

namespace vessarig {

// Moves the test into a network of its own, so that tests run side by side
// never hear each other's controllers. A run that captures the traffic on
// its own loopback sets STAGORIN_TEST_KEEP_NETWORK and stays where it is.
inline bool EnterControllerNetwork()
{
    if (std::getenv("STAGORIN_TEST_KEEP_NETWORK"))
        return true;
    return nettest::EnterPrivateNetwork();
}

} // namespace vessarig
