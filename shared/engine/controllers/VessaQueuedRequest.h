#pragma once
#include "engine/controllers/VessaMessage.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// A request as a driver's queue keeps it: the header and only the payload
// bytes the message travels with (and a text's closing zero), not the whole
// payload area of a message. A download may queue 200,000 requests, most
// of them questions without a payload. A copy shares the payload bytes
// with the original: it is cheap enough to take under the queue's lock, and
// its bytes stay valid after the original left the queue.
class CVessaQueuedRequest
{
public:
    explicit CVessaQueuedRequest(const CVessaMessage& message);

    std::uint32_t GetCommand() const { return m_command; }
    // The message as it was queued: header and payload equal, the payload
    // area zero past the bytes kept.
    CVessaMessage ToMessage() const;
    // CVessaMessage::Equals of the queued message and another, without
    // making the queued one whole.
    bool Equals(const CVessaMessage& other) const;
    // CVessaMessage::MatchesRequest of the queued message and a reply,
    // without making the queued one whole: each answer costs the worker
    // this test.
    bool IsAnsweredBy(const CVessaMessage& reply) const;

private:
    std::uint32_t m_command = 0;
    std::uint16_t m_index1 = 0;
    std::uint16_t m_index2 = 0;
    std::uint16_t m_index3 = 0;
    std::uint8_t m_length = 0;
    // The bytes CVessaMessage::Equals compares.
    std::size_t m_compared = 0;
    // The bytes kept, and how many.
    std::shared_ptr<const std::uint8_t[]> m_payload;
    std::size_t m_kept = 0;
};
