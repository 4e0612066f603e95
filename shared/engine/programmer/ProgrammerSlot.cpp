/*
 * Builds the engine slot that owns one programmer and wires it to the rest of the desk through
 * callbacks. The programmer exists as soon as the slot is made, but its links to palettes, cues,
 * sounds, panel and file manager are set up only when init runs. After that, ticks and engine
 * events are passed on to it. Shutdown undoes the wiring before destroy deletes the object,
 * because the callbacks hold it by raw pointer.
 */
#include "engine/programmer/ProgrammerSlot.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/Cuelist.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/files/FileManager.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/programmer/Programmer.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"

#include <memory>

CPartSlot MakeProgrammerSlot(CEngine& engine, std::shared_ptr<CFixtureLookup> fixtures)
{
    auto* programmer = new CProgrammer(&engine, fixtures.get(), engine.GetSelectionFixture());
    // Init and shutdown share this cell: it holds null until init stores the file manager, so a
    // shutdown without init skips the hook.
    auto files = std::make_shared<CFileManager*>(nullptr);

    CPartSlot slot;
    slot.object = programmer;
    slot.part = programmer;
    slot.init = [programmer, files, &engine] {
        CProgrammerLinks links;
        // Palette n as the palette manager's slot finds it; none while it is empty.
        links.getPalette = [&engine](int32_t index) -> CPaletteLink* {
            if (index < 0)
                return nullptr;
            // The index travels as index0 of a palette address; a part found there that is no
            // CPaletteLink gives null through the cast.
            CMacro address(EObjectType::Palette, ECommand::Notify);
            address.SetIndex0(index);
            return dynamic_cast<CPaletteLink*>(engine.FindInSlot(EPartSlot::PaletteManager, address));
        };
        // Without a cue manager these four calls stay empty.
        if (CCueManager* cues = engine.GetCueManager()) {
            links.findCuelist = [cues](const std::string& name) -> CCuelistLink* { return cues->FindCuelist(name); };
            links.removeCuelist = [cues](CCuelistLink* cuelist) {
                cues->RemoveCuelist(dynamic_cast<CCuelist*>(cuelist));
            };
            links.newCuelistName = [cues] { return cues->GetDefaultLabel(); };
            links.addRecordedCuelist = [cues](const std::string& name) { cues->AddAndStore(name); };
        }
        links.beepSuccess = [&engine] { engine.BeepSuccess(); };
        links.beepNegative = [&engine] { engine.BeepNegative(); };
        programmer->SetLinks(std::move(links));
        programmer->SetPanel(engine.GetDashboardProgrammer());
        *files = engine.GetFileManager();
        if (*files)
            (*files)->SetBeforeNew([programmer] { programmer->ClearAll(); });
    };
    slot.tick = [programmer](double) { programmer->Tick(); };
    slot.react = [programmer](EEngineEvent event, CEnginePart* subject, uint32_t) {
        // A null fixture would take every stream: only a fixture that goes is removed.
        if (event == EEngineEvent::ForgetFixture) {
            if (auto* fixture = dynamic_cast<CFixtureSub*>(subject))
                programmer->RemoveFixture(fixture);
        } else if (event == EEngineEvent::CallCue) {
            programmer->LoadCue(dynamic_cast<const CCueLink*>(subject));
        }
    };
    slot.shutdown = [programmer, files] {
        // Replacing the links drops the lambdas that hold the engine and the cue manager; the file
        // manager's hook must go too, since it would otherwise call a deleted programmer.
        programmer->SetLinks(CProgrammerLinks{});
        if (*files)
            (*files)->SetBeforeNew(nullptr);
        programmer->Close();
    };
    // Capturing the lookup here keeps it alive as long as the slot, as the programmer has only a
    // raw pointer to it.
    slot.destroy = [programmer, fixtures] { delete programmer; };
    return slot;
}
