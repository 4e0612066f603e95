/*
 * Maps playback function numbers to their button texts and back through one table indexed by
 * number.
 */
#include "utils/cues/PlaybackFunctions.h"

#include "utils/text/CompareNoCase.h"

namespace {
constexpr const char* kNames[] = {"Flash", "Solo", "Go+", "Go-", "Release", "-"};
} // namespace

std::string PlaybackFunctionName(int32_t function)
{
    if (function < 0 || function > PlaybackFunction::None)
        return std::string();
    return kNames[function];
}

int32_t PlaybackFunctionOfName(const std::string& name)
{
    // The loop stops before "-", which needs no test because falling through already gives its
    // number.
    for (int32_t function = PlaybackFunction::Flash; function < PlaybackFunction::None; ++function)
        if (CompareNoCase(name, kNames[function]) == 0)
            return function;
    return PlaybackFunction::None;
}
