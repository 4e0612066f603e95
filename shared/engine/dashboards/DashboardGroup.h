#pragma once
#include "engine/dashboards/DashboardGrid.h"

class CGroup;
class CGroupManager;
class CSelectionFixture;
class CSelectionGroup;

// The group grid (object type DashboardGroup): the 256 groups on four
// pages; cells 68..71 show items like cells 0..63. A press marks the group
// selected, or records the selected fixtures into it, knocks them out,
// edits or renames it by the programmer's modes.
//
// Engine thread only.
class CDashboardGroup : public CDashboardGrid
{
public:
    static constexpr const char* kDefaultLabel = "Group";

    explicit CDashboardGroup(CEngine* engine);

    int32_t GetPageButtonCount() const override { return 4; }
    void RefreshCell(int32_t cell) override;
    void Connect() override;
    void Disconnect() override;
    void AnswerRecordQuery(int32_t answer, int32_t value) override;

protected:
    void PressItem(int32_t cell) override;

private:
    CGroup* GetGroup(int32_t cell) const;
    void SelectOnly(CGroup* group);

    CGroupManager* m_groups = nullptr;
    CSelectionGroup* m_groupSelection = nullptr;
    CSelectionFixture* m_selection = nullptr;
};
