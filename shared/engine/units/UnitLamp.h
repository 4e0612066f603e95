#pragma once
#include "engine/units/SharedCommandChannel.h"
#include "engine/units/Unit.h"

class CPersWheel;
class CUnitReset;

// Strikes and douses the lamp through the "On" and "Off" ranges of the
// "Lamp" wheel. Each command pulses its range for the wheel time plus one
// second; a wheel time of -1 means the lamp channel is held: Lamp on holds
// "On" until Lamp off. Between commands the channel goes back to a dimmer
// or shutter that shares it, or rests at its idle value. A reset running on
// the same control channel keeps the channel: a lamp command given meanwhile
// waits for the reset to end, which hands the channel to it.
//
// Engine thread only; the personality wheel must outlive the unit.
class CUnitLamp : public CUnit, public CSharedCommandChannel
{
public:
    enum EState : int32_t
    {
        kIdle = 0,
        kOnPulse = 1,
        kOffPulse = 2,
        kOnHeld = 3,
    };

    explicit CUnitLamp(CUnitOwner* owner) : CUnit(owner) {}

    // A null wheel is ignored.
    void SetWheel(CPersWheel* wheel);
    // Kept only when the sibling drives a channel of the wheel; a null one
    // leaves the link as it is.
    void LinkShutter(CSharedCommandChannel* shutter);
    void LinkIntensity(CSharedCommandChannel* intensity);
    // Kept only when the reset's wheel uses a channel of the lamp's wheel.
    void LinkReset(CUnitReset* reset);
    // A changed state outputs and notifies both lamp attributes.
    void SetState(int32_t state);

    void Tick(float seconds) override;
    bool Rests() const override { return m_countdown <= 0.0f; }
    bool Supports(int32_t attribute) const override;
    void FillValue(int32_t attribute, CArgument& value) override;
    void SetValue(int32_t attribute, const CArgument& value) override;
    void Output() override;

    // The reset's view of the lamp: busy while a command is shown.
    bool UsesAnyChannel(const std::set<int32_t>& offsets) const override;
    bool IsBusy() const override { return m_state != kIdle; }
    void GetChannelOffsets(std::set<int32_t>& offsets) const override;

    int32_t GetState() const { return m_state; }
    CSharedCommandChannel* GetShutterLink() const { return m_shutter; }
    CSharedCommandChannel* GetIntensityLink() const { return m_intensity; }

private:
    void Pulse(int32_t state);

    CPersWheel* m_wheel = nullptr;
    int32_t m_state = kIdle;
    float m_countdown = 0.0f;
    CSharedCommandChannel* m_shutter = nullptr;
    CSharedCommandChannel* m_intensity = nullptr;
    CUnitReset* m_reset = nullptr;
};
