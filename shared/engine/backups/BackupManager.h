#pragma once
#include "engine/EngineFileList.h"
#include "engine/backups/Backup.h"

#include <cstdint>
#include <string>
#include <vector>

// The saved controller configurations: every "*.xml" of the folder
// "Backups" in the common folder that reads as one, in the folder's order.
// Object types 111 (the list) and 112 (an entry at index 0). New backups
// appear after the next Refresh. Engine thread only.
class CBackupManager : public CEngineFileList<CBackup>
{
public:
    static constexpr const char* kLogSource = "BackupManager";

    // Makes the folder when it is missing, then loads. Without a common
    // folder the list stays empty.
    CBackupManager(CEnginePart* parent, const std::string& commonDirectory);
    ~CBackupManager() override;

    // The common folder joined with "Backups"; empty without a common folder.
    std::string GetFolder() const { return m_folder; }
    // Empties the list and reads the folder again.
    void Load() override;
    // Deletes every entry, last first; tells the user interface when it held any.
    void Clear();
    CBackup* GetBackup(std::uint32_t index) const { return GetEntry(index); }

private:
    std::string m_folder;
};
