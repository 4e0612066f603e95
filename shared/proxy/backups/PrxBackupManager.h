#pragma once
#include "proxy/PrxFileList.h"
#include "proxy/backups/PrxBackup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The user interface's mirror of the engine's saved controller
// configurations (object types 111 and 112), as CPrxFileList describes.
//
// User-interface thread only.
class CPrxBackupManager : public CPrxFileList<CPrxBackup>
{
public:
    // The common folder the engine's backups lie under ("Backups" in it).
    CPrxBackupManager(CProxy* hub, const std::string& commonDirectory);
    ~CPrxBackupManager() override;

    CPrxBackup* GetBackup(std::uint32_t position) const { return GetEntry(position); }
    // The first backup whose file name equals the name, letters compared
    // in upper case; null when none does.
    CPrxBackup* FindByFileName(const std::string& name) const;
    // The backups folder; empty without a common folder.
    std::string GetFolder() const;
    // Asks the engine to read the folder again.
    void Refresh();

private:
    std::unique_ptr<CPrxBackup> MakeEntry() override;

    std::string m_commonDirectory;
};
