#include "engine/backups/BackupManager.h"

#include "engine/Macro.h"
#include "engine/backups/Backup.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/log/LogMessage.h"
#include "utils/text/FolderListing.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

CBackupManager::CBackupManager(CEnginePart* parent, const std::string& commonDirectory)
    : CEnginePart(parent, EObjectType::BackupManager)
{
    if (!commonDirectory.empty()) {
        m_folder = (fs::path(commonDirectory) / "Backups").string();
        std::error_code error;
        if (!fs::is_directory(m_folder, error)) {
            fs::create_directories(m_folder, error);
            if (error)
                LogMessage(kLogSource, "Failed to create directory: " + m_folder, 1);
        }
    }
    Load();
}

CBackupManager::~CBackupManager()
{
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
            m_backups.push_back(backup);
        } else {
            // Not listed: its release names no position.
            delete backup;
        }
    }
    char text[48];
    std::snprintf(text, sizeof text, "%u files loaded", GetCount());
    LogMessage(kLogSource, text, 1);
    EmitNotify(NOTIFY_LIST);
}

void CBackupManager::Clear()
{
    if (m_backups.empty())
        return;
    // Each entry announces its release under its position, so it leaves
    // the list only after it has gone.
    while (!m_backups.empty()) {
        delete m_backups.back();
        m_backups.pop_back();
    }
    EmitNotify(NOTIFY_LIST);
}

CBackup* CBackupManager::GetBackup(std::uint32_t index) const
{
    return index < m_backups.size() ? m_backups[index] : nullptr;
}

std::int32_t CBackupManager::IndexOf(const CBackup* backup) const
{
    const auto found = std::find(m_backups.begin(), m_backups.end(), backup);
    return found == m_backups.end() ? -1 : static_cast<std::int32_t>(found - m_backups.begin());
}

void CBackupManager::EmitNotify(std::uint32_t id)
{
    CMacro macro(EObjectType::BackupManager, ECommand::Notify);
    macro.SetValue(CArgument::CArgumentOfUnsigned(id));
    Notify(macro);
}

void CBackupManager::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() == EObjectType::Backup) {
        if (macro.GetIndex0() >= 0)
            if (CBackup* backup = GetBackup(static_cast<std::uint32_t>(macro.GetIndex0())))
                backup->HandleMacro(macro);
        return;
    }
    if (macro.GetObjectType() != EObjectType::BackupManager)
        return;
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(GetCount()));
        break;
    case ECommand::Refresh:
        Load();
        break;
    default:
        break;
    }
}
