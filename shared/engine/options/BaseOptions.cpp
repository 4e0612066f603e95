/*
 * Restores option defaults, holds values to their ranges and reads the address lists within
 * bounds.
 */
#include "engine/options/BaseOptions.h"

#include <algorithm>
#include <cmath>

CBaseOptions::~CBaseOptions() = default;

void CBaseOptions::Reset()
{
    m_enableSounds = true;
    m_clock24Hours = true;
    m_trackCursor = true;
    m_checkUpdates = true;
    m_autoSave = true;
    m_forwardOsc = false;
    m_forwardUdp = false;
    m_oscForward.clear();
    m_udpForward.clear();
}

bool CBaseOptions::ClampLatitude(float& degrees)
{
    // std::clamp would let NaN through, so it is refused here and the caller's value stays as it
    // was.
    if (!std::isfinite(degrees))
        return false;
    degrees = std::clamp(degrees, -90.0f, 90.0f);
    return true;
}

bool CBaseOptions::ClampLongitude(float& degrees)
{
    if (!std::isfinite(degrees))
        return false;
    degrees = std::clamp(degrees, -180.0f, 180.0f);
    return true;
}

int32_t CBaseOptions::ClampUtcOffset(int64_t hours)
{
    // Clamping in 64 bits before narrowing makes 4294967297 give 14 and not 1.
    return static_cast<int32_t>(std::clamp<int64_t>(hours, kMinUtcOffset, kMaxUtcOffset));
}

CIpAddress CBaseOptions::EntryOf(const std::vector<CIpAddress>& list, uint32_t index)
{
    return index < list.size() ? list[index] : CIpAddress();
}
