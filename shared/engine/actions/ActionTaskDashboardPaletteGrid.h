#pragma once
#include "engine/actions/ActionTask.h"

#include <cstdint>

// Task kind "Dashboard Palette Grid" (36): presses the cell of the palette grid that
// the identifier names (an "Unsigned" from 0), or with "Select" makes the
// palette grid the active grid (the other two inactive) or no grid active.
class CActionTaskDashboardPaletteGrid : public CActionTask
{
public:
    static constexpr std::int32_t kKind = 36;
    static constexpr std::int32_t kButtonPrimair = 15;
    static constexpr std::int32_t kSelect = 103;

    CActionTaskDashboardPaletteGrid(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;
};
