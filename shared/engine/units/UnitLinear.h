#pragma once
#include "engine/units/SharedLevelChannel.h"
#include "engine/units/Unit.h"

class CPersWheel;

// Plays one level 0..1 of a sub-fixture (focus, zoom, colour temperature,
// fog or fan, given at construction) as 16 bits on the "Control" and
// "Control LSB" ranges of its wheel. A level beyond 0..1 is held to it.
//
// Engine thread only; the personality wheel must outlive the unit.
class CUnitLinear : public CUnit, public CSharedLevelChannel
{
public:
    CUnitLinear(CUnitOwner* owner, int32_t attribute);

    // Stores the wheel without writing.
    void SetWheel(CPersWheel* wheel) { m_wheel = wheel; }
    // A changed level outputs and notifies the attribute.
    virtual void SetLevel(float level);

    bool UsesChannel(int32_t offset) const override;

    bool Supports(int32_t attribute) const override;
    void FillValue(int32_t attribute, CArgument& value) override;
    void SetValue(int32_t attribute, const CArgument& value) override;
    void Output() override;

    float GetLevel() const { return m_level; }
    int32_t GetAttribute() const { return m_attribute; }
    CPersWheel* GetWheel() const { return m_wheel; }

protected:
    // The level held to 0..1; not a number counts as 0.
    static float Clamp(float level);
    void WriteLevel(float level);

    float m_level = 0.0f;
    CPersWheel* m_wheel = nullptr;
    int32_t m_attribute;
    // 500 + attribute.
    uint32_t m_notification;
};
