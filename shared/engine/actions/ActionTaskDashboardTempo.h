#pragma once
#include "engine/actions/ActionTask.h"

#include <cstdint>

// Task kind "Dashboard Tempo" (29): presses Tap ("ButtonPrimair") or Break ("ButtonSecundair") of the
// tempo dashboard: the
// feature's key goes down for a pressing value and up for any other.
class CActionTaskDashboardTempo : public CActionTask
{
public:
    static constexpr std::int32_t kKind = 29;
    static constexpr std::int32_t kFirstFeature = 15;
    static constexpr std::int32_t kLastFeature = 16;

    CActionTaskDashboardTempo(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;
};
