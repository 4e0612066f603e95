#pragma once
#include "engine/units/Unit.h"

class CChannelFunction;
class CPersWheel;
class CSharedCommandChannel;

// Switches the fixture's display on and off through its "Display" wheel.
// With a wheel time above 0 the switch is a pulse: "On" or "Off" is written
// for the wheel time plus one second, and the channel then goes back to the
// shutter or dimmer sharing it, or to its idle value. With a time of 0 or
// less the "On" range is held while the display is on.
//
// Engine thread only; the personality wheel must outlive the unit.
class CUnitDisplay : public CUnit
{
public:
    explicit CUnitDisplay(CUnitOwner* owner) : CUnit(owner) {}

    void SetWheel(CPersWheel* wheel);
    // The link is cleared, then kept when the sibling drives a channel of the wheel.
    void LinkShutter(CSharedCommandChannel* shutter);
    void LinkIntensity(CSharedCommandChannel* intensity);
    // A changed flag writes its range (without a wheel nothing) and notifies.
    void SetOn(bool on);

    void Tick(float seconds) override;
    bool Rests() const override { return m_countdown <= 0.0f; }
    bool Supports(int32_t attribute) const override;
    void FillValue(int32_t attribute, CArgument& value) override;
    void SetValue(int32_t attribute, const CArgument& value) override;
    void Output() override;

    bool IsOn() const { return m_on; }
    CSharedCommandChannel* GetShutterLink() const { return m_shutter; }
    CSharedCommandChannel* GetIntensityLink() const { return m_intensity; }

private:
    void Write(const CChannelFunction& range);

    CPersWheel* m_wheel = nullptr;
    bool m_on = false;
    float m_countdown = 0.0f;
    CSharedCommandChannel* m_shutter = nullptr;
    CSharedCommandChannel* m_intensity = nullptr;
};
