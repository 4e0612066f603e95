#include "engine/cues/CueManagerSlot.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionTask.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/Cuelist.h"
#include "engine/files/FileManager.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/selection/SelectionCuelist.h"
#include "engine/vocabulary/ObjectType.h"

CShowSection MakeCuelistSection(CCueManager* manager)
{
    CShowSection section;
    // Emptied for a load: a file without the section then leaves the
    // cuelists unchanged since the load, and nothing to save.
    section.empty = [manager] {
        manager->RemoveAll();
        manager->SetModified(false);
    };
    // The load reads its own document and lets each section go once read:
    // the cuelists leave their element as they are read.
    section.read = [manager](const TiXmlElement& element) {
        manager->ReadXmlFreeing(const_cast<TiXmlElement*>(&element));
    };
    // A big show's cuelists come a run at a time, the same way.
    section.readBegin = [manager] { manager->BeginReadXmlEach(); };
    section.readRun = [manager](const TiXmlElement& run) {
        manager->ReadXmlEach(const_cast<TiXmlElement*>(&run));
    };
    // A cuelist bigger than a run comes a run of its cues at a time.
    section.splitAt = "cues";
    section.readPiece = [manager](const TiXmlElement& run, const SShowPiece& piece) {
        manager->ReadXmlPiece(run, piece);
    };
    section.readEnd = [manager] { manager->EndReadXmlEach(); };
    section.write = [manager](TiXmlElement& element) { manager->WriteXml(&element); };
    section.isChanged = [manager] { return manager->IsModified(); };
    section.markChanged = [manager] { manager->SetModified(true); };
    section.clearChanged = [manager] { manager->SetModified(false); };
    section.reset = [manager] { manager->Clear(); };
    section.skipped = [manager] { return manager->GetSkippedAtRead(); };
    return section;
}

namespace {

int32_t Index(const CMacro& macro, int which)
{
    switch (which) {
    case 0: return macro.GetIndex0();
    case 1: return macro.GetIndex1();
    case 2: return macro.GetIndex2();
    default: return macro.GetIndex3();
    }
}

uint32_t Position(const CMacro& macro, int which)
{
    const int32_t index = Index(macro, which);
    return index < 0 ? UINT32_MAX : static_cast<uint32_t>(index);
}

CEnginePart* FindPart(const CCueManager* manager, const CMacro& macro)
{
    const int32_t type = macro.GetObjectType();
    if (type == EObjectType::CueManager)
        return const_cast<CCueManager*>(manager);
    CCuelist* cuelist = manager->GetCuelist(macro.GetIndex0());
    if (!cuelist || type == EObjectType::CueList)
        return cuelist;
    if (type == EObjectType::CueTarget)
        return cuelist->GetTarget(macro.GetIndex1());
    CCue* cue = cuelist->GetCue(Position(macro, 1));
    if (!cue || type == EObjectType::Cue)
        return cue;
    switch (type) {
    case EObjectType::CueAction:
        return cue->GetAction();
    case EObjectType::CueActionTask:
        return cue->GetAction() ? cue->GetAction()->GetTask(macro.GetIndex2()) : nullptr;
    case EObjectType::CueStream:
        return cue->GetStream(Position(macro, 2));
    case EObjectType::CueChange: {
        CCueStream* stream = cue->GetStream(Position(macro, 2));
        return stream ? stream->GetChange(Position(macro, 3)) : nullptr;
    }
    default:
        return nullptr;
    }
}

} // namespace

CPartSlot MakeCueManagerSlot(CEngine& engine)
{
    auto* manager = new CCueManager(&engine, &engine, engine.GetOptionsPart());
    auto files = std::make_shared<CFileManager*>(nullptr);

    CPartSlot slot;
    slot.object = manager;
    slot.part = manager;
    slot.init = [manager, files, &engine] {
        CSelectionCuelist* selection = engine.GetSelectionCuelist();
        manager->Link(engine.GetFixtureManager(), engine.GetSelectionFixture(), selection);
        if (selection)
            selection->Attach(manager);
        *files = engine.GetFileManager();
        if (*files)
            (*files)->GetShowSections().Attach("cuelists", MakeCuelistSection(manager));
    };
    // Every cuelist may run again in this tick, driven by its first playback.
    // The cues that show a palette changed since take its values again.
    slot.tick = [manager](double) {
        manager->ResetFrameFlags(false);
        manager->RefreshPaletteValues();
    };
    slot.find = [manager](const CMacro& macro) { return FindPart(manager, macro); };
    slot.react = [manager](EEngineEvent event, CEnginePart* subject, uint32_t number) {
        switch (event) {
        case EEngineEvent::RefreshFixture:
            manager->FixturesChanged(dynamic_cast<CFixtureSub*>(subject));
            break;
        case EEngineEvent::ForgetFixture:
            if (auto* fixture = dynamic_cast<CFixtureSub*>(subject))
                manager->FixtureRemoved(fixture);
            break;
        case EEngineEvent::PaletteChanged:
            manager->PaletteChanged(number);
            break;
        default:
            break;
        }
    };
    // The cuelists go here, before the action manager empties the links
    // their cues' actions read and long before it is deleted.
    slot.shutdown = [manager, files, &engine] {
        if (*files)
            (*files)->GetShowSections().Attach("cuelists", CShowSection{});
        *files = nullptr;
        manager->RemoveAll();
        if (CSelectionCuelist* selection = engine.GetSelectionCuelist())
            selection->Detach();
        manager->Unlink();
    };
    slot.destroy = [manager] { delete manager; };
    return slot;
}
