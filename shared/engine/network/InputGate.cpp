/*
 * Turns the text of a sender network into address and mask in host byte order, and back again.
 */
#include "engine/network/InputGate.h"

#include <arpa/inet.h>

#include <bit>
#include <cstdlib>

bool CInputGate::ParseNetwork(const std::string& text, Network& network)
{
    const std::size_t slash = text.find('/');
    // Without a slash the position is npos, so substr takes the whole text and the mask stays at
    // 32 bits.
    const std::string address = text.substr(0, slash);
    in_addr parsed{};
    if (address.empty() || ::inet_pton(AF_INET, address.c_str(), &parsed) != 1)
        return false;
    unsigned bits = 32;
    if (slash != std::string::npos) {
        const std::string digits = text.substr(slash + 1);
        // With at most two characters, all digits, atoi cannot overflow or meet a sign.
        if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        bits = static_cast<unsigned>(std::atoi(digits.c_str()));
        if (bits > 32)
            return false;
    }
    // Shifting by 32 is undefined, so 0 bits go apart; 24 bits give 0xFFFFFF00.
    const std::uint32_t mask = bits == 0 ? 0u : ~0u << (32 - bits);
    network.mask = mask;
    network.address = ntohl(parsed.s_addr) & mask;
    return true;
}

std::string CInputGate::FormatNetwork(const Network& network)
{
    const std::uint32_t a = network.address & network.mask;
    const int bits = std::countl_one(network.mask);
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." + std::to_string((a >> 8) & 0xFF) +
           "." + std::to_string(a & 0xFF) + "/" + std::to_string(bits);
}
