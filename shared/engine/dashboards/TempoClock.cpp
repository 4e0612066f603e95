#include "engine/dashboards/TempoClock.h"

#include "engine/Engine.h"

CTempoClock* TempoClockOf(const CEngine& engine)
{
    // The accessor names the beat clock's own class; the slot holds it as the
    // CTempoClock it implements, so the address goes back unchanged.
    return static_cast<CTempoClock*>(static_cast<void*>(engine.GetTempoClock()));
}
