#pragma once
#include "engine/actions/ActionTaskVessa.h"

#include <array>
#include <cstdint>

// Task kind "GPO": the outputs of a controller of the Pindle1 model. "Port"
// sets (Set, Control, Inverted Control), toggles or pulses one output,
// numbered from 1 in argument 1; "Binary" sets all eight from a pattern of
// eight characters. A pulse switches its output off again after argument
// 2's time, counted by the task's tick, for outputs 1 to 8.
class CActionTaskGpo : public CActionTaskVessa
{
public:
    static constexpr std::int32_t kKind = 0;
    static constexpr std::int32_t kFeatureBinary = 60;
    static constexpr std::int32_t kFeaturePort = 61;
    static constexpr std::int32_t kPulse = 9;
    static constexpr std::size_t kTimerCount = 8;

    CActionTaskGpo(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void Tick(double seconds) override;
    bool HasTick() const override { return true; }
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;

    // Seconds until output i (from 0) goes off; below 0 when no pulse runs.
    float GetTimer(std::size_t i) const { return i < kTimerCount ? m_timers[i] : -1.0f; }

private:
    void SetOutput(const CVessaLink::Controller& controller, std::uint32_t port, bool on) const;

    std::array<float, kTimerCount> m_timers;
};
