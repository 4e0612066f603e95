#pragma once
#include "engine/backups/BaseBackup.h"
#include "utils/system/VersionNumber.h"
#include "utils/time/Date.h"

#include <cstdint>
#include <string>

class CBackupManager;
class CMacro;

// One saved controller configuration of the backups folder: its size and
// date, and the model and firmware version its header names. Only a
// regular file that reads as XML with a "vessa" root is valid; the
// sections are never read here. Engine thread only.
class CBackup : public CBaseBackup
{
public:
    CBackup(CBackupManager* manager, const std::string& path);
    // Tells the user interface it goes, under its position (-1 without a manager).
    ~CBackup();
    CBackup(const CBackup&) = delete;
    CBackup& operator=(const CBackup&) = delete;

    bool IsValid() const { return m_valid; }
    // Reads the model and firmware version from the file's root.
    void ReadHeader();
    // A macro of object type 112 addressed to this entry.
    void OnMacro(const CMacro& macro);
    void Notify(std::uint32_t number);

    CVersionNumber GetVersion() const { return m_version; }
    CDate GetDate() const { return m_date; }
    std::uint32_t GetSize() const { return m_size; }

private:
    CBackupManager* m_manager = nullptr;
    CVersionNumber m_version;
    CDate m_date;
    std::uint32_t m_size = 0;
    bool m_valid = false;
};
