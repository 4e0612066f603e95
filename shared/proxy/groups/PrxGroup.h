#pragma once
#include "engine/groups/BaseGroup.h"
#include "proxy/LabelledObject.h"
#include "proxy/Subject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMacro;
class CMacroBatch;
class CObserver;
class CPrxFixtureSub;
class CWatchSet;
class CPrxGroupManager;
class CPrxGroupMember;

// The mirror of one engine group: its label, one member proxy per member and
// the selected mark, filled as the engine reports them; a proxy never asks
// on its own. A smaller member count takes member proxies from the front of
// the list, after which every member proxy asks for its label again.
//
// Every edit is sent as one batch with the macros that undo it, except the
// mark and the class add, which are no undo steps.
//
// User-interface thread only.
class CPrxGroup : public CSubject, public CBaseGroup, public CLabelledObject
{
public:
    explicit CPrxGroup(CPrxGroupManager* manager);
    // Deletes the member proxies, the last first.
    ~CPrxGroup() override;

    // Macros of object type Group go to the group itself, those of
    // GroupMember to the member proxy at index 1.
    void OnMacro(const CMacro& macro);

    // Position in the manager proxy; -1 without manager.
    int32_t GetIndex() const;
    uint32_t GetCount() const { return static_cast<uint32_t>(m_members.size()); }
    // Null out of range.
    CPrxGroupMember* GetMember(int32_t position) const;
    // Watch set: every member of the group.
    void ObserveMembers(CObserver* area, CWatchSet* set);
    int32_t IndexOfMember(const CPrxGroupMember* member) const;
    bool IsSelected() const { return m_selected; }

    // Through the manager proxy.
    void Send(const CMacroBatch& batch);

    // Always sent, also with the current label.
    std::string GetLabel() const override { return CBaseGroup::GetLabel(); }
    void SetLabel(const std::string& label) override;
    // Adds the fixtures' labels in list order (null entries skipped). The
    // undo removes only the labels this batch really adds: none that is a
    // member already, none twice.
    void AddFixtures(const std::vector<CPrxFixtureSub*>& fixtures);
    void AddFixturesOfClass(uint32_t fixtureClass);
    // The undo puts each member back at its former position.
    void RemoveMembers(const std::vector<CPrxGroupMember*>& members);
    // Always sent; the undo adds every member back at its position.
    void Clear();
    // Sent only when the value differs from the mirrored mark.
    void SetSelected(bool selected);

private:
    void HandleMacro(const CMacro& macro);
    void Resize(uint32_t count);
    CMacro MakeMacro(int32_t command) const;

    std::vector<std::unique_ptr<CPrxGroupMember>> m_members;
    CPrxGroupManager* m_manager;
    bool m_selected = false;
};
