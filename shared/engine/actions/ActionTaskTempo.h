#pragma once
#include "engine/actions/ActionTask.h"

#include <cstdint>

// Task kind "Tempo": sets the beat clock's BPM: from argument 1 (Set), from
// argument 1 or, when the clock already runs at it, argument 2 (Toggle),
// one lower or higher (Decrement, Increment), or from the event's value
// under the other functions, a "Float" read as beats per second. A BPM of 0
// changes nothing; one that is not a number counts as 0, an infinite or
// huge one as the clock's highest.
class CActionTaskTempo : public CActionTask
{
public:
    static constexpr std::int32_t kKind = 20;
    static constexpr std::int32_t kFeatureTempo = 27;
    static constexpr std::int32_t kDecrement = 11;
    static constexpr std::int32_t kIncrement = 12;

    CActionTaskTempo(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;

    // The BPM an argument stands for: its number, a "Float" as beats per
    // second when perSecond is set, held to 0..999.
    static std::uint32_t BpmOf(const CArgument& value, bool perSecond);
};
