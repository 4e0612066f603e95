/*
 * Creates the clipboard proxy, publishes it and wraps it for the hub.
 */
#include "proxy/clipboard/PrxClipboardSlot.h"

#include "proxy/clipboard/PrxClipboard.h"

CProxySlot MakeClipboardProxySlot(CProxy&)
{
    auto* clipboard = new CPrxClipboard();
    clipboard->Publish();
    return MakeProxySlot(clipboard);
}
