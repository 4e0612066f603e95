#pragma once
#include "utils/net/IpAddress.h"

#include <cstdint>
#include <vector>

// The settings the options part and its user-interface mirror both hold: the
// flags windows show, the choices last made in the action and pattern
// dialogs, the location of the astronomic clock and the two lists of
// addresses that received OSC and plain UDP messages are forwarded to.
class CBaseOptions
{
public:
    // The most an offset of local time from UTC can be, in hours.
    static constexpr int32_t kMinUtcOffset = -12;
    static constexpr int32_t kMaxUtcOffset = 14;

    CBaseOptions() = default;
    CBaseOptions(const CBaseOptions&) = default;
    CBaseOptions& operator=(const CBaseOptions&) = default;
    virtual ~CBaseOptions();

    // The flags take their defaults and both lists are emptied; the numbers
    // keep what they hold.
    virtual void Reset();

    uint32_t GetTimecodeSource() const { return m_timecodeSource; }
    uint32_t GetActionSource() const { return m_actionSource; }
    uint32_t GetActionTaskType() const { return m_actionTaskType; }
    uint32_t GetActionTouchScreenType() const { return m_actionTouchScreenType; }
    uint32_t GetPatternType() const { return m_patternType; }
    float GetLatitude() const { return m_latitude; }
    float GetLongitude() const { return m_longitude; }
    int32_t GetUtcOffset() const { return m_utc; }
    bool GetEnableSounds() const { return m_enableSounds; }
    bool GetClock24Hours() const { return m_clock24Hours; }
    bool GetTrackCursor() const { return m_trackCursor; }
    bool GetForwardOsc() const { return m_forwardOsc; }
    bool GetForwardUdp() const { return m_forwardUdp; }
    bool GetCheckUpdates() const { return m_checkUpdates; }
    bool GetAutoSave() const { return m_autoSave; }

    uint32_t GetOscForwardCount() const { return static_cast<uint32_t>(m_oscForward.size()); }
    uint32_t GetUdpForwardCount() const { return static_cast<uint32_t>(m_udpForward.size()); }
    // 0.0.0.0 with port 0 for an entry the list does not have.
    CIpAddress GetOscForwardAddress(uint32_t index) const { return EntryOf(m_oscForward, index); }
    CIpAddress GetUdpForwardAddress(uint32_t index) const { return EntryOf(m_udpForward, index); }

    // The location of the astronomic clock held to the globe: a latitude to
    // -90..90 and a longitude to -180..180 degrees. A value that is not a
    // finite number fits nowhere and gives false; the others give true.
    static bool ClampLatitude(float& degrees);
    static bool ClampLongitude(float& degrees);
    // Held to the offsets local times have from UTC.
    static int32_t ClampUtcOffset(int64_t hours);

protected:
    static CIpAddress EntryOf(const std::vector<CIpAddress>& list, uint32_t index);

    uint32_t m_timecodeSource = 0;
    uint32_t m_actionSource = 0;
    uint32_t m_actionTaskType = 0;
    uint32_t m_actionTouchScreenType = 0;
    uint32_t m_patternType = 0;
    float m_latitude = 0.0f;
    float m_longitude = 0.0f;
    int32_t m_utc = 0;
    bool m_enableSounds = false;
    bool m_clock24Hours = true;
    bool m_trackCursor = true;
    bool m_forwardOsc = false;
    bool m_forwardUdp = false;
    bool m_checkUpdates = true;
    bool m_autoSave = true;
    std::vector<CIpAddress> m_oscForward;
    std::vector<CIpAddress> m_udpForward;
};
