#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CVersionNumber;
class CVessaMessage;

// The live recording of a controller's DMX output into one of its
// memories: each frame's changes against the values last recorded, encoded
// as a recording stream (RecordingStream.h) into a queue of bytes that the
// driver sends in blocks. One encoder serves every channel count (2,048 on
// four ports, 1,024 on two). The messages it makes go to the driver's
// request queue. Engine thread only.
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

    // The messages that open the memory for the blocks: 160 (index3 1, the
    // firmware's major and minor), 148 with the label, 155 with the loop
    // flag and 153 with the sample rate, all with index1 the memory. The
    // blocks then count from 0.
    void SendRecordingHeader(std::int32_t memory, const std::string& label, bool loop, std::uint32_t sampleRate,
                             const CVersionNumber& firmware, std::vector<CVessaMessage>& requests);
    // Up to 1,024 bytes of the queue as the next block (177, filled up with
    // 0xFF), and once the queue is empty the end (162) with that block's
    // number and the frame count. Nothing while the queue is empty, nor,
    // unless forced, while the driver still has requests waiting.
    void FlushRecording(bool force, bool requestsWaiting, std::vector<CVessaMessage>& requests);

    std::int32_t GetMemory() const { return m_memory; }
    std::uint32_t GetFrameCount() const { return m_frames; }
    std::size_t GetChannelCount() const { return m_previous.size(); }
    std::size_t GetPendingRecordingBytes() const { return m_queue.size() - m_front; }
    // Moves up to count bytes from the front of the queue to the buffer;
    // returns the number moved.
    std::size_t TakeRecordingBytes(std::uint8_t* buffer, std::size_t count);

private:
    std::vector<std::uint8_t> m_previous;
    // Per channel of the frame being encoded: 1 when its mask takes it and
    // it differs from its recorded value.
    std::vector<std::uint8_t> m_changed;
    // The bytes of the frame being encoded, room for the largest there is.
    std::vector<std::uint8_t> m_frame;
    // The queue: the bytes from m_front on are not sent yet.
    std::vector<std::uint8_t> m_queue;
    std::size_t m_front = 0;
    std::int32_t m_memory = -1;
    std::uint32_t m_frames = 0;
    std::uint32_t m_blocks = 0;
};
