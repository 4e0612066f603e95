#include "engine/tempo/TempoClockSlot.h"

#include "engine/Engine.h"
#include "engine/tempo/BeatFollower.h"
#include "engine/tempo/BeatSynthesiser.h"

CPartSlot MakeTempoClockSlot(CEngine& engine)
{
    auto* clock = new CBeatSynthesiser();

    CPartSlot slot;
    slot.object = static_cast<CTempoClock*>(clock);
    // The playback manager follows the beat when its part implements the
    // follower; nothing is forwarded while the slot is empty.
    slot.init = [clock, &engine] {
        clock->Init(engine.GetDashboardTempo(),
                    dynamic_cast<CBeatFollower*>(engine.GetSlotPart(EPartSlot::PlaybackManager)));
    };
    slot.tick = [clock](double seconds) { clock->Tick(seconds); };
    slot.ask = [clock](EEngineQuery query) {
        if (query == EEngineQuery::BeatPeriod)
            return clock->GetPeriod();
        return query == EEngineQuery::BeatBreak && clock->GetBreak() ? 1.0 : 0.0;
    };
    slot.shutdown = [clock] { clock->Release(); };
    slot.destroy = [clock] { delete clock; };
    return slot;
}
