#pragma once
#include "engine/actions/ActionTaskVessa.h"

#include <cstdint>

// Task kind "GPI": "Refresh" makes a controller whose model has inputs
// raise the events of all its inputs again with their present states, at
// the task's own nesting depth.
class CActionTaskGpi : public CActionTaskVessa
{
public:
    static constexpr std::int32_t kKind = 15;
    static constexpr std::int32_t kFeatureRefresh = 96;

    CActionTaskGpi(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;
};
