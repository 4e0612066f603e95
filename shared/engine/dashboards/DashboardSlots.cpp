#include "engine/dashboards/DashboardSlots.h"

#include "engine/Engine.h"
#include "engine/dashboards/DashboardCommand.h"
#include "engine/dashboards/DashboardDisplay.h"
#include "engine/dashboards/DashboardMaster.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/dashboards/DashboardSelection.h"
#include "engine/dashboards/DashboardTempo.h"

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
