#pragma once
#include "engine/timecode/BaseTimecodeManager.h"
#include "proxy/Subject.h"

class CMacro;
class CProxy;

// The user interface's mirror of the timecode manager, for the timecode
// windows and tasks. Observers hear 14 (time), 16 (source), 19 (running) and
// 22 (rate type) when the mirrored value changes.
//
// User-interface thread only.
class CPrxTimecodeManager : public CSubject, public CBaseTimecodeManager
{
public:
    explicit CPrxTimecodeManager(CProxy* hub);

    void OnMacro(const CMacro& macro);
    // Picks a time on the timeline: no undo.
    void SetTime(const CTimecode& timecode);
    // One undo step back to the old source.
    void SetSource(int32_t source);
    void StartPause();
    void Stop();

private:
    CProxy* m_hub;
};
