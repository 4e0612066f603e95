#pragma once
#include "engine/effects/EffectPhase.h"
#include "engine/units/SharedCommandChannel.h"
#include "engine/units/Unit.h"
#include "utils/fixtures/ChannelFunction.h"
#include "utils/fixtures/FxValue.h"

#include <cstdint>
#include <set>

class CMasterControl;
class CUnitGobo;
class CUnitShutter;

// Plays the dimmer of a sub-fixture: attribute 3 "Dimmer" as a level 0..1,
// the intensity effect (4) and attribute 5, which forces the level to 0. The
// level goes as an 8-bit or 16-bit value into the "Control" and "Control LSB"
// ranges, scaled by the grand master and blackout, full while highlighted.
// On a channel it shares with a shutter or gobo wheel it lets an active
// shutter, or at full level a showing gobo, take the channel.
class CUnitIntensity : public CUnit, public CSharedCommandChannel
{
public:
    CUnitIntensity(CUnitOwner* owner, CMasterControl* master);

    // A "Control" range becomes the coarse range, a "Control LSB" range the
    // fine one; any other is not kept. Outputs for every defined range.
    void SetChannelFunction(const CChannelFunction& range);
    // Each link takes part in the output only when its unit uses the
    // channel of the coarse or the fine range.
    void SetShutterLink(CUnitShutter* shutter);
    void SetGoboLink(CUnitGobo* gobo);
    void ClearLinks();

    bool HasChannels() const { return m_hasChannels; }
    // The stored dimmer is below 1 (without effect or master).
    bool IsBelowFull() const { return m_dimmer < 1.0f; }
    bool UsesChannel(int32_t offset) const;
    bool UsesAnyChannel(const std::set<int32_t>& offsets) const override;
    // Below full, the dimmer shows on a channel it shares with a command.
    bool IsBusy() const override { return IsBelowFull(); }
    // The coarse range's offset, else the fine range's; at most one.
    void GetChannelOffsets(std::set<int32_t>& offsets) const override;
    bool SharesWithShutter() const { return m_sharesShutter; }
    bool SharesWithGobo() const { return m_sharesGobo; }

    void Tick(float seconds) override;
    bool Rests() const override { return m_phase.Rests(m_effect); }
    void FillValue(int32_t attribute, CArgument& value) override;
    // Attribute 3 with the effect: clamp(dimmer + effect, 0, 1), no master.
    void FillLiveValue(int32_t attribute, CArgument& value) override;
    void SetValue(int32_t attribute, const CArgument& value) override;
    bool Supports(int32_t attribute) const override;
    void Output() override;

    float GetDimmer() const { return m_dimmer; }
    float GetEffectContribution() const { return m_contribution; }

private:
    void WriteLevel(float level);

    CChannelFunction m_coarse;
    CChannelFunction m_fine;
    CUnitShutter* m_shutter = nullptr;
    CUnitGobo* m_gobo = nullptr;
    CMasterControl* m_master;
    CFxValue m_effect;
    CEffectPhase m_phase;
    float m_dimmer = 0.0f;
    float m_contribution = 0.0f;
    bool m_forceZero = false;
    bool m_sharesShutter = false;
    bool m_sharesGobo = false;
    bool m_hasChannels = false;
};
