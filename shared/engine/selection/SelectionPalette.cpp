#include "engine/selection/SelectionPalette.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/selection/BaseSelection.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"

#include <algorithm>

CSelectionPalette::CSelectionPalette(CEnginePart* parent)
    : CEnginePart(parent, EObjectType::SelectionPalette)
{
}

CPalette* CSelectionPalette::Find(int32_t position) const
{
    return m_manager ? m_manager->GetItem(position) : nullptr;
}

CPalette* CSelectionPalette::GetItem(int32_t position) const
{
    if (position < 0 || static_cast<size_t>(position) >= m_items.size())
        return nullptr;
    return m_items[static_cast<size_t>(position)];
}

bool CSelectionPalette::Contains(const CPalette* palette) const
{
    return std::find(m_items.begin(), m_items.end(), palette) != m_items.end();
}

void CSelectionPalette::NotifyList()
{
    CMacro macro(GetObjectType(), ECommand::Notify);
    macro.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_LIST));
    Notify(macro);
}

void CSelectionPalette::OnMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(GetCount()));
        break;
    case ECommand::Clear:
        Clear();
        break;
    case ECommand::Add:
        Add(Find(macro.GetIndex0()));
        break;
    case ECommand::Remove:
        Remove(Find(macro.GetIndex0()));
        break;
    case ECommand::All:
        SelectAll();
        break;
    case ECommand::Previous:
        Previous();
        break;
    case ECommand::Next:
        Next();
        break;
    case ECommand::Set:
        Set(Find(macro.GetIndex0()));
        break;
    case ECommand::Toggle:
        Toggle(Find(macro.GetIndex0()));
        break;
    case ECommand::ccGetIndex:
        ReplyIndex(macro);
        break;
    default:
        break;
    }
}

void CSelectionPalette::ReplyIndex(const CMacro& request)
{
    CPalette* palette = GetItem(request.GetIndex0());
    if (!palette)
        return;
    CMacro reply = request;
    reply.ClearValues();
    reply.SetIndex1(m_manager ? m_manager->GetItemIndex(palette) : -1);
    CMacroBatch batch;
    batch.Add(reply);
    SendBatch(batch);
}

void CSelectionPalette::Add(CPalette* palette, bool quiet)
{
    if (!palette || Contains(palette))
        return;
    m_items.push_back(palette);
    if (!quiet)
        NotifyList();
}

void CSelectionPalette::Remove(CPalette* palette)
{
    auto found = std::find(m_items.begin(), m_items.end(), palette);
    if (!palette || found == m_items.end())
        return;
    m_items.erase(found);
    NotifyList();
}

void CSelectionPalette::Toggle(CPalette* palette)
{
    if (!palette)
        return;
    if (Contains(palette))
        Remove(palette);
    else
        Add(palette);
}

void CSelectionPalette::Set(CPalette* palette)
{
    Clear();
    Add(palette);
}

void CSelectionPalette::Clear()
{
    if (m_items.empty())
        return;
    m_items.clear();
    NotifyList();
}

void CSelectionPalette::SelectAll()
{
    if (!m_manager)
        return;
    m_items.clear();
    const int32_t count = m_manager->GetCount();
    for (int32_t position = 0; position < count; ++position)
        Add(m_manager->GetItem(position), true);
    NotifyList();
}

void CSelectionPalette::Next()
{
    if (!m_manager)
        return;
    if (CPalette* chosen = SelectionStep::Next(m_items, *m_manager))
        Set(chosen);
}

void CSelectionPalette::Previous()
{
    if (!m_manager)
        return;
    if (CPalette* chosen = SelectionStep::Previous(m_items, *m_manager))
        Set(chosen);
}
