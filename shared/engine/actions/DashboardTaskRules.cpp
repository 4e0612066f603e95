/*
 * Turns arguments of mixed kinds into the press states and levels of dashboard tasks. The
 * functions keep no state; a caller can pass the result of LevelOfValue through FiniteLevel to get
 * a finite float.
 */
#include "engine/actions/DashboardTaskRules.h"

#include "engine/Engine.h"
#include "engine/actions/ActionLinks.h"
#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/argument/Argument.h"

#include <charconv>
#include <cmath>
#include <string>

namespace DashboardTaskRules
{

CEngine* EngineOf(const CActionLinks* links)
{
    if (!links || !links->engine || links->engine->IsClosing())
        return nullptr;
    return links->engine;
}

bool PressOf(const CArgument& value, bool unsignedPresses)
{
    switch (value.GetKind()) {
    case ArgumentKind::Bool:
        return value.GetBool();
    case ArgumentKind::Float:
        return value.GetDouble() > 0.5;
    case ArgumentKind::Unsigned:
        return unsignedPresses && value.GetUnsigned() != 0;
    default:
        return false;
    }
}

bool ButtonState(std::int32_t function, const CArgument& argument1, const CArgument& value, bool present,
                 bool unsignedPresses)
{
    // Toggle ignores the incoming value and Set reads only argument 1, so neither depends on a
    // press or release.
    switch (function) {
    case TaskFunction::Toggle:
        return !present;
    case TaskFunction::Set:
        return argument1.GetBool();
    default:
        return PressOf(value, unsignedPresses);
    }
}

float FiniteLevel(double level)
{
    if (!std::isfinite(level))
        return 0.0f;
    // Narrowing needs a second test: 1e300 is finite as a double but beyond the range of a float,
    // so it yields 0.
    const auto narrowed = static_cast<float>(level);
    return std::isfinite(narrowed) ? narrowed : 0.0f;
}

double LevelOfValue(const CArgument& value)
{
    switch (value.GetKind()) {
    case ArgumentKind::Float:
        return value.GetDouble();
    case ArgumentKind::Unsigned:
        return static_cast<double>(value.GetUnsigned()) / 255.0;
    case ArgumentKind::Bool:
        return value.GetBool() ? 1.0 : 0.0;
    case ArgumentKind::String: {
        const std::string text = value.GetString();
        const char* begin = text.data();
        const char* end = begin + text.size();
        while (begin != end && (*begin == ' ' || *begin == '\t'))
            ++begin;
        // std::from_chars skips no blanks and accepts no plus sign, so both are stepped over
        // first.
        if (begin != end && *begin == '+')
            ++begin;
        double number = 0.0;
        const auto result = std::from_chars(begin, end, number);
        // Text after the number is ignored: "0.5 x" gives 0.5, while empty or out-of-range text
        // gives 0.
        return result.ec == std::errc() ? number : 0.0;
    }
    default:
        return 0.0;
    }
}

} // namespace DashboardTaskRules
