#pragma once
#include <cstdint>

class CPrxClipAction;
class CPrxClipActionTask;

// One item of the clipboard as show control reads it: its kind, and the
// copy it holds when it is the copy of an action (kind 16) or of a task
// (kind 17). Items of every other kind hold neither.
struct CPrxActionClipItem
{
    std::int32_t kind = -1;
    const CPrxClipAction* action = nullptr;
    const CPrxClipActionTask* task = nullptr;
};

// What show control needs of the user interface's clipboard: its items in
// order, and adding a copy of an action or of a task as a new item. The
// clipboard implements it; the copies stay the clipboard's.
//
// User-interface thread only.
class CPrxActionClipboard
{
public:
    static constexpr std::int32_t kActionItem = 16;
    static constexpr std::int32_t kTaskItem = 17;

    virtual ~CPrxActionClipboard() = default;

    virtual std::uint32_t GetCount() const = 0;
    // An item of kind -1 holding nothing when out of range.
    virtual CPrxActionClipItem GetItem(std::uint32_t index) const = 0;
    virtual void Add(const CPrxClipAction& action) = 0;
    virtual void Add(const CPrxClipActionTask& task) = 0;
};
