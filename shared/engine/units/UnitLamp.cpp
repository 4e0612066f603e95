/*
 * Runs the lamp commands as a small state machine: idle, on pulse, off pulse or held on. SetValue
 * picks the state from the attribute and the wheel time, Tick counts a pulse down to idle, and
 * SetState outputs and notifies on a change. The wheel has to be set before the links, because a
 * link is kept only when its unit shares a channel with the wheel.
 */
#include "engine/units/UnitLamp.h"

#include "engine/personality/PersWheel.h"
#include "engine/units/CommandOutput.h"
#include "engine/units/SharedCommandChannel.h"
#include "engine/units/UnitOwner.h"
#include "engine/units/UnitReset.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/ChannelFunction.h"

#include <algorithm>

namespace {

constexpr int kOn = 0;
constexpr int kOff = 1;
// The wheel time that holds the lamp channel instead of pulsing it.
constexpr float kHeld = -1.0f;

} // namespace

void CUnitLamp::SetWheel(CPersWheel* wheel)
{
    if (!wheel)
        return;
    m_wheel = wheel;
    Output();
}

void CUnitLamp::LinkShutter(CSharedCommandChannel* shutter)
{
    // Null, or a shutter without a common channel, leaves the link as it was.
    if (shutter && m_wheel && shutter->UsesAnyChannel(m_wheel->GetChannelOffsets()))
        m_shutter = shutter;
}

void CUnitLamp::LinkIntensity(CSharedCommandChannel* intensity)
{
    if (intensity && m_wheel && intensity->UsesAnyChannel(m_wheel->GetChannelOffsets()))
        m_intensity = intensity;
}

void CUnitLamp::LinkReset(CUnitReset* reset)
{
    if (reset && m_wheel && reset->UsesAnyChannel(m_wheel->GetChannelOffsets()))
        m_reset = reset;
}

bool CUnitLamp::UsesAnyChannel(const std::set<int32_t>& offsets) const
{
    return m_wheel && m_wheel->SharesChannelOffsets(offsets);
}

void CUnitLamp::GetChannelOffsets(std::set<int32_t>& offsets) const
{
    offsets.clear();
    if (m_wheel)
        offsets = m_wheel->GetChannelOffsets();
}

bool CUnitLamp::Supports(int32_t attribute) const
{
    if (!m_wheel)
        return false;
    if (attribute == Feature::LampOn)
        return m_wheel->CountFunction(kOn) != 0;
    if (attribute == Feature::LampOff)
        return m_wheel->CountFunction(kOff) != 0;
    return false;
}

void CUnitLamp::FillValue(int32_t attribute, CArgument& value)
{
    if (attribute == Feature::LampOff)
        value.SetBool(m_state == kOffPulse);
    else if (attribute == Feature::LampOn)
        value.SetBool(m_state == kOnPulse || m_state == kOnHeld);
}

void CUnitLamp::SetValue(int32_t attribute, const CArgument&)
{
    // The argument is not read, so the call itself is the command. Without a wheel the time counts
    // as 0: the state still pulses and notifies, but nothing is written.
    const float time = m_wheel ? m_wheel->GetTime() : 0.0f;
    if (attribute == Feature::LampOn) {
        if (time == kHeld)
            SetState(kOnHeld);
        else
            Pulse(kOnPulse);
    } else if (attribute == Feature::LampOff) {
        // On a held lamp, off just ends the hold and returns to idle; the Off range is played only
        // by a pulse.
        if (time == kHeld)
            SetState(kIdle);
        else
            Pulse(kOffPulse);
    }
}

void CUnitLamp::Pulse(int32_t state)
{
    // Repeating a running command changes no state and writes nothing, but the countdown below
    // starts afresh and so lengthens the pulse. A wheel time of 4 gives 5 seconds.
    SetState(state);
    // Any other negative wheel time pulses for one second: it would never
    // count down.
    m_countdown = std::max(m_wheel ? m_wheel->GetTime() : 0.0f, 0.0f) + 1.0f;
}

void CUnitLamp::SetState(int32_t state)
{
    if (state == m_state)
        return;
    // Stored before Output, which picks the range from it. Both attributes are notified because
    // one step, such as on pulse to off pulse, can change both.
    m_state = state;
    Output();
    if (m_owner) {
        m_owner->NotifyAttribute(CUnitOwner::kAttributeChanged + Feature::LampOn);
        m_owner->NotifyAttribute(CUnitOwner::kAttributeChanged + Feature::LampOff);
    }
}

void CUnitLamp::Tick(float seconds)
{
    // A pulse waits while a reset holds the shared channel.
    if (m_countdown <= 0.0f || (m_reset && m_reset->IsRunning()))
        return;
    // A countdown of 1 with ticks of 0.4 goes to 0.6, 0.2 and -0.2, so the pulse ends on the third
    // tick.
    m_countdown -= seconds;
    // Ends on reaching 0 as well: a countdown landing on 0 exactly would
    // otherwise never run again.
    if (m_countdown <= 0.0f && (m_state == kOnPulse || m_state == kOffPulse))
        SetState(kIdle);
}

void CUnitLamp::Output()
{
    // A running reset hands the channel over when it ends.
    if (!m_owner || !m_wheel || (m_reset && m_reset->IsRunning()))
        return;
    // Idle picks no range, so the default-constructed command is passed on together with the
    // intensity and shutter links.
    CChannelFunction command;
    if (m_state == kOnPulse || m_state == kOnHeld)
        command = m_wheel->GetChannelFunction(kOn, 0);
    else if (m_state == kOffPulse)
        command = m_wheel->GetChannelFunction(kOff, 0);
    OutputCommandChannels(*m_owner, *m_wheel, command, m_intensity, m_shutter);
}
