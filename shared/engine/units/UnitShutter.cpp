/*
 * Decides what a shutter wheel's channels show and writes it. A setter stores its value and calls
 * Output, which writes the closed range first, then one strobe, then lets at most one linked unit
 * take over, and finally rests the remaining channels. The output pass records which channels are
 * taken, so the order of these steps is their priority. Links are tested against the wheel's
 * channels when they are set, so the wheel has to be set first.
 */
#include "engine/units/UnitShutter.h"

#include "engine/personality/PersWheel.h"
#include "engine/units/MasterControl.h"
#include "engine/units/OutputPass.h"
#include "engine/units/SharedShutterMacro.h"
#include "engine/units/UnitColour.h"
#include "engine/units/UnitFunctions.h"
#include "engine/units/UnitGobo.h"
#include "engine/units/UnitIntensity.h"
#include "engine/units/UnitOwner.h"
#include "engine/wheels/WheelColour.h"

#include <algorithm>

namespace {

float ClampRate(float rate)
{
    // Written as a negated comparison so that NaN ends up as 0 too; std::min would not filter it.
    if (!(rate > 0.0f))
        return 0.0f;
    return std::min(rate, 1.0f);
}

} // namespace

CUnitShutter::CUnitShutter(CUnitOwner* owner, CMasterControl* master) : CUnit(owner), m_master(master) {}

// A null wheel is accepted here and switches the unit's output off, since Output returns without
// one.
void CUnitShutter::SetWheel(CPersWheel* wheel)
{
    if (wheel == m_wheel)
        return;
    m_wheel = wheel;
    Output();
}

// Null keeps the former link, but a unit that shares no channel with the wheel clears it.
void CUnitShutter::SetIntensityLink(CUnitIntensity* intensity)
{
    if (!intensity)
        return;
    m_intensity = nullptr;
    if (m_wheel && intensity->UsesAnyChannel(m_wheel->GetChannelOffsets()))
        m_intensity = intensity;
}

// Unlike the intensity link, null clears this one.
void CUnitShutter::SetGoboLink(CUnitGobo* gobo)
{
    m_gobo = nullptr;
    if (gobo && m_wheel && gobo->UsesAnyChannel(m_wheel->GetChannelOffsets()))
        m_gobo = gobo;
}

// A null macro, or one that uses none of the wheel's channels, leaves the former link in place.
void CUnitShutter::SetMacroLink(CSharedShutterMacro* macro)
{
    if (macro && m_wheel && macro->UsesAnyChannelOffset(m_wheel->GetChannelOffsets()))
        m_macro = macro;
}

// The search for a colour wheel runs only when the colour unit changes; setting the same unit
// again returns early. The first of its wheels that shares a channel is taken, and with none the
// colour unit stays stored without a wheel link.
void CUnitShutter::SetColourLink(CUnitColour* colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    m_colourWheel = nullptr;
    if (!colour || !m_wheel)
        return;
    const std::set<int32_t> offsets = m_wheel->GetChannelOffsets();
    for (int32_t index = 0; index < colour->GetWheelCount(); ++index) {
        CWheelColour* wheel = colour->GetWheel(index);
        if (wheel && wheel->UsesAnyChannel(offsets)) {
            m_colourWheel = wheel;
            return;
        }
    }
}

void CUnitShutter::ClearLinks()
{
    m_colour = nullptr;
    m_colourWheel = nullptr;
    m_gobo = nullptr;
    m_intensity = nullptr;
    m_macro = nullptr;
}

bool CUnitShutter::IsActive() const
{
    return m_closed || m_linear > 0.0f || m_pulse > 0.0f || m_random > 0.0f;
}

bool CUnitShutter::UsesChannelOffset(int32_t offset) const
{
    return m_wheel && m_wheel->UsesChannelOffset(offset);
}

bool CUnitShutter::SharesChannels(const std::set<int32_t>& offsets) const
{
    return m_wheel && m_wheel->SharesChannelOffsets(offsets);
}

void CUnitShutter::GetChannelOffsets(std::set<int32_t>& offsets) const
{
    offsets.clear();
    if (!m_wheel)
        return;
    for (int index = 0; index < m_wheel->GetCountRange(); ++index)
        offsets.insert(m_wheel->GetRangeChannelFunction(index).GetOffset());
}

bool CUnitShutter::HasFunction(int32_t function) const
{
    return m_wheel && m_wheel->CountFunction(function) > 0;
}

bool CUnitShutter::Supports(int32_t attribute) const
{
    switch (attribute) {
    case 5: return HasFunction(UnitFunction::On) || HasFunction(UnitFunction::Closed);
    case 11: return HasFunction(UnitFunction::Linear);
    case 12: return HasFunction(UnitFunction::Pulse);
    case 13: return HasFunction(UnitFunction::Random);
    default: return false;
    }
}

void CUnitShutter::FillValue(int32_t attribute, CArgument& value)
{
    switch (attribute) {
    case 5: value.SetBool(m_closed); break;
    case 11: value.SetFloat(m_linear); break;
    case 12: value.SetFloat(m_pulse); break;
    case 13: value.SetFloat(m_random); break;
    default: break;
    }
}

// The rate is clamped before it is compared, so 1.7 on top of a stored 1.0 changes nothing and
// sends no notification. A rate whose function the wheel lacks is dropped without being stored.
void CUnitShutter::SetStrobe(int32_t attribute, float& stored, float rate, uint32_t notification)
{
    const float clamped = ClampRate(rate);
    if (clamped == stored || !Supports(attribute))
        return;
    stored = clamped;
    Output();
    m_owner->NotifyAttribute(notification);
}

void CUnitShutter::SetValue(int32_t attribute, const CArgument& value)
{
    switch (attribute) {
    case 5: {
        // A float closes the shutter from 0.5 upwards: 0.5 closes it, 0.49 opens it.
        const bool closed = value.GetKind() == ArgumentKind::Float ? value.GetFloat() >= 0.5f : value.GetBool();
        if (closed == m_closed)
            return;
        m_closed = closed;
        Output();
        m_owner->NotifyAttribute(UnitNotify::Shutter);
        return;
    }
    case 11: SetStrobe(11, m_linear, value.GetFloat(), UnitNotify::StrobeLinear); return;
    case 12: SetStrobe(12, m_pulse, value.GetFloat(), UnitNotify::StrobePulse); return;
    case 13: SetStrobe(13, m_random, value.GetFloat(), UnitNotify::StrobeRandom); return;
    default: return;
    }
}

void CUnitShutter::Output()
{
    // Output of a linked unit may lead back here; the flag ends such a nested call before it can
    // start a second pass.
    if (!m_wheel || m_outputting)
        return;
    m_outputting = true;
    COutputPass pass(*m_owner);

    bool idle = true;
    // With the highlight on, the closed state and the blackout are passed over, so the channel can
    // go to a strobe, a linked unit or its idle value.
    if (!m_highlight) {
        // Blackout works on a copy, so the closed state that was set is still there when the
        // blackout ends.
        bool closed = m_closed;
        if (m_master && Supports(5))
            m_master->ApplyBlackout(closed);
        if (closed) {
            CChannelFunction range = m_wheel->GetChannelFunction(UnitFunction::On, 0);
            if (!range.IsDefined())
                range = m_wheel->GetChannelFunction(UnitFunction::Closed, 0);
            if (range.IsDefined()) {
                m_owner->SetChannel(range.GetOffset(), range.GetMin());
                pass.MarkWritten(range.GetOffset());
            }
            // A closed shutter without a usable range still counts as busy and keeps the linked
            // units from taking over.
            idle = false;
        }
    }

    const bool strobing = m_linear > 0.0f || m_pulse > 0.0f || m_random > 0.0f;
    CChannelFunction strobe;
    float rate = 0.0f;
    // Only one strobe plays, in the order linear, pulse, random: with linear at 0.2 and random at
    // 0.9, the linear range plays at 0.2.
    if (m_linear > 0.0f) {
        strobe = m_wheel->GetChannelFunction(UnitFunction::Linear, 0);
        rate = m_linear;
    } else if (m_pulse > 0.0f) {
        strobe = m_wheel->GetChannelFunction(UnitFunction::Pulse, 0);
        rate = m_pulse;
    } else if (m_random > 0.0f) {
        strobe = m_wheel->GetChannelFunction(UnitFunction::Random, 0);
        rate = m_random;
    }
    // A closed range written above wins on its own channel, while a strobe on another channel
    // still goes out.
    if (strobe.IsDefined() && !pass.IsWritten(strobe.GetOffset())) {
        pass.MarkWritten(strobe.GetOffset());
        m_owner->SetChannel(strobe.GetOffset(), strobe.ValueOfLevel(rate));
    }

    if (!strobing && idle) {
        // The linked unit that takes the channel keeps it: the idle spans
        // below rest only the channels it does not use.
        const std::set<int32_t> offsets = m_wheel->GetChannelOffsets();
        auto keep = [&pass, &offsets](auto uses) {
            for (int32_t offset : offsets)
                if (uses(offset))
                    pass.MarkWritten(offset);
        };
        // The first match takes over and the others are not asked. The colour wheel has no
        // activity test, so once one is linked the gobo no longer gets its turn. For the dimmer
        // all its channels are marked, including those outside this wheel.
        if (m_intensity && m_intensity->IsBelowFull()) {
            std::set<int32_t> own;
            m_intensity->GetChannelOffsets(own);
            for (int32_t offset : own)
                pass.MarkWritten(offset);
            m_intensity->Output();
        } else if (m_macro && m_macro->HasMacro()) {
            m_macro->OutputMacro();
            keep([this](int32_t offset) { return m_macro->UsesAnyChannelOffset({offset}); });
        } else if (m_colourWheel) {
            m_colourWheel->Update();
            keep([this](int32_t offset) { return m_colourWheel->UsesChannel(offset); });
        } else if (m_gobo && m_gobo->IsActive()) {
            m_gobo->Output();
            keep([this](int32_t offset) { return m_gobo->UsesChannelOffset(offset); });
        }
    }

    // Idle ranges come last, because a channel marked earlier in the pass must keep its value.
    for (int index = 0; index < m_wheel->GetCountIdle(); ++index)
        pass.WriteRange(m_wheel->GetIdle(index), 0.0f);
    m_outputting = false;
}
