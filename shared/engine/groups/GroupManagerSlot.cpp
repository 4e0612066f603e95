/*
 * Builds the callbacks through which the engine drives a group manager and the show file reaches
 * it. They share the raw manager pointer, and init and destroy also share one heap cell that holds
 * the file manager. Destroy has to come last, because the other callbacks all use the manager it
 * deletes.
 */
#include "engine/groups/GroupManagerSlot.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/dashboards/DashboardGroup.h"
#include "engine/files/FileManager.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/groups/Group.h"
#include "engine/groups/GroupManager.h"

#include <memory>

CShowSection MakeGroupSection(CGroupManager* manager)
{
    CShowSection section;
    section.empty = [manager] { manager->ResetAll(); };
    section.read = [manager](const TiXmlElement& element) { manager->ReadXml(element); };
    section.write = [manager](TiXmlElement& element) { manager->WriteXml(element); };
    section.isChanged = [manager] { return manager->IsChanged(); };
    section.markChanged = [manager] { manager->SetChanged(true); };
    section.clearChanged = [manager] { manager->SetChanged(false); };
    section.skipped = [manager] { return manager->GetSkippedAtRead(); };
    section.reset = [manager] { manager->ResetAll(); };
    return section;
}

CPartSlot MakeGroupManagerSlot(CEngine& engine, std::shared_ptr<CFixtureLookup> fixtures)
{
    auto* manager = new CGroupManager(&engine, fixtures.get());
    // Filled only by init, so it stays null, and destroy skips the file manager, when init never
    // ran.
    auto files = std::make_shared<CFileManager*>(nullptr);

    CPartSlot slot;
    slot.object = manager;
    slot.part = manager;
    slot.init = [manager, files, &engine] {
        manager->Init(engine.GetDashboardGroup());
        *files = engine.GetFileManager();
        if (*files)
            (*files)->GetShowSections().Attach("groups", MakeGroupSection(manager));
    };
    slot.tick = [manager](double) { manager->Tick(); };
    slot.shutdown = [manager] { manager->Close(); };
    slot.find = [manager](const CMacro& macro) -> CEnginePart* {
        // The sign is tested before the cast, which would turn -1 into 4294967295.
        if (macro.GetObjectType() != EObjectType::Group || macro.GetIndex0() < 0)
            return nullptr;
        return manager->GetGroup(static_cast<uint32_t>(macro.GetIndex0()));
    };
    slot.react = [manager](EEngineEvent event, CEnginePart* subject, uint32_t) {
        // A subject that is null or not a CFixtureSub becomes null here and is passed on as null.
        auto* fixture = dynamic_cast<CFixtureSub*>(subject);
        switch (event) {
        case EEngineEvent::ForgetFixture:
            manager->ForgetFixture(fixture);
            break;
        case EEngineEvent::RefreshFixture:
            manager->ResolveMembers(fixture);
            break;
        default:
            break;
        }
    };
    slot.destroy = [manager, files, fixtures] {
        // Empty calls are attached before the delete, because those from init hold the raw manager
        // pointer.
        if (*files)
            (*files)->GetShowSections().Attach("groups", CShowSection{});
        delete manager;
    };
    return slot;
}
