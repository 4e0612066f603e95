/*
 * Builds the backup manager, which loads its folder while being constructed, so the slot sets no
 * init or tick.
 */
#include "engine/backups/BackupManagerSlot.h"

#include "engine/Engine.h"
#include "engine/backups/BackupManager.h"

CPartSlot MakeBackupManagerSlot(CEngine& engine)
{
    auto* manager = new CBackupManager(&engine, engine.GetHost().libraries.commonDirectory);
    CPartSlot slot;
    slot.object = manager;
    slot.part = manager;
    slot.destroy = [manager] { delete manager; };
    return slot;
}
