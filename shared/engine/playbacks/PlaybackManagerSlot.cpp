/*
 * Builds the two sets of callbacks through which the engine and the show file reach the playback
 * manager. The slot's init joins the manager to the playback selection and hands its section
 * callbacks to the file manager; loads, ticks, macros and cuelist events then arrive through the
 * lambdas. Shutdown takes both links back before destroy deletes the manager. All lambdas capture
 * the bare manager pointer, so none may be called after destroy.
 */
#include "engine/playbacks/PlaybackManagerSlot.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/cues/Cuelist.h"
#include "engine/files/FileManager.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackBank.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/selection/SelectionPlayback.h"
#include "engine/vocabulary/ObjectType.h"

#include <memory>

CShowSection MakePlaybackSection(CPlaybackManager* manager)
{
    CShowSection section;
    section.empty = [manager] { manager->Clear(); };
    section.read = [manager](const TiXmlElement& element) { manager->ReadXml(&element); };
    section.write = [manager](TiXmlElement& element) { manager->WriteXml(&element); };
    section.isChanged = [manager] { return manager->IsModified(); };
    section.markChanged = [manager] { manager->SetModified(true); };
    section.clearChanged = [manager] { manager->SetModified(false); };
    section.skipped = [manager] { return manager->GetSkippedAtRead(); };
    section.reset = [manager] { manager->Clear(); };
    // Binding comes first, so that a background playback is started with its cuelist already
    // resolved.
    section.loaded = [manager](bool first) {
        manager->ResolveCuelists();
        if (first)
            manager->StartBackground();
    };
    return section;
}

namespace {

// Index 0 picks the bank and, for a playback, index 1 its place in that bank: a PlaybackButton
// macro with indices 2 and 5 ends in GetBank(1, 2)->GetPlayback(5). Null means that the bank is
// missing or that the object type is not handled here.
CEnginePart* FindPart(const CPlaybackManager* manager, const CMacro& macro)
{
    switch (macro.GetObjectType()) {
    case EObjectType::PlaybackManager:
        // The cast is valid because the slot creates the manager as a non-const object.
        return const_cast<CPlaybackManager*>(manager);
    case EObjectType::PlaybackBankFader:
        return manager->GetBank(0, macro.GetIndex0());
    case EObjectType::PlaybackBankButton:
        return manager->GetBank(1, macro.GetIndex0());
    case EObjectType::PlaybackFader:
    case EObjectType::PlaybackButton: {
        const int32_t kind = macro.GetObjectType() == EObjectType::PlaybackFader ? 0 : 1;
        CPlaybackBank* bank = manager->GetBank(kind, macro.GetIndex0());
        return bank ? bank->GetPlayback(macro.GetIndex1()) : nullptr;
    }
    default:
        return nullptr;
    }
}

} // namespace

CPartSlot MakePlaybackManagerSlot(CEngine& engine)
{
    auto* manager = new CPlaybackManager(&engine, &engine);
    // Init fills this shared cell and shutdown reads it, so the section is detached from the same
    // file manager it was attached to, and nothing is detached when init did not run or found
    // none.
    auto files = std::make_shared<CFileManager*>(nullptr);

    CPartSlot slot;
    slot.object = manager;
    slot.part = manager;
    slot.init = [manager, files, &engine] {
        manager->Init();
        if (CSelectionPlayback* selection = engine.GetSelectionPlayback())
            selection->Attach(manager);
        *files = engine.GetFileManager();
        if (*files)
            (*files)->GetShowSections().Attach("playbacks", MakePlaybackSection(manager));
    };
    slot.tick = [manager, &engine](double seconds) { manager->Tick(engine.IsOnBreak(), seconds); };
    slot.find = [manager](const CMacro& macro) { return FindPart(manager, macro); };
    slot.react = [manager](EEngineEvent event, CEnginePart* subject, uint32_t number) {
        switch (event) {
        case EEngineEvent::RelinkCuelists:
            manager->ResolveCuelists();
            break;
        case EEngineEvent::RelinkCuelist:
            manager->RefreshPositions(dynamic_cast<CCuelist*>(subject));
            break;
        case EEngineEvent::CuelistChanged:
            manager->OnCuelistNotify(dynamic_cast<CCuelist*>(subject), number);
            break;
        // A dynamic_cast would consult the type information of an object already being torn down;
        // a static_cast does not.
        case EEngineEvent::ForgetCuelist:
            // The cuelist is being destroyed: compared by address only.
            manager->OnCuelistDeleted(static_cast<CCuelist*>(subject));
            break;
        default:
            break;
        }
    };
    // The section is replaced by an empty one before the banks go, so the file manager holds no
    // callback into the manager from here on. Clearing the cell makes a second shutdown skip that
    // step.
    slot.shutdown = [manager, files, &engine] {
        if (*files)
            (*files)->GetShowSections().Attach("playbacks", CShowSection{});
        *files = nullptr;
        manager->RemoveAll();
        if (CSelectionPlayback* selection = engine.GetSelectionPlayback())
            selection->Attach(nullptr);
    };
    slot.destroy = [manager] { delete manager; };
    return slot;
}
