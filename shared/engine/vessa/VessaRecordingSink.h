#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CEngine;

// What the DMX recorder and the command line reach of the controller
// manager: the recording of frames into the memories of the controllers
// this computer masters, the upload of what was recorded, and the present
// output stored as one memory. The controller manager's part implements it;
// while its slot is empty (or holds a part without it) nothing is recorded.
//
// Each operation acts on every such controller that can record, in the
// manager's order. The recorder drives them in this order: the memory count
// when it starts, BeginRecording, one AddRecordingFrame per frame,
// EndRecording, SendRecordingHeader, then one FlushRecording per engine
// tick, reading GetPendingRecordingBytes after each, until it reads 0.
//
// Engine thread only.
class CVessaRecordingSink
{
public:
    // 512 bits, one per DMX slot of a universe: bit k of word k / 64
    // (bit k mod 64) stands for slot k, that is DMX channel k + 1. A set bit
    // means the channel is recorded.
    using ChannelMask = std::array<std::uint64_t, 8>;
    // One mask per universe, in the order of the universe manager's list.
    using FrameMasks = std::vector<ChannelMask>;

    virtual ~CVessaRecordingSink() = default;

    // The engine's controller manager as this interface; null without one.
    static CVessaRecordingSink* Of(const CEngine& engine);

    // The smallest number of recording memories among the controllers this
    // computer masters; 0 when there is none. A memory at or above it is
    // refused.
    virtual std::uint32_t GetRecordingMemoryCount() = 0;
    // Each controller starts an empty recording in that memory.
    virtual void BeginRecording(std::uint32_t memory) = 0;
    // Each controller appends one frame of the masked channels of its
    // universes; false as soon as one has outgrown its memory.
    virtual bool AddRecordingFrame(const FrameMasks& masks) = 0;
    // Each controller closes its recording.
    virtual void EndRecording() = 0;
    // Each controller queues the requests that name the memory and carry the
    // label, the loop flag and the sample rate (frames a second).
    virtual void SendRecordingHeader(std::uint32_t memory, const std::string& label, bool loop,
                                     std::uint32_t sampleRate) = 0;
    // Each controller whose requests are answered sends the next block of at
    // most 1024 bytes; after the last one it closes the transfer.
    virtual void FlushRecording() = 0;
    // The largest number of recorded bytes still to send.
    virtual std::uint32_t GetPendingRecordingBytes() = 0;
    // Each controller stores its present output as the memory (0-based);
    // a memory below 0 stores nothing.
    virtual void StoreCurrentAsCue(std::int32_t memory) = 0;

    // Marks DMX channel 1..512 in the mask; any other channel is left out.
    static void MarkChannel(ChannelMask& mask, std::int32_t channel);
    static bool IsMarked(const ChannelMask& mask, std::int32_t channel);
};
