#pragma once
#include "engine/actions/ActionTask.h"

#include <cstdint>

// Task kind "Dashboard Fixture Grid" (35): presses the cell of the fixture grid that
// the identifier names (an "Unsigned" from 0), or with "Select" makes the
// fixture grid the active grid (the other two inactive) or no grid active.
class CActionTaskDashboardFixtureGrid : public CActionTask
{
public:
    static constexpr std::int32_t kKind = 35;
    static constexpr std::int32_t kButtonPrimair = 15;
    static constexpr std::int32_t kSelect = 103;

    CActionTaskDashboardFixtureGrid(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;
};
