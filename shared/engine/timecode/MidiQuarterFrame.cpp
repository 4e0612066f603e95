/*
 * Builds one CTimecode from the inherited fields and the rate code and passes it to the manager's
 * Input, where it waits for a tick.
 */
#include "engine/timecode/MidiQuarterFrame.h"

#include "engine/timecode/TimecodeManager.h"
#include "utils/time/Timecode.h"

void CMidiQuarterFrame::OnTimecode(int rateCode)
{
    CTimecode timecode;
    timecode.SetHours(m_hours);
    timecode.SetMinutes(m_minutes);
    timecode.SetSeconds(m_seconds);
    timecode.SetFrames(m_frames);
    timecode.SetRateType(rateCode);
    if (m_manager)
        m_manager->Input(CTimecodeManager::kMtc, timecode);
}
