#pragma once
#include "engine/units/Unit.h"
#include "utils/fixtures/ChannelFunction.h"
#include "utils/time/Frame.h"

#include <vector>

class CPersWheel;

// Plays the framing shutters of a sub-fixture: each of the eight blades and
// the rotation of the frame on the range of its function ("Blade 1A" ..
// "Blade 4B", "Rotation") of the wheel; ranges of other functions are left
// alone.
//
// Engine thread only.
class CUnitFrame : public CUnit
{
public:
    explicit CUnitFrame(CUnitOwner* owner) : CUnit(owner) {}

    // Copies every range of the wheel, in the wheel's order, and outputs.
    void SetWheel(CPersWheel* wheel);

    bool Supports(int32_t attribute) const override;
    void FillValue(int32_t attribute, CArgument& value) override;
    void SetValue(int32_t attribute, const CArgument& value) override;
    void Output() override;

    const CFrame& GetFrame() const { return m_frame; }

private:
    std::vector<CChannelFunction> m_ranges;
    CFrame m_frame;
};
