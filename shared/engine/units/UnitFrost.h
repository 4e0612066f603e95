#pragma once
#include "engine/units/SharedLevelChannel.h"
#include "engine/units/Unit.h"

class CPersWheel;
class CUnitPrism;

// Plays the frost of a sub-fixture: as 16 bits on the "Control" and
// "Control LSB" ranges of its wheel, or, for a wheel without "Control", as a
// switch between its "On" range (from 0.5) and its first idle span. On many
// fixtures frost and prism share a channel: frost takes the prism out of the
// beam first, and without frost the channel belongs to the prism.
//
// Engine thread only; the personality wheel must outlive the unit.
class CUnitFrost : public CUnit, public CSharedLevelChannel
{
public:
    explicit CUnitFrost(CUnitOwner* owner) : CUnit(owner) {}

    // Stores the wheel and outputs.
    void SetWheel(CPersWheel* wheel);
    // Keeps the prism unit when it uses a channel of the wheel; nothing
    // without a wheel.
    void LinkPrism(CUnitPrism* prism);
    void ClearLinks() { m_prism = nullptr; }
    // Ignored without a wheel; a changed value outputs and notifies.
    void SetFrost(float level);

    bool UsesChannel(int32_t offset) const override;

    bool Supports(int32_t attribute) const override;
    void FillValue(int32_t attribute, CArgument& value) override;
    void SetValue(int32_t attribute, const CArgument& value) override;
    void Output() override;

    float GetLevel() const { return m_level; }
    CUnitPrism* GetPrismLink() const { return m_prism; }

private:
    CPersWheel* m_wheel = nullptr;
    float m_level = 0.0f;
    CUnitPrism* m_prism = nullptr;
};
