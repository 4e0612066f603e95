/*
 * Carries out output requests on a 32-bit mask, one bit per output, and on a record of LED levels
 * and sent data. The model decides whether 168 sets a LED or a mask bit.
 */
#include "support/controllers/SimOutputs.h"

#include <cstring>

namespace simoutputs {

namespace {

void SetBit(std::uint32_t& mask, std::uint32_t bit, bool on)
{
    // Shifting a 32-bit value by 32 or more is undefined, so higher outputs are ignored.
    if (bit >= 32)
        return;
    mask = on ? (mask | (1u << bit)) : (mask & ~(1u << bit));
}

} // namespace

void Apply(std::int32_t model, const simcodec::SFrame& frame, std::uint32_t& outputMask, SKept& kept)
{
    switch (frame.command) {
    case 168:
        if (frame.payload.size() != 4)
            break;
        if (model == 2 || model == 3) {
            float level = 0.0f;
            const std::uint32_t bits = simcodec::ReadLittle32(frame.payload);
            // Copies the bit pattern rather than converting the number: 0x3F800000 becomes 1.0.
            std::memcpy(&level, &bits, sizeof level);
            kept.leds[frame.index1] = level;
        } else {
            SetBit(outputMask, frame.index1, simcodec::ReadLittle32(frame.payload) != 0);
        }
        break;
    // A payload of 1, 0, 2 switches output 0 on and output 1 off and leaves output 2 alone.
    case 169:
        // Byte k for output k: 1 on, 0 off, anything else unchanged.
        for (std::size_t k = 0; k < frame.payload.size() && k < 32; ++k)
            if (frame.payload[k] <= 1)
                SetBit(outputMask, static_cast<std::uint32_t>(k), frame.payload[k] == 1);
        break;
    case 170:
        if (frame.index1 < 32)
            outputMask ^= 1u << frame.index1;
        break;
    case 222:
        // Each request stays a separate entry, while serial data runs together into one string.
        kept.midiSent.push_back(frame.payload);
        break;
    case 224:
        kept.serialSent.append(frame.payload.begin(), frame.payload.end());
        break;
    default:
        break;
    }
}

} // namespace simoutputs
