/*
 * Creates the firmware library on the heap and hands it over in a part slot whose destroy function
 * deletes it.
 */
#include "engine/firmware/FirmwareLibrarySlot.h"

#include "engine/Engine.h"
#include "engine/firmware/FirmwareLibrary.h"

CPartSlot MakeFirmwareLibrarySlot(CEngine& engine)
{
    auto* library = new CFirmwareLibrary(&engine, engine.GetHost().libraries);
    CPartSlot slot;
    slot.object = library;
    slot.part = library;
    slot.destroy = [library] { delete library; };
    return slot;
}
