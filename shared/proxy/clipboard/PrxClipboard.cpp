/*
 * Keeps the copied items in a vector, and one global pointer to the clipboard in use, which
 * Publish sets and Get hands out. Clear and Add change the vector first and notify afterwards, so
 * an observer that reads back at once finds the new contents. AddText goes through Add and
 * therefore notifies once.
 */
#include "proxy/clipboard/PrxClipboard.h"

#include "engine/vocabulary/Notification.h"
#include "proxy/clipboard/ClipboardActions.h"

namespace {

// The user-interface thread alone reads and writes it.
CPrxClipboard* g_clipboard = nullptr;

} // namespace

CPrxClipboard::CPrxClipboard()
    : m_actions(std::make_unique<CClipboardActions>(*this))
{
}

CPrxClipboard::~CPrxClipboard()
{
    // Another clipboard may have been published since, and its pointer must survive this
    // destruction.
    if (g_clipboard == this)
        g_clipboard = nullptr;
}

CPrxClipboard* CPrxClipboard::Get()
{
    return g_clipboard;
}

void CPrxClipboard::Publish()
{
    g_clipboard = this;
}

CClipboardItem CPrxClipboard::GetItem(uint32_t index) const
{
    return index < m_items.size() ? m_items[index] : CClipboardItem();
}

const CClipboardItem* CPrxClipboard::PeekItem(uint32_t index) const
{
    return index < m_items.size() ? &m_items[index] : nullptr;
}

void CPrxClipboard::Clear()
{
    m_items.clear();
    Notify(NOTIFY_UNKNOWN);
}

void CPrxClipboard::Add(const CClipboardItem& item)
{
    m_items.push_back(item);
    Notify(NOTIFY_UNKNOWN);
}

bool CPrxClipboard::GetTextItem(uint32_t index, std::string& text) const
{
    const CClipboardItem* item = PeekItem(index);
    if (!item || item->GetKind() != ClipboardKind::Text)
        return false;
    text = item->GetText();
    return true;
}

void CPrxClipboard::AddText(const std::string& text)
{
    CClipboardItem item;
    item.SetText(text);
    Add(item);
}
