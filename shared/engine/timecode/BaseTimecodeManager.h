#pragma once
#include "utils/time/Timecode.h"

#include <cstdint>

// What the timecode manager and its proxy share: the selected source, the
// rate type, the last timecode fired and whether the internal clock runs.
class CBaseTimecodeManager
{
public:
    // Sources, as stored and as the source buttons name them.
    static constexpr int32_t kInternal = 0;
    static constexpr int32_t kSmpte = 1;
    static constexpr int32_t kMtc = 2;
    static constexpr int32_t kArtNet = 3;
    static constexpr int32_t kSourceCount = 4;
    // Rate types: 0 = 24, 1 = 25, 2 = 29.97 drop-frame, 3 = 30 frames a second.
    static constexpr int32_t kRateTypeCount = 4;

    // Report kinds, also the proxy's notifications.
    static constexpr uint32_t kNotifyTime = 14;
    static constexpr uint32_t kNotifySource = 16;
    static constexpr uint32_t kNotifyEnabled = 19;
    static constexpr uint32_t kNotifyType = 22;

    CBaseTimecodeManager() { m_timecode.SetRateType(3); }
    virtual ~CBaseTimecodeManager() = default;
    CBaseTimecodeManager(const CBaseTimecodeManager&) = delete;
    CBaseTimecodeManager& operator=(const CBaseTimecodeManager&) = delete;

    int32_t GetSource() const { return m_source; }
    int32_t GetRateType() const { return m_rateType; }
    const CTimecode& GetTimecode() const { return m_timecode; }
    bool IsRunning() const { return m_running; }

protected:
    int32_t m_source = kInternal;
    int32_t m_rateType = 0;
    CTimecode m_timecode;
    bool m_running = false;
};
