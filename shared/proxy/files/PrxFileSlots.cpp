/*
 * Creates the file manager and file browser proxies, each in a slot for the hub.
 */
#include "proxy/files/PrxFileSlots.h"

#include "proxy/files/PrxFileBrowser.h"
#include "proxy/files/PrxFileManager.h"

CProxySlot MakeFileManagerProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxFileManager(&hub));
}

CProxySlot MakeFileBrowserProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxFileBrowser(&hub));
}
