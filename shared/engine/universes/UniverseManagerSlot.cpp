#include "engine/universes/UniverseManagerSlot.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/files/FileManager.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"

#include <memory>
#include <tinyxml.h>

CShowSection MakeUniverseSection(CUniverseManager* manager)
{
    CShowSection section;
    section.read = [manager](const TiXmlElement& element) { manager->ReadXml(element); };
    section.write = [manager](TiXmlElement& element) { manager->WriteXml(element); };
    section.isChanged = [manager] { return manager->IsModified(); };
    section.markChanged = [manager] { manager->SetModified(true); };
    section.clearChanged = [manager] { manager->SetModified(false); };
    section.skipped = [manager] { return manager->GetSkippedAtRead(); };
    section.reset = [manager] {
        manager->Clear();
        manager->EnsureMinimum();
    };
    return section;
}

CPartSlot MakeUniverseManagerSlot(CEngine& engine)
{
    auto* manager = new CUniverseManager(&engine);
    // The file manager is built after the universes; the section is attached
    // once every part exists and taken back before the manager goes.
    auto files = std::make_shared<CFileManager*>(nullptr);

    CPartSlot slot;
    slot.object = manager;
    slot.part = manager;
    slot.init = [manager, files, &engine] {
        *files = engine.GetFileManager();
        if (*files)
            (*files)->GetShowSections().Attach("universes", MakeUniverseSection(manager));
    };
    // While a show is read in, its universes wait for their fixtures: the
    // file manager finishes its load after this tick, and the fixtures write
    // their state in the next one, before the universes are handed over.
    slot.tick = [manager, files](double) { manager->Tick(*files && (*files)->IsLoading()); };
    slot.find = [manager](const CMacro& macro) -> CEnginePart* {
        return macro.GetObjectType() == EObjectType::Universe ? manager->GetUniverse(macro.GetIndex0()) : nullptr;
    };
    slot.destroy = [manager, files] {
        if (*files)
            (*files)->GetShowSections().Attach("universes", CShowSection{});
        delete manager;
    };
    return slot;
}
