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
constexpr int32_t kBankFader = 16;
constexpr int32_t kBankButton = 17;
constexpr int32_t kPlaybackFader = 18;
constexpr int32_t kPlaybackFaderGrid = 19;
constexpr int32_t kPlaybackButton = 20;
constexpr int32_t kPlaybackButtonGrid = 21;
constexpr int32_t kGroup = 23;
constexpr int32_t kFixture = 24;
constexpr int32_t kPalette = 25;
} // namespace DashboardSource

// Raises a show-control event of a dashboard: a trigger of the type with
// flank "Change" and, when given, its own value. Nothing without an engine
// or while the action-manager slot is empty.
void RaiseDashboardTrigger(CEngine* engine, int32_t sourceKind, int32_t type, const CArgument& eventValue,
                           const CArgument* triggerValue = nullptr);
