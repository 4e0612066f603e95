#pragma once
#include "engine/timecode/BaseQuarterFrame.h"

class CTimecodeManager;

// The quarter-frame decoder of one MIDI input: its codes go to the timecode
// manager as source "MTC" (null: nowhere).
class CMidiQuarterFrame : public CBaseQuarterFrame
{
public:
    explicit CMidiQuarterFrame(CTimecodeManager* manager)
        : m_manager(manager)
    {
    }
    void SetManager(CTimecodeManager* manager) { m_manager = manager; }

protected:
    void OnTimecode(int rateCode) override;

private:
    CTimecodeManager* m_manager;
};
