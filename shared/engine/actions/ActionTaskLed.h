#pragma once
#include "engine/actions/ActionTaskVessa.h"

#include <cstdint>

// Task kind "Led": sets the level of one LED, numbered from 1 in argument
// 1, of a controller of the Vandro or Keltor model: argument 2's percentage
// under Set, else the event's value (a number as 0..255, a state, a play
// state as a brightness).
class CActionTaskLed : public CActionTaskVessa
{
public:
    static constexpr std::int32_t kKind = 14;

    CActionTaskLed(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void Tick(double) override {}
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;

    // The level, 0..1, a value stands for.
    static float LevelOf(const CArgument& value);
};
