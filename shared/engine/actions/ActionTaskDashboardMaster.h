#pragma once
#include "engine/actions/ActionTask.h"

#include <cstdint>

// Task kind "Dashboard Master" (28): sets the grand master's level or
// presses its blackout button. Under Inverted Control the level is 1 - v
// and the press the negation of the value's.
class CActionTaskDashboardMaster : public CActionTask
{
public:
    static constexpr std::int32_t kKind = 28;
    static constexpr std::int32_t kLevelPrimair = 10;
    static constexpr std::int32_t kButtonPrimair = 15;

    CActionTaskDashboardMaster(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;
};
