#pragma once
#include "engine/units/SharedCommandChannel.h"
#include "engine/units/Unit.h"

#include <cstdint>
#include <set>

class CMasterControl;
class CPersWheel;
class CSharedShutterMacro;
class CUnitColour;
class CUnitGobo;
class CUnitIntensity;
class CWheelColour;

// Plays the shutter of a sub-fixture from its "Shutter" wheel: attribute 5
// (closed or open) and the strobe rates 11 linear, 12 pulse and 13 random,
// each 0..1. A shutter channel often carries other functions too, so every
// output decides what the shared channel shows: a closed shutter or a
// running strobe first, else the linked unit that needs the channel, else
// the channel's idle value. Blackout closes the shutter.
class CUnitShutter : public CUnit, public CSharedCommandChannel
{
public:
    CUnitShutter(CUnitOwner* owner, CMasterControl* master);

    // Outputs when the wheel changes. The wheel must outlive the unit.
    void SetWheel(CPersWheel* wheel);
    // Each link is kept only when its unit uses one of the wheel's channels.
    void SetIntensityLink(CUnitIntensity* intensity);
    void SetGoboLink(CUnitGobo* gobo);
    void SetMacroLink(CSharedShutterMacro* macro);
    void SetColourLink(CUnitColour* colour);
    void ClearLinks();

    // Closed, or a strobe rate above 0.
    bool IsActive() const;
    bool UsesChannelOffset(int32_t offset) const;
    bool SharesChannels(const std::set<int32_t>& offsets) const;
    bool UsesAnyChannel(const std::set<int32_t>& offsets) const override { return SharesChannels(offsets); }
    // Closed or strobing, the shutter shows on a channel it shares with a command.
    bool IsBusy() const override { return IsActive(); }
    // The channel offsets of the wheel's ranges; empty without a wheel.
    void GetChannelOffsets(std::set<int32_t>& offsets) const override;
    // True during this unit's own output: a linked unit called from it must
    // not hand the channel back.
    bool IsOutputting() const { return m_outputting; }

    void FillValue(int32_t attribute, CArgument& value) override;
    void SetValue(int32_t attribute, const CArgument& value) override;
    bool Supports(int32_t attribute) const override;
    void Output() override;

    CPersWheel* GetWheel() const { return m_wheel; }
    CUnitIntensity* GetIntensityLink() const { return m_intensity; }
    CUnitGobo* GetGoboLink() const { return m_gobo; }
    CWheelColour* GetColourWheelLink() const { return m_colourWheel; }

private:
    bool HasFunction(int32_t function) const;
    void SetStrobe(int32_t attribute, float& stored, float rate, uint32_t notification);

    CPersWheel* m_wheel = nullptr;
    CUnitColour* m_colour = nullptr;
    CWheelColour* m_colourWheel = nullptr;
    CUnitGobo* m_gobo = nullptr;
    CUnitIntensity* m_intensity = nullptr;
    CSharedShutterMacro* m_macro = nullptr;
    CMasterControl* m_master;
    bool m_closed = false;
    float m_linear = 0.0f;
    float m_pulse = 0.0f;
    float m_random = 0.0f;
    bool m_outputting = false;
};
