#pragma once
#include "engine/actions/ActionTask.h"

// Task kind "Selection": sets, toggles, clears, fills or steps the
// fixture selection. Fixture numbers in argument 1 count from 1, over the
// fixture manager's order. It offers no functions.
class CActionTaskSelection : public CActionTask
{
public:
    CActionTaskSelection(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;
};
