#pragma once
#include "engine/units/UnitBool.h"

class CPersWheel;

// Switches the fixture's "LAD" function: the "On" range while on, the first
// idle span of the wheel while off.
//
// Engine thread only; the personality wheel must outlive the unit.
class CUnitLad : public CUnitBool
{
public:
    explicit CUnitLad(CUnitOwner* owner);

    void SetWheel(CPersWheel* wheel);
    void Output() override;

private:
    CPersWheel* m_wheel = nullptr;
};
