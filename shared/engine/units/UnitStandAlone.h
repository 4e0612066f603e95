#pragma once
#include "engine/units/UnitBool.h"

class CPersWheel;
class CSharedCommandChannel;

// Switches the fixture's stand-alone mode: the "On" range while on. While
// off, a dimmer below full that shares the channel gets it back; otherwise
// the channel rests at its first idle span.
//
// Engine thread only; the personality wheel must outlive the unit.
class CUnitStandAlone : public CUnitBool
{
public:
    explicit CUnitStandAlone(CUnitOwner* owner);

    // A null wheel is ignored.
    void SetWheel(CPersWheel* wheel);
    // Stores the intensity unit and remembers whether it drives a channel of
    // the wheel; nothing without a wheel or for the unit already linked.
    void LinkIntensity(CSharedCommandChannel* intensity);
    void Output() override;

    CSharedCommandChannel* GetIntensityLink() const { return m_intensity; }
    bool SharesIntensity() const { return m_sharesIntensity; }

private:
    CPersWheel* m_wheel = nullptr;
    CSharedCommandChannel* m_intensity = nullptr;
    bool m_sharesIntensity = false;
};
