/*
 * Changes the linked tempo clock according to the task's function. Run reads the clock's present
 * BPM, works out a new one from an argument, the event's value or a step of one, and sets it
 * unless the result is 0. BpmOf turns the different argument kinds into a whole number and leans
 * on NumberOfText for texts.
 */
#include "engine/actions/ActionTaskTempo.h"

#include "engine/actions/ActionLinks.h"
#include "engine/dashboards/TempoClock.h"
#include "utils/argument/Argument.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr double kMaxBpm = 999.0;

// A text's number in the C locale ("nan" and "inf" included); 0 when it
// starts with none.
double NumberOfText(const std::string& text)
{
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // Blanks and a leading plus sign are skipped by hand because from_chars accepts neither.
    while (begin != end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    if (begin != end && *begin == '+')
        ++begin;
    double number = 0.0;
    const std::errc error = std::from_chars(begin, end, number).ec;
    if (error == std::errc::result_out_of_range)
        // Too large (or too small) for a double: infinity or 0 by its sign
        // and exponent, as strtod rounds it.
        return std::strtod(std::string(begin, end).c_str(), nullptr);
    return error == std::errc() ? number : 0.0;
}

} // namespace

CActionTaskTempo::CActionTaskTempo(CAction* action, std::int32_t objectType)
    : CActionTask(action, objectType, CActionTaskTempo::kKind)
{
    ResetArguments();
}

void CActionTaskTempo::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    argument1 = CArgument();
    argument2 = CArgument();
    switch (GetFunction()) {
    case TaskFunction::Set:
        // Replaces whatever was entered before, since the kind is not looked at first.
        argument1 = CArgument::CArgumentOfUnsigned(120);
        break;
    case TaskFunction::Toggle:
        argument1 = CArgument::CArgumentOfUnsigned(120);
        argument2 = CArgument::CArgumentOfUnsigned(60);
        break;
    default:
        break;
    }
}

std::uint32_t CActionTaskTempo::BpmOf(const CArgument& value, bool perSecond)
{
    double number = 0.0;
    switch (value.GetKind()) {
    case ArgumentKind::Unsigned:
        number = value.GetUnsigned();
        break;
    case ArgumentKind::Bool:
        number = value.GetBool() ? 1.0 : 0.0;
        break;
    case ArgumentKind::String:
        number = NumberOfText(value.GetString());
        break;
    case ArgumentKind::Float:
        // With perSecond set, 2.0 gives 120 and 2.01 gives 120.6, cut to 120. Without it the float
        // is already a BPM.
        number = perSecond ? std::trunc(value.GetDouble() * 60.0) : value.GetDouble();
        break;
    default:
        number = value.GetDouble();
        break;
    }
    // NaN needs its own test because it compares false with 0. The upper limit is applied before
    // the cast, as a double outside the target's range has no defined conversion. A value such as
    // 0.5 is cut to 0 and so changes nothing in Run.
    if (std::isnan(number) || number <= 0.0)
        return 0;
    return static_cast<std::uint32_t>(std::fmin(std::trunc(number), kMaxBpm));
}

void CActionTaskTempo::Run(const CArgument& value, std::int32_t)
{
    const CActionLinks* links = Links();
    if (!links || !links->tempo)
        return;
    CTempoClock& clock = *links->tempo;
    const std::int32_t present = clock.GetBpm();
    std::uint32_t bpm = 0;
    switch (GetFunction()) {
    case TaskFunction::Set:
        bpm = BpmOf(GetArgument1(), false);
        break;
    case TaskFunction::Toggle:
        bpm = BpmOf(GetArgument1(), false);
        // Both sides are compared as 64-bit signed numbers, so a negative present value cannot
        // match a large unsigned one. With arguments 120 and 60, a clock at 120 goes to 60, and a
        // clock at 60 or 90 goes to 120.
        if (static_cast<std::int64_t>(bpm) == present)
            bpm = BpmOf(GetArgument2(), false);
        break;
    case CActionTaskTempo::kDecrement:
        // Stops 0 from wrapping around. From 1 the result is 0, which the test at the end
        // discards, so the clock stays at 1.
        if (present <= 0)
            return;
        bpm = static_cast<std::uint32_t>(present - 1);
        break;
    case CActionTaskTempo::kIncrement:
        bpm = static_cast<std::uint32_t>(std::max(present, 0) + 1);
        break;
    default:
        bpm = BpmOf(value, true);
        break;
    }
    if (bpm != 0)
        clock.SetBpm(bpm);
}
