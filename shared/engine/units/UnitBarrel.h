#pragma once
#include "engine/units/Unit.h"

class CPersWheel;

// Turns the barrel of a sub-fixture: a signed speed, positive clockwise on
// the "Rotate CW" range, negative on "Rotate CCW", 0 at the first idle span.
// The speed is stored as set; beyond -1..1 it writes full speed.
//
// Engine thread only; the personality wheel must outlive the unit.
class CUnitBarrel : public CUnit
{
public:
    explicit CUnitBarrel(CUnitOwner* owner) : CUnit(owner) {}

    // Stores the wheel and outputs.
    void SetWheel(CPersWheel* wheel);

    bool Supports(int32_t attribute) const override;
    void FillValue(int32_t attribute, CArgument& value) override;
    void SetValue(int32_t attribute, const CArgument& value) override;
    void Output() override;

    float GetSpeed() const { return m_speed; }

private:
    float m_speed = 0.0f;
    CPersWheel* m_wheel = nullptr;
};
