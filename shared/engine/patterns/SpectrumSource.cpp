/*
 * Looks up the engine's audio-input part and casts it to this interface.
 */
#include "engine/patterns/SpectrumSource.h"

#include "engine/Engine.h"

CSpectrumSource* CSpectrumSource::Of(const CEngine& engine)
{
    return dynamic_cast<CSpectrumSource*>(engine.GetSlotPart(EPartSlot::AudioInManager));
}
