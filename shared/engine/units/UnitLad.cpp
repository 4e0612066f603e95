/*
 * Writes the minimum of the wheel range that matches the inherited on/off state, also when the
 * wheel is set.
 */
#include "engine/units/UnitLad.h"

#include "engine/personality/PersWheel.h"
#include "engine/units/UnitOwner.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/ChannelFunction.h"

namespace {

constexpr int kOn = 0;
constexpr int kIdle = 2;

} // namespace

CUnitLad::CUnitLad(CUnitOwner* owner) : CUnitBool(owner, Feature::Lad)
{
}

void CUnitLad::SetWheel(CPersWheel* wheel)
{
    m_wheel = wheel;
    Output();
}

void CUnitLad::Output()
{
    if (!m_owner || !m_wheel)
        return;
    const CChannelFunction range = m_wheel->GetChannelFunction(m_on ? kOn : kIdle, 0);
    // A wheel without the wanted range leaves the channel at its last value.
    if (range.IsDefined())
        m_owner->SetChannel(range.GetOffset(), range.GetMin());
}
