/*
 * Holds one level and plays it as a 16-bit value over two channels of a wheel. SetValue goes
 * through SetLevel, which clamps, stores, writes and notifies on a change, while Output only
 * writes the stored level again. WriteLevel writes nothing until both an owner and a wheel are
 * set.
 */
#include "engine/units/UnitLinear.h"

#include "engine/personality/PersWheel.h"
#include "engine/units/ControlChannels.h"
#include "engine/units/UnitOwner.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kControl = 4;
constexpr int kControlLsb = 5;

} // namespace

CUnitLinear::CUnitLinear(CUnitOwner* owner, int32_t attribute)
    : CUnit(owner), m_attribute(attribute), m_notification(CUnitOwner::kAttributeChanged + static_cast<uint32_t>(attribute))
{
}

float CUnitLinear::Clamp(float level)
{
    // A NaN fails both comparisons of std::clamp and would come out unchanged, so it is caught
    // first.
    return std::isnan(level) ? 0.0f : std::clamp(level, 0.0f, 1.0f);
}

bool CUnitLinear::UsesChannel(int32_t offset) const
{
    return m_wheel && m_wheel->UsesChannelOffset(offset);
}

bool CUnitLinear::Supports(int32_t attribute) const
{
    return attribute == m_attribute;
}

void CUnitLinear::FillValue(int32_t, CArgument& value)
{
    value.SetFloat(m_level);
}

void CUnitLinear::SetValue(int32_t, const CArgument& value)
{
    SetLevel(value.GetFloat());
}

void CUnitLinear::SetLevel(float level)
{
    level = Clamp(level);
    if (level == m_level)
        return;
    m_level = level;
    // Output reads m_level, so the new level has to be stored before this call.
    Output();
    if (m_owner)
        m_owner->NotifyAttribute(m_notification);
}

void CUnitLinear::WriteLevel(float level)
{
    if (!m_owner || !m_wheel)
        return;
    WriteControlChannels(*m_owner, m_wheel->GetChannelFunction(kControl, 0), m_wheel->GetChannelFunction(kControlLsb, 0),
                         level);
}

void CUnitLinear::Output()
{
    WriteLevel(m_level);
}
