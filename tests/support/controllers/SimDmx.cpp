/*
 * Checks a DMX frame, then copies its levels into one or two universes and logs the datagram.
 */
#include "support/controllers/SimDmx.h"

#include <algorithm>

namespace simdmx {

void Receive(SReception& reception, const simcodec::SFrame& frame, std::size_t datagramSize)
{
    // 521 bytes for one universe, 1,033 for two.
    const std::size_t universes = frame.length;
    // Tested before anything is written, so a refused frame changes the refusal count alone.
    if ((universes != 1 && universes != 2) || frame.payload.size() != universes * 512 ||
        datagramSize != 9 + universes * 512) {
        ++reception.refused;
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // Index1 0x0300 gives block 3; with length 2 the frame fills universes 3 and 4.
    const std::uint16_t block = static_cast<std::uint16_t>(frame.index1 >> 8);
    for (std::size_t u = 0; u < universes; ++u) {
        // The first frame for a universe creates its entry.
        SUniverse& universe = reception.universes[static_cast<std::uint16_t>(block + u)];
        std::copy(frame.payload.begin() + static_cast<std::ptrdiff_t>(u * 512),
                  frame.payload.begin() + static_cast<std::ptrdiff_t>((u + 1) * 512), universe.levels.begin());
        universe.arrived = now;
        ++universe.count;
    }
    reception.arrivals.push_back({block, datagramSize, now});
}

} // namespace simdmx
