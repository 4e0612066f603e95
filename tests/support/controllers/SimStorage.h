#pragma once
#include "support/controllers/SimCodec.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What a storage controller (Tessor, Brendix2, Horvane) keeps beside its
// settings: its clocks as the test sets them, its clock calibration and
// its recording memories with what the uploads wrote into them.
namespace simstorage {

struct SMemory
{
    std::string label;
    std::uint32_t loop = 0;
    std::uint32_t sampleRate = 0;
    // The firmware version the upload began with, and whether it was fast.
    std::vector<std::uint8_t> version;
    bool fast = false;
    // The stream as the blocks wrote it: 1,024 bytes a fast block, the
    // bytes of each slow block at 128 x its number.
    std::vector<std::uint8_t> data;
    std::uint32_t blocks = 0;
    // From the end of the upload.
    bool ended = false;
    std::uint16_t lastBlock = 0;
    std::uint32_t frames = 0;
    std::size_t erased = 0;
    // The recording commands that reached the memory, in order.
    std::vector<std::uint16_t> commands;
};

struct SStorage
{
    // Seconds since midnight; the date as year, month, day.
    std::uint32_t controllerSeconds = 12 * 3600;
    std::uint32_t referenceSeconds = 12 * 3600;
    std::uint16_t year = 2026;
    std::uint8_t month = 12, day = 15;
    std::uint32_t calibration = 0;
    std::map<std::uint16_t, SMemory> memories;
    // A slow upload was announced (159) and not yet begun.
    bool slowAnnounced = false;
};

// Answers the commands of the clocks, the calibration and the memories
// into out; false for any other command. getter: whether the answer is a
// reply of its own rather than the request acknowledged.
bool Answer(SStorage& storage, const simcodec::SFrame& frame, std::vector<std::uint8_t>& out, bool& getter);

} // namespace simstorage
