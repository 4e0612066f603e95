#pragma once
#include "engine/actions/ActionTask.h"

// Task kind "Actionlist": enables or disables the actionlist argument 1
// refers to: argument 2 under Set, the event value under Control, the
// opposite of its state under Toggle.
class CActionTaskActionlist : public CActionTask
{
public:
    CActionTaskActionlist(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;

    // A newly entered reference is looked up at once.
    void SetArgument1(const CArgument& value) override;
    void SetArgument2(const CArgument& value) override;
};
