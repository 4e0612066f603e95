#pragma once
#include "engine/actions/ActionTask.h"

// Task kind "Programmer": clears the programmer, or the selected
// fixtures' part of it, or releases every playback. Value, function and
// arguments play no part.
class CActionTaskProgrammer : public CActionTask
{
public:
    CActionTaskProgrammer(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;
};
