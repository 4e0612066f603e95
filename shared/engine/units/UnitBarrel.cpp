/*
 * Turns a signed speed into one range of the wheel: the sign picks the function and the size gives
 * the fraction within it. SetValue stores a changed speed, writes it and only then notifies the
 * owner.
 */
#include "engine/units/UnitBarrel.h"

#include "engine/personality/PersWheel.h"
#include "engine/units/UnitOwner.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/ChannelFunction.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kIdle = 2;
constexpr int kRotateCw = 13;
constexpr int kRotateCcw = 14;

} // namespace

void CUnitBarrel::SetWheel(CPersWheel* wheel)
{
    m_wheel = wheel;
    // Writing at once shows the stored speed on the new wheel; a null wheel writes nothing.
    Output();
}

bool CUnitBarrel::Supports(int32_t attribute) const
{
    return attribute == Feature::Barrel;
}

void CUnitBarrel::FillValue(int32_t attribute, CArgument& value)
{
    if (attribute == Feature::Barrel)
        value.SetFloat(m_speed);
}

void CUnitBarrel::SetValue(int32_t attribute, const CArgument& value)
{
    if (attribute != Feature::Barrel)
        return;
    const float speed = value.GetFloat();
    if (speed == m_speed)
        return;
    m_speed = speed;
    Output();
    if (m_owner)
        m_owner->NotifyAttribute(CUnitOwner::kAttributeChanged + Feature::Barrel);
}

void CUnitBarrel::Output()
{
    if (!m_owner || !m_wheel)
        return;
    // A speed that is no number turns counter-clockwise at rest speed.
    const int function = m_speed == 0.0f ? kIdle : m_speed > 0.0f ? kRotateCw : kRotateCcw;
    // m_speed is stored unclamped, so the limit is applied here: -0.25 plays kRotateCcw at 0.25,
    // and 3 plays kRotateCw at 1.
    const float magnitude = std::isnan(m_speed) ? 0.0f : std::min(std::fabs(m_speed), 1.0f);
    m_owner->WriteRange(m_wheel->GetChannelFunction(function, 0), magnitude);
}
