#pragma once
#include "engine/effects/EffectPhase.h"
#include "engine/units/Unit.h"
#include "utils/fixtures/ChannelFunction.h"
#include "utils/fixtures/FxValue.h"
#include "utils/geometry/Coordinate.h"

#include <cstdint>

class CPersWheel;

// Plays the position of a moving head or mirror: attribute 0 "Position" (pan
// x and tilt y, each -1..1 with 0 the centre), the position effect (1) and
// the fixture's own movement speed (2, 0..1). It applies the patched
// fixture's invert and swap flags, writes pan and tilt as 8-bit or 16-bit
// values, swings the head to the far corner while wiggled, and computes the
// mirrored position that reaches the same direction from the other side.
class CUnitPosition : public CUnit
{
public:
    explicit CUnitPosition(CUnitOwner* owner);

    // "Pan", "Pan LSB", "Tilt" and "Tilt LSB" ranges are kept; outputs for
    // any range.
    void SetChannelFunction(const CChannelFunction& range);
    // The model's full pan and tilt travel in degrees.
    void SetPanAngle(float degrees) { m_panAngle = degrees; }
    void SetTiltAngle(float degrees) { m_tiltAngle = degrees; }
    // Outputs when the wheel changes. The wheel must outlive the unit.
    void SetWheel(CPersWheel* wheel);
    void SetWiggle(bool wiggle) override;
    bool GetWiggle() const { return m_wiggle; }
    // The position that points the same way from the other side of the pan
    // travel. Without a pan angle x stays; without a tilt angle y becomes -y;
    // a result that is no finite number gives the position back unchanged.
    CCoordinate Flip(const CCoordinate& position) const override;

    void Tick(float seconds) override;
    bool Rests() const override { return m_phase.Rests(m_effect); }
    void FillValue(int32_t attribute, CArgument& value) override;
    // Attribute 0 with the effect added, each component within -1..1.
    void FillLiveValue(int32_t attribute, CArgument& value) override;
    void SetValue(int32_t attribute, const CArgument& value) override;
    bool Supports(int32_t attribute) const override;
    void Output() override;

private:
    CChannelFunction SpeedRange() const;

    float m_panAngle = 0.0f;
    float m_tiltAngle = 0.0f;
    float m_speed = 0.0f;
    CChannelFunction m_pan;
    CChannelFunction m_panFine;
    CChannelFunction m_tilt;
    CChannelFunction m_tiltFine;
    bool m_wiggle = false;
    CFxValue m_effect;
    CCoordinate m_position;
    CCoordinate m_contribution;
    CEffectPhase m_phase;
    CPersWheel* m_wheel = nullptr;
};
