/*
 * Works the paging of the dashboard's button or fader bank from action events. The task's kind
 * picks the bank, the feature picks between the two page keys, releasing and choosing a page, and
 * the function says how the value is read. Pages count from 1 in arguments and values and from 0
 * in the bank.
 */
#include "engine/actions/ActionTaskDashboardBank.h"

#include "engine/Engine.h"
#include "engine/actions/DashboardTaskRules.h"
#include "engine/dashboards/DashboardBank.h"
#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/argument/Argument.h"

#include <algorithm>
#include <cmath>

using namespace DashboardTaskRules;

CActionTaskDashboardBank::CActionTaskDashboardBank(CAction* action, std::int32_t objectType, std::int32_t kind)
    : CActionTask(action, objectType, kind)
{
    ResetArguments();
}

void CActionTaskDashboardBank::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    argument1 = CArgument();
    argument2 = CArgument();
    const std::int32_t function = GetFunction();
    // The defaults are page 1, the first page, where a page number is taken.
    if (GetFeature() == kPage) {
        if (function == TaskFunction::Set || function == TaskFunction::Toggle)
            argument1 = CArgument::CArgumentOfUnsigned(1);
        if (function == TaskFunction::Toggle)
            argument2 = CArgument::CArgumentOfUnsigned(1);
    } else if (GetFeature() != kRelease && function == TaskFunction::Set) {
        argument1 = CArgument::CArgumentOfBool(false);
    }
}

void CActionTaskDashboardBank::Run(const CArgument& value, std::int32_t)
{
    CEngine* engine = EngineOf(Links());
    if (!engine)
        return;
    CDashboardBank* bank = GetKind() == kKindButton ? engine->GetDashboardButtonBank() : engine->GetDashboardFaderBank();
    if (!bank)
        return;
    const std::int32_t function = GetFunction();
    switch (GetFeature()) {
    case kPageUp:
    case kPageDown: {
        const std::int32_t button = GetFeature() == kPageUp ? 0 : 1;
        // The key's present state goes into the calculation, so it has to be read before
        // SetPressed changes it.
        bank->SetPressed(button, ButtonState(function, GetArgument1(), value, bank->IsPressed(button), false));
        return;
    }
    case kRelease:
        bank->ReleaseShownBank();
        return;
    case kPage:
        break;
    default:
        return;
    }
    const std::int64_t pages = bank->GetBankCount();
    const std::int64_t present = bank->GetBankIndex();
    std::int64_t page = 0;
    switch (function) {
    case TaskFunction::Set:
        // Page 3 becomes index 2. The sum is done in signed 64 bits, so 0 becomes -1 and wraps to
        // the last page.
        page = static_cast<std::int64_t>(GetArgument1().GetUnsigned()) - 1;
        break;
    case TaskFunction::Control:
        if (value.GetKind() == ArgumentKind::Float) {
            // A fader at full stays on the last page rather than wrapping
            // to the first.
            const double figure = FiniteLevel(value.GetDouble()) * static_cast<double>(pages);
            // With 4 pages a level of 0.5 gives index 2, and 1.0 gives 4, held to 3. The inner
            // clamp keeps the figure within what the cast can hold, and the maximum with 0 keeps
            // the upper bound valid when there are no pages.
            page = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::trunc(std::clamp(figure, -1.0, 1e9))), 0,
                                            std::max<std::int64_t>(pages - 1, 0));
        } else if (value.GetKind() == ArgumentKind::Unsigned) {
            page = static_cast<std::int64_t>(value.GetUnsigned()) - 1;
        } else {
            return;
        }
        break;
    case kDecrement:
    case kIncrement: {
        // The release of a button, false or a level not above 0, is skipped, so press and release
        // move one page and not two.
        if ((value.GetKind() == ArgumentKind::Float && !(value.GetDouble() > 0.0)) ||
            (value.GetKind() == ArgumentKind::Bool && !value.GetBool()))
            return;
        page = present + (function == kIncrement ? 1 : -1);
        break;
    }
    default:
        // Toggle is offered for pages but does nothing.
        return;
    }
    // The bank dashboard wraps: below the first is the last, past the last the first.
    if (page < 0)
        page = -1;
    else if (page >= pages)
        page = pages;
    // Overshoots arrive as just -1 or the page count: with 4 pages, page 9 is index 8 and is
    // passed on as 4.
    bank->SelectBank(static_cast<std::int32_t>(page));
}
