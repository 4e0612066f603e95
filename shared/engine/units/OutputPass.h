#pragma once
#include <bitset>
#include <cstdint>
#include <vector>

class CChannelFunction;
class CUnitOwner;

// One output of a unit that writes several ranges, some of which may lie on
// one DMX channel: the first range written on a channel wins, later ranges
// on it are skipped, and the idle spans rest only the channels no range
// wrote. Made afresh for every output.
class COutputPass
{
public:
    explicit COutputPass(CUnitOwner& owner) : m_owner(owner) {}

    // False when the range is undefined or its channel was written already.
    bool WriteRange(const CChannelFunction& range, float fraction);
    // Each part on its own, as WriteRange; false when neither was written.
    bool WriteRangePair(const CChannelFunction& coarse, const CChannelFunction& fine, float fraction);
    // Every span on a channel not written yet, at the span's minimum; the
    // first span of a channel wins.
    void WriteIdle(const std::vector<CChannelFunction>& spans);

    bool IsWritten(int32_t offset) const;
    // Counts the channel as written, by a linked unit for instance.
    void MarkWritten(int32_t offset);

private:
    CUnitOwner& m_owner;
    std::bitset<512> m_written;
};
