/*
 * Fills the list of backups from the folder and empties it again. Load clears the old entries,
 * builds one entry per listed path and keeps the valid ones, then announces the new list. Entries
 * call back into this manager while they are deleted, which fixes the order in Clear and in the
 * destructor.
 */
#include "engine/backups/BackupManager.h"

#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/log/LogMessage.h"
#include "utils/text/FolderListing.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

CBackupManager::CBackupManager(CEnginePart* parent, const std::string& commonDirectory)
    : CEngineFileList(parent, EObjectType::BackupManager, EObjectType::Backup)
{
    if (!commonDirectory.empty()) {
        m_folder = (fs::path(commonDirectory) / "Backups").string();
        CreateFolder(m_folder, kLogSource);
    }
    Load();
}

CBackupManager::~CBackupManager()
{
    // The entries go first, while the list they look themselves up in still exists; the manager's
    // own release follows.
    Clear();
    EmitNotify(NOTIFY_RELEASE);
}

void CBackupManager::Load()
{
    if (m_folder.empty())
        return;
    LogMessage(kLogSource, "Loading from \"" + m_folder + "\"", 1);
    Clear();
    std::vector<std::string> paths;
    ListFolderEntries(m_folder, "*.xml", paths, true);
    for (const std::string& path : paths) {
        auto* backup = new CBackup(this, path);
        if (backup->IsValid()) {
            m_entries.push_back(backup);
        } else {
            // Not listed: its release names no position.
            delete backup;
        }
    }
    char text[48];
    std::snprintf(text, sizeof text, "%u files loaded", GetCount());
    LogMessage(kLogSource, text, 1);
    // Sent even when nothing was loaded. Reloading a filled list therefore sends NOTIFY_LIST
    // twice, first from Clear and then here.
    EmitNotify(NOTIFY_LIST);
}

void CBackupManager::Clear()
{
    if (m_entries.empty())
        return;
    // Each entry announces its release under its position, so it leaves
    // the list only after it has gone.
    while (!m_entries.empty()) {
        delete m_entries.back();
        m_entries.pop_back();
    }
    EmitNotify(NOTIFY_LIST);
}
