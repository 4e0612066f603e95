#pragma once
#include "support/controllers/SimCodec.h"
#include "support/controllers/SimStorage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The track recorder of a Tessor or a Brendix2: its settings, its
// intensity map and what it tells of each track, whose stream and upload
// state live in the storage's memories.
namespace simtracks {

struct STracks
{
    // 16 until a test or the desk sets another count.
    std::uint32_t memories = 16;
    std::uint32_t trigger = 512;
    std::uint32_t sampleRate = 40;
    std::string source = "DMX";
    std::string mode = "Manual";
    // The controller holds 1,024 bytes.
    std::vector<std::uint8_t> intensityMap = std::vector<std::uint8_t>(1024, 0);
    // How often the recorder was cleared (146) and its mode defaulted (297).
    std::size_t cleared = 0;
    std::size_t modeDefaults = 0;
    bool operator==(const STracks&) const = default;
};

// The bytes of a stream up to and with its end byte, read record by
// record; the whole data when no end byte comes.
std::size_t StreamSize(const std::vector<std::uint8_t>& data);

// Answers the recorder's commands and the track getters (147, 149 to 152)
// into out; false for any other command. getter as in simstorage::Answer.
bool Answer(STracks& tracks, simstorage::SStorage& storage, const simcodec::SFrame& frame,
            std::vector<std::uint8_t>& out, bool& getter);

} // namespace simtracks
