#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Which senders a network input takes datagrams from: the input may be
// switched off, and a list of networks (address and mask, first octet most
// significant) may name the only senders taken; an empty list takes every
// sender. Set on the engine thread, asked on the server thread.
class CInputGate
{
public:
    struct Network
    {
        std::uint32_t address = 0;
        std::uint32_t mask = 0;

        bool operator==(const Network& other) const = default;
    };

    // A network written "a.b.c.d/bits" (bits 0..32) or a single address
    // "a.b.c.d"; the address is held with its host bits cleared. False for
    // any other text.
    static bool ParseNetwork(const std::string& text, Network& network);
    // "a.b.c.d/bits" for a mask of leading ones; a mask of any other form
    // is written by the leading ones it starts with.
    static std::string FormatNetwork(const Network& network);

    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled.load(); }

    void SetNetworks(std::vector<Network> networks)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_networks = std::move(networks);
    }

    // True when the input is on and the sender lies in one of the networks
    // (or the list is empty).
    bool IsAllowed(std::uint32_t sender) const
    {
        if (!m_enabled.load())
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_networks.empty())
            return true;
        for (const Network& network : m_networks)
            if ((sender & network.mask) == (network.address & network.mask))
                return true;
        return false;
    }

private:
    std::atomic<bool> m_enabled{true};
    mutable std::mutex m_mutex;
    std::vector<Network> m_networks;
};
