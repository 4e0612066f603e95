#pragma once
#include "engine/actions/ActionTask.h"

// Task kind "Action": runs the action argument 1 refers to, with the same
// value and this task's depth, whatever its trigger says; a chain of such
// links ends at the action's depth limit.
class CActionTaskAction : public CActionTask
{
public:
    CActionTaskAction(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;

    // A newly entered reference is looked up at once.
    void SetArgument1(const CArgument& value) override;
    void SetArgument2(const CArgument& value) override;
};
