#pragma once
#include "support/controllers/SimCodec.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A Brendix1's DMX recorder as the controller keeps it: how it records and
// its 16 memories, each with its settings and its stream. Streams come in
// by the fast form (160 with index3 1, 1,024-byte blocks of 177 filled up
// with 0xFF, 162) or the slow one (159, 160, 128-byte blocks of 161, 162)
// and go out in 1,024-byte blocks (178) or 128-byte ones (158).
namespace simrecorder {

struct SRecording
{
    std::string label;
    std::vector<std::uint8_t> version; // major, minor as the upload began
    std::uint32_t frames = 0;
    std::uint32_t sampleRate = 40;
    std::uint32_t loop = 1;
    std::uint32_t timecode = 0;
    std::string timecodeOffset = "00:00:00.00";
    // The stream as kept: its size is the memory's file size.
    std::vector<std::uint8_t> stream;

    bool operator==(const SRecording&) const = default;
};

struct SRecorder
{
    std::uint32_t routeDmx = 1;
    std::uint32_t routeArtnet = 0;
    std::uint32_t memories = 16;
    std::uint32_t trigger = 0;
    std::uint32_t sampleRate = 40;
    std::string precedence = "HTP";
    std::string source = "dmx";
    std::array<SRecording, 16> recordings{};

    bool operator==(const SRecorder&) const = default;
};

// What came in besides the memories' contents: the upload in progress and
// the forms the memories were last written and read in.
struct STransfers
{
    // The bytes of the upload under way, by memory.
    std::array<std::vector<std::uint8_t>, 16> uploading{};
    std::array<bool, 16> fast{};
    std::size_t slowAnnouncements = 0;
    std::size_t fastBlocksIn = 0, slowBlocksIn = 0;
    std::size_t fastBlocksOut = 0, slowBlocksOut = 0;
    std::size_t erases = 0;
};

// Answers the recorder's and its memories' commands into out; false for any
// other command. getter: whether the answer is a reply of its own rather
// than the request acknowledged.
bool Answer(SRecorder& recorder, STransfers& transfers, const simcodec::SFrame& frame, std::vector<std::uint8_t>& out,
            bool& getter);

} // namespace simrecorder
