/*
 * Looks up single levels in the stored universes, checking both indexes first.
 */
#include "engine/network/BaseArtNetManager.h"

std::uint8_t CBaseArtNetManager::GetLevel(unsigned universe, unsigned channel) const
{
    if (universe >= kUniverseCount || channel >= kChannelCount)
        return 0;
    return m_slots[universe].levels[channel];
}
