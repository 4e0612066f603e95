/*
 * Keeps the streams and changes that wait to be handed on, and passes them on when HandOn is
 * called. An item stores its own slot number, with -1 for not listed, which makes both the
 * duplicate check and the removal independent of the list's length. Follow keeps the follower
 * lists and the polled list, and PaletteChangeMoved turns followers into queued changes. The lists
 * hold bare pointers, so an item must be forgotten before it is destroyed.
 */
#include "engine/programmer/HeldValueQueue.h"

#include "engine/programmer/PaletteChangeLink.h"
#include "engine/programmer/ProgrammerChange.h"
#include "engine/programmer/ProgrammerStream.h"

#include <algorithm>

void CHeldValueQueue::QueueStream(CProgrammerStream* stream)
{
    if (!stream || stream->m_queuedAt >= 0)
        return;
    stream->m_queuedAt = static_cast<int32_t>(m_streams.size());
    m_streams.push_back(stream);
}

void CHeldValueQueue::QueueChange(CProgrammerChange* change)
{
    if (!change || change->m_queuedAt >= 0)
        return;
    change->m_queuedAt = static_cast<int32_t>(m_changes.size());
    m_changes.push_back(change);
}

// Moves the change between follower lists, then brings its place in the polled list in line with
// `after`. A move from one polled palette change to another keeps the slot it has.
void CHeldValueQueue::Follow(CProgrammerChange* change, const CPaletteChangeLink* before,
                             const CPaletteChangeLink* after)
{
    if (!change || before == after)
        return;
    if (before) {
        const auto found = m_followers.find(before);
        if (found != m_followers.end()) {
            std::vector<CProgrammerChange*>& followers = found->second;
            // Erasing this way keeps the remaining followers in the order they began, which
            // GetFollowers reports.
            followers.erase(std::remove(followers.begin(), followers.end(), change), followers.end());
            if (followers.empty())
                m_followers.erase(found);
        }
    }
    if (after)
        m_followers[after].push_back(change);
    // A palette change that does not tell of its new values is read at every tick.
    const bool polled = after && !after->TellsOfNewValues();
    if (polled && change->m_polledAt < 0) {
        change->m_polledAt = static_cast<int32_t>(m_polled.size());
        m_polled.push_back(change);
    } else if (!polled && change->m_polledAt >= 0) {
        // The slot is blanked rather than erased because erasing would shift the later changes
        // away from their stored m_polledAt. HandOn closes the gaps.
        m_polled[static_cast<size_t>(change->m_polledAt)] = nullptr;
        change->m_polledAt = -1;
        ++m_polledGone;
    }
}

void CHeldValueQueue::PaletteChangeMoved(const CPaletteChangeLink* paletteChange)
{
    const auto found = m_followers.find(paletteChange);
    if (found == m_followers.end())
        return;
    for (CProgrammerChange* change : found->second)
        QueueChange(change);
}

std::vector<CProgrammerChange*> CHeldValueQueue::GetFollowers(const CPaletteChangeLink* paletteChange) const
{
    const auto found = m_followers.find(paletteChange);
    // The copy lets a caller make changes stop following while it walks the result.
    return found == m_followers.end() ? std::vector<CProgrammerChange*>() : found->second;
}

void CHeldValueQueue::Forget(CProgrammerStream* stream)
{
    if (!stream || stream->m_queuedAt < 0)
        return;
    m_streams[static_cast<size_t>(stream->m_queuedAt)] = nullptr;
    stream->m_queuedAt = -1;
}

void CHeldValueQueue::Forget(CProgrammerChange* change)
{
    if (!change)
        return;
    if (change->m_queuedAt >= 0) {
        m_changes[static_cast<size_t>(change->m_queuedAt)] = nullptr;
        change->m_queuedAt = -1;
    }
    // The change must still name its palette change here: with null on both sides Follow returns
    // at once and takes it off no list.
    Follow(change, change->GetPaletteChange(), nullptr);
}

void CHeldValueQueue::HandOn()
{
    // What the hand-over queues again waits for the next tick.
    std::vector<CProgrammerStream*> streams;
    // Lists are swapped out and marks reset before the first Reapply, since an item still marked
    // as queued would be refused when it asks again. Forget cannot reach these local lists, so the
    // items must outlive the call.
    streams.swap(m_streams);
    for (CProgrammerStream* stream : streams)
        if (stream)
            stream->m_queuedAt = -1;
    std::vector<CProgrammerChange*> changes;
    changes.swap(m_changes);
    for (CProgrammerChange* change : changes)
        if (change)
            change->m_queuedAt = -1;

    for (CProgrammerStream* stream : streams)
        if (stream)
            stream->Reapply();
    for (CProgrammerChange* change : changes)
        if (change)
            change->Apply();
    // Gaps are closed once they fill more than half of the list: of 10 slots, 5 blanks stay and 6
    // trigger it. The survivors then get their new positions.
    if (m_polledGone > m_polled.size() / 2) {
        m_polled.erase(std::remove(m_polled.begin(), m_polled.end(), nullptr), m_polled.end());
        for (size_t i = 0; i < m_polled.size(); ++i)
            m_polled[i]->m_polledAt = static_cast<int32_t>(i);
        m_polledGone = 0;
    }
    for (CProgrammerChange* change : m_polled)
        if (change)
            change->Apply();
}

// The polled and follower lists stay, as they record lasting links rather than waiting work.
void CHeldValueQueue::Drop()
{
    for (CProgrammerStream* stream : m_streams)
        if (stream)
            stream->m_queuedAt = -1;
    for (CProgrammerChange* change : m_changes)
        if (change)
            change->m_queuedAt = -1;
    m_streams.clear();
    m_changes.clear();
}

bool CHeldValueQueue::IsQueued(const CProgrammerChange* change) const
{
    return change && change->m_queuedAt >= 0;
}

bool CHeldValueQueue::IsQueued(const CProgrammerStream* stream) const
{
    return stream && stream->m_queuedAt >= 0;
}

size_t CHeldValueQueue::GetQueuedCount() const
{
    // Blanked slots are left out of the count.
    return static_cast<size_t>(std::count_if(m_streams.begin(), m_streams.end(), [](auto* s) { return s; })) +
           static_cast<size_t>(std::count_if(m_changes.begin(), m_changes.end(), [](auto* c) { return c; }));
}
