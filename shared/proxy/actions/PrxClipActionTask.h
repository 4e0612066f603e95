#pragma once
#include "utils/actions/BaseActionTask.h"

#include <cstdint>

class CMacroBatch;
class CPrxActionTask;

// The clipboard's copy of one task: its kind and settings by value. Pasting
// sends the settings to a task of the same kind that already exists.
class CPrxClipActionTask : public CBaseActionTask
{
public:
    CPrxClipActionTask();
    CPrxClipActionTask(const CPrxClipActionTask& other) = default;
    CPrxClipActionTask& operator=(const CPrxClipActionTask& other) = default;

    void CopyFrom(const CPrxActionTask& task);

    // Appends to the batch's forward list the settings addressed to the task
    // at (object type, index 0, index 1, index 2): identifier, feature,
    // function, then both arguments, so that the arguments come after the
    // changes that reset them.
    void AddSetMacros(CMacroBatch& batch, std::int32_t objectType, std::int32_t index0, std::int32_t index1,
                      std::int32_t index2) const;
};
