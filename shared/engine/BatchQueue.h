#pragma once
#include "engine/CompactMacro.h"
#include "engine/MacroBatch.h"

#include <atomic>
#include <cstdint>
#include <cstddef>
#include <deque>
#include <thread>
#include <vector>

class CMutex;
class CWakeSignal;

// One direction of the traffic between the user-interface thread and the
// engine thread: two vectors of batches and a flag that says which one the
// producer appends to. The consumer inverts the flag under the lock and then
// works through the other vector without holding it, so neither thread ever
// waits for the other's work, only for one append or one inversion.
//
// A vector keeps the batches it handed over behind its live ones, and the
// producer empties each when it takes it again: a macro appended on its own
// goes into one of them, into the room its last macros left, so a queue that
// carries thousands of one-macro batches a tick allocates nothing for them
// once it has run a while, and the consumer never takes a big batch apart.
//
// A macro appended on its own that fits a compact record travels as one, in
// the list that keeps the order of everything appended; the consumer's
// function gets it back as a batch of the one macro, equal to the macro
// appended, in its place among the other batches.
//
// A run of macros that differ only in one index, counting up from the
// record's, travels as one record however long it is: the consumer's
// function gets each member as a batch of the one macro, in order, as if
// each had been appended on its own. A mirror asks for every one of its
// thousands of new items this way without building a macro for each.
//
// While a thread gathers, what it appends waits in a list of its own, without
// the lock, and goes over behind the producer's side all together, under one
// lock, when it stops gathering: the engine thread takes the lock once a tick
// instead of once for each of its thousands of notices and answers.
class CBatchQueue
{
public:
    // The mutex is shared with the queue of the other direction.
    explicit CBatchQueue(CMutex& mutex);
    CBatchQueue(const CBatchQueue&) = delete;
    CBatchQueue& operator=(const CBatchQueue&) = delete;

    // Producer side: appends a copy of the batch.
    void Append(const CMacroBatch& batch);
    // Producer side: appends the batch itself. Returns its mark: the
    // number of batches appended so far, this one included.
    std::uint64_t Append(CMacroBatch&& batch);
    // Producer side: appends a batch of the one macro, as Append does.
    std::uint64_t AppendMacro(const CMacro& macro);
    std::uint64_t AppendMacro(CMacro&& macro);
    // Producer side: appends a batch of the one macro the record holds.
    std::uint64_t AppendCompact(const CCompactMacro& macro);
    // Producer side: appends `count` batches of one macro each: the record's
    // macro with index `index` (0 to 6) raised by 0, 1, ... count - 1. They
    // are handed over one after the other, a run always whole, and count as
    // that many batches for the marks; the mark of the last is returned
    // (nothing is appended for a count of 0 or an index out of range).
    std::uint64_t AppendRun(const CCompactMacro& first, int index, std::uint32_t count);
    // Producer side: the calling thread gathers what it appends until it
    // ends, which hands it all over in the order appended. Appends of any
    // other thread meanwhile go straight to the producer's side, ahead of
    // the gathered batches; a gathered batch's mark may then read as handed
    // over as many batches early (its next copy is then queued, never one
    // less). One thread gathers at a time; a second Begin is ignored.
    void BeginGathering();
    void EndGathering();
    // Producer side: whether the batch of the mark has not been handed to
    // the consumer's function yet (never for mark 0). A batch a portioned
    // drain has taken but not handed over still waits.
    bool IsWaiting(std::uint64_t mark) const;

    // Consumer side: takes every batch appended since the last call, hands
    // each to the function in the order appended (after any still waiting
    // from a partial drain), then empties the vector. Batches appended
    // meanwhile wait for the next call. Returns how many batches were
    // handed over.
    template <typename Handler>
    size_t Drain(Handler&& handle)
    {
        if (GetWaitingCount() != 0)
            return DrainWhile(handle, [] { return true; });
        SSide& taken = Flip();
        const size_t entries = taken.entries.size();
        size_t count = 0;
        size_t whole = 0;
        for (size_t i = 0; i < entries; ++i) {
            const SEntry& entry = taken.entries[i];
            if (entry.run != 0) {
                count += HandRun(entry, handle);
                continue;
            }
            handle(static_cast<const CMacroBatch&>(BatchOf(taken, i, whole)));
            m_handed.fetch_add(1, std::memory_order_release);
            ++count;
        }
        Recycle(taken, count != 0);
        return count;
    }

    // Consumer side, a portion at a time: takes every batch appended since
    // the last call behind those still waiting, then hands them to the
    // function in order, the first always and each further one only while
    // `more()` says so. The rest wait, in order, for the next call (of
    // either kind). Returns how many batches were handed over.
    template <typename Handler, typename More>
    size_t DrainWhile(Handler&& handle, More&& more)
    {
        SSide& taken = Flip();
        const size_t total = taken.entries.size();
        size_t count = 0;
        // What an earlier portion left waiting goes first.
        while (GetWaitingCount() != 0 && (count == 0 || more())) {
            SWaitingChunk& chunk = m_waitingChunks.front();
            const SEntry& entry = chunk.entries[chunk.next++];
            --m_waitingCount;
            if (entry.run != 0) {
                // Counted now: the chunk may go before the run ends.
                const SEntry run = entry;
                if (chunk.next == chunk.entries.size())
                    ForgetFrontChunk();
                count += HandRun(run, handle);
                continue;
            }
            if (entry.whole) {
                const CMacroBatch batch = std::move(m_waitingBatches.front());
                m_waitingBatches.pop_front();
                handle(batch);
            } else {
                handle(static_cast<const CMacroBatch&>(Expanded(entry.macro)));
            }
            if (chunk.next == chunk.entries.size())
                ForgetFrontChunk();
            m_handed.fetch_add(1, std::memory_order_release);
            ++count;
        }
        size_t first = 0;
        size_t whole = 0;
        // With nothing left waiting, the new batches are handed over where
        // they lie, so the side keeps their room for the producer; only what
        // the portion leaves over moves to the waiting list.
        if (GetWaitingCount() == 0) {
            for (; first < total && (count == 0 || more()); ++first) {
                if (taken.entries[first].run != 0) {
                    count += HandRun(taken.entries[first], handle);
                    continue;
                }
                handle(static_cast<const CMacroBatch&>(BatchOf(taken, first, whole)));
                m_handed.fetch_add(1, std::memory_order_release);
                ++count;
            }
        }
        KeepWaiting(taken, first, whole);
        Recycle(taken, count != 0);
        return count;
    }

    // Any thread: bytes that a flood carried through the queues and that
    // are freed once its batches have been taken apart, such as the texts
    // of thousands of answers. They count as room the queues let go: their
    // pages go back to the system with it once the flow is quiet again.
    static void CountRoomLetGo(size_t bytes);

    // Consumer side: a signal raised whenever batches reach the consumer's
    // side, after the lock is let go (by a gatherer once, as it ends), so
    // that a consumer asleep is woken by them; null for none. The signal
    // must outlive the queue or be taken away first.
    void SetArrivalSignal(CWakeSignal* signal);

    // Consumer side: the batches a partial drain left waiting (a run counts
    // as one).
    size_t GetWaitingCount() const { return m_waitingCount; }

    // The macros an emptied batch keeps room for, and how many emptied
    // batches a vector keeps with their room.
    static constexpr std::uint32_t kKeptRoom = 4;
    static constexpr size_t kKeptBatches = 16384;
    // How many records' room a vector keeps.
    static constexpr size_t kKeptEntries = 16384;

private:
    // One batch appended: a compact macro, or the next live batch of the side.
    struct SEntry
    {
        explicit SEntry(const CCompactMacro& compact) : macro(compact) {}
        explicit SEntry(bool wholeBatch) : whole(wholeBatch) {}
        SEntry(const CCompactMacro& compact, int index, std::uint32_t members)
            : macro(compact), run(members), runIndex(static_cast<std::int8_t>(index))
        {
        }
        CCompactMacro macro;
        bool whole = false;
        // A run: how many macros the record stands for (0 for one that is
        // not a run), and the index that counts up.
        std::uint32_t run = 0;
        std::int8_t runIndex = 0;
    };
    // The batches of one vector: the first `live` wait for the consumer, the
    // rest are empty and ready for reuse. The entries hold the order of
    // everything appended, with the compact macros in their places.
    struct SSide
    {
        std::vector<CMacroBatch> batches;
        size_t live = 0;
        std::vector<SEntry> entries;
        // Emptied once the flow was quiet, and not used since.
        bool rested = false;
    };

    // Producer side: whether the calling thread gathers.
    bool IsGathering() const
    {
        return m_gatherer.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }
    // The gathering thread: the mark of the batch it just gathered.
    std::uint64_t Gathered() { return m_gatherBase + ++m_gatheredCount; }
    // Moves what was gathered behind the producer's side, in order; under
    // the lock.
    void HandOverGathered();
    // Inverts the flag under the lock; returns the side it no longer selects.
    SSide& Flip();
    // The producer's side; under the lock.
    SSide& Producing() { return m_flag.load(std::memory_order_relaxed) ? m_a : m_b; }
    // The next batch of the side, emptied and made live; under the lock.
    CMacroBatch& NextBatch(SSide& side);
    // Consumer side: lets go of the side's batches that were handed over;
    // `handed` says whether the drain handed any over.
    void Recycle(SSide& side, bool handed);
    // Consumer side: the batch of entry i of the side, `whole` counting the
    // live batches before it; a compact macro is written into a batch of
    // the consumer's own, which holds it until the next one.
    const CMacroBatch& BatchOf(SSide& side, size_t i, size_t& whole);
    // Consumer side: the compact macro as a batch of the consumer's own.
    const CMacroBatch& Expanded(const CCompactMacro& macro);
    // Consumer side: hands every member of the run to the function, each as
    // a batch of the consumer's own; returns how many.
    template <typename Handler>
    size_t HandRun(const SEntry& run, Handler& handle)
    {
        const CMacroBatch& batch = Expanded(run.macro);
        const std::int32_t base = run.macro.GetIndex(run.runIndex);
        for (std::uint32_t member = 0; member < run.run; ++member) {
            m_expanded.Edit(0).SetIndex(run.runIndex, base + static_cast<std::int32_t>(member));
            handle(batch);
            m_handed.fetch_add(1, std::memory_order_release);
        }
        return run.run;
    }
    // Consumer side: moves the entries from `first` on, with their batches
    // (`whole` counting the live batches before `first`), behind the
    // waiting list. The side's records change places with an empty vector,
    // so none is copied: a compact macro waits as the record it came as.
    void KeepWaiting(SSide& side, size_t first, size_t whole);
    // Consumer side: lets go of the front chunk once all of it went; its
    // room serves a later chunk's side.
    void ForgetFrontChunk();
    // Consumer side: lets go of room for records that is not kept. Room a
    // flood grew is freed by a producer that gathers, once it next ends
    // gathering, outside the lock: giving megabytes back to the system
    // takes milliseconds, which the consumer's frame cannot spare while the
    // producer's tick can.
    void LetRoomGo(std::vector<SEntry>& room);

    // Runs the append under the lock, then raises the arrival signal.
    template <typename Work>
    std::uint64_t Arrived(Work&& append);
    void RaiseArrival();

    CMutex& m_mutex;
    std::atomic<CWakeSignal*> m_arrival{nullptr};
    // Read and written under the mutex only; atomic so that no reading of it
    // can ever be torn or reordered away from the lock.
    std::atomic<bool> m_flag{false};
    // How many batches have been appended, not counting those gathered and
    // not yet handed over; under the mutex.
    std::uint64_t m_appended = 0;
    // The thread that gathers, or none. What it gathered, m_appended when it
    // began and how many it gathered since are its own.
    std::atomic<std::thread::id> m_gatherer{};
    SSide m_gathered;
    std::uint64_t m_gatherBase = 0;
    std::uint64_t m_gatheredCount = 0;
    // The gatherings since the gatherer last judged its room, and the most
    // records and batches one of them gathered.
    unsigned m_gatherings = 0;
    size_t m_gatheredMostRecords = 0;
    size_t m_gatheredMostBatches = 0;
    // How many batches the consumer has handed to its function, in the order
    // appended; written by the consumer only.
    std::atomic<std::uint64_t> m_handed{0};
    SSide m_a;
    SSide m_b;
    // Taken from the producer but not yet handed over, in order: the
    // records of each drain that left some over, from `next` on, and the
    // whole batches of those that stand for one, front first. The
    // consumer's own.
    struct SWaitingChunk
    {
        std::vector<SEntry> entries;
        size_t next = 0;
    };
    std::deque<SWaitingChunk> m_waitingChunks;
    size_t m_waitingCount = 0;
    std::deque<CMacroBatch> m_waitingBatches;
    // The room of an emptied chunk, given to the next side that leaves
    // records waiting.
    std::vector<SEntry> m_spareEntries;
    // The batch a compact macro is handed over in; the consumer's own.
    CMacroBatch m_expanded;
    // Whether a producer ever gathered: the room a flood grew is then its
    // to free. Room the consumer let go of waits in the consumer's list
    // until the next drain hands it to the producer's, under the lock; the
    // flag says the producer's holds some.
    std::atomic<bool> m_producerGathers{false};
    std::vector<std::vector<SEntry>> m_roomLetGo;
    std::vector<std::vector<SEntry>> m_roomToFree;
    std::atomic<bool> m_holdsRoomToFree{false};
    // Drains in a row that took nothing, up to the count that makes the
    // flow quiet; the consumer's own.
    unsigned m_quietDrains = 0;
};
