#pragma once
#include "engine/actions/ActionTask.h"

// Task kind "Universe": switches the master or the Art-Net output of the
// universe at the identifier's position (from 0): inverts it under Toggle,
// else follows the event value (Control) or argument 1.
class CActionTaskUniverse : public CActionTask
{
public:
    CActionTaskUniverse(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;
};
