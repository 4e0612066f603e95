/*
 * Binds one heap-allocated recorder to a slot whose callbacks all capture the same raw pointer, so
 * destroy has to be the last of them to run, and only once.
 */
#include "engine/dumper/DumperSlot.h"

#include "engine/Engine.h"
#include "engine/dumper/Dumper.h"

CPartSlot MakeDumperSlot(CEngine& engine)
{
    auto* dumper = new CDumper(&engine);
    CPartSlot slot;
    slot.object = dumper;
    slot.part = dumper;
    slot.init = [dumper] { dumper->Link(); };
    slot.tick = [dumper](double) { dumper->Tick(); };
    slot.ask = [dumper](EEngineQuery query) {
        return query == EEngineQuery::RecordingPeriod ? dumper->GetRecordingPeriod() : 0.0;
    };
    slot.shutdown = [dumper] { dumper->Unlink(); };
    slot.destroy = [dumper] { delete dumper; };
    return slot;
}
