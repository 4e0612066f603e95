/*
 * Adapts the general clipboard to the narrower view that show control uses. Reading looks an item
 * up and points into it; adding wraps the value in a new item first.
 */
#include "proxy/clipboard/ClipboardActions.h"

#include "proxy/clipboard/PrxClipboard.h"

std::uint32_t CClipboardActions::GetCount() const
{
    return m_clipboard.GetCount();
}

CPrxActionClipItem CClipboardActions::GetItem(std::uint32_t index) const
{
    const CClipboardItem* item = m_clipboard.PeekItem(index);
    if (!item)
        return {};
    CPrxActionClipItem answer;
    answer.kind = item->GetKind();
    // The pointers lead into the clipboard's own item, so they are good only while that item
    // exists. An item of another kind reports its kind with neither pointer set here.
    if (answer.kind == ClipboardKind::Action)
        answer.action = &item->PeekAction();
    else if (answer.kind == ClipboardKind::ActionTask)
        answer.task = &item->PeekActionTask();
    return answer;
}

void CClipboardActions::Add(const CPrxClipAction& action)
{
    CClipboardItem item;
    item.SetAction(action);
    m_clipboard.Add(item);
}

void CClipboardActions::Add(const CPrxClipActionTask& task)
{
    CClipboardItem item;
    item.SetActionTask(task);
    m_clipboard.Add(item);
}
