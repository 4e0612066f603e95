#include "engine/dashboards/DashboardSlots.h"

#include "engine/Engine.h"
#include "engine/dashboards/DashboardCommand.h"
#include "engine/dashboards/DashboardDisplay.h"
#include "engine/dashboards/DashboardFixture.h"
#include "engine/dashboards/DashboardGroup.h"
#include "engine/dashboards/DashboardMaster.h"
#include "engine/dashboards/DashboardPalette.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/dashboards/DashboardSelection.h"
#include "engine/dashboards/DashboardTempo.h"
#include "engine/fixtures/Fixture.h"

namespace {

// The common frame: connect, disconnect and delete.
template <typename Dashboard>
CPartSlot MakeSlot(Dashboard* dashboard)
{
    CPartSlot slot;
    slot.object = dashboard;
    slot.part = dashboard;
    slot.init = [dashboard] { dashboard->Connect(); };
    slot.shutdown = [dashboard] { dashboard->Disconnect(); };
    slot.destroy = [dashboard] { delete dashboard; };
    return slot;
}

// A grid: the engine switches its selection mode.
CPartSlot MakeGridSlot(CDashboardGrid* grid)
{
    CPartSlot slot = MakeSlot(grid);
    slot.react = [grid](EEngineEvent event, CEnginePart*, uint32_t number) {
        if (event == EEngineEvent::SetGridActive)
            grid->SetSelectionMode(number != 0);
    };
    return slot;
}

} // namespace

CPartSlot MakeDashboardMasterSlot(CEngine& engine)
{
    return MakeSlot(new CDashboardMaster(&engine));
}

CPartSlot MakeDashboardTempoSlot(CEngine& engine)
{
    auto* tempo = new CDashboardTempo(&engine);
    CPartSlot slot = MakeSlot(tempo);
    slot.tick = [tempo](double seconds) { tempo->Tick(seconds); };
    return slot;
}

CPartSlot MakeDashboardSelectionSlot(CEngine& engine)
{
    return MakeSlot(new CDashboardSelection(&engine));
}

CPartSlot MakeDashboardFixtureSlot(CEngine& engine)
{
    auto* grid = new CDashboardFixture(&engine);
    CPartSlot slot = MakeGridSlot(grid);
    slot.react = [grid](EEngineEvent event, CEnginePart* subject, uint32_t number) {
        if (event == EEngineEvent::SetGridActive)
            grid->SetSelectionMode(number != 0);
        else if (event == EEngineEvent::RefreshFixture)
            grid->RefreshFixture(dynamic_cast<CFixture*>(subject));
    };
    return slot;
}

CPartSlot MakeDashboardGroupSlot(CEngine& engine)
{
    return MakeGridSlot(new CDashboardGroup(&engine));
}

CPartSlot MakeDashboardPaletteSlot(CEngine& engine)
{
    return MakeGridSlot(new CDashboardPalette(&engine));
}

CPartSlot MakeDashboardProgrammerSlot(CEngine& engine)
{
    auto* programmer = new CDashboardProgrammer(&engine);
    CPartSlot slot = MakeSlot(programmer);
    slot.tick = [programmer](double seconds) { programmer->Tick(seconds); };
    return slot;
}

CPartSlot MakeDashboardDisplaySlot(CEngine& engine)
{
    return MakeSlot(new CDashboardDisplay(&engine));
}

CPartSlot MakeDashboardCommandSlot(CEngine& engine)
{
    return MakeSlot(new CDashboardCommand(&engine));
}
