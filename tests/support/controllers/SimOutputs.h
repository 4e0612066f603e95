#pragma once
#include "support/controllers/SimCodec.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What a simulated controller does with the requests that drive its
// outputs: the switched outputs and LEDs, its serial port and its MIDI port.
namespace simoutputs {

struct SKept
{
    // The LEDs' levels as the last GpoSet of a model with LEDs gave them.
    std::map<std::uint16_t, float> leds;
    // Everything the serial port was given to send, in order.
    std::string serialSent;
    // The MIDI output requests' payloads, in order.
    std::vector<std::vector<std::uint8_t>> midiSent;
};

// Applies GpoSet (168), GpoSetAll (169), GpoToggle (170), SerialOutput
// (224) and MIDI output (222) to the output mask and the record; other
// requests change nothing. A Vandro's and a Keltor's GpoSet sets a LED level.
void Apply(std::int32_t model, const simcodec::SFrame& frame, std::uint32_t& outputMask, SKept& kept);

} // namespace simoutputs
