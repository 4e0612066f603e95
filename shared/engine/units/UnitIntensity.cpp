/*
 * Combines the stored dimmer, the effect's contribution, the master and the force-zero flag into
 * one level for a coarse and a fine channel. Changes from SetValue and Tick reach the channels
 * through Output, which first settles whether a shutter or gobo on the same channel writes
 * instead. Ranges have to be set before the links, since sharing is worked out when a link is set.
 * The owner must not be null, as value changes and writes call it directly.
 */
#include "engine/units/UnitIntensity.h"

#include "engine/units/DmxConversion.h"
#include "engine/units/MasterControl.h"
#include "engine/units/UnitFunctions.h"
#include "engine/units/UnitGobo.h"
#include "engine/units/UnitOwner.h"
#include "engine/units/UnitShutter.h"

#include <algorithm>
#include <cmath>

namespace {

float ClampLevel(float level)
{
    // The negated test turns NaN into 0 along with negative levels, because NaN > 0 is false; 1.3
    // passes it and is cut to 1 below.
    if (!(level > 0.0f))
        return 0.0f;
    return std::min(level, 1.0f);
}

} // namespace

CUnitIntensity::CUnitIntensity(CUnitOwner* owner, CMasterControl* master)
    : CUnit(owner), m_master(master), m_phase(ArgumentKind::Float)
{
}

void CUnitIntensity::SetChannelFunction(const CChannelFunction& range)
{
    if (!range.IsDefined())
        return;
    if (range.GetFunction() == UnitFunction::Control)
        m_coarse = range;
    else if (range.GetFunction() == UnitFunction::ControlLsb)
        m_fine = range;
    Output();
    m_hasChannels = true;
}

void CUnitIntensity::SetShutterLink(CUnitShutter* shutter)
{
    // Setting the same shutter again keeps the sharing found the first time. To compare it with
    // ranges set later, the link has to be cleared or changed first.
    if (shutter == m_shutter && shutter)
        return;
    m_sharesShutter = false;
    m_shutter = shutter;
    if (!shutter)
        return;
    // One common channel is enough: with coarse on offset 0 and fine on 1, a shutter that uses
    // only offset 1 still shares.
    m_sharesShutter = (m_coarse.IsDefined() && shutter->UsesChannelOffset(m_coarse.GetOffset())) ||
                      (m_fine.IsDefined() && shutter->UsesChannelOffset(m_fine.GetOffset()));
}

void CUnitIntensity::SetGoboLink(CUnitGobo* gobo)
{
    if (gobo == m_gobo && gobo)
        return;
    m_sharesGobo = false;
    m_gobo = gobo;
    if (!gobo)
        return;
    m_sharesGobo = (m_coarse.IsDefined() && gobo->UsesChannelOffset(m_coarse.GetOffset())) ||
                   (m_fine.IsDefined() && gobo->UsesChannelOffset(m_fine.GetOffset()));
}

void CUnitIntensity::ClearLinks()
{
    m_shutter = nullptr;
    m_gobo = nullptr;
    m_sharesShutter = false;
    m_sharesGobo = false;
}

bool CUnitIntensity::UsesChannel(int32_t offset) const
{
    return (m_coarse.IsDefined() && m_coarse.GetOffset() == offset) ||
           (m_fine.IsDefined() && m_fine.GetOffset() == offset);
}

bool CUnitIntensity::UsesAnyChannel(const std::set<int32_t>& offsets) const
{
    return std::any_of(offsets.begin(), offsets.end(), [this](int32_t offset) { return UsesChannel(offset); });
}

void CUnitIntensity::GetChannelOffsets(std::set<int32_t>& offsets) const
{
    // The set is emptied first, so offsets gathered earlier from other units do not survive this
    // call.
    offsets.clear();
    if (m_coarse.IsDefined())
        offsets.insert(m_coarse.GetOffset());
    else if (m_fine.IsDefined())
        offsets.insert(m_fine.GetOffset());
}

bool CUnitIntensity::Supports(int32_t attribute) const
{
    // A unit with only a fine range supports none of its attributes.
    return m_coarse.IsDefined() && (attribute == 3 || attribute == 4 || attribute == 5 || attribute == 11);
}

void CUnitIntensity::FillValue(int32_t attribute, CArgument& value)
{
    switch (attribute) {
    case 3: value.SetFloat(m_dimmer); break;
    case 4: value = CArgument::CArgumentOfShape(m_effect); break;
    case 5: value.SetBool(m_forceZero); break;
    default: break;
    }
}

void CUnitIntensity::FillLiveValue(int32_t attribute, CArgument& value)
{
    if (attribute == 3)
        value.SetFloat(ClampLevel(m_dimmer + m_contribution));
    else
        FillValue(attribute, value);
}

void CUnitIntensity::SetValue(int32_t attribute, const CArgument& value)
{
    switch (attribute) {
    case 3: {
        const float level = ClampLevel(value.GetFloat());
        if (level == m_dimmer)
            return;
        m_dimmer = level;
        m_owner->ReportAttribute(3, CArgument::CArgumentOfFloat(level));
        // While the level is forced to zero a new dimmer is stored and reported but not written;
        // it shows once attribute 5 goes back to false and outputs.
        if (m_coarse.IsDefined() && !m_forceZero)
            Output();
        return;
    }
    case 4: {
        // A new effect writes nothing here; the level first moves when Tick takes over its
        // contribution.
        if (!m_phase.TakeEffect(value.GetShape(), m_effect))
            return;
        m_owner->NotifyAttribute(UnitNotify::IntensityFx);
        return;
    }
    case 5: {
        const bool forceZero = value.GetBool();
        if (forceZero == m_forceZero)
            return;
        m_forceZero = forceZero;
        Output();
        m_owner->ReportAttribute(5, value);
        return;
    }
    default:
        return;
    }
}

void CUnitIntensity::Tick(float seconds)
{
    // Without an effect running the contribution taken last stays.
    if (m_phase.Rests(m_effect))
        return;
    m_phase.Run(m_effect, seconds, m_owner->GetEffectClock());
    const float contribution = m_phase.GetContributionFloat();
    if (contribution == m_contribution)
        return;
    m_contribution = contribution;
    Output();
    // The live value of attribute 3 has moved while the effect itself is unchanged, so the
    // dimmer's notification goes out and not IntensityFx.
    m_owner->NotifyAttribute(UnitNotify::Intensity);
}

void CUnitIntensity::Output()
{
    // A shutter that reports itself as outputting counts as inactive, so its Output is not called
    // from here.
    const bool shutterActive = m_sharesShutter && m_shutter && !m_shutter->IsOutputting() && m_shutter->IsActive();
    // An active shutter that can close takes the shared channel first.
    if (shutterActive && m_shutter->Supports(5)) {
        m_shutter->Output();
        return;
    }
    float level = 1.0f;
    bool full = true;
    // Highlight skips this block, so effect, master and attribute 5 have no say; the level still
    // counts as full, and a shutter or gobo may still take the channel.
    if (!m_highlight) {
        // The sum is held to 0..1 before the master sees it: dimmer 0.8 with an effect of 0.5 goes
        // in as 1, not 1.3.
        level = ClampLevel(m_dimmer + m_contribution);
        if (m_master)
            m_master->ApplyMaster(level);
        if (m_forceZero)
            level = 0.0f;
        // Judged after the master, so when the master lowers the level the dimmer keeps the shared
        // channel even with a stored dimmer of 1.
        full = !m_forceZero && level >= 1.0f;
    }
    if (full) {
        bool shutterShown = false;
        // An active shutter without attribute 5 gets its turn only here, at full level. The gobo
        // may output after it, and either one keeps WriteLevel from overwriting the channel.
        if (shutterActive) {
            m_shutter->Output();
            shutterShown = true;
        }
        if (m_sharesGobo && m_gobo && m_gobo->IsActive()) {
            m_gobo->Output();
            return;
        }
        if (shutterShown)
            return;
    }
    WriteLevel(level);
}

void CUnitIntensity::WriteLevel(float level)
{
    uint8_t coarse = 0;
    uint8_t fine = 0;
    // Both bytes come from the same level; without a fine range the low byte is dropped and the
    // dimmer plays in 8 bits.
    SplitCoarseFine(level, coarse, fine);
    if (m_coarse.IsDefined())
        m_owner->SetChannel(m_coarse.GetOffset(), m_coarse.ValueOfByte(coarse));
    if (m_fine.IsDefined())
        m_owner->SetChannel(m_fine.GetOffset(), m_fine.ValueOfByte(fine));
}
