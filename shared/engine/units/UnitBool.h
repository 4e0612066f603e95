#pragma once
#include "engine/units/Unit.h"

// A unit that switches one attribute on and off. A "Float" value is on from
// 0.5, a "Bool" value when true; any other kind is read as a flag.
class CUnitBool : public CUnit
{
public:
    CUnitBool(CUnitOwner* owner, int32_t attribute) : CUnit(owner), m_attribute(attribute) {}

    // A changed state outputs and notifies the attribute.
    virtual void SetState(bool on);

    bool Supports(int32_t attribute) const override { return attribute == m_attribute; }
    void FillValue(int32_t attribute, CArgument& value) override;
    void SetValue(int32_t attribute, const CArgument& value) override;

    bool IsOn() const { return m_on; }
    int32_t GetAttribute() const { return m_attribute; }

protected:
    int32_t m_attribute;
    bool m_on = false;
};
