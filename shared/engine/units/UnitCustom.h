#pragma once
#include "engine/units/Unit.h"

#include <vector>

class CPersWheel;

// Plays the custom channels of a sub-fixture: one level for each of up to
// eight "Custom" wheels, in the order they were added (the first plays
// Custom 1), each as 16 bits on the "Control" and "Control LSB" ranges of
// its wheel. Levels are stored as set; beyond 0..1 they write the nearer end.
//
// Engine thread only; the personality wheels must outlive the unit.
class CUnitCustom : public CUnit
{
public:
    static constexpr int32_t kMaxWheels = 8;

    explicit CUnitCustom(CUnitOwner* owner) : CUnit(owner) {}

    // Adds a channel for the wheel while fewer than eight exist.
    void AddWheel(CPersWheel* wheel);
    int32_t GetCount() const { return static_cast<int32_t>(m_channels.size()); }

    bool Supports(int32_t attribute) const override;
    void FillValue(int32_t attribute, CArgument& value) override;
    void SetValue(int32_t attribute, const CArgument& value) override;
    void Output() override;

private:
    struct Channel
    {
        CPersWheel* wheel;
        float level;
        int32_t index;
    };

    // The position of the channel that plays the attribute, -1 for none.
    int32_t Find(int32_t attribute) const;
    void SetChannelValue(Channel& channel, float level);
    void OutputChannel(const Channel& channel);

    std::vector<Channel> m_channels;
};
