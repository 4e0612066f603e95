// libFuzzer entry for the OSC receive parser: every input is read as a
// received datagram, and every message it gives is encoded again as the
// desk's forwarding would, so that a read outside the datagram, a wrapped
// size or an argument that is not whole shows.

#include "engine/network/OscPackets.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
volatile std::size_t g_sink = 0;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An exact-size copy: the sanitizer sees any byte read past its end.
    std::vector<std::uint8_t> datagram(data, data + size);
    ParseOscDatagram(
        datagram.data(), datagram.size(),
        [](const std::string& address, const CArgument& value) {
            if (address.empty() || address[0] != '/' || value.GetKind() == ArgumentKind::Unknown)
                std::abort();
            if (value.GetKind() == ArgumentKind::Float && !std::isfinite(value.GetFloat()))
                std::abort();
            const std::vector<std::uint8_t> encoded = EncodeOscMessage(address, value);
            if (encoded.size() % 4 != 0)
                std::abort();
            g_sink = g_sink + encoded.size();
        },
        [](EOscDrop reason) {
            if (reason == EOscDrop::None || reason >= EOscDrop::Count)
                std::abort();
        });
    return 0;
}
