#include "engine/audio/AudioInManagerSlot.h"

#include "engine/Engine.h"
#include "engine/audio/AudioInManager.h"

CPartSlot MakeAudioInManagerSlot(CEngine& engine)
{
    auto* audio = new CAudioInManager(&engine);
    CPartSlot slot;
    slot.object = audio;
    slot.part = audio;
    slot.init = [audio, &engine] { audio->Init(engine.GetOptionsPart()); };
    slot.tick = [audio](double) { audio->ComputeSpectrum(); };
    // The options, deleted just before it, still ask it for its settings
    // as they write their file; it never reaches them on its way out.
    slot.destroy = [audio] { delete audio; };
    return slot;
}
