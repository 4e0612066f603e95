#pragma once
#include "engine/actions/ActionTask.h"

#include <cstdint>

// Task kind "Dashboard Menu" (33): presses a key of the display dashboard's menu,
// "Tab1" to "Redo" in the menu's order: the
// feature's key goes down for a pressing value and up for any other.
class CActionTaskDashboardMenu : public CActionTask
{
public:
    static constexpr std::int32_t kKind = 33;
    static constexpr std::int32_t kFirstFeature = 105;
    static constexpr std::int32_t kLastFeature = 122;

    CActionTaskDashboardMenu(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;
};
