/*
 * Creates the pattern library and wraps it in a slot whose closures capture the raw manager
 * pointer. The init closure looks up the file manager and attaches the show section, find resolves
 * a macro's object type and indices to a part, and destroy replaces the section before it deletes
 * the manager.
 */
#include "engine/patterns/PatternManagerSlot.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/files/FileManager.h"
#include "engine/patterns/Pattern.h"
#include "engine/patterns/PatternManager.h"
#include "engine/patterns/PatternPage.h"
#include "engine/patterns/PatternParameter.h"
#include "engine/patterns/PatternSection.h"
#include "engine/vocabulary/ObjectType.h"

#include <memory>

CPartSlot MakePatternManagerSlot(CEngine& engine)
{
    auto* manager = new CPatternManager(&engine, [&engine] { return engine.GetAudioInManager(); });
    // A shared cell, because init and destroy hold separate copies of the captures: what init
    // stores here is seen by destroy, and it is still null if init never ran.
    auto files = std::make_shared<CFileManager*>(nullptr);

    CPartSlot slot;
    slot.object = manager;
    slot.part = manager;
    slot.init = [manager, files, &engine] {
        *files = engine.GetFileManager();
        if (*files)
            (*files)->GetShowSections().Attach("patterns", MakePatternSection(manager));
    };
    slot.find = [manager](const CMacro& macro) -> CEnginePart* {
        CPatternPage* page = manager->GetPage(macro.GetIndex0());
        switch (macro.GetObjectType()) {
        case EObjectType::PatternManager:
            return manager;
        case EObjectType::PatternPage:
            return page;
        case EObjectType::Pattern:
            return page ? page->GetPattern(macro.GetIndex1()) : nullptr;
        case EObjectType::PatternParameter: {
            CPattern* pattern = page ? page->GetPattern(macro.GetIndex1()) : nullptr;
            return pattern ? pattern->GetParameter(macro.GetIndex2()) : nullptr;
        }
        default:
            return nullptr;
        }
    };
    slot.destroy = [manager, files] {
        // The section from init was built around the manager pointer, so an empty one goes in
        // before the delete.
        if (*files)
            (*files)->GetShowSections().Attach("patterns", CShowSection{});
        delete manager;
    };
    return slot;
}
