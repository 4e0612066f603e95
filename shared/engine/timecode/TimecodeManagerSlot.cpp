/*
 * Builds a heap manager that every callback shares by raw pointer, so destroy must be the last one
 * run.
 */
#include "engine/timecode/TimecodeManagerSlot.h"

#include "engine/Engine.h"
#include "engine/timecode/TimecodeManager.h"

CPartSlot MakeTimecodeManagerSlot(CEngine& engine)
{
    auto* manager = new CTimecodeManager(&engine);
    CPartSlot slot;
    slot.object = manager;
    slot.part = manager;
    slot.init = [manager, &engine] { manager->Init(engine.GetOptionsPart()); };
    slot.tick = [manager](double seconds) { manager->Tick(seconds); };
    slot.timecode = [manager](int32_t source, const CTimecode& timecode) {
        // Rate first: a tick falling between the two calls then reports the rate before the code
        // fires.
        manager->SetRateTypeFromSource(source, timecode.GetRateType());
        manager->Input(source, timecode);
    };
    slot.shutdown = [manager] { manager->ReleaseOptions(); };
    slot.destroy = [manager] { delete manager; };
    return slot;
}
