#pragma once
#include "engine/Macro.h"
#include "engine/MacroBatch.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

class CProxy;

// Paced reads of a mirror: its reads go to the engine a portion at a time,
// each portion followed by a mark that the engine answers behind its
// answers. At most a few portions wait for their mark at once, so that the
// engine's answers to a big show never pile up in the queue to the
// interface faster than the interface takes them. What the answers ask for
// next goes ahead of what waited before them: the mirror fills a few items
// at a time, and the reads waiting stay few. Off by default: every read
// goes at once. Turning it off sends what waits.
//
// The owner makes the marks (a macro its engine part answers with the mark
// as sent), hands every answered mark back to OnMark and ticks it once a
// frame. User-interface thread only.
class CReadPacer
{
public:
    struct SSettings
    {
        // The answers a portion's reads ask for.
        uint32_t answersAPortion = 4096;
        // The portions whose mark may be awaited at once.
        size_t portionsInFlight = 4;
        // A mark not back after this long is given up (the engine may have
        // gone, or dropped it): the next portion goes.
        float markPatienceSeconds = 2.0f;
    };
    // The mark macro carrying the number.
    using MarkMaker = std::function<CMacro(uint32_t mark)>;
    // About how many answers the engine gives to a read.
    using Weigher = std::function<uint32_t(const CMacro& read)>;

    // Without a hub nothing is sent.
    CReadPacer(CProxy* hub, SSettings settings, MarkMaker makeMark, Weigher weigh);

    void SetPaced(bool paced);
    bool IsPaced() const { return m_paced; }

    // Reads of `count` items, index `index` counting up (CProxy::SendReads).
    void SendReads(const CMacro& first, int index, uint32_t count);
    // Reads that alter nothing in the engine, as one batch.
    void SendRequests(CMacroBatch&& requests);

    // A mark came back. Only the oldest mark counts: one given up comes back
    // too late, and a mark nobody here sent is ignored.
    void OnMark(uint32_t mark);
    // Gives up the oldest mark once it has been awaited too long.
    void Tick(float seconds);

    // Reads not yet sent (a run counts each member).
    size_t GetWaitingReadCount() const { return m_waitingReads; }
    // Portions sent whose mark has not come back.
    size_t GetPortionsInFlight() const { return m_marks.size(); }
    // Nothing waits to be sent nor for its mark.
    bool IsIdle() const { return m_waitingReads == 0 && m_marks.empty(); }

private:
    // One read or batch of reads waiting to be sent: a run of `count`
    // members from `first` counting up at `index`, or a batch.
    struct SWaitingRead
    {
        CMacro first;
        int index = 0;
        uint32_t count = 0;
        CMacroBatch batch;
    };
    void Wait(SWaitingRead&& read);
    // Sends portions while fewer than the portions in flight wait for
    // their mark.
    void SendPortions();

    CProxy* m_hub;
    SSettings m_settings;
    MarkMaker m_makeMark;
    Weigher m_weigh;
    bool m_paced = false;
    // The reads waiting, in layers: what arrives goes to the top layer, the
    // top layer goes first, front first, and a portion sent opens a new top
    // layer for what its answers ask for.
    std::vector<std::deque<SWaitingRead>> m_waiting;
    size_t m_waitingReads = 0;
    // The marks sent and not yet answered, oldest first.
    std::deque<uint32_t> m_marks;
    uint32_t m_nextMark = 1;
    float m_markAwaited = 0.0f;
};
