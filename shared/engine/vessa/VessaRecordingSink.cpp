/*
 * Finds the recording interface in the engine's controller manager slot by a dynamic cast, and
 * sets and tests channel bits in a universe mask.
 */
#include "engine/vessa/VessaRecordingSink.h"

#include "engine/Engine.h"

CVessaRecordingSink* CVessaRecordingSink::Of(const CEngine& engine)
{
    return dynamic_cast<CVessaRecordingSink*>(engine.GetSlotPart(EPartSlot::VessaManager));
}

void CVessaRecordingSink::MarkChannel(ChannelMask& mask, std::int32_t channel)
{
    if (channel < 1 || channel > 512)
        return;
    // Channel 65 is slot 64, which is bit 0 of word 1.
    const auto slot = static_cast<std::uint32_t>(channel - 1);
    mask[slot / 64] |= std::uint64_t{1} << (slot % 64);
}

bool CVessaRecordingSink::IsMarked(const ChannelMask& mask, std::int32_t channel)
{
    if (channel < 1 || channel > 512)
        return false;
    const auto slot = static_cast<std::uint32_t>(channel - 1);
    return (mask[slot / 64] >> (slot % 64)) & 1u;
}
