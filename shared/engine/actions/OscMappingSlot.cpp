/*
 * Wraps a heap-allocated OSC mapping in a part slot whose callbacks all share one raw pointer, so
 * destroy has to be the last of them run.
 */
#include "engine/actions/OscMappingSlot.h"

#include "engine/Engine.h"
#include "engine/actions/OscMapping.h"

CPartSlot MakeOscMappingSlot(CEngine& engine)
{
    auto* mapping = new COscMapping(&engine);
    CPartSlot slot;
    slot.object = mapping;
    slot.init = [mapping] { mapping->Init(); };
    slot.tick = [mapping](double seconds) { mapping->Tick(seconds); };
    slot.shutdown = [mapping] { mapping->Clear(); };
    slot.destroy = [mapping] { delete mapping; };
    return slot;
}
