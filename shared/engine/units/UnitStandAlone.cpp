/*
 * Writes a switch's "On" range while it is on, and otherwise leaves the channel to a busy dimmer
 * or to the idle range. SetWheel has to come before LinkIntensity, which stores nothing without a
 * wheel. Whether the dimmer shares a channel is worked out once, when it is linked.
 */
#include "engine/units/UnitStandAlone.h"

#include "engine/personality/PersWheel.h"
#include "engine/units/SharedCommandChannel.h"
#include "engine/units/UnitOwner.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/ChannelFunction.h"

namespace {

constexpr int kOn = 0;
constexpr int kIdle = 2;

} // namespace

CUnitStandAlone::CUnitStandAlone(CUnitOwner* owner) : CUnitBool(owner, Feature::StandAlone)
{
}

void CUnitStandAlone::SetWheel(CPersWheel* wheel)
{
    if (!wheel)
        return;
    m_wheel = wheel;
    Output();
}

void CUnitStandAlone::LinkIntensity(CSharedCommandChannel* intensity)
{
    if (intensity == m_intensity || !m_wheel)
        return;
    m_sharesIntensity = false;
    m_intensity = intensity;
    if (intensity && intensity->UsesAnyChannel(m_wheel->GetChannelOffsets()))
        m_sharesIntensity = true;
}

void CUnitStandAlone::Output()
{
    if (!m_owner || !m_wheel)
        return;
    if (m_on) {
        const CChannelFunction on = m_wheel->GetChannelFunction(kOn, 0);
        if (on.IsDefined())
            m_owner->SetChannel(on.GetOffset(), on.GetMin());
        // Returns even without a defined range, so that the idle value is not written while the
        // switch is on.
        return;
    }
    if (m_intensity && m_sharesIntensity && m_intensity->IsBusy()) {
        m_intensity->Output();
        return;
    }
    m_owner->WriteRange(m_wheel->GetChannelFunction(kIdle, 0), 0.0f);
}
