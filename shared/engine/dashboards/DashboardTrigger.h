#pragma once
#include <cstdint>

class CArgument;
class CEngine;

// The source kinds under which the dashboards report their changes.
namespace DashboardSource {
constexpr int32_t kMaster = 11;
constexpr int32_t kTempo = 12;
constexpr int32_t kSelection = 13;
constexpr int32_t kProgrammer = 14;
} // namespace DashboardSource

// Raises a show-control event of a dashboard: a trigger of the type with
// flank "Change" and, when given, its own value. Nothing without an engine
// or while the action-manager slot is empty.
void RaiseDashboardTrigger(CEngine* engine, int32_t sourceKind, int32_t type, const CArgument& eventValue,
                           const CArgument* triggerValue = nullptr);
