#pragma once
#include "proxy/clipboard/ClipboardEntry.h"

#include <cstdint>

// The operations of the program's clipboard that pasting and copying pages,
// patterns and matrix layers use. The clipboard implements it; emptying it
// before a copy is the clipboard's own operation.
class CClipboardAccess
{
public:
    virtual uint32_t GetCount() const = 0;
    // An entry of kind Empty past the end.
    virtual CClipboardEntry GetItem(uint32_t index) const = 0;
    virtual void Add(const CClipboardEntry& entry) = 0;

protected:
    ~CClipboardAccess() = default;
};
