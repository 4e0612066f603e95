/*
 * Drives the engine's programmer dashboard from one task, whose feature selects a button, the
 * attribute page, a wheel or the wheel window. Run tries ButtonOf first and goes on to the other
 * features when that gives -1. What argument 1 means depends on the feature: a button state, a
 * page, a wheel number or a scroll distance, and DefaultArguments gives it the matching kind.
 * Combinations of feature and function that Run does not handle do nothing.
 */
#include "engine/actions/ActionTaskDashboardProgrammer.h"

#include "engine/Engine.h"
#include "engine/actions/DashboardTaskRules.h"
#include "engine/dashboards/DashboardProgWheel.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/argument/Argument.h"

#include <algorithm>

using namespace DashboardTaskRules;

namespace {

constexpr std::int32_t kFirstPageFeature = 45;
constexpr std::int32_t kLastPageFeature = 52;

} // namespace

CActionTaskDashboardProgrammer::CActionTaskDashboardProgrammer(CAction* action, std::int32_t objectType)
    : CActionTask(action, objectType, kKind)
{
    ResetArguments();
}

// DefaultArguments and Run both use this mapping, so a feature added here gets a button's default
// argument and its press handling together.
std::int32_t CActionTaskDashboardProgrammer::ButtonOf(std::int32_t feature)
{
    switch (feature) {
    case 24: return CBaseDashboardProgrammer::kRelease;
    case 35: return CBaseDashboardProgrammer::kKnockout;
    case 40: return CBaseDashboardProgrammer::kRename;
    case 39: return CBaseDashboardProgrammer::kDump;
    case 43: return CBaseDashboardProgrammer::kShift;
    case 41: return CBaseDashboardProgrammer::kEdit;
    case 34: return CBaseDashboardProgrammer::kLoad;
    case 33: return CBaseDashboardProgrammer::kRecord;
    case 42: return CBaseDashboardProgrammer::kHighlight;
    case 44: return CBaseDashboardProgrammer::kBlind;
    case 2: return CBaseDashboardProgrammer::kClear;
    default:
        // The page keys are consecutive on both sides: feature 45 is kFirstPage and feature 52 is
        // kFirstPage + 7.
        if (feature >= kFirstPageFeature && feature <= kLastPageFeature)
            return CBaseDashboardProgrammer::kFirstPage + (feature - kFirstPageFeature);
        return -1;
    }
}

void CActionTaskDashboardProgrammer::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    argument1 = CArgument();
    argument2 = CArgument();
    const std::int32_t feature = GetFeature();
    const std::int32_t function = GetFunction();
    // The wheel features need a number under any function, as it picks the wheel or the distance;
    // a page needs one just for Set.
    if (feature == kWheel || feature == kWheelOffset || (feature == kPage && function == TaskFunction::Set))
        argument1 = CArgument::CArgumentOfUnsigned(0);
    else if (ButtonOf(feature) >= 0 && function == TaskFunction::Set)
        argument1 = CArgument::CArgumentOfBool(false);
}

void CActionTaskDashboardProgrammer::Run(const CArgument& value, std::int32_t)
{
    CEngine* engine = EngineOf(Links());
    CDashboardProgrammer* panel = engine ? engine->GetDashboardProgrammer() : nullptr;
    if (!panel)
        return;
    const std::int32_t feature = GetFeature();
    const std::int32_t function = GetFunction();
    if (const std::int32_t button = ButtonOf(feature); button >= 0) {
        // Set presses by the stored argument and Control by the incoming value; under other
        // functions the button is left as it is.
        if (function == TaskFunction::Set || function == TaskFunction::Control)
            panel->SetPressed(button, PressOf(function == TaskFunction::Set ? GetArgument1() : value, false));
        return;
    }
    switch (feature) {
    case kPage:
        if (function == kDecrement) {
            panel->PreviousAttributeGroup();
        } else if (function == kIncrement) {
            panel->NextAttributeGroup();
        } else if (function == TaskFunction::Set || function == TaskFunction::Control) {
            const CArgument& input = function == TaskFunction::Set ? GetArgument1() : value;
            // Input that is not an Unsigned chooses page 0 instead of being ignored. The cap of
            // 1000 on the next call keeps the signed conversion in range.
            const std::uint32_t page = input.GetKind() == ArgumentKind::Unsigned ? input.GetUnsigned() : 0;
            // The dashboard holds the page to its eight.
            panel->SetAttributeGroup(static_cast<std::int32_t>(std::min<std::uint32_t>(page, 1000)));
        }
        return;
    case kWheel: {
        // Argument 1 is the wheel's number within the shown window, so the same task reaches a
        // different wheel after the window scrolls. A number above 1000 finds no wheel, where a
        // page number would be capped.
        const std::uint32_t number = GetArgument1().GetUnsigned();
        CDashboardProgWheel* wheel =
            number > 1000 ? nullptr : panel->GetWindowWheel(static_cast<std::int32_t>(number));
        if (!wheel)
            return;
        // Argument 1 is taken up by the wheel's number, so a new setting can come just from the
        // incoming value; Set has no effect here.
        if (function == TaskFunction::Control)
            wheel->SetValue(value);
        else if (function == kDecrement)
            wheel->Turn(-1);
        else if (function == kIncrement)
            wheel->Turn(1);
        else if (function == kReset)
            wheel->Reset();
        return;
    }
    case kWheelOffset: {
        // The cap makes both the signed conversion and the negation below fit. An argument of 3
        // scrolls by -3 on decrement and by 3 on increment, with 3 passed as the second figure
        // both times; the default of 0 asks for no movement.
        const std::uint32_t n = std::min<std::uint32_t>(GetArgument1().GetUnsigned(), 1000);
        const auto delta = static_cast<std::int32_t>(n);
        if (function == kDecrement)
            panel->ScrollWheels(-delta, n);
        else if (function == kIncrement)
            panel->ScrollWheels(delta, n);
        return;
    }
    default:
        return;
    }
}
