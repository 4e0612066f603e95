#pragma once
#include "engine/actions/ActionTask.h"

#include <cstdint>

// Task kind "Dashboard Playback Button Grid" (24): presses the cell of the playback
// grid that the identifier names (an "Unsigned" from 0) for a "Float"
// above 0.5 or a true "Bool", and lets it go for any other value.
class CActionTaskDashboardPlaybackButtonGrid : public CActionTask
{
public:
    static constexpr std::int32_t kKind = 24;
    static constexpr std::int32_t kButtonSecundair = 16;

    CActionTaskDashboardPlaybackButtonGrid(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;
};
