/*
 * Keeps one frost level and plays it on the wheel, taking turns with a prism that sits on the same
 * channels. The wheel has to be set before LinkPrism, which compares channels with it, and before
 * SetFrost, which ignores levels without it. Accepted levels run through Output, where the prism
 * link decides whether frost may write.
 */
#include "engine/units/UnitFrost.h"

#include "engine/personality/PersWheel.h"
#include "engine/units/UnitOwner.h"
#include "engine/units/UnitPrism.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/ChannelFunction.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kOn = 0;
constexpr int kControl = 4;
constexpr int kControlLsb = 5;

} // namespace

void CUnitFrost::SetWheel(CPersWheel* wheel)
{
    m_wheel = wheel;
    Output();
}

void CUnitFrost::LinkPrism(CUnitPrism* prism)
{
    // Cleared first, so a prism that shares no channel, or a call without a wheel, also drops an
    // earlier link.
    m_prism = nullptr;
    if (!m_wheel)
        return;
    if (prism && prism->SharesChannels(m_wheel->GetChannelOffsets()))
        m_prism = prism;
}

bool CUnitFrost::UsesChannel(int32_t offset) const
{
    return m_wheel && m_wheel->UsesChannelOffset(offset);
}

bool CUnitFrost::Supports(int32_t attribute) const
{
    return attribute == Feature::Frost;
}

void CUnitFrost::FillValue(int32_t, CArgument& value)
{
    value.SetFloat(m_level);
}

void CUnitFrost::SetValue(int32_t, const CArgument& value)
{
    SetFrost(value.GetFloat());
}

void CUnitFrost::SetFrost(float level)
{
    if (level == m_level || !m_wheel)
        return;
    // A wheel with a Control range keeps the level as given; a switch wheel snaps it, so 0.4 is
    // stored as 0 and 0.5 as 1.
    if (m_wheel->CountFunction(kControl) > 0)
        m_level = level;
    else
        m_level = level >= 0.5f ? 1.0f : 0.0f;
    Output();
    if (m_owner)
        m_owner->NotifyAttribute(CUnitOwner::kAttributeChanged + Feature::Frost);
}

void CUnitFrost::Output()
{
    if (!m_wheel)
        return;
    if (m_prism) {
        const uint32_t facets = m_prism->GetValue(Feature::Prism).GetUnsigned();
        if (m_level > 0.0f && facets != 0)
            m_prism->SetValue(Feature::Prism, CArgument::CArgumentOfUnsigned(1));
        // Without frost, only a prism value of 1 lets frost go on to write its own range; at 3, or
        // at 0, the channel is left untouched. The negated test also brings a NaN level here.
        if (!(m_level > 0.0f) && facets != 1)
            return;
    }
    if (!m_owner)
        return;
    if (m_wheel->CountFunction(kControl) > 0) {
        // Stored as set; written held to 0..1 (a negative level would
        // otherwise play as its magnitude).
        const float level = std::isnan(m_level) ? 0.0f : std::clamp(m_level, 0.0f, 1.0f);
        m_owner->WriteRangePair(m_wheel->GetChannelFunction(kControl, 0), m_wheel->GetChannelFunction(kControlLsb, 0),
                                level);
    } else {
        m_owner->WriteRange(m_level > 0.0f ? m_wheel->GetChannelFunction(kOn, 0) : m_wheel->GetIdle(0), 0.0f);
    }
}
