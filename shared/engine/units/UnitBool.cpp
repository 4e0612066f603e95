/*
 * Holds the flag of one attribute; a value set from outside is turned into a flag and passed to
 * SetState, which acts only on a change.
 */
#include "engine/units/UnitBool.h"

#include "engine/units/UnitOwner.h"

void CUnitBool::FillValue(int32_t attribute, CArgument& value)
{
    if (attribute == m_attribute)
        value.SetBool(m_on);
}

void CUnitBool::SetValue(int32_t attribute, const CArgument& value)
{
    if (attribute != m_attribute)
        return;
    // Values of other kinds carry their flag where a "Bool" does.
    SetState(value.GetKind() == ArgumentKind::Float ? value.GetFloat() >= 0.5f : value.GetBool());
}

void CUnitBool::SetState(bool on)
{
    if (on == m_on)
        return;
    // Stored before Output and the notice, so both find the new state.
    m_on = on;
    Output();
    if (m_owner)
        m_owner->NotifyAttribute(CUnitOwner::kAttributeChanged + static_cast<uint32_t>(m_attribute));
}
