#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

class CVessa;

// Ticks the controller drivers on the engine thread, but only those that
// have something due. A driver whose tick would only step its timers
// sleeps until shortly before the first of them comes due; meanwhile the
// lengths of the ticks it missed are kept, and when it wakes it steps its
// timers through each of them in turn (CVessa::CatchUpTicks), so that every
// timer adds the same lengths in the same order as if it had been ticked
// each time, and fires at the same tick. A reply handed over by the I/O
// thread, a state change, levels or a port taken into use wake the driver
// at the next tick (Wake). The drivers that tick do so in the manager's
// list order.
class CVessaTickScheduler
{
public:
    // How long before its first timer comes due a driver wakes: far more
    // than the rounding of the timers' float sums over one sleep.
    static constexpr double kMargin = 0.05;
    // The most ticks kept for the sleeping drivers: every driver wakes
    // when they are reached.
    static constexpr std::size_t kMaxMissedTicks = 2048;

    CVessaTickScheduler() = default;
    CVessaTickScheduler(const CVessaTickScheduler&) = delete;
    CVessaTickScheduler& operator=(const CVessaTickScheduler&) = delete;

    // Engine thread. A driver added ticks at the next tick.
    void Add(CVessa* vessa);
    // Engine thread. The driver is never touched again; it may be deleted
    // already.
    void Remove(CVessa* vessa);
    void Clear();
    // Engine thread: the order the drivers tick in, that of the list.
    void SetOrder(const std::vector<CVessa*>& vessas);
    // Any thread: the driver ticks at the next tick. A driver not added is ignored.
    void Wake(CVessa* vessa);
    // Engine thread: one tick of the given length.
    void Tick(float seconds);

    // The drivers that tick at the next tick, unless woken meanwhile.
    std::size_t GetAwakeCount() const { return m_awake.size(); }
    std::size_t GetCount() const { return m_slots.size(); }

private:
    struct Slot
    {
        CVessa* vessa = nullptr;
        // The first kept tick the driver has not stepped through.
        std::uint64_t next = 0;
        std::uint32_t order = 0;
        // Each sleep's own number: an alarm of an earlier sleep is stale.
        std::uint64_t sleep = 0;
        bool asleep = false;
    };
    struct Alarm
    {
        double at;
        std::uint64_t sleep;
        CVessa* vessa;
    };
    static bool IsLater(const Alarm& a, const Alarm& b) { return a.at > b.at; }
    void WakeSlot(Slot& slot);
    // Drops the kept ticks every driver has stepped through.
    void TrimMissed();

    std::unordered_map<CVessa*, Slot> m_slots;
    std::vector<Slot*> m_awake;
    // A heap, the earliest first.
    std::vector<Alarm> m_alarms;
    // The lengths of the ticks since the first one a sleeping driver missed.
    std::vector<float> m_missed;
    // The number of the first of them.
    std::uint64_t m_missedBase = 0;
    std::uint64_t m_ticks = 0;
    double m_time = 0.0;
    std::uint64_t m_sleeps = 0;
    std::vector<CVessa*> m_wokenTaken;

    std::mutex m_wakeLock;
    // Under m_wakeLock.
    std::vector<CVessa*> m_woken;
};
