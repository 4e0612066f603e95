/*
 * Wires a CSelectionFixture into the engine through the callbacks of a part slot. The selection is
 * created at once but gets its partners only in init; react turns engine events into operations,
 * and shutdown must detach before destroy deletes.
 */
#include "engine/selection/SelectionFixtureSlot.h"

#include "engine/Engine.h"
#include "engine/dashboards/DashboardFixture.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/selection/SelectionFixture.h"

CPartSlot MakeSelectionFixtureSlot(CEngine& engine, std::shared_ptr<CFixtureLookup> fixtures)
{
    auto* selection = new CSelectionFixture(&engine);

    CPartSlot slot;
    slot.object = selection;
    slot.part = selection;
    // The partners are fetched when init runs, not when the slot is made.
    slot.init = [selection, fixtures, &engine] { 
        selection->Init(fixtures.get(), engine.GetGroupManager(), engine.GetDashboardFixture(),
                        engine.GetDashboardProgrammer());
    };
    slot.react = [selection](EEngineEvent event, CEnginePart* subject, uint32_t) {
        // Gives null for a subject that is not a fixture; Remove and LabelChanged both ignore
        // null.
        auto* fixture = dynamic_cast<CFixtureSub*>(subject);
        switch (event) {
        case EEngineEvent::ForgetFixture:
            selection->Remove(fixture);
            break;
        case EEngineEvent::ClearSelection:
            selection->Clear();
            break;
        case EEngineEvent::RefreshGroups:
            selection->RebuildGroupItems();
            break;
        case EEngineEvent::RefreshFixture:
            selection->LabelChanged(fixture);
            break;
        default:
            break;
        }
    };
    slot.shutdown = [selection] { selection->Detach(); };
    // Capturing the shared pointer keeps the lookup alive as long as this callback.
    slot.destroy = [selection, fixtures] { delete selection; };
    return slot;
}
