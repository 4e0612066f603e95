#pragma once
#include "engine/actions/ActionTask.h"

#include <cstdint>

class CDashboardGrid;
class CEngine;

// What the tasks of the group, fixture and palette grids share: "Button
// Primair" presses the cell the identifier names (an "Unsigned" from 0), and
// "Select" makes this task's grid the active grid (the other two inactive) or
// no grid active. Each kind names its grid and the grid's object type.
class CActionTaskDashboardGrid : public CActionTask
{
public:
    static constexpr std::int32_t kButtonPrimair = 15;
    static constexpr std::int32_t kSelect = 103;

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;

protected:
    CActionTaskDashboardGrid(CAction* action, std::int32_t objectType, std::int32_t kind, std::int32_t gridType);

    // The engine's grid of this kind; null while it has none.
    virtual CDashboardGrid* GridOf(CEngine& engine) const = 0;

private:
    std::int32_t m_gridType;
};
