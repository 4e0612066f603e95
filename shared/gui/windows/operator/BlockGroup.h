#pragma once
#include "gui/windows/operator/Block.h"

class CPrxGroup;
class CPrxGroupManager;

// The block of one group of the group dashboard: its members' class icons
// (at most 100). A press presses the dashboard's cell.
//
// User-interface thread only.
class CBlockGroup : public CBlock
{
public:
    static constexpr int kMaxMembers = 100;

    CBlockGroup(CArea2* parent, CProxyStagorin* hub, std::int32_t cell);

    void SetGroup(CPrxGroup* group);
    CPrxGroup* GetGroup() const { return m_group; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnVisibilityChanged() override;
    using CBlock::Refresh;
    void Refresh() override;

private:
    void RebuildMembers();

    CPrxGroupManager* m_groups;
    CPrxGroup* m_group = nullptr;
};
