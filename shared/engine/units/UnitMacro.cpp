/*
 * Keeps the number of the selected macro and writes the matching range of the wheel. The wheel has
 * to be set before the siblings are linked, because a link is tested against the wheel's channels
 * and dropped without one. Select then decides who writes: the macro itself when no linked sibling
 * is busy, or the siblings when the selection goes back to 0. Output writes without asking the
 * siblings, so that check rests with its callers.
 */
#include "engine/units/UnitMacro.h"

#include "engine/personality/PersWheel.h"
#include "engine/units/SharedCommandChannel.h"
#include "engine/units/UnitOwner.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/ChannelFunction.h"

#include <algorithm>

namespace {

constexpr int kOn = 0;
constexpr int kIdle = 2;

bool Busy(const CSharedCommandChannel* sibling)
{
    return sibling && sibling->IsBusy();
}

} // namespace

void CUnitMacro::SetWheel(CPersWheel* wheel)
{
    if (m_wheel || !wheel)
        return;
    m_wheel = wheel;
    Output();
}

void CUnitMacro::Link(CSharedCommandChannel*& link, CSharedCommandChannel* sibling)
{
    if (sibling && m_wheel && sibling->UsesAnyChannel(m_wheel->GetChannelOffsets()))
        link = sibling;
}

void CUnitMacro::LinkColour(CSharedCommandChannel* colour)
{
    Link(m_colour, colour);
}

void CUnitMacro::LinkGobo(CSharedCommandChannel* gobo)
{
    Link(m_gobo, gobo);
}

void CUnitMacro::LinkIntensity(CSharedCommandChannel* intensity)
{
    Link(m_intensity, intensity);
}

void CUnitMacro::LinkShutter(CSharedCommandChannel* shutter)
{
    Link(m_shutter, shutter);
}

bool CUnitMacro::SharesChannels(const std::set<int32_t>& offsets) const
{
    return m_wheel && m_wheel->SharesChannelOffsets(offsets);
}

bool CUnitMacro::UsesFirstChannel(int32_t offset) const
{
    if (!m_wheel)
        return false;
    // Only the channel of the first "On" range counts here; ReleaseChannel clears the selection on
    // the strength of this test.
    const CChannelFunction first = m_wheel->GetChannelFunction(kOn, 0);
    return first.IsDefined() && first.GetOffset() == offset;
}

void CUnitMacro::ReleaseChannel(int32_t offset)
{
    if (UsesFirstChannel(offset))
        Select(0);
}

void CUnitMacro::Select(uint32_t number)
{
    if (!m_wheel)
        return;
    // With 5 "On" ranges a request for 9 becomes 5. The inner max keeps a negative count from
    // turning into a huge unsigned limit.
    number = std::min(number, static_cast<uint32_t>(std::max(m_wheel->CountFunction(kOn), 0)));
    if (number == m_selected)
        return;
    m_selected = number;
    if (number != 0) {
        // With a busy sibling nothing is written, but the selection stays stored and is still
        // notified, so a later Output shows it.
        if (!Busy(m_colour) && !Busy(m_gobo) && !Busy(m_intensity) && !Busy(m_shutter))
            Output();
    } else {
        // m_selected is already 0, so a sibling that asks HasMacro from its Output is told there
        // is none. The macro writes its own resting value only when nothing is linked.
        for (CSharedCommandChannel* sibling : {m_colour, m_gobo, m_intensity, m_shutter})
            if (sibling)
                sibling->Output();
        if (!m_colour && !m_gobo && !m_intensity && !m_shutter)
            Output();
    }
    if (m_owner)
        m_owner->NotifyAttribute(CUnitOwner::kAttributeChanged + Feature::Macro);
}

bool CUnitMacro::Supports(int32_t attribute) const
{
    return attribute == Feature::Macro;
}

void CUnitMacro::FillValue(int32_t, CArgument& value)
{
    value.SetUnsigned(m_selected);
}

void CUnitMacro::SetValue(int32_t attribute, const CArgument& value)
{
    if (attribute == Feature::Macro)
        Select(value.GetUnsigned());
}

void CUnitMacro::Output()
{
    if (!m_owner || !m_wheel)
        return;
    CChannelFunction range;
    if (m_selected > 0) {
        // Macros count from 1 and ranges from 0: macro 3 plays "On" range 2.
        range = m_wheel->GetChannelFunction(kOn, static_cast<int>(m_selected) - 1);
    } else if (m_wheel->CountFunction(kIdle) > 0) {
        range = m_wheel->GetChannelFunction(kIdle, 0);
    } else if (m_wheel->CountFunction(kOn) > 0) {
        // No value of the channel is free: none runs at DMX 0.
        const CChannelFunction first = m_wheel->GetChannelFunction(kOn, 0);
        range = CChannelFunction(kOn, first.GetOffset(), 0, 0);
    }
    m_owner->WriteRange(range, 0.0f);
}
