#pragma once
#include "engine/actions/ActionTaskDashboardGrid.h"

#include <cstdint>

// Task kind "Dashboard Palette Grid" (36): a cell of the palette grid
// pressed, or the palette grid made active (see CActionTaskDashboardGrid).
class CActionTaskDashboardPaletteGrid : public CActionTaskDashboardGrid
{
public:
    static constexpr std::int32_t kKind = 36;

    CActionTaskDashboardPaletteGrid(CAction* action, std::int32_t objectType);

protected:
    CDashboardGrid* GridOf(CEngine& engine) const override;
};
