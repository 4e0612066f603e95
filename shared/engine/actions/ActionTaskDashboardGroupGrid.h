#pragma once
#include "engine/actions/ActionTask.h"

#include <cstdint>

// Task kind "Dashboard Group Grid" (34): presses the cell of the group grid that
// the identifier names (an "Unsigned" from 0), or with "Select" makes the
// group grid the active grid (the other two inactive) or no grid active.
class CActionTaskDashboardGroupGrid : public CActionTask
{
public:
    static constexpr std::int32_t kKind = 34;
    static constexpr std::int32_t kButtonPrimair = 15;
    static constexpr std::int32_t kSelect = 103;

    CActionTaskDashboardGroupGrid(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;
};
