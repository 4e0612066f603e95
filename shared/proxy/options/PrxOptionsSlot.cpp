#include "proxy/options/PrxOptionsSlot.h"

#include "proxy/options/PrxOptions.h"

CProxySlot MakeOptionsProxySlot(CProxy& hub)
{
    auto* options = new CPrxOptions(&hub);
    CProxySlot slot;
    slot.object = options;
    slot.handle = [options](const CMacro& macro) { options->HandleMacro(macro); };
    slot.destroy = [options] { delete options; };
    return slot;
}
