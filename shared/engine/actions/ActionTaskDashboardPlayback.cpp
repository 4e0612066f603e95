/*
 * Applies a value to one playback entry of a bank dashboard, or to each of the eight in turn.
 * SetIdentifier decodes the identifier into m_all and m_entry when it is set, so Run needs no text
 * parsing and just walks the chosen range. RunOn then sends each entry to the level, pickup or
 * button handling according to the feature. Level work is computed in double and passes through
 * FiniteLevel before it is stored in the entry.
 */
#include "engine/actions/ActionTaskDashboardPlayback.h"

#include "engine/Engine.h"
#include "engine/actions/DashboardTaskRules.h"
#include "engine/dashboards/DashboardBank.h"
#include "engine/dashboards/DashboardPlayback.h"
#include "engine/vocabulary/Notification.h"
#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/argument/Argument.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

using namespace DashboardTaskRules;

namespace {

constexpr double kStep = 0.01;

// Covers features 10 to 14 and 72, which get level arguments rather than button arguments.
bool IsLevelFeature(std::int32_t feature)
{
    return (feature >= CActionTaskDashboardPlayback::kLevelPrimair &&
            feature <= CActionTaskDashboardPlayback::kLevelQuadruple + 1) ||
           feature == CActionTaskDashboardPlayback::kIntensityPickup;
}

// "%u" at the start of the text: blanks, a sign and at least one digit.
bool ReadsAsNumber(const std::string& text, unsigned long long& number)
{
    const char* begin = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    // The sign is skipped just to check that a digit follows; the conversion below starts again at
    // begin and reads the sign itself.
    const char* digits = begin;
    if (*digits == '+' || *digits == '-')
        ++digits;
    if (!std::isdigit(static_cast<unsigned char>(*digits)))
        return false;
    // Text after the digits is ignored, so "3abc" reads as 3. A minus sign wraps to a huge
    // unsigned number and digits that overflow give the largest one, so SetIdentifier holds both
    // "-1" and an overlong number to 8.
    number = std::strtoull(begin, nullptr, 10);
    return true;
}

} // namespace

CActionTaskDashboardPlayback::CActionTaskDashboardPlayback(CAction* action, std::int32_t objectType,
                                                           std::int32_t kind)
    : CActionTask(action, objectType, kind)
{
    ResetArguments();
    // The fields already stand for entry 0 here, so the comparison of identifiers alone decides
    // whether SetIdentifier stores the text.
    SetIdentifier(CArgument::CArgumentOfString("1"));
}

void CActionTaskDashboardPlayback::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    const std::int32_t feature = GetFeature();
    const std::int32_t function = GetFunction();
    if (IsLevelFeature(feature)) {
        // Reset leaves both arguments as the caller passed them, without clearing them.
        if (function == kReset)
            return;
        argument2 = CArgument();
        argument1 = function == TaskFunction::Set ? CArgument::CArgumentOfFloat(0.0f) : CArgument();
        return;
    }
    argument2 = CArgument();
    argument1 = function == TaskFunction::Set ? CArgument::CArgumentOfBool(false) : CArgument();
}

void CActionTaskDashboardPlayback::SetIdentifier(const CArgument& value)
{
    CArgument identifier = value;
    bool all = false;
    std::uint32_t entry = 0;
    unsigned long long number = 0;
    if (value.GetKind() == ArgumentKind::Unsigned) {
        entry = value.GetUnsigned();
        // Widened before adding 1, so that the largest 32-bit number becomes "4294967296" rather
        // than wrapping to "0". The entry itself is not capped here, unlike a number read from
        // text.
        identifier = CArgument::CArgumentOfString(std::to_string(static_cast<std::uint64_t>(entry) + 1));
    } else if (value.GetKind() == ArgumentKind::String && ReadsAsNumber(value.GetString(), number)) {
        if (number == 0)
            number = 1;
        if (number > kEntryCount)
            number = kEntryCount;
        // Text counts from 1 and entries from 0: "0" and "1" both give entry 0, while "12" is held
        // to 8 and gives entry 7.
        entry = static_cast<std::uint32_t>(number - 1);
    } else {
        all = true;
        identifier = CArgument::CArgumentOfString("x");
    }
    // Setting the same target again neither marks the task modified nor notifies. The text counts
    // too: going from "8" to "12" keeps entry 7 but is still a change.
    if (all == m_all && entry == m_entry && CArgument::Equals(identifier, GetIdentifier()))
        return;
    // The decoded target and the text are both stored before the notification, so a listener that
    // reads the task back sees the new target.
    m_all = all;
    m_entry = entry;
    StoreIdentifier(identifier);
    SetModified(true);
    NotifyTask(NOTIFY_IDENTIFIER);
}

void CActionTaskDashboardPlayback::Run(const CArgument& value, std::int32_t)
{
    if (GetKind() != kKindFader && GetKind() != kKindButton)
        return;
    CEngine* engine = EngineOf(Links());
    if (!engine)
        return;
    const bool fader = GetKind() == kKindFader;
    const std::uint32_t first = m_all ? 0 : m_entry;
    const std::uint32_t last = m_all ? kEntryCount - 1 : m_entry;
    // The second condition stops an entry of 8 or more, which an Unsigned identifier can give,
    // before the first pass.
    for (std::uint32_t e = first; e <= last && e < kEntryCount; ++e) {
        // Looked up for each entry: what one entry does may change the bank.
        CDashboardBank* bank = fader ? engine->GetDashboardFaderBank() : engine->GetDashboardButtonBank();
        CDashboardPlayback* entry = bank ? bank->GetPlaybackDashboard(static_cast<std::int32_t>(e)) : nullptr;
        if (entry)
            RunOn(*entry, value);
    }
}

void CActionTaskDashboardPlayback::RunOn(CDashboardPlayback& entry, const CArgument& value)
{
    const std::int32_t feature = GetFeature();
    if (feature >= kLevelPrimair && feature <= kLevelQuadruple) {
        RunLevel(entry, feature - kLevelPrimair, value);
    } else if (feature == kIntensityPickup) {
        RunPickup(entry, value);
    } else if (feature >= kButtonPrimair && feature <= kButtonQuadruple) {
        // Buttons count from 0: feature 15 is button 0 and feature 18 is button 3.
        const std::int32_t button = feature - kButtonPrimair;
        entry.SetPressed(button, ButtonState(GetFunction(), GetArgument1(), value, entry.IsPressed(button), false));
    }
    // "Play State" is offered but does nothing.
}

void CActionTaskDashboardPlayback::RunLevel(CDashboardPlayback& entry, std::int32_t level, const CArgument& value)
{
    const bool quadruple = level == 3;
    const double present = entry.GetLevel(level);
    // The first level reads the value by its kind; the others take its float.
    const double v = level == 0 ? LevelOfValue(value) : value.GetDouble();
    double figure = 0.0;
    switch (GetFunction()) {
    case TaskFunction::Set:
        figure = GetArgument1().GetDouble();
        break;
    case TaskFunction::Control:
        figure = v;
        break;
    case TaskFunction::InvertedControl:
        figure = 1.0 - v;
        break;
    case kDecrement:
        // Steps work on the stored level and return early, so they skip the scaling below: on the
        // last level a step is 0.01 of its -1..1 scale.
        entry.SetLevel(level, FiniteLevel(present - kStep));
        return;
    case kIncrement:
        entry.SetLevel(level, FiniteLevel(present + kStep));
        return;
    case kReset:
        figure = level == 0 ? 0.0 : (quadruple ? 0.0 : 0.5);
        break;
    default:
        return;
    }
    // The last level spans -1..1 for a figure of 0..1.
    const double result = quadruple ? 2.0 * FiniteLevel(figure) - 1.0 : figure;
    entry.SetLevel(level, FiniteLevel(result));
}

// Keeps a control from making the level jump: values are ignored until one comes near the present
// level, and from then on each is followed. With a level of 0.50, 0.70 does nothing, 0.54 is taken
// up, and a later 0.70 then sets the level.
void CActionTaskDashboardPlayback::RunPickup(CDashboardPlayback& entry, const CArgument& value)
{
    const std::int32_t kind = value.GetKind();
    // This check also applies under Set, where the value merely triggers the task and the level
    // comes from argument 1.
    if (kind != ArgumentKind::Bool && kind != ArgumentKind::Float)
        return;
    double wanted = 0.0;
    if (GetFunction() == TaskFunction::Set)
        wanted = GetArgument1().GetDouble();
    else
        wanted = kind == ArgumentKind::Bool ? (value.GetBool() ? 1.0 : 0.0) : value.GetDouble();
    const float level = FiniteLevel(wanted);
    // A float's rounding must not put a value at the window's edge outside it.
    if (std::fabs(level - entry.GetLevel(0)) <= kPickupWindow + 1e-6)
        entry.SetPickup(true);
    // The pickup state lives in the entry, so it outlasts this call and is shared by the tasks
    // that work the same entry. Nothing in this method clears it.
    if (entry.GetPickup())
        entry.SetLevel(0, level);
}
