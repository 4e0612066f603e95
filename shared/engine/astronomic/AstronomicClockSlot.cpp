/*
 * Wraps a heap-allocated astronomic clock in a part slot; the process clock is fetched when the
 * slot is made, the options only when init runs.
 */
#include "engine/astronomic/AstronomicClockSlot.h"

#include "engine/Engine.h"
#include "engine/astronomic/AstronomicClock.h"

CPartSlot MakeAstronomicClockSlot(CEngine& engine)
{
    auto* clock = new CAstronomicClock(&engine, engine.GetProcessClock());
    CPartSlot slot;
    slot.object = clock;
    slot.part = clock;
    slot.init = [clock, &engine] { clock->Init(engine.GetOptionsPart()); };
    slot.tick = [clock](double seconds) { clock->Tick(seconds); };
    slot.shutdown = [clock] { clock->ReleaseParts(); };
    slot.destroy = [clock] { delete clock; };
    return slot;
}
