/*
 * Adds an effect offset to the level inherited from the base class. SetValue sends the level to
 * SetLevel and the effect to the phase, which Tick then turns into an offset. Level and offset
 * stay separate until Output sums them.
 */
#include "engine/units/UnitIris.h"

#include "engine/units/UnitOwner.h"
#include "utils/fixtures/AttributeFeatures.h"

CUnitIris::CUnitIris(CUnitOwner* owner) : CUnitLinear(owner, Feature::Iris), m_phase(ArgumentKind::Float)
{
}

bool CUnitIris::Supports(int32_t attribute) const
{
    return attribute == Feature::Iris || attribute == Feature::IrisFx;
}

void CUnitIris::FillValue(int32_t attribute, CArgument& value)
{
    if (attribute == Feature::Iris)
        value.SetFloat(m_level);
    else if (attribute == Feature::IrisFx)
        value = CArgument::CArgumentOfShape(m_effect);
}

void CUnitIris::SetValue(int32_t attribute, const CArgument& value)
{
    if (attribute == Feature::Iris) {
        SetLevel(value.GetFloat());
        return;
    }
    if (attribute != Feature::IrisFx)
        return;
    if (!m_phase.TakeEffect(value.GetShape(), m_effect))
        return;
    if (m_owner)
        m_owner->NotifyAttribute(CUnitOwner::kAttributeChanged + Feature::IrisFx);
}

void CUnitIris::Tick(float seconds)
{
    // Without an effect running the offset taken last stays.
    if (m_phase.Rests(m_effect))
        return;
    m_phase.Run(m_effect, seconds, m_owner ? m_owner->GetEffectClock() : nullptr);
    const float offset = m_phase.GetContributionFloat();
    // An unchanged offset ends the tick without a write or a notification.
    if (offset == m_effectOffset)
        return;
    m_effectOffset = offset;
    Output();
    if (m_owner)
        m_owner->NotifyAttribute(m_notification);
}

void CUnitIris::Output()
{
    // Only the sum is clamped: level 0.9 with offset 0.3 plays as 1, while the stored 0.9 returns
    // once the offset is back at 0.
    WriteLevel(m_highlight ? 0.0f : Clamp(m_level + m_effectOffset));
}
