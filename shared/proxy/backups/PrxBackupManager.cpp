/*
 * Supplies the backup-specific parts of the shared file list: the two object types, the making of
 * entries, a search by file name and the folder's path. Entries point back to this manager to find
 * their index and to send requests, so they must not outlive it.
 */
#include "proxy/backups/PrxBackupManager.h"

#include "engine/backups/BaseBackup.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/backups/PrxBackup.h"

#include <cctype>
#include <filesystem>

CPrxBackupManager::CPrxBackupManager(CProxy* hub, const std::string& commonDirectory)
    : CPrxFileList(hub, EObjectType::BackupManager, EObjectType::Backup, {ECommand::GetCount, ECommand::ccGetSelection})
    , m_commonDirectory(commonDirectory)
{
}

CPrxBackupManager::~CPrxBackupManager()
{
    // Called here while this class is still whole; during the base destructor, virtual calls would
    // no longer reach its overrides.
    Release();
}

std::unique_ptr<CPrxBackup> CPrxBackupManager::MakeEntry()
{
    return std::make_unique<CPrxBackup>(this);
}

CPrxBackup* CPrxBackupManager::FindByFileName(const std::string& name) const
{
    auto upper = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    const std::string wanted = upper(name);
    for (const auto& entry : m_entries)
        if (upper(GetPathFileName(entry->GetLabel())) == wanted)
            return entry.get();
    return nullptr;
}

std::string CPrxBackupManager::GetFolder() const
{
    // Without this check the join would give the relative path "Backups".
    if (m_commonDirectory.empty())
        return {};
    return (std::filesystem::path(m_commonDirectory) / "Backups").string();
}

void CPrxBackupManager::Refresh()
{
    CMacroBatch batch;
    CMacro refresh(EObjectType::BackupManager, ECommand::Refresh);
    refresh.SetIndex0(-1);
    refresh.SetIndex1(-1);
    refresh.SetIndex2(-1);
    batch.Add(std::move(refresh));
    Send(batch);
}
