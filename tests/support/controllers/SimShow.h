#pragma once
#include "support/controllers/SimCodec.h"

#include <array>
#include <cstdint>
#include <vector>

// A Vandro's or a Keltor's own show as the controller keeps it: patch
// fixtures, cuelist records and their cues with two stream sections each,
// stored byte for byte as they arrive and answered as stored.
namespace simshow {

struct SCue
{
    std::vector<std::uint8_t> record;
    // Each section as its set message carried it: the streams-per-section
    // byte, then the streams.
    std::array<std::vector<std::uint8_t>, 2> sections;

    bool operator==(const SCue&) const = default;
};

struct SCuelist
{
    std::vector<std::uint8_t> record;
    std::vector<SCue> cues;

    bool operator==(const SCuelist&) const = default;
};

struct SShow
{
    std::vector<std::vector<std::uint8_t>> patch;
    std::vector<SCuelist> cuelists;

    bool operator==(const SShow&) const = default;
};

// Stores a set (true, no payload to answer with) or answers a get into
// `out` (true, `getter` set); false for every other command.
bool Answer(SShow& show, const simcodec::SFrame& frame, std::vector<std::uint8_t>& out, bool& getter);

} // namespace simshow
