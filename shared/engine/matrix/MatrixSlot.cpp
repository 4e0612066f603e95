/*
 * Wraps the matrix and the layer selection as slots of callbacks through which the engine drives
 * them. Each factory allocates its object at once, while links to other parts wait for init. The
 * callbacks hold raw pointers to the object, so none of them may run after the slot's destroy.
 */
#include "engine/matrix/MatrixSlot.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/files/FileManager.h"
#include "engine/matrix/Matrix.h"
#include "engine/selection/SelectionLayer.h"
#include "engine/vocabulary/ObjectType.h"

#include <memory>

CShowSection MakeMatrixSection(CMatrix* matrix)
{
    CShowSection section;
    section.read = [matrix](const TiXmlElement& element) { matrix->ReadXml(element); };
    section.write = [matrix](TiXmlElement& element) { matrix->WriteXml(element); };
    section.isChanged = [matrix] { return matrix->IsModified(); };
    section.markChanged = [matrix] { matrix->SetModified(true); };
    section.clearChanged = [matrix] { matrix->SetModified(false); };
    section.reset = [matrix] {
        matrix->Reset();
        // Cleared after the reset, so that changes made by Reset itself do not leave the section
        // marked as changed.
        matrix->SetModified(false);
    };
    section.skipped = [matrix] { return matrix->GetSkippedAtRead(); };
    return section;
}

CPartSlot MakeMatrixSlot(CEngine& engine)
{
    auto* matrix = new CMatrix(&engine);
    // One pointer shared by init and shutdown, which outlives this function with them: init fills
    // it, shutdown reads and clears it. Null means that no section was attached.
    auto files = std::make_shared<CFileManager*>(nullptr);

    CPartSlot slot;
    slot.object = matrix;
    slot.part = matrix;
    slot.init = [matrix, files, &engine] {
        matrix->Init();
        *files = engine.GetFileManager();
        if (*files)
            (*files)->GetShowSections().Attach("matrix", MakeMatrixSection(matrix));
    };
    slot.tick = [matrix](double seconds) { matrix->Tick(seconds); };
    slot.shutdown = [matrix, files] {
        // The empty section replaces callbacks that hold the raw matrix pointer, before Exit and
        // destroy make them stale. The file manager must still exist at this point.
        if (*files)
            (*files)->GetShowSections().Attach("matrix", CShowSection{});
        *files = nullptr;
        matrix->Exit();
    };
    slot.find = [matrix](const CMacro& macro) -> CEnginePart* {
        switch (macro.GetObjectType()) {
        case EObjectType::Matrix: return matrix;
        case EObjectType::MatrixMember: return matrix->GetMember(macro.GetIndex0());
        case EObjectType::MatrixLayer: return matrix->GetLayer(macro.GetIndex0());
        default: return nullptr;
        }
    };
    slot.react = [matrix](EEngineEvent event, CEnginePart* subject, uint32_t) {
        switch (event) {
        case EEngineEvent::ForgetFixture: matrix->ReleaseFixture(subject); break;
        case EEngineEvent::RefreshFixture: matrix->OnFixtureRenamed(subject); break;
        case EEngineEvent::ForgetPersonality: matrix->LetGoOfPersonality(subject); break;
        default: break;
        }
    };
    slot.destroy = [matrix] { delete matrix; };
    return slot;
}

CPartSlot MakeSelectionLayerSlot(CEngine& engine)
{
    auto* selection = new CSelectionLayer(&engine);
    CPartSlot slot;
    slot.object = selection;
    slot.part = selection;
    // The matrix is fetched when init runs, not when the slot is made, so it needs to exist only
    // by then.
    slot.init = [selection, &engine] { selection->Init(engine.GetMatrix()); };
    slot.shutdown = [selection] { selection->Exit(); };
    slot.react = [selection](EEngineEvent event, CEnginePart* subject, uint32_t) {
        if (event == EEngineEvent::ForgetLayer)
            selection->ForgetLayer(subject);
    };
    slot.destroy = [selection] { delete selection; };
    return slot;
}
