/*
 * Wraps the file browser and the file manager in slots, handing the engine each object together
 * with callbacks that drive it. Each object is made with new and held by raw pointer, so the
 * slot's destroy callback is what frees it.
 */
#include "engine/files/FileParts.h"

#include "engine/files/FileBrowser.h"
#include "engine/files/FileManager.h"

CPartSlot MakeFileBrowserSlot(CEngine& engine, const CFileManagerHost& host)
{
    auto* browser = new CFileBrowser(&engine, host.dataDirectory, host.isEditionName);
    CPartSlot slot;
    slot.object = browser;
    slot.part = browser;
    slot.destroy = [browser] { delete browser; };
    return slot;
}

CPartSlot MakeFileManagerSlot(CEngine& engine, CFileBrowser* browser, const CFileManagerHost& host)
{
    auto* manager = new CFileManager(&engine, engine.GetOptionsPart(), browser, host);
    CPartSlot slot;
    slot.object = manager;
    slot.part = manager;
    slot.init = [manager] { manager->Init(); };
    slot.tick = [manager](double seconds) { manager->Tick(seconds); };
    // Shutdown leaves the manager itself alive; the pointer the callbacks captured stays good
    // until destroy runs.
    slot.shutdown = [manager] { manager->ForgetParts(); };
    slot.destroy = [manager] { delete manager; };
    slot.react = [manager](EEngineEvent event, CEnginePart*, uint32_t) {
        if (event == EEngineEvent::OpenLastShow)
            manager->OpenLastShow();
        else if (event == EEngineEvent::SaveShow)
            manager->Save();
    };
    return slot;
}
