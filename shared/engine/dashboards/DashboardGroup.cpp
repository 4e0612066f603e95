/*
 * Shows the groups of the group manager by list position and turns a press into recording,
 * removing, editing, renaming or selecting, depending on the programmer's mode. Recording into a
 * group that already has members takes two steps: PressItem selects the group and opens the query,
 * then AnswerRecordQuery finds it again as the first selected group and changes its fixtures.
 */
#include "engine/dashboards/DashboardGroup.h"

#include "engine/Engine.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/dashboards/DashboardTrigger.h"
#include "engine/groups/Group.h"
#include "engine/groups/GroupManager.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/selection/SelectionGroup.h"
#include "engine/vocabulary/ObjectType.h"

namespace {
// The display page that edits the selected group.
constexpr int32_t kEditPage = 2;
} // namespace

CDashboardGroup::CDashboardGroup(CEngine* engine)
    : CDashboardGrid(engine, EObjectType::DashboardGroup, DashboardSource::kGroup)
{
}

void CDashboardGroup::Connect()
{
    // Looked up before the base call, whose page refresh reads m_groups through RefreshCell.
    m_groups = m_engine ? m_engine->GetGroupManager() : nullptr;
    m_groupSelection = m_engine ? m_engine->GetSelectionGroup() : nullptr;
    m_selection = m_engine ? m_engine->GetSelectionFixture() : nullptr;
    CDashboardGrid::Connect();
}

void CDashboardGroup::Disconnect()
{
    m_groups = nullptr;
    m_groupSelection = nullptr;
    m_selection = nullptr;
    CDashboardGrid::Disconnect();
}

CGroup* CDashboardGroup::GetGroup(int32_t cell) const
{
    const uint64_t item = GetItemNumber(cell);
    // Compared in full width, so the cast below can't cut off a larger item number.
    if (!m_groups || item >= m_groups->GetCount())
        return nullptr;
    return m_groups->GetGroup(static_cast<uint32_t>(item));
}

void CDashboardGroup::RefreshCell(int32_t cell)
{
    if (!IsItemCell(cell))
        return;
    CGroup* group = GetGroup(cell);
    if (!group) {
        ShowCell(cell, false, kDefaultLabel, false);
        return;
    }
    // A group without members keeps its label but is shown inactive and dark, even if it is
    // selected.
    const bool members = group->GetCount() > 0;
    ShowCell(cell, members, group->GetLabel(), members && group->IsSelected());
}

void CDashboardGroup::SelectOnly(CGroup* group)
{
    if (m_groupSelection)
        m_groupSelection->Select(group);
}

void CDashboardGroup::PressItem(int32_t cell)
{
    CGroup* group = GetGroup(cell);
    if (!group)
        return;
    const bool members = group->GetCount() > 0;
    const std::vector<CFixtureSub*> selected =
        m_selection ? m_selection->GetFixtures() : std::vector<CFixtureSub*>{};
    // The order sets the priority when several modes are on, with Record first. Record stays on
    // here until the query is answered, while the branch for an empty group stores the fixtures at
    // once and ends the mode itself.
    if (IsModeOn(CProgrammerPanel::kRecord) && members) {
        SelectOnly(group);
        SetRecordQuery(true);
    } else if (IsModeOn(CProgrammerPanel::kRecord)) {
        group->SetFixtures(selected);
        BeepSuccess();
        ResetMode(CProgrammerPanel::kRecord);
    } else if (IsModeOn(CProgrammerPanel::kKnockout)) {
        group->RemoveFixtures(selected);
        ResetMode(CProgrammerPanel::kKnockout);
    } else if (IsModeOn(CBaseDashboardProgrammer::kEdit)) {
        SelectOnly(group);
        PushPage(kEditPage);
        ResetMode(CBaseDashboardProgrammer::kEdit);
    } else if (IsModeOn(CBaseDashboardProgrammer::kRename)) {
        SendText("group", group->GetIndex(), -1);
        ResetMode(CBaseDashboardProgrammer::kRename);
    } else if (members) {
        group->ToggleSelected();
    } else if (m_selection) {
        // With no mode on, pressing an empty group clears the fixture selection; a cell without a
        // group does nothing.
        m_selection->Clear();
    }
}

void CDashboardGroup::AnswerRecordQuery(int32_t answer, int32_t value)
{
    CGroup* group = m_groupSelection && m_groupSelection->GetCount() > 0 ? m_groupSelection->GetItem(0) : nullptr;
    if (IsRecordQueryOpen() && group) {
        const std::vector<CFixtureSub*> selected =
            m_selection ? m_selection->GetFixtures() : std::vector<CFixtureSub*>{};
        // Answers without a case here, such as kAppend or kCancel, leave the group as it is, and
        // the base call still closes the query and ends Record.
        switch (answer) {
        case kReplace:
            group->SetFixtures(selected);
            BeepSuccess();
            break;
        case kMerge:
            group->AddFixtures(selected);
            BeepSuccess();
            break;
        case kKnockout:
            group->RemoveFixtures(selected);
            break;
        default:
            break;
        }
    }
    CDashboardGrid::AnswerRecordQuery(answer, value);
}
