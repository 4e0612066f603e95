#pragma once
#include "engine/actions/ActionTask.h"

#include <cstdint>

// Task kind "DMX": sets one channel of a universe, the address argument 1
// holds. "Set Value" writes the level at once; "Bump" writes it and takes
// the channel back to 0 a second later, a new bump restarting the second.
// The bump's second runs through the action manager's timers, so a bump in
// a cue's action ends as surely as one in a list's.
class CActionTaskDmx : public CActionTask
{
public:
    static constexpr std::int32_t kKind = 1;
    static constexpr std::int32_t kFeatureSetValue = 62;
    static constexpr std::int32_t kFeatureBump = 63;
    static constexpr double kBumpSeconds = 1.0;

    CActionTaskDmx(CAction* action, std::int32_t objectType);
    // Leaves the manager's timers; the channel keeps its level.
    ~CActionTaskDmx() override;

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;
    bool TickTimer(double seconds) override;

    // The level a number stands for: 0..255, NaN and negatives giving 0.
    static std::uint8_t Level(double number);
    double GetBumpTimer() const { return m_bump; }

private:
    void Write(std::uint8_t level) const;
    // The present level of the channel; 0 without it.
    std::uint8_t Read() const;

    double m_bump = 0.0;
};
