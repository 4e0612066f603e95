#pragma once
#include "engine/effects/EffectPhase.h"
#include "engine/units/UnitLinear.h"
#include "utils/fixtures/FxValue.h"

// Plays the iris of a sub-fixture: its level (attribute 6) plus the
// contribution of its effect (7), held to 0..1, as 16 bits on the "Control"
// and "Control LSB" ranges of its wheel; fully closed (0) while highlighted.
// A new effect shows from the next tick.
//
// Engine thread only; the personality wheel must outlive the unit.
class CUnitIris : public CUnitLinear
{
public:
    explicit CUnitIris(CUnitOwner* owner);

    void Tick(float seconds) override;
    bool Rests() const override { return m_phase.Rests(m_effect); }
    bool Supports(int32_t attribute) const override;
    void FillValue(int32_t attribute, CArgument& value) override;
    void SetValue(int32_t attribute, const CArgument& value) override;
    void Output() override;

    const CFxValue& GetEffect() const { return m_effect; }
    float GetEffectOffset() const { return m_effectOffset; }

private:
    CFxValue m_effect;
    CEffectPhase m_phase;
    float m_effectOffset = 0.0f;
};
