/*
 * Creates the dashboard mirrors for a hub. Each function allocates one mirror, gives it the hub's
 * address and wraps it in the CProxySlot it returns. The mirror classes are included here alone,
 * so users of the header do not depend on them.
 */
#include "proxy/dashboards/PrxDashboardSlots.h"

#include "proxy/ProxyPersonality.h"
#include "proxy/dashboards/PrxDashboardBank.h"
#include "proxy/dashboards/PrxDashboardCommand.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/dashboards/PrxDashboardGrid.h"
#include "proxy/dashboards/PrxDashboardMaster.h"
#include "proxy/dashboards/PrxDashboardProgrammer.h"
#include "proxy/dashboards/PrxDashboardSelection.h"
#include "proxy/dashboards/PrxDashboardTempo.h"

CProxySlot MakeDashboardMasterProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxDashboardMaster(&hub));
}

CProxySlot MakeDashboardTempoProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxDashboardTempo(&hub));
}

CProxySlot MakeDashboardSelectionProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxDashboardSelection(&hub));
}

// A hub that is no CProxyPersonality yields a null manager, which the programmer mirror accepts;
// its wheels are then built without a library in which to look up personality texts.
CProxySlot MakeDashboardProgrammerProxySlot(CProxy& hub)
{
    // The personality-library mirror is built on the level below.
    auto* level = dynamic_cast<CProxyPersonality*>(&hub);
    return MakeProxySlot(new CPrxDashboardProgrammer(&hub, level ? level->GetPersManager() : nullptr));
}

CProxySlot MakeDashboardDisplayProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxDashboardDisplay(&hub));
}

CProxySlot MakeDashboardCommandProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxDashboardCommand(&hub));
}

// Fixtures, groups and palettes share one grid class, and the object type passed in tells the
// three apart.
CProxySlot MakeDashboardFixtureProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxDashboardGrid(&hub, EObjectType::DashboardFixture));
}

CProxySlot MakeDashboardGroupProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxDashboardGrid(&hub, EObjectType::DashboardGroup));
}

CProxySlot MakeDashboardPaletteProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxDashboardGrid(&hub, EObjectType::DashboardPalette));
}

// Fader and button banks are likewise one class, told apart by the second argument: 0 here, 1 for
// the button bank.
CProxySlot MakeDashboardFaderBankProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxDashboardBank(&hub, 0));
}

CProxySlot MakeDashboardButtonBankProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxDashboardBank(&hub, 1));
}
