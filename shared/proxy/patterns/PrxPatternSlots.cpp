/*
 * Builds the hub's slots for the pattern manager mirror and the two selections, each handed the
 * object it steps through.
 */
#include "proxy/patterns/PrxPatternSlots.h"

#include "proxy/ProxyStagorin.h"
#include "proxy/patterns/PrxPatternManager.h"
#include "proxy/patterns/PrxSelectionPattern.h"
#include "proxy/patterns/PrxSelectionPatternPage.h"

CProxySlot MakePatternManagerProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxPatternManager(&hub));
}

CProxySlot MakeSelectionPatternPageProxySlot(CProxy& hub)
{
    // On a hub of another class the cast gives null, and the selection then has no pages to step
    // through.
    auto* stagorin = dynamic_cast<CProxyStagorin*>(&hub);
    return MakeProxySlot(new CPrxSelectionPatternPage(stagorin ? stagorin->GetPatternManager() : nullptr));
}

CProxySlot MakeSelectionPatternProxySlot(CProxy& hub)
{
    auto* stagorin = dynamic_cast<CProxyStagorin*>(&hub);
    return MakeProxySlot(new CPrxSelectionPattern(stagorin ? stagorin->GetSelectionPatternPage() : nullptr));
}
