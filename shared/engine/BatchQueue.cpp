#include "engine/BatchQueue.h"

#include "linux/WakeSignal.h"
#include "utils/system/FreedMemory.h"
#include "utils/system/Mutex.h"
#include "utils/system/MutexLock.h"

#include <algorithm>
#include <atomic>

namespace {

// A vector keeps room for at most this many times the batches and records
// its last drain took (and never less than for kLeastKept), so that a flood,
// such as the mirrors filling at start, leaves no room resident once the
// flow is steady again; a steady flow, even an uneven one, keeps its room.
constexpr size_t kRoomPerUse = 8;
constexpr size_t kLeastKept = 64;
// Once the queues have let go of this much, the freed pages go back to the
// system after this many drains in a row let nothing go: by then what the
// flood's batches held has been freed too, wherever it was taken apart. A
// drain that took nothing counts as quiet as well: the engine drains every
// tick, so a desk at rest after a flood gives its pages back within two
// seconds.
constexpr size_t kReturnBytes = size_t{1} << 20;
constexpr unsigned kQuietDrains = 64;
// Records a partial drain leaves waiting are copied into a list of their
// own when they fill less than this share of their side's room.
constexpr size_t kTailShare = 4;

// What every queue of the program let go of since the pages last went back,
// and the drains since any let something go. The allocator's pages are the
// whole program's, so these are too.
std::atomic<size_t> s_letGo{0};
std::atomic<unsigned> s_quietDrains{0};

} // namespace

CBatchQueue::CBatchQueue(CMutex& mutex)
    : m_mutex(mutex)
{
}

void CBatchQueue::CountRoomLetGo(size_t bytes)
{
    if (bytes == 0)
        return;
    s_letGo.fetch_add(bytes, std::memory_order_relaxed);
    s_quietDrains.store(0, std::memory_order_relaxed);
}

template <typename Work>
std::uint64_t CBatchQueue::Arrived(Work&& append)
{
    std::uint64_t mark = 0;
    {
        CMutexLock lock(&m_mutex);
        mark = append();
    }
    RaiseArrival();
    return mark;
}

void CBatchQueue::Append(const CMacroBatch& batch)
{
    if (IsGathering()) {
        NextBatch(m_gathered) = batch;
        Gathered();
        return;
    }
    {
        CMutexLock lock(&m_mutex);
        NextBatch(Producing()) = batch;
        ++m_appended;
    }
    RaiseArrival();
}

std::uint64_t CBatchQueue::Append(CMacroBatch&& batch)
{
    if (IsGathering()) {
        NextBatch(m_gathered) = std::move(batch);
        return Gathered();
    }
    return Arrived([&] {
        NextBatch(Producing()) = std::move(batch);
        return ++m_appended;
    });
}

std::uint64_t CBatchQueue::AppendMacro(const CMacro& macro)
{
    CCompactMacro compact;
    if (compact.TakeMacro(macro))
        return AppendCompact(compact);
    if (IsGathering()) {
        NextBatch(m_gathered).Add(macro);
        return Gathered();
    }
    return Arrived([&] {
        NextBatch(Producing()).Add(macro);
        return ++m_appended;
    });
}

std::uint64_t CBatchQueue::AppendMacro(CMacro&& macro)
{
    CCompactMacro compact;
    if (compact.TakeMacro(macro))
        return AppendCompact(compact);
    if (IsGathering()) {
        NextBatch(m_gathered).Add(std::move(macro));
        return Gathered();
    }
    return Arrived([&] {
        NextBatch(Producing()).Add(std::move(macro));
        return ++m_appended;
    });
}

std::uint64_t CBatchQueue::AppendCompact(const CCompactMacro& macro)
{
    if (IsGathering()) {
        m_gathered.entries.emplace_back(macro);
        return Gathered();
    }
    return Arrived([&] {
        Producing().entries.emplace_back(macro);
        return ++m_appended;
    });
}

std::uint64_t CBatchQueue::AppendRun(const CCompactMacro& first, int index, std::uint32_t count)
{
    if (count == 0 || index < 0 || index >= CMacro::kIndexCount) {
        if (IsGathering())
            return m_gatherBase + m_gatheredCount;
        CMutexLock lock(&m_mutex);
        return m_appended;
    }
    if (IsGathering()) {
        m_gathered.entries.emplace_back(first, index, count);
        m_gatheredCount += count;
        return m_gatherBase + m_gatheredCount;
    }
    return Arrived([&] {
        Producing().entries.emplace_back(first, index, count);
        m_appended += count;
        return m_appended;
    });
}

void CBatchQueue::BeginGathering()
{
    std::thread::id none;
    if (!m_gatherer.compare_exchange_strong(none, std::this_thread::get_id(), std::memory_order_relaxed))
        return;
    m_producerGathers.store(true, std::memory_order_relaxed);
    CMutexLock lock(&m_mutex);
    m_gatherBase = m_appended;
    m_gatheredCount = 0;
}

void CBatchQueue::EndGathering()
{
    if (!IsGathering())
        return;
    // What is freed here goes once the lock is let go.
    std::vector<std::vector<SEntry>> toFree;
    std::vector<SEntry> gatheredRoom;
    const bool handsOver = m_gatheredCount != 0;
    m_gatheredMostRecords = std::max(m_gatheredMostRecords, m_gathered.entries.size());
    m_gatheredMostBatches = std::max(m_gatheredMostBatches, m_gathered.live);
    if (m_gatheredCount != 0 || m_holdsRoomToFree.load(std::memory_order_relaxed)) {
        CMutexLock lock(&m_mutex);
        if (m_gatheredCount != 0) {
            HandOverGathered();
            m_appended += m_gatheredCount;
        }
        toFree.swap(m_roomToFree);
        m_holdsRoomToFree.store(false, std::memory_order_relaxed);
    }
    // The gatherer keeps its room, unless a flood grew it; and once
    // kQuietDrains gatherings have used less of it than it keeps, it keeps
    // only as much as the least flow, a steady one, keeps on the sides.
    if (m_gathered.entries.capacity() > kKeptEntries)
        gatheredRoom.swap(m_gathered.entries);
    if (++m_gatherings == kQuietDrains) {
        const size_t keptEntries = 2 * kRoomPerUse * std::max(m_gatheredMostRecords, kLeastKept);
        const size_t keptBatches = kRoomPerUse * std::max(m_gatheredMostBatches, kLeastKept);
        size_t letGo = 0;
        if (m_gathered.entries.capacity() > keptEntries) {
            letGo += m_gathered.entries.capacity() * sizeof(SEntry);
            gatheredRoom.swap(m_gathered.entries);
        }
        if (m_gathered.batches.size() > keptBatches) {
            letGo += (m_gathered.batches.size() - keptBatches) * (kKeptRoom * sizeof(CMacro) + sizeof(CMacroBatch));
            m_gathered.batches.resize(keptBatches);
            m_gathered.batches.shrink_to_fit();
        }
        CountRoomLetGo(letGo);
        m_gatherings = 0;
        m_gatheredMostRecords = 0;
        m_gatheredMostBatches = 0;
    }
    m_gatheredCount = 0;
    m_gatherer.store(std::thread::id(), std::memory_order_relaxed);
    if (handsOver)
        RaiseArrival();
}

void CBatchQueue::SetArrivalSignal(CWakeSignal* signal)
{
    m_arrival.store(signal, std::memory_order_release);
}

void CBatchQueue::RaiseArrival()
{
    if (CWakeSignal* signal = m_arrival.load(std::memory_order_acquire))
        signal->Raise();
}

void CBatchQueue::HandOverGathered()
{
    SSide& side = Producing();
    if (side.entries.empty()) {
        // Nothing waits there: the lists change places whole, and the
        // emptied batches of the side come back for the next gathering.
        std::swap(side.entries, m_gathered.entries);
        std::swap(side.batches, m_gathered.batches);
        side.live = m_gathered.live;
    } else {
        size_t whole = 0;
        for (const SEntry& entry : m_gathered.entries) {
            if (entry.whole)
                std::swap(NextBatch(side), m_gathered.batches[whole++]);
            else
                side.entries.push_back(entry);
        }
    }
    // Nothing that came back, or was swapped for what went over, is live
    // any more; NextBatch empties each before it is filled again. The
    // gatherer keeps its room: it gathers as much again next time (room a
    // flood grew goes once the lock is let go).
    m_gathered.live = 0;
    if (m_gathered.batches.size() > kKeptBatches)
        m_gathered.batches.resize(kKeptBatches);
    m_gathered.entries.clear();
}

CMacroBatch& CBatchQueue::NextBatch(SSide& side)
{
    side.entries.emplace_back(true);
    if (side.live == side.batches.size())
        side.batches.emplace_back();
    // A batch handed over still holds its macros (or was moved from): they
    // go now, on the producer's thread, so that none reaches a later
    // delivery and the consumer never waits for a big batch to be taken
    // apart.
    CMacroBatch& batch = side.batches[side.live];
    batch.Clear(side.live < kKeptBatches ? kKeptRoom : 0);
    ++side.live;
    return batch;
}

void CBatchQueue::Recycle(SSide& side, bool handed)
{
    // The batches handed over are emptied when the producer takes them
    // again (NextBatch); those past the kept ones go now, counted as the
    // room an emptied batch keeps (a bigger one gave the rest back when it
    // was last taken, or gives it back now). A drain that took nothing
    // says nothing of the flow and lets nothing go; records a partial drain
    // left waiting took their room along, so only records recycled here
    // decide what room records keep.
    //
    // Once the flow has been quiet for kQuietDrains drains in a row, what a
    // burst left kept goes as well, down to the room the least flow keeps:
    // a desk at rest after a library's answers holds none of their room. A
    // steady flow, a played show's notices, never rests that long.
    const size_t records = side.entries.size();
    const bool tookSome = side.live != 0 || records != 0;
    m_quietDrains = tookSome || handed ? 0 : std::min(m_quietDrains + 1, kQuietDrains);
    const bool quiet = m_quietDrains == kQuietDrains;
    const size_t keptBatches = tookSome || quiet
                                   ? std::min(kKeptBatches, kRoomPerUse * std::max(side.live, kLeastKept))
                                   : kKeptBatches;
    // Records grow by doubling: their room may be twice what they held.
    const size_t keptEntries = records != 0 || quiet
                                   ? std::min(kKeptEntries, 2 * kRoomPerUse * std::max(records, kLeastKept))
                                   : kKeptEntries;
    size_t letGo = 0;
    if (tookSome)
        side.rested = false;
    if (quiet && !side.rested) {
        // The batches kept may still hold what they last carried (a
        // model's list of modes is kilobytes of text): it goes now.
        side.rested = true;
        for (size_t i = 0; i < std::min(side.batches.size(), keptBatches); ++i)
            side.batches[i].Clear(kKeptRoom);
        // Counted as a flood's worth: once every queue is quiet, the pages
        // go back to the system.
        letGo += kReturnBytes;
    }
    if (side.batches.size() > keptBatches) {
        letGo += (side.batches.size() - keptBatches) * (kKeptRoom * sizeof(CMacro) + sizeof(CMacroBatch));
        side.batches.resize(keptBatches);
        if (letGo >= kReturnBytes)
            side.batches.shrink_to_fit();
        // The kept batches this drain did not take may still hold what an
        // earlier, bigger drain left in them: as much room as an emptied
        // batch keeps stays.
        for (size_t i = side.live; i < side.batches.size(); ++i)
            side.batches[i].Clear(kKeptRoom);
    }
    side.live = 0;
    if (side.entries.capacity() > keptEntries) {
        letGo += side.entries.capacity() * sizeof(SEntry);
        std::vector<SEntry> room;
        room.swap(side.entries);
        LetRoomGo(room);
    } else {
        side.entries.clear();
    }
    // The room kept for records a partial drain leaves waiting follows the
    // same rule while nothing waits.
    if (m_waitingChunks.empty() && m_spareEntries.capacity() > keptEntries) {
        letGo += m_spareEntries.capacity() * sizeof(SEntry);
        std::vector<SEntry> room;
        room.swap(m_spareEntries);
        LetRoomGo(room);
    }
    // Only the consumer recycles, never under the lock: the pages go back
    // without holding up the producer.
    if (letGo != 0) {
        s_letGo.fetch_add(letGo, std::memory_order_relaxed);
        s_quietDrains.store(0, std::memory_order_relaxed);
    } else if (s_letGo.load(std::memory_order_relaxed) >= kReturnBytes &&
               s_quietDrains.fetch_add(1, std::memory_order_relaxed) + 1 >= kQuietDrains) {
        if (s_letGo.exchange(0, std::memory_order_relaxed) >= kReturnBytes)
            ReturnFreedMemory();
    }
}

const CMacroBatch& CBatchQueue::BatchOf(SSide& side, size_t i, size_t& whole)
{
    const SEntry& entry = side.entries[i];
    if (entry.whole)
        return side.batches[whole++];
    return Expanded(entry.macro);
}

const CMacroBatch& CBatchQueue::Expanded(const CCompactMacro& macro)
{
    if (m_expanded.GetCount() == 0)
        m_expanded.Add(CMacro());
    macro.WriteTo(m_expanded.Edit(0));
    return m_expanded;
}

void CBatchQueue::KeepWaiting(SSide& side, size_t first, size_t whole)
{
    if (first >= side.entries.size())
        return;
    const size_t left = side.entries.size() - first;
    SWaitingChunk& chunk = m_waitingChunks.emplace_back();
    if (left * kTailShare < side.entries.capacity()) {
        // A few records left behind a portion, in room grown for many:
        // they wait in a list of their own size, copied (fewer than the
        // portion handed over), and the side keeps its room. A waiting
        // list of thousands of chunks would otherwise hold the whole room
        // of each.
        chunk.entries.assign(side.entries.begin() + static_cast<std::ptrdiff_t>(first), side.entries.end());
        chunk.next = 0;
        side.entries.erase(side.entries.begin() + static_cast<std::ptrdiff_t>(first), side.entries.end());
    } else {
        // The side's records become a chunk of the waiting list as they
        // are; the side goes on with the room of one that went before.
        chunk.entries.swap(side.entries);
        chunk.next = first;
        side.entries.swap(m_spareEntries);
    }
    m_waitingCount += left;
    // The live batches from `whole` on are those of the waiting records that
    // stand for a whole batch, in order; only they move.
    for (size_t i = whole; i < side.live; ++i)
        m_waitingBatches.push_back(std::move(side.batches[i]));
}

void CBatchQueue::ForgetFrontChunk()
{
    std::vector<SEntry> emptied = std::move(m_waitingChunks.front().entries);
    m_waitingChunks.pop_front();
    if (m_spareEntries.capacity() < emptied.capacity() && emptied.capacity() <= kKeptEntries) {
        emptied.clear();
        m_spareEntries.swap(emptied);
    }
    if (emptied.capacity() > kKeptEntries)
        LetRoomGo(emptied);
}

void CBatchQueue::LetRoomGo(std::vector<SEntry>& room)
{
    if (!m_producerGathers.load(std::memory_order_relaxed))
        return std::vector<SEntry>().swap(room);
    m_roomLetGo.emplace_back().swap(room);
}

bool CBatchQueue::IsWaiting(std::uint64_t mark) const
{
    return mark != 0 && mark > m_handed.load(std::memory_order_acquire);
}

CBatchQueue::SSide& CBatchQueue::Flip()
{
    bool nowSet;
    {
        CMutexLock lock(&m_mutex);
        nowSet = !m_flag.load(std::memory_order_relaxed);
        m_flag.store(nowSet, std::memory_order_relaxed);
        // Room let go of since the last drain goes to the producer, which
        // frees it when it next ends gathering; it moves, nothing is freed.
        if (!m_roomLetGo.empty() && m_roomToFree.empty()) {
            m_roomToFree.swap(m_roomLetGo);
            m_holdsRoomToFree.store(true, std::memory_order_relaxed);
        }
    }
    return nowSet ? m_b : m_a;
}
