// libFuzzer entry for the Art-Net receive parser: every input is read as a
// received datagram, and what the parser hands on is used as the Art-Net
// part uses it (the levels copied into a universe, a poll answered in a
// receive buffer), so that a read outside the datagram shows.

#include "engine/network/ArtNetPackets.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// Keeps the copies from being optimised away.
volatile std::uint32_t g_sink = 0;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An exact-size copy: the sanitizer sees any byte read past its end.
    std::vector<std::uint8_t> datagram(data, data + size);
    CArtNetDatagram parsed;
    const EArtNetDrop reason = ParseArtNet(datagram.data(), datagram.size(), parsed);
    if (reason >= EArtNetDrop::Count)
        std::abort();
    if (ArtNetDropName(reason) == nullptr)
        std::abort();
    if (reason != EArtNetDrop::None)
        return 0;

    switch (parsed.opcode) {
    case ArtNet::kOpDmx: {
        if (parsed.levelCount > ArtNet::kChannels)
            std::abort();
        std::uint8_t universe[ArtNet::kChannels] = {};
        std::memcpy(universe, parsed.levels, parsed.levelCount);
        std::uint32_t sum = 0;
        for (std::uint8_t level : universe)
            sum += level;
        g_sink = sum;
        break;
    }
    case ArtNet::kOpPoll: {
        std::vector<std::uint8_t> receive(2048);
        WritePollReply(receive.data(), 0x7F000001u, std::string(reinterpret_cast<const char*>(data), size));
        g_sink = receive[ArtNet::kPollReplySize - 1];
        break;
    }
    case ArtNet::kOpTimeCode:
        break;
    default:
        std::abort(); // the parser accepts no other operation
    }
    return 0;
}
