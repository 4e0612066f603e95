#pragma once
#include "engine/PartSlot.h"

class CEngine;

// The dashboards as the engine holds them: built before every other part,
// connected to the parts they work with once every part exists, ticked
// between the network inputs and the universes, disconnected when the
// engine closes.
CPartSlot MakeDashboardMasterSlot(CEngine& engine);
CPartSlot MakeDashboardTempoSlot(CEngine& engine);
CPartSlot MakeDashboardSelectionSlot(CEngine& engine);
CPartSlot MakeDashboardFixtureSlot(CEngine& engine);
CPartSlot MakeDashboardGroupSlot(CEngine& engine);
CPartSlot MakeDashboardPaletteSlot(CEngine& engine);
CPartSlot MakeDashboardFaderBankSlot(CEngine& engine);
CPartSlot MakeDashboardButtonBankSlot(CEngine& engine);
CPartSlot MakeDashboardPlaybackButtonGridSlot(CEngine& engine);
CPartSlot MakeDashboardPlaybackFaderGridSlot(CEngine& engine);
CPartSlot MakeDashboardProgrammerSlot(CEngine& engine);
CPartSlot MakeDashboardDisplaySlot(CEngine& engine);
CPartSlot MakeDashboardCommandSlot(CEngine& engine);
