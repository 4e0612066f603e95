/*
 * Keeps one level per added wheel and writes it through that wheel's control ranges. SetValue
 * finds the channel of an attribute, and a changed level is stored, notified and output; Output
 * writes all channels again from the stored levels.
 */
#include "engine/units/UnitCustom.h"

#include "engine/personality/PersWheel.h"
#include "engine/units/ControlChannels.h"
#include "engine/units/UnitOwner.h"
#include "utils/fixtures/AttributeFeatures.h"

namespace {

constexpr int kControl = 4;
constexpr int kControlLsb = 5;

bool IsCustom(int32_t attribute)
{
    return attribute >= static_cast<int32_t>(Feature::Custom1) && attribute <= static_cast<int32_t>(Feature::Custom8);
}

} // namespace

void CUnitCustom::AddWheel(CPersWheel* wheel)
{
    if (!wheel || GetCount() >= kMaxWheels)
        return;
    // The count before the push becomes the index, which ties the channel to its attribute: the
    // third wheel gets index 2 and plays Custom1 + 2.
    m_channels.push_back(Channel{wheel, 0.0f, GetCount()});
}

int32_t CUnitCustom::Find(int32_t attribute) const
{
    for (size_t i = 0; i < m_channels.size(); ++i)
        if (static_cast<int32_t>(Feature::Custom1) + m_channels[i].index == attribute)
            return static_cast<int32_t>(i);
    return -1;
}

bool CUnitCustom::Supports(int32_t attribute) const
{
    return Find(attribute) >= 0;
}

void CUnitCustom::FillValue(int32_t attribute, CArgument& value)
{
    if (!IsCustom(attribute))
        return;
    const int32_t position = Find(attribute);
    // A custom attribute without a channel reads as 0, while any other attribute leaves the value
    // untouched.
    value.SetFloat(position >= 0 ? m_channels[static_cast<size_t>(position)].level : 0.0f);
}

void CUnitCustom::SetValue(int32_t attribute, const CArgument& value)
{
    if (!IsCustom(attribute))
        return;
    const int32_t position = Find(attribute);
    if (position >= 0)
        SetChannelValue(m_channels[static_cast<size_t>(position)], value.GetFloat());
}

void CUnitCustom::SetChannelValue(Channel& channel, float level)
{
    // An unchanged level is neither notified nor written again.
    if (level == channel.level)
        return;
    channel.level = level;
    if (m_owner)
        m_owner->NotifyAttribute(CUnitOwner::kAttributeChanged + Feature::Custom1 + static_cast<uint32_t>(channel.index));
    OutputChannel(channel);
}

void CUnitCustom::OutputChannel(const Channel& channel)
{
    // Without an owner or a wheel the level is still kept, but nothing is written.
    if (!m_owner || !channel.wheel)
        return;
    WriteControlChannels(*m_owner, channel.wheel->GetChannelFunction(kControl, 0),
                         channel.wheel->GetChannelFunction(kControlLsb, 0), channel.level);
}

void CUnitCustom::Output()
{
    for (const Channel& channel : m_channels)
        OutputChannel(channel);
}
