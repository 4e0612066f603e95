/*
 * Declares one function for each dashboard mirror, so that a hub can be equipped without including
 * the mirror classes.
 */
#pragma once
#include "proxy/ProxySlot.h"

class CProxy;

// The dashboard mirrors as the hub holds them; the hub deletes them.
CProxySlot MakeDashboardMasterProxySlot(CProxy& hub);
CProxySlot MakeDashboardTempoProxySlot(CProxy& hub);
CProxySlot MakeDashboardSelectionProxySlot(CProxy& hub);
// Takes the personality manager from the hub at the time of the call, so it should exist by then.
CProxySlot MakeDashboardProgrammerProxySlot(CProxy& hub);
CProxySlot MakeDashboardDisplayProxySlot(CProxy& hub);
CProxySlot MakeDashboardFixtureProxySlot(CProxy& hub);
CProxySlot MakeDashboardGroupProxySlot(CProxy& hub);
CProxySlot MakeDashboardPaletteProxySlot(CProxy& hub);
CProxySlot MakeDashboardFaderBankProxySlot(CProxy& hub);
CProxySlot MakeDashboardButtonBankProxySlot(CProxy& hub);
CProxySlot MakeDashboardCommandProxySlot(CProxy& hub);
