#pragma once
#include "proxy/actions/PrxActionClipboard.h"

class CPrxClipboard;

// The clipboard's actions and tasks as show control reads and adds them;
// the copies it hands out stay the clipboard's.
class CClipboardActions : public CPrxActionClipboard
{
public:
    explicit CClipboardActions(CPrxClipboard& clipboard) : m_clipboard(clipboard) {}

    std::uint32_t GetCount() const override;
    CPrxActionClipItem GetItem(std::uint32_t index) const override;
    void Add(const CPrxClipAction& action) override;
    void Add(const CPrxClipActionTask& task) override;

private:
    CPrxClipboard& m_clipboard;
};
