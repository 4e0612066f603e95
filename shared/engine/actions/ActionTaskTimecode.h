#pragma once
#include "engine/actions/ActionTask.h"

// Task kind "Timecode": starts, pauses, stops or restarts the timecode
// manager's internal clock. Value, function and arguments play no part; the
// arguments are left as they are.
class CActionTaskTimecode : public CActionTask
{
public:
    static constexpr std::int32_t kKind = 5;
    static constexpr std::int32_t kStart = 55;
    static constexpr std::int32_t kStartPause = 56;
    static constexpr std::int32_t kPause = 57;
    static constexpr std::int32_t kStop = 58;
    static constexpr std::int32_t kRestart = 59;

    CActionTaskTimecode(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;
};
