/*
 * Builds the slots through which the engine drives its dashboards. Each public function allocates
 * one dashboard and wraps it in callbacks that capture its raw pointer. MakeSlot supplies the
 * connect, disconnect and delete callbacks, and the helpers for grids, banks and playback grids
 * add ticks, events, lookups and queries on top. The dashboard lives until the destroy callback
 * runs, so no other callback of the slot may be called after it.
 */
#include "engine/dashboards/DashboardSlots.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/dashboards/DashboardBank.h"
#include "engine/dashboards/DashboardCommand.h"
#include "engine/dashboards/DashboardDisplay.h"
#include "engine/dashboards/DashboardFixture.h"
#include "engine/dashboards/DashboardGroup.h"
#include "engine/dashboards/DashboardLinks.h"
#include "engine/dashboards/DashboardMaster.h"
#include "engine/dashboards/DashboardPalette.h"
#include "engine/dashboards/DashboardPlayback.h"
#include "engine/dashboards/DashboardPlaybackButtonGrid.h"
#include "engine/dashboards/DashboardPlaybackFaderGrid.h"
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
    // Copies of a slot share the same dashboard, so destroy may run only once among them all.
    slot.destroy = [dashboard] { delete dashboard; };
    return slot;
}

// A grid: the engine switches its selection mode.
CPartSlot MakeGridSlot(CDashboardGrid* grid)
{
    // The template type is CDashboardGrid here, whichever grid was passed. Connect, Disconnect and
    // the delete therefore go through that base, and a derived grid's own versions are reached
    // only where the base declares them virtual.
    CPartSlot slot = MakeSlot(grid);
    slot.react = [grid](EEngineEvent event, CEnginePart*, uint32_t number) {
        if (event == EEngineEvent::SetGridActive)
            grid->SetSelectionMode(number != 0);
    };
    return slot;
}

// A bank dashboard: the playback banks reach it through the engine's
// events and its shown-bank query.
CPartSlot MakeBankSlot(CDashboardBank* bank)
{
    CPartSlot slot = MakeSlot(bank);
    slot.tick = [bank](double seconds) { bank->Tick(seconds); };
    // Only macros for a playback fader or button are looked up, by their first index. Null for
    // every other type means that this slot has no part for the macro.
    slot.find = [bank](const CMacro& macro) -> CEnginePart* {
        const int32_t type = macro.GetObjectType();
        if (type == EObjectType::DashboardPlaybackFader || type == EObjectType::DashboardPlaybackButton)
            return bank->GetPlaybackDashboard(macro.GetIndex0());
        return nullptr;
    };
    slot.react = [bank](EEngineEvent event, CEnginePart* subject, uint32_t) {
        switch (event) {
        case EEngineEvent::RefreshPlayback:
            bank->OnPlaybackChanged(dynamic_cast<CPlaybackControlLink*>(subject));
            break;
        case EEngineEvent::ReselectBank:
            bank->Refresh();
            break;
        case EEngineEvent::BankLabelChanged: {
            // The null test has to come before the comparison: with no bank shown, a failed cast
            // would equal the null shown bank, and GetLabel would be called on null. A label
            // change of a bank that is not on display is ignored.
            auto* changed = dynamic_cast<CPlaybackBankLink*>(subject);
            if (changed && changed == bank->GetShownBank())
                bank->SetLabel(changed->GetLabel());
            break;
        }
        case EEngineEvent::ForgetBank:
            bank->OnBankRemoved(dynamic_cast<CPlaybackBankLink*>(subject));
            break;
        default:
            break;
        }
    };
    // The answer is a double whatever the query, so bank index 3 comes back as 3.0. Queries other
    // than ShownBank get 0.0.
    slot.ask = [bank](EEngineQuery query) -> double {
        return query == EEngineQuery::ShownBank ? bank->GetBankIndex() : 0.0;
    };
    return slot;
}

// Takes the common base of the button and fader grids, so one tick callback serves both.
CPartSlot MakePlaybackGridSlot(CDashboardPlaybackGrid* grid)
{
    CPartSlot slot = MakeSlot(grid);
    slot.tick = [grid](double seconds) { grid->Tick(seconds); };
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
    // Needs no tick, because the selection buttons work entirely on macros and presses.
    return MakeSlot(new CDashboardSelection(&engine));
}

CPartSlot MakeDashboardFixtureSlot(CEngine& engine)
{
    auto* grid = new CDashboardFixture(&engine);
    CPartSlot slot = MakeGridSlot(grid);
    // This assignment replaces the callback set by MakeGridSlot instead of adding to it.
    // SetGridActive must therefore be handled again here, or the fixture grid would stop following
    // the selection mode. Any event added to MakeGridSlot later has to be repeated here too.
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
    // The wheels and active flags are refreshed on a tick after a change, so this callback is what
    // brings a marked change to them.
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

CPartSlot MakeDashboardFaderBankSlot(CEngine& engine)
{
    // The second argument is all that differs between the two bank slots: 0 here, 1 for the button
    // bank.
    return MakeBankSlot(new CDashboardBank(&engine, 0));
}

CPartSlot MakeDashboardButtonBankSlot(CEngine& engine)
{
    return MakeBankSlot(new CDashboardBank(&engine, 1));
}

CPartSlot MakeDashboardPlaybackButtonGridSlot(CEngine& engine)
{
    return MakePlaybackGridSlot(new CDashboardPlaybackButtonGrid(&engine));
}

CPartSlot MakeDashboardPlaybackFaderGridSlot(CEngine& engine)
{
    return MakePlaybackGridSlot(new CDashboardPlaybackFaderGrid(&engine));
}
