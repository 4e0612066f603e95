/*
 * Ties a palette manager to the engine through two sets of callbacks, a show-file section and a
 * part slot. The lambdas hold the raw manager pointer that destroy deletes, so none may run after
 * it. Init and shutdown mirror each other: what init attaches, shutdown detaches before the
 * palettes go.
 */
#include "engine/palettes/PaletteManagerSlot.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/dashboards/DashboardPalette.h"
#include "engine/files/FileManager.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/palettes/PaletteManager.h"
#include "engine/selection/SelectionPalette.h"
#include "engine/vocabulary/ObjectType.h"

#include <memory>

CShowSection MakePaletteSection(CPaletteManager* manager)
{
    CShowSection section;
    // The reader clears every palette first; a file without the section
    // leaves them as they are.
    section.read = [manager](const TiXmlElement& element) { manager->ReadXml(element); };
    // A big section comes a run of palettes at a time: a palette may hold
    // 65,536 changes, and the whole section parsed at once takes many times
    // its text.
    auto tally = std::make_shared<CPaletteReadTally>();
    // All three read callbacks, and copies of the section, share one tally. It is reset here too,
    // in case an earlier read stopped before readEnd.
    section.readBegin = [manager, tally] {
        manager->ClearAll();
        *tally = CPaletteReadTally();
    };
    section.readRun = [manager, tally](const TiXmlElement& run) { manager->ReadXmlRun(run, *tally); };
    section.readEnd = [manager, tally] {
        manager->EndReadXml(*tally);
        *tally = CPaletteReadTally();
    };
    section.write = [manager](TiXmlElement& element) { manager->WriteXml(element); };
    section.isChanged = [manager] { return manager->IsModified(); };
    section.markChanged = [manager] { manager->SetModified(true); };
    section.clearChanged = [manager] { manager->SetModified(false); };
    section.reset = [manager] { manager->ClearAll(); };
    section.skipped = [manager] { return manager->GetSkippedAtRead(); };
    return section;
}

namespace {

CEnginePart* FindPart(const CPaletteManager* manager, const CMacro& macro)
{
    const int32_t type = macro.GetObjectType();
    if (type == EObjectType::PaletteManager)
        return const_cast<CPaletteManager*>(manager);
    if (macro.GetIndex0() < 0)
        return nullptr;
    CPalette* palette = manager->GetPalette(static_cast<uint64_t>(macro.GetIndex0()));
    // The type decides how deep to go, one index per level: a change macro with indexes 5, 1, 2
    // means palette 5, stream 1, change 2.
    if (!palette || type == EObjectType::Palette)
        return palette;
    CPaletteStream* stream = palette->GetStream(macro.GetIndex1());
    if (!stream || type == EObjectType::PaletteStream)
        return stream;
    if (type == EObjectType::PaletteChange && macro.GetIndex2() >= 0)
        return stream->GetChange(static_cast<uint32_t>(macro.GetIndex2()));
    return nullptr;
}

} // namespace

CPartSlot MakePaletteManagerSlot(CEngine& engine, std::shared_ptr<CFixtureLookup> fixtures)
{
    auto* manager = new CPaletteManager(&engine);
    // A shared cell, since the file manager is fetched only in init; shutdown then reads the same
    // cell.
    auto files = std::make_shared<CFileManager*>(nullptr);

    CPartSlot slot;
    slot.object = manager;
    slot.part = manager;
    slot.init = [manager, fixtures, files, &engine] {
        CSelectionPalette* selection = engine.GetSelectionPalette();
        manager->Link(fixtures.get(), engine.GetProgrammer(), selection, engine.GetDashboardPalette());
        // Needs Link first, because it refreshes the linked grid cells, and comes before Attach so
        // the selection gets a filled source.
        manager->CreatePalettes();
        if (selection)
            selection->Attach(manager);
        *files = engine.GetFileManager();
        if (*files)
            (*files)->GetShowSections().Attach("palettes", MakePaletteSection(manager));
    };
    slot.find = [manager](const CMacro& macro) { return FindPart(manager, macro); };
    slot.react = [manager](EEngineEvent event, CEnginePart* subject, uint32_t) {
        switch (event) {
        case EEngineEvent::ForgetFixture:
            if (auto* fixture = dynamic_cast<CFixtureSub*>(subject))
                manager->OnFixtureRemoved(fixture);
            break;
        case EEngineEvent::RefreshFixture:
            manager->RebindFixtures();
            break;
        default:
            break;
        }
    };
    // The palettes go in the clearing pass, while the selection, the
    // programmer and the grid they tell still exist.
    slot.shutdown = [manager, files] {
        // An empty section replaces the old one, so the file manager no longer holds callbacks
        // into the manager.
        if (*files)
            (*files)->GetShowSections().Attach("palettes", CShowSection{});
        *files = nullptr;
        // The selection is read from the manager's links, so Unlink has to come last.
        if (CSelectionPalette* selection = manager->GetSelection())
            selection->Detach();
        manager->DestroyPalettes();
        manager->Unlink();
    };
    // Capturing the lookup keeps it alive as long as this callback, since the manager holds only a
    // raw pointer to it.
    slot.destroy = [manager, fixtures] { delete manager; };
    return slot;
}
