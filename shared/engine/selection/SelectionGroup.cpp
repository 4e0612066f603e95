/*
 * Keeps an ordered list of selected groups, without repeats, and reports each change of it as a
 * list notification. Macros are handed to SelectionCommands, while AddGroup, RemoveGroup and Clear
 * do the editing that the other operations build on. The groups belong to the manager's side: the
 * list holds plain pointers and deletes none.
 */
#include "engine/selection/SelectionGroup.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/groups/Group.h"
#include "engine/groups/GroupManager.h"
#include "engine/selection/SelectionCommands.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"

#include <algorithm>

CSelectionGroup::CSelectionGroup(CEnginePart* parent)
    : CEnginePart(parent, EObjectType::SelectionGroup)
{
}

// Takes an index in the group manager, whereas GetItem takes a position in this selection.
CGroup* CSelectionGroup::Find(int32_t index) const
{
    if (!m_groups || index < 0)
        return nullptr;
    return m_groups->GetGroup(static_cast<uint32_t>(index));
}

CGroup* CSelectionGroup::GetItem(int32_t position) const
{
    if (position < 0 || static_cast<size_t>(position) >= m_items.size())
        return nullptr;
    return m_items[static_cast<size_t>(position)];
}

bool CSelectionGroup::Contains(const CGroup* group) const
{
    return std::find(m_items.begin(), m_items.end(), group) != m_items.end();
}

void CSelectionGroup::Notify(uint32_t number)
{
    CMacro macro(GetObjectType(), ECommand::Notify);
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    CEnginePart::Notify(macro);
}

void CSelectionGroup::OnMacro(const CMacro& macro)
{
    SelectionCommands::Answer(*this, macro);
}

void CSelectionGroup::StepByCommand(const CMacro&, bool next)
{
    if (next)
        SelectNext();
    else
        SelectPrevious();
}

void CSelectionGroup::ReplyIndex(const CMacro& request)
{
    CGroup* group = GetItem(request.GetIndex0());
    if (!group)
        return;
    CMacro reply = request;
    reply.ClearValues();
    // The request's first index is a position in the selection; the group's own index goes back in
    // the second.
    reply.SetIndex1(group->GetIndex());
    CMacroBatch batch;
    batch.Add(reply);
    SendBatch(batch);
}

void CSelectionGroup::AddGroup(CGroup* group, bool quiet)
{
    if (!group || Contains(group))
        return;
    m_items.push_back(group);
    if (!quiet)
        Notify(NOTIFY_LIST);
}

void CSelectionGroup::RemoveGroup(CGroup* group)
{
    auto found = std::find(m_items.begin(), m_items.end(), group);
    if (!group || found == m_items.end())
        return;
    m_items.erase(found);
    Notify(NOTIFY_LIST);
}

// Replacing a filled selection sends two reports, one from Clear and one from AddGroup. Null just
// clears.
void CSelectionGroup::Select(CGroup* group)
{
    Clear();
    AddGroup(group);
}

void CSelectionGroup::Toggle(CGroup* group)
{
    if (!group)
        return;
    if (Contains(group))
        RemoveGroup(group);
    else
        AddGroup(group);
}

void CSelectionGroup::Clear()
{
    if (m_items.empty())
        return;
    m_items.clear();
    Notify(NOTIFY_LIST);
}

void CSelectionGroup::SelectAll()
{
    if (!m_groups)
        return;
    m_items.clear();
    const uint32_t count = m_groups->GetCount();
    // Added quietly so that the whole list makes one report.
    for (uint32_t index = 0; index < count; ++index)
        AddGroup(m_groups->GetGroup(index), true);
    Notify(NOTIFY_LIST);
}

void CSelectionGroup::SelectNext()
{
    if (!m_groups)
        return;
    const int32_t count = static_cast<int32_t>(m_groups->GetCount());
    int32_t target = 0;
    if (m_items.size() == 1) {
        const int32_t k = m_groups->IndexOf(m_items.front());
        // With 4 groups, index 3 wraps to 0; an index of -1 also gives 0.
        target = k + 1 < count ? k + 1 : 0;
        Select(Find(target));
        return;
    }
    if (m_items.size() > 1) {
        // Several selected narrow to the first here, and to the last in SelectPrevious.
        Select(m_items.front());
        return;
    }
    Select(Find(target));
}

void CSelectionGroup::SelectPrevious()
{
    if (!m_groups)
        return;
    const int32_t count = static_cast<int32_t>(m_groups->GetCount());
    if (m_items.size() > 1) {
        Select(m_items.back());
        return;
    }
    // Starting at the count makes an empty selection pick the last group. With 4 groups, index 0
    // also becomes 4 and leads to group 3; with no groups, Find gets -1 and returns null.
    int32_t k = count;
    if (m_items.size() == 1) {
        k = m_groups->IndexOf(m_items.front());
        if (k <= 0)
            k = count;
    }
    Select(Find(k - 1));
}
