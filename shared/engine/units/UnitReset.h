#pragma once
#include "engine/units/Unit.h"

#include <set>

class CPersWheel;
class CSharedCommandChannel;

// Resets the fixture through the "On" range of its "Reset" wheel: a reset
// holds that range for the wheel time plus one second (one second for a
// negative wheel time) and then hands the channel back. Values set while it
// runs are ignored. Sends no notification.
//
// Engine thread only; the personality wheel must outlive the unit.
class CUnitReset : public CUnit
{
public:
    explicit CUnitReset(CUnitOwner* owner) : CUnit(owner) {}

    // A null wheel is ignored.
    void SetWheel(CPersWheel* wheel);
    // Kept only when the sibling drives a channel of the wheel; a null one
    // leaves the link as it is.
    void LinkShutter(CSharedCommandChannel* shutter);
    void LinkIntensity(CSharedCommandChannel* intensity);
    // A lamp unit on the same control channel: when the reset ends, a lamp
    // command that waited gets the channel before the dimmer and shutter.
    // Kept only when it drives a channel of the wheel.
    void LinkLamp(CSharedCommandChannel* lamp);
    // The wheel uses one of the channel offsets.
    bool UsesAnyChannel(const std::set<int32_t>& offsets) const;

    void Tick(float seconds) override;
    bool Rests() const override { return m_countdown <= 0.0f; }
    bool Supports(int32_t attribute) const override;
    void FillValue(int32_t attribute, CArgument& value) override;
    void SetValue(int32_t attribute, const CArgument& value) override;
    void Output() override;

    bool IsRunning() const { return m_running; }
    CSharedCommandChannel* GetShutterLink() const { return m_shutter; }
    CSharedCommandChannel* GetIntensityLink() const { return m_intensity; }

private:
    CPersWheel* m_wheel = nullptr;
    bool m_running = false;
    float m_countdown = 0.0f;
    CSharedCommandChannel* m_shutter = nullptr;
    CSharedCommandChannel* m_intensity = nullptr;
    CSharedCommandChannel* m_lamp = nullptr;
};
