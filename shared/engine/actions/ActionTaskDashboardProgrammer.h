#pragma once
#include "engine/actions/ActionTask.h"

#include <cstdint>

// Task kind "Dashboard Programmer" (31): presses the programmer
// dashboard's mode and page keys, chooses its attribute page, sets, turns
// or resets one of its wheels and moves the window of shown wheels.
class CActionTaskDashboardProgrammer : public CActionTask
{
public:
    static constexpr std::int32_t kKind = 31;
    static constexpr std::int32_t kPage = 19;
    static constexpr std::int32_t kWheel = 36;
    static constexpr std::int32_t kWheelOffset = 37;

    CActionTaskDashboardProgrammer(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;

    // The dashboard button a feature stands for; -1 for none.
    static std::int32_t ButtonOf(std::int32_t feature);
};
