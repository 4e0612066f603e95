#pragma once
#include "engine/groups/BaseGroup.h"
#include "proxy/LabelContext.h"
#include "proxy/Subject.h"
#include "proxy/groups/PrxGroup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMacro;
class CMacroBatch;
class CObserver;
class CPrxGroup;
class CWatchSet;
class CProxy;

// The user interface's mirror of the 256 groups: one group proxy per engine
// group, position for position, for the whole life of the hub. It hands the
// macros of groups and members to the group proxy at index 0.
//
// User-interface thread only.
class CPrxGroupManager : public CSubject, public CBaseGroupManager, public CLabelContext
{
public:
    static constexpr uint32_t kGroupCount = 256;

    explicit CPrxGroupManager(CProxy* hub);
    // Deletes the group proxies, the last first.
    ~CPrxGroupManager() override;

    // Macros of object types GroupManager (ignored), Group and GroupMember.
    void OnMacro(const CMacro& macro);

    uint32_t GetCount() const { return static_cast<uint32_t>(m_groups.size()); }
    // Null out of range.
    CPrxGroup* GetGroup(int32_t index) const;
    int32_t IndexOf(const CPrxGroup* group) const;
    // The first group in index order whose label equals the text without
    // regard to case.
    CPrxGroup* FindByLabel(const std::string& label) const;

    // The labels of the groups for the rename dialog, in index order.
    uint32_t GetLabelCount() const override { return GetCount(); }
    std::string GetLabelAt(uint32_t index) const override;
    CLabelledObject* FindLabelled(const std::string& label) const override { return FindByLabel(label); }

    // Watch sets: every group; every member of every group.
    void ObserveGroups(CObserver* area, CWatchSet* set);
    void ObserveMembers(CObserver* area, CWatchSet* set);

    // Through the hub; an empty batch is not sent.
    void Send(const CMacroBatch& batch);

private:
    std::vector<std::unique_ptr<CPrxGroup>> m_groups;
    CProxy* m_hub;
};
