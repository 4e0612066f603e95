/*
 * Keeps one slot per driver and a heap of alarms for the sleeping ones. Each tick stores its
 * length, wakes the slots named in m_woken or by alarms that have come due, ticks the awake slots
 * in order and puts those with nothing due soon to sleep. m_awake points into m_slots, whose
 * elements stay put when the map grows, so a slot must leave m_awake before it is erased.
 */
#include "engine/controllers/VessaTickScheduler.h"

#include "engine/controllers/Vessa.h"

#include <algorithm>

void CVessaTickScheduler::Add(CVessa* vessa)
{
    if (!vessa || m_slots.count(vessa) != 0)
        return;
    Slot& slot = m_slots[vessa];
    slot.vessa = vessa;
    slot.next = m_ticks;
    // The size is taken after the insertion, so the first driver gets 1; SetOrder later replaces
    // this with the position in its list, from 0.
    slot.order = static_cast<std::uint32_t>(m_slots.size());
    m_awake.push_back(&slot);
}

void CVessaTickScheduler::Remove(CVessa* vessa)
{
    const auto found = m_slots.find(vessa);
    if (found == m_slots.end())
        return;
    Slot* slot = &found->second;
    m_awake.erase(std::remove(m_awake.begin(), m_awake.end(), slot), m_awake.end());
    // Its alarms stay behind: no later sleep has their numbers.
    m_slots.erase(found);
    std::lock_guard<std::mutex> lock(m_wakeLock);
    m_woken.erase(std::remove(m_woken.begin(), m_woken.end(), vessa), m_woken.end());
}

void CVessaTickScheduler::Clear()
{
    m_awake.clear();
    m_alarms.clear();
    m_slots.clear();
    m_missed.clear();
    std::lock_guard<std::mutex> lock(m_wakeLock);
    m_woken.clear();
}

void CVessaTickScheduler::SetOrder(const std::vector<CVessa*>& vessas)
{
    for (std::size_t i = 0; i < vessas.size(); ++i) {
        const auto found = m_slots.find(vessas[i]);
        if (found != m_slots.end())
            found->second.order = static_cast<std::uint32_t>(i);
    }
}

void CVessaTickScheduler::Wake(CVessa* vessa)
{
    std::lock_guard<std::mutex> lock(m_wakeLock);
    m_woken.push_back(vessa);
}

void CVessaTickScheduler::WakeSlot(Slot& slot)
{
    // A driver can be woken twice before one tick, by Wake and by its alarm; a second entry in
    // m_awake would tick it twice.
    if (!slot.asleep)
        return;
    slot.asleep = false;
    m_awake.push_back(&slot);
}

void CVessaTickScheduler::Tick(float seconds)
{
    const std::uint64_t tick = m_ticks++;
    if (m_missed.empty())
        m_missedBase = tick;
    m_missed.push_back(seconds);
    m_time += static_cast<double>(seconds);

    {
        std::lock_guard<std::mutex> lock(m_wakeLock);
        // The swap keeps the lock short, and a Wake that comes during this tick waits in m_woken
        // for the next one.
        m_wokenTaken.swap(m_woken);
    }
    // Only pointers of listed drivers are followed: one that went (or was
    // never added) is not looked at.
    for (CVessa* vessa : m_wokenTaken) {
        const auto found = m_slots.find(vessa);
        if (found != m_slots.end())
            WakeSlot(found->second);
    }
    m_wokenTaken.clear();
    while (!m_alarms.empty() && m_alarms.front().at <= m_time) {
        std::pop_heap(m_alarms.begin(), m_alarms.end(), &IsLater);
        const Alarm alarm = m_alarms.back();
        m_alarms.pop_back();
        const auto found = m_slots.find(alarm.vessa);
        // A Wake leaves the ended sleep's alarm in the heap: if sleep 7 ended early and the driver
        // now sleeps as 9, alarm 7 must not wake it.
        if (found != m_slots.end() && found->second.asleep && found->second.sleep == alarm.sleep)
            WakeSlot(found->second);
    }
    if (m_missed.size() >= kMaxMissedTicks) {
        TrimMissed();
        if (m_missed.size() >= kMaxMissedTicks)
            for (auto& entry : m_slots)
                WakeSlot(entry.second);
    }

    std::sort(m_awake.begin(), m_awake.end(), [](const Slot* a, const Slot* b) { return a->order < b->order; });
    std::size_t kept = 0;
    // The loop compacts m_awake in place, so a driver's Tick must not call Add, Remove or Clear.
    for (Slot* slot : m_awake) {
        CVessa* vessa = slot->vessa;
        // With m_missedBase 100, a driver last ticked at 100 has next 101; woken at tick 140, it
        // steps through the 39 lengths from offset 1, then ticks for 140 itself.
        if (slot->next < tick)
            vessa->CatchUpTicks(m_missed.data() + (slot->next - m_missedBase),
                                static_cast<std::size_t>(tick - slot->next));
        vessa->Tick(seconds);
        slot->next = tick + 1;
        const double due = static_cast<double>(vessa->GetSecondsUntilDue());
        // A due time of 1.0 sets the alarm 0.95 s ahead; at 0.04 the driver stays awake.
        if (due > kMargin) {
            slot->asleep = true;
            slot->sleep = ++m_sleeps;
            m_alarms.push_back({m_time + due - kMargin, slot->sleep, vessa});
            std::push_heap(m_alarms.begin(), m_alarms.end(), &IsLater);
        } else {
            m_awake[kept++] = slot;
        }
    }
    m_awake.resize(kept);
    // With every driver awake no tick is owed to any.
    if (m_awake.size() == m_slots.size())
        m_missed.clear();
}

void CVessaTickScheduler::TrimMissed()
{
    std::uint64_t first = m_ticks;
    for (const auto& entry : m_slots)
        if (entry.second.asleep)
            first = std::min(first, entry.second.next);
    if (first <= m_missedBase)
        return;
    const std::uint64_t drop = std::min<std::uint64_t>(first - m_missedBase, m_missed.size());
    m_missed.erase(m_missed.begin(), m_missed.begin() + static_cast<std::ptrdiff_t>(drop));
    m_missedBase += drop;
}
