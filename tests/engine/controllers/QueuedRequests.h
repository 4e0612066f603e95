#pragma once
// A driver's request queue as the model drivers' tests compare it.
#include "engine/controllers/Vessa.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace vessaqueue {

using Bytes = std::vector<std::uint8_t>;

// One queued request: its command, index 1 and payload.
struct SQueued
{
    std::uint32_t command;
    std::uint16_t index1;
    Bytes payload;
    bool operator==(const SQueued&) const = default;
};

inline void PrintTo(const SQueued& q, std::ostream* out)
{
    *out << q.command << "/" << q.index1 << ":";
    for (std::uint8_t b : q.payload)
        *out << " " << int(b);
}

inline Bytes TextBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The requests the driver queued, head first; the queue is emptied.
inline std::vector<SQueued> Take(CVessa& vessa)
{
    std::vector<SQueued> queued;
    for (const CVessaMessage& m : vessa.GetQueuedRequests())
        queued.push_back({m.GetCommand(), m.GetIndex1(), Bytes(m.GetData(), m.GetData() + m.GetLength())});
    vessa.ClearRequests();
    return queued;
}

inline CIpAddress DriverAddress()
{
    CIpAddress address;
    address.Parse("127.0.0.5:16946");
    return address;
}

} // namespace vessaqueue
