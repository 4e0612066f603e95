#pragma once
#include "engine/EnginePart.h"
#include "engine/Macro.h"
#include "utils/argument/Argument.h"

#include <cstdint>
#include <vector>

class CGroup;
class CGroupManager;

// The groups the operator has picked for editing and viewing, object type
// SelectionGroup: an ordered list without repeats. It is not the groups'
// selected marks; picking groups here changes neither the marks nor the
// fixture selection. A group is named by its index in index 0. Every
// change of the list is reported as NOTIFY_LIST.
//
// Engine thread only.
class CSelectionGroup : public CEnginePart
{
public:
    explicit CSelectionGroup(CEnginePart* parent);

    // Links the selection to the groups while the engine runs; without them
    // All, Next and Previous do nothing and no command finds a group.
    void Init(CGroupManager* groups) { m_groups = groups; }
    void Close() { m_groups = nullptr; }
    CGroupManager* GetGroupManager() const { return m_groups; }

    void OnMacro(const CMacro& macro) override;

    uint32_t GetCount() const { return static_cast<uint32_t>(m_items.size()); }
    // Null out of range.
    CGroup* GetItem(int32_t position) const;
    bool Contains(const CGroup* group) const;

    // A null or present group changes nothing; else it is appended, with
    // NOTIFY_LIST unless quiet.
    void AddGroup(CGroup* group, bool quiet = false);
    void RemoveGroup(CGroup* group);
    // Empties the list (reported when it held groups), then adds the group.
    void Select(CGroup* group);
    void Toggle(CGroup* group);
    void Clear();
    // Every group in index order, in use or not, with one report.
    void SelectAll();
    // One group selected: the next (previous) one by index, wrapping over
    // the whole table; several: the first (last) of them; none: the first
    // (last) group of the table.
    void SelectNext();
    void SelectPrevious();

    void Notify(uint32_t number);
    using CEnginePart::Notify;

private:
    friend struct SelectionCommands;

    CGroup* Find(int32_t index) const;
    // The selection commands: a group is named by its index (index 0); Set
    // of a group nothing names empties the list.
    void ReplyCount(const CMacro& request) { Reply(request, CArgument::CArgumentOfUnsigned(GetCount())); }
    CGroup* Named(const CMacro& macro, int32_t) const { return Find(macro.GetIndex0()); }
    void ClearByCommand() { Clear(); }
    void Add(CGroup* group) { AddGroup(group); }
    void Remove(CGroup* group) { RemoveGroup(group); }
    void SetByCommand(CGroup* group) { Select(group); }
    void SelectAllByCommand(const CMacro&) { SelectAll(); }
    void StepByCommand(const CMacro&, bool next);
    void ReplyIndex(const CMacro& request);

    CGroupManager* m_groups = nullptr;
    std::vector<CGroup*> m_items;
};
