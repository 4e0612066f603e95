/*
 * Runs a timed reset on one wheel's channel. SetValue starts it and writes the command, Tick
 * counts the time down, and at the end Output runs again with an empty command so that the linked
 * units can have the channel. SetWheel must come before the link calls, because each link is
 * tested against the wheel's channels and is not stored without one.
 */
#include "engine/units/UnitReset.h"

#include "engine/personality/PersWheel.h"
#include "engine/units/CommandOutput.h"
#include "engine/units/SharedCommandChannel.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/ChannelFunction.h"

#include <algorithm>

namespace {

constexpr int kOn = 0;

} // namespace

void CUnitReset::SetWheel(CPersWheel* wheel)
{
    if (!wheel)
        return;
    m_wheel = wheel;
    Output();
}

void CUnitReset::LinkShutter(CSharedCommandChannel* shutter)
{
    if (shutter && m_wheel && shutter->UsesAnyChannel(m_wheel->GetChannelOffsets()))
        m_shutter = shutter;
}

void CUnitReset::LinkIntensity(CSharedCommandChannel* intensity)
{
    if (intensity && m_wheel && intensity->UsesAnyChannel(m_wheel->GetChannelOffsets()))
        m_intensity = intensity;
}

void CUnitReset::LinkLamp(CSharedCommandChannel* lamp)
{
    if (lamp && m_wheel && lamp->UsesAnyChannel(m_wheel->GetChannelOffsets()))
        m_lamp = lamp;
}

bool CUnitReset::UsesAnyChannel(const std::set<int32_t>& offsets) const
{
    return m_wheel && m_wheel->SharesChannelOffsets(offsets);
}

bool CUnitReset::Supports(int32_t attribute) const
{
    return attribute == Feature::Reset;
}

void CUnitReset::FillValue(int32_t attribute, CArgument& value)
{
    if (attribute == Feature::Reset)
        value.SetBool(m_running);
}

// The value itself is not read, so even false starts a reset.
void CUnitReset::SetValue(int32_t attribute, const CArgument&)
{
    if (attribute != Feature::Reset || m_running)
        return;
    m_running = true;
    Output();
    // A wheel time of -1 (or any negative one) would never count down and
    // keep the reset running for good: it pulses for one second.
    const float time = m_wheel ? m_wheel->GetTime() : 0.0f;
    // A wheel time of 3 gives a run of 4 seconds, and a missing wheel gives 1 second.
    m_countdown = std::max(time, 0.0f) + 1.0f;
}

void CUnitReset::Tick(float seconds)
{
    if (m_countdown <= 0.0f)
        return;
    m_countdown -= seconds;
    // Ends on reaching 0 as well: a countdown landing on 0 exactly would
    // otherwise never run again.
    if (m_countdown <= 0.0f) {
        // Cleared before the output, which would otherwise send the reset command again instead of
        // releasing the channel.
        m_running = false;
        Output();
    }
}

void CUnitReset::Output()
{
    if (!m_owner || !m_wheel)
        return;
    const CChannelFunction command = m_running ? m_wheel->GetChannelFunction(kOn, 0) : CChannelFunction();
    OutputCommandChannels(*m_owner, *m_wheel, command, m_intensity, m_shutter, m_lamp);
}
