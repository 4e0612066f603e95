#pragma once

// The grand master and blackout as the intensity, colour and shutter units
// consult them while they output. The master dashboard implements it; a unit
// built without one skips both.
class CMasterControl
{
public:
    virtual ~CMasterControl() = default;
    // The grand master level 0..1 and the blackout flag.
    virtual float GetMasterLevel() const = 0;
    virtual bool IsBlackout() const = 0;

    // The level becomes 0 while blackout is on; otherwise it is multiplied by
    // the master level when that is below 1.
    void ApplyMaster(float& level) const;
    // The shutter closes while blackout is on; otherwise the flag stays.
    void ApplyBlackout(bool& closed) const;
};
