#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// The live recording of a controller's DMX output into one of its
// memories: each frame's changes against the values last recorded, encoded
// as a recording stream (RecordingStream.h) into a queue of bytes that the
// driver sends in blocks. One encoder serves every channel count (2,048 on
// four ports, 1,024 on two). Engine thread only.
class CRecordingEncoder
{
public:
    static constexpr std::size_t kPortChannels = 512;
    // One bit per slot of a port: bit k of word k / 64 for slot k.
    using CChannelMask = std::array<std::uint64_t, kPortChannels / 64>;

    // The number of ports, two or four.
    explicit CRecordingEncoder(std::size_t ports);

    // Starts a recording into the memory when it is below the memory count
    // (otherwise ignored): no frames, every channel recorded as 0, an empty queue.
    void BeginRecording(std::int32_t memory, std::int32_t memoryCount);
    // Encodes the channels of the output (ports x 512 bytes) that differ
    // from their recorded values and whose bits the masks (one per port)
    // set, then closes the frame.
    void AddRecordingFrame(const CChannelMask* masks, const std::uint8_t* output);
    // Closes the stream when the memory begun last is below the memory count.
    void EndRecording(std::int32_t memoryCount);

    std::int32_t GetMemory() const { return m_memory; }
    std::uint32_t GetFrameCount() const { return m_frames; }
    std::size_t GetChannelCount() const { return m_previous.size(); }
    std::size_t GetPendingRecordingBytes() const { return m_queue.size(); }
    // Moves up to count bytes from the front of the queue to the buffer;
    // returns the number moved.
    std::size_t TakeRecordingBytes(std::uint8_t* buffer, std::size_t count);

private:
    void Emit(std::uint8_t byte) { m_queue.push_back(byte); }
    // A byte after a type byte: escaped when it could read as one.
    void EmitData(std::uint8_t byte);
    bool Takes(const CChannelMask* masks, const std::uint8_t* output, std::size_t channel) const;
    void EncodeSingle(std::size_t channel, std::uint8_t value);
    void EncodeRun(const CChannelMask* masks, const std::uint8_t* output, std::size_t start);

    std::vector<std::uint8_t> m_previous;
    std::deque<std::uint8_t> m_queue;
    std::int32_t m_memory = -1;
    std::uint32_t m_frames = 0;
};
