// controller-simulator: hosts simulated controllers until it is terminated.
//
//   controller-simulator [--broadcast ADDRESS]... [--dmx FILE] --controller KEY=VALUE,...  ...
//
// Keys of a controller: label (the model name announced to the probe),
// model, name (the controller's own label), address, port, protocol (0.3 or
// 0.6), firmware (major.minor), serial, master, mac (six hex pairs joined by
// ":"), broadcast (0: it answers only probes sent to its own address), and
// the fault modes silent, wronglengths, otherport, text (each 1)
// and unanswered (commands joined by "+"). What arrives is printed, one line
// a datagram, when --verbose is given. With --dmx FILE the levels each
// controller last received are written to FILE, replaced whole a few times a
// second: a line a universe, "controller universe count" and its 512 levels
// in hex (universe 0 is port A).
#include "support/controllers/ControllerSimulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

bool ParseController(const std::string& text, CControllerSimulator::SController& controller)
{
    std::stringstream pairs(text);
    std::string pair;
    while (std::getline(pairs, pair, ',')) {
        const auto equals = pair.find('=');
        if (equals == std::string::npos)
            return false;
        const std::string key = pair.substr(0, equals);
        const std::string value = pair.substr(equals + 1);
        unsigned a = 0, b = 0;
        if (key == "label") {
            controller.discoveryLabel = value;
        } else if (key == "model") {
            controller.model = std::atoi(value.c_str());
        } else if (key == "name") {
            controller.label = value;
        } else if (key == "address") {
            controller.address = value;
        } else if (key == "port") {
            controller.port = static_cast<std::uint16_t>(std::atoi(value.c_str()));
        } else if (key == "protocol" && std::sscanf(value.c_str(), "%u.%u", &a, &b) == 2) {
            controller.protocolMajor = static_cast<std::uint8_t>(a);
            controller.protocolMinor = static_cast<std::uint8_t>(b);
        } else if (key == "firmware" && std::sscanf(value.c_str(), "%u.%u", &a, &b) == 2) {
            controller.firmwareMajor = static_cast<std::uint8_t>(a);
            controller.firmwareMinor = static_cast<std::uint8_t>(b);
        } else if (key == "serial") {
            controller.serial = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (key == "master") {
            controller.master = value;
        } else if (key == "mac") {
            unsigned m[6];
            if (std::sscanf(value.c_str(), "%x:%x:%x:%x:%x:%x", &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]) != 6)
                return false;
            for (int i = 0; i < 6; ++i)
                controller.mac[i] = static_cast<std::uint8_t>(m[i]);
        } else if (key == "broadcast") {
            controller.hearsBroadcasts = value == "1";
        } else if (key == "silent") {
            controller.silent = value == "1";
        } else if (key == "wronglengths") {
            controller.wrongLengths = value == "1";
        } else if (key == "otherport") {
            controller.otherPort = value == "1";
        } else if (key == "text") {
            controller.textDatagrams = value == "1";
        } else if (key == "unanswered") {
            std::stringstream commands(value);
            std::string command;
            while (std::getline(commands, command, '+'))
                controller.unanswered.insert(static_cast<std::uint16_t>(std::atoi(command.c_str())));
        } else {
            return false;
        }
    }
    return true;
}

// Writes the levels every controller last received to path, through a
// file beside it, so that a reader never sees half of it.
void WriteDmx(const CControllerSimulator& simulator, std::size_t controllers, const std::string& path)
{
    static const char kHex[] = "0123456789abcdef";
    const std::string partial = path + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        for (std::size_t controller = 0; controller < controllers; ++controller) {
            for (const auto& [universe, received] : simulator.GetDmx(controller).universes) {
                std::string line = std::to_string(controller) + " " + std::to_string(universe) + " " +
                                   std::to_string(received.count) + " ";
                for (const std::uint8_t level : received.levels) {
                    line += kHex[level >> 4];
                    line += kHex[level & 15];
                }
                out << line << '\n';
            }
        }
    }
    std::rename(partial.c_str(), path.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    CControllerSimulator simulator;
    bool verbose = false;
    std::string dmxPath;
    std::size_t controllers = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--verbose") {
            verbose = true;
        } else if (argument == "--dmx" && i + 1 < argc) {
            dmxPath = argv[++i];
        } else if (argument == "--broadcast" && i + 1 < argc) {
            simulator.ListenForBroadcasts(argv[++i]);
        } else if (argument == "--controller" && i + 1 < argc) {
            CControllerSimulator::SController controller;
            if (!ParseController(argv[++i], controller)) {
                std::fprintf(stderr, "controller-simulator: cannot read \"%s\"\n", argv[i]);
                return 2;
            }
            simulator.Add(controller);
            ++controllers;
        } else {
            std::fprintf(stderr, "controller-simulator: unknown argument \"%s\"\n", argument.c_str());
            return 2;
        }
    }
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    if (!simulator.Start()) {
        std::fprintf(stderr, "controller-simulator: %s\n", simulator.GetError().c_str());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::size_t printed = 0;
    std::size_t ticks = 0;
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!dmxPath.empty() && ++ticks % 5 == 0)
            WriteDmx(simulator, controllers, dmxPath);
        if (!verbose)
            continue;
        const auto received = simulator.GetReceived();
        for (; printed < received.size(); ++printed) {
            const auto& each = received[printed];
            std::printf("%zu %s %s %zu bytes\n", each.controller, each.discovery ? "probe" : "request",
                        each.from.c_str(), each.bytes.size());
        }
        std::fflush(stdout);
    }
    simulator.Stop();
    return 0;
}
