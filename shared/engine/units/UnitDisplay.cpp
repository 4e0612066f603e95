/*
 * Switches a display by writing the minimum of a wheel range. SetOn writes the range and, for a
 * wheel with a time, starts a countdown; Tick runs it down and then hands the channel back. The
 * wheel must be set before the links, which are checked against its channels.
 */
#include "engine/units/UnitDisplay.h"

#include "engine/personality/PersWheel.h"
#include "engine/units/SharedCommandChannel.h"
#include "engine/units/UnitOwner.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/ChannelFunction.h"

namespace {

constexpr int kOn = 0;
constexpr int kOff = 1;
constexpr int kIdle = 2;

} // namespace

void CUnitDisplay::SetWheel(CPersWheel* wheel)
{
    m_wheel = wheel;
    Output();
}

void CUnitDisplay::LinkShutter(CSharedCommandChannel* shutter)
{
    // Cleared first, so a sibling that shares no channel also removes an earlier link.
    m_shutter = nullptr;
    if (shutter && m_wheel && shutter->UsesAnyChannel(m_wheel->GetChannelOffsets()))
        m_shutter = shutter;
}

void CUnitDisplay::LinkIntensity(CSharedCommandChannel* intensity)
{
    m_intensity = nullptr;
    if (intensity && m_wheel && intensity->UsesAnyChannel(m_wheel->GetChannelOffsets()))
        m_intensity = intensity;
}

bool CUnitDisplay::Supports(int32_t attribute) const
{
    return attribute == Feature::Display;
}

void CUnitDisplay::FillValue(int32_t, CArgument& value)
{
    value.SetBool(m_on);
}

void CUnitDisplay::SetValue(int32_t, const CArgument& value)
{
    SetOn(value.GetBool());
}

void CUnitDisplay::Write(const CChannelFunction& range)
{
    if (m_owner && range.IsDefined())
        m_owner->SetChannel(range.GetOffset(), range.GetMin());
}

void CUnitDisplay::SetOn(bool on)
{
    if (on == m_on)
        return;
    if (m_wheel) {
        if (m_wheel->GetTime() > 0.0f) {
            Write(m_wheel->GetChannelFunction(on ? kOn : kOff, 0));
            // A wheel time of 2 gives 3 seconds; switching again meanwhile starts the countdown
            // anew.
            m_countdown = m_wheel->GetTime() + 1.0f;
        } else {
            Write(m_wheel->GetChannelFunction(on ? kOn : kIdle, 0));
        }
    }
    m_on = on;
    if (m_owner)
        m_owner->NotifyAttribute(CUnitOwner::kAttributeChanged + Feature::Display);
}

void CUnitDisplay::Tick(float seconds)
{
    if (m_countdown <= 0.0f)
        return;
    m_countdown -= seconds;
    // Ends on reaching 0 as well: a countdown landing on 0 exactly would
    // otherwise never run again.
    if (m_countdown > 0.0f)
        return;
    // The shutter goes before the intensity, and the idle value is written only when neither is
    // linked.
    if (m_shutter)
        m_shutter->Output();
    else if (m_intensity)
        m_intensity->Output();
    else if (m_wheel)
        Write(m_wheel->GetChannelFunction(kIdle, 0));
}

void CUnitDisplay::Output()
{
    if (!m_wheel)
        return;
    // For a pulsed display the resting output is idle, whatever m_on says.
    if (m_wheel->GetTime() > 0.0f) {
        Write(m_wheel->GetChannelFunction(kIdle, 0));
        return;
    }
    if (m_on) {
        Write(m_wheel->GetChannelFunction(kOn, 0));
        return;
    }
    const CChannelFunction idle = m_wheel->GetChannelFunction(kIdle, 0);
    // Falls back to the "Off" range for a wheel without an idle one.
    Write(idle.IsDefined() ? idle : m_wheel->GetChannelFunction(kOff, 0));
}
