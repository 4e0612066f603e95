#pragma once
#include "engine/units/Unit.h"

#include <vector>

class CPersWheel;

// Holds the channels of every "Parked" wheel of the personality at fixed
// values: the minimum of the wheel's first "On" range and of its first
// "Control" range. Plays no attribute.
//
// Engine thread only; the personality wheels must outlive the unit.
class CUnitParked : public CUnit
{
public:
    explicit CUnitParked(CUnitOwner* owner) : CUnit(owner) {}

    // Appends the wheel and outputs.
    void AddWheel(CPersWheel* wheel);
    int32_t GetCount() const { return static_cast<int32_t>(m_wheels.size()); }

    bool Supports(int32_t) const override { return false; }
    void Output() override;

private:
    std::vector<CPersWheel*> m_wheels;
};
