#pragma once
#include "proxy/Subject.h"
#include "proxy/clipboard/ClipboardItem.h"
#include "proxy/clipboard/TextClipboard.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPrxActionClipboard;

// The user interface's one clipboard: the items copied last, in the order
// they were added. Every change (Clear or Add) notifies the observers with
// 0, also a Clear of an empty clipboard. Items never change once added.
//
// The hub builds it with its cue level and publishes it as the program's
// clipboard (Get); its teardown deletes it, which withdraws it again. Every
// window asks Get first and does nothing while there is none.
//
// User-interface thread only.
class CPrxClipboard : public CSubject, public CTextClipboard
{
public:
    CPrxClipboard();
    ~CPrxClipboard() override;

    // The program's clipboard, or null before the hub built one and after
    // its teardown.
    static CPrxClipboard* Get();
    // Makes this the program's clipboard.
    void Publish();

    uint32_t GetCount() const override { return static_cast<uint32_t>(m_items.size()); }
    // A copy; an empty item (kind 27) past the end.
    CClipboardItem GetItem(uint32_t index) const;
    // The item itself, or null past the end; valid until the next Clear or Add.
    const CClipboardItem* PeekItem(uint32_t index) const;
    void Clear() override;
    void Add(const CClipboardItem& item);

    // The text items, as the label editors use them.
    bool GetTextItem(uint32_t index, std::string& text) const override;
    void AddText(const std::string& text) override;

    // The actions and tasks on the clipboard, as the show-control proxies read them.
    CPrxActionClipboard& GetActionClipboard() { return *m_actions; }

private:
    std::vector<CClipboardItem> m_items;
    std::unique_ptr<CPrxActionClipboard> m_actions;
};
