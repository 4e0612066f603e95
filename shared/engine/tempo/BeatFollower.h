#pragma once
#include <cstdint>

// What the playbacks take from the beat clock: each eighth-beat step and
// each change of tempo. The playback manager's part implements it beside
// its engine part; the beat clock finds it in the playback manager's slot
// and forwards nothing while the slot is empty.
class CBeatFollower
{
public:
    virtual ~CBeatFollower() = default;
    // Step 0..63 with the eighth-beat period in seconds.
    virtual void BeatStep(uint32_t step, float eighth) = 0;
    // The tempo changed: the new eighth-beat period in seconds.
    virtual void SetStepPeriod(float eighth) = 0;
};
