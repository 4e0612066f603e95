#pragma once
#include "engine/actions/ActionTask.h"

#include <cstdint>

// Task kind "Dashboard Selection" (30): presses previous, next, all or none of the
// selection dashboard ("ButtonPrimair" to "ButtonQuadruple"): the
// feature's key goes down for a pressing value and up for any other.
class CActionTaskDashboardSelection : public CActionTask
{
public:
    static constexpr std::int32_t kKind = 30;
    static constexpr std::int32_t kFirstFeature = 15;
    static constexpr std::int32_t kLastFeature = 18;

    CActionTaskDashboardSelection(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;
};
