#pragma once
#include "utils/cues/CueNumber.h"
#include "utils/time/Time.h"

#include <cstdint>
#include <string>

// The record of a cue that the engine cue, its mirror and its copy share.
// Writing the fields is the owners' business; readers of the delay and
// fade times go through the virtual getters, which a cue of a chase
// cuelist answers with times derived from the chase step.
class CBaseCue
{
public:
    // How far a cue stands in its run.
    enum RunPhase : uint32_t
    {
        PhaseReset = 0,    // armed, also during its wait and delay
        PhaseStarted = 1,  // its streams started on this tick
        PhaseRunning = 2,  // fading or holding
        PhaseFinished = 3, // its time has run out
    };

    CBaseCue() = default;
    virtual ~CBaseCue() = default;

    virtual CTime GetDelay() const { return m_delay; }
    virtual CTime GetFadeIn() const { return m_fadeIn; }
    virtual CTime GetFadeOut() const { return m_fadeOut; }

    std::string GetLabel() const { return m_label; }
    CCueNumber GetNumber() const { return m_number; }
    CCueNumber GetLink() const { return m_link; }
    CTime GetWait() const { return m_wait; }
    uint32_t GetCondition() const { return m_condition; }
    uint32_t GetRunPhase() const { return m_runPhase; }

protected:
    CBaseCue(const CBaseCue&) = default;
    CBaseCue& operator=(const CBaseCue&) = default;

    std::string m_label;
    CCueNumber m_number;
    CCueNumber m_link;
    CTime m_wait;
    CTime m_delay;
    CTime m_fadeIn;
    CTime m_fadeOut;
    uint32_t m_condition = 0;
    uint32_t m_runPhase = PhaseReset;
};
