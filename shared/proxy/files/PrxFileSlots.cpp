#include "proxy/files/PrxFileSlots.h"

#include "proxy/files/PrxFileBrowser.h"
#include "proxy/files/PrxFileManager.h"

namespace {

template <typename Proxy>
CProxySlot MakeReceivingSlot(Proxy* proxy)
{
    CProxySlot slot;
    slot.object = proxy;
    slot.handle = [proxy](const CMacro& macro) { proxy->OnMacro(macro); };
    slot.destroy = [proxy] { delete proxy; };
    return slot;
}

} // namespace

CProxySlot MakeFileManagerProxySlot(CProxy& hub)
{
    return MakeReceivingSlot(new CPrxFileManager(&hub));
}

CProxySlot MakeFileBrowserProxySlot(CProxy& hub)
{
    return MakeReceivingSlot(new CPrxFileBrowser(&hub));
}
