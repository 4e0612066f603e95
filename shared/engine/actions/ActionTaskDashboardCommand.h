#pragma once
#include "engine/actions/ActionTask.h"

#include <cstdint>

// Task kind "Dashboard Command" (32): presses a key of the command line's keypad,
// "Key '0'" to "Period" in the keypad's order: the
// feature's key goes down for a pressing value and up for any other.
class CActionTaskDashboardCommand : public CActionTask
{
public:
    static constexpr std::int32_t kKind = 32;
    static constexpr std::int32_t kFirstFeature = 73;
    static constexpr std::int32_t kLastFeature = 91;

    CActionTaskDashboardCommand(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;
};
