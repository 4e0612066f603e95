#pragma once
#include "support/controllers/SimCodec.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The six playback cuelists of a Tessor or a Brendix2 with their cues, and
// the master fade.
namespace simplaybacks {

struct SCue
{
    std::string fade = "0s";
    std::string duration = "forever";
    std::string condition = "Halt";
    std::uint32_t number = 0xFFFFFFFF;
    bool operator==(const SCue&) const = default;
};

struct SPlayback
{
    std::string label;
    std::string repeat = "Loop";
    std::string release = "0";
    std::string precedence = "HTP";
    std::string timecodeOffset;
    std::uint32_t timecodeEnabled = 0;
    std::uint32_t masterFadeEnabled = 0;
    std::vector<SCue> cues;
    bool operator==(const SPlayback&) const = default;
};

struct SPlaybacks
{
    std::string masterFade = "0s";
    std::array<SPlayback, 6> playbacks;
    // The playbacks returned to their defaults (287), in order.
    std::vector<std::uint16_t> defaulted;
    bool operator==(const SPlaybacks&) const = default;
};

// Answers the playback and cue commands into out; false for any other
// command. getter as in simstorage::Answer.
bool Answer(SPlaybacks& playbacks, const simcodec::SFrame& frame, std::vector<std::uint8_t>& out, bool& getter);

} // namespace simplaybacks
