#pragma once
#include "engine/actions/ActionTask.h"

// Task kind "Group": the members' fixtures of the group at the
// identifier's position (from 0) become the selection (Select) or join it
// (Activate); a false switch takes them out. The switch is the event value
// under Control, argument 1 otherwise.
class CActionTaskGroup : public CActionTask
{
public:
    CActionTaskGroup(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;
};
