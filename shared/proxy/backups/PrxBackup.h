#pragma once
#include "engine/backups/BaseBackup.h"
#include "proxy/Subject.h"
#include "utils/system/VersionNumber.h"
#include "utils/time/Date.h"

#include <cstdint>
#include <string>

class CMacro;
class CPrxBackupManager;

// The user interface's mirror of one saved controller configuration: its
// label (the file name), model, firmware version, date and size. It asks
// after every notice and tells its observers only of changes. Made and
// deleted by CPrxBackupManager. User-interface thread only.
class CPrxBackup : public CSubject, public CBaseBackup
{
public:
    explicit CPrxBackup(CPrxBackupManager* list);
    ~CPrxBackup() override;

    // A macro of object type 112 addressed to this mirror's position.
    void OnMacro(const CMacro& macro);

    std::string GetLabel() const { return m_path; }
    CDate GetDate() const { return m_date; }
    CVersionNumber GetVersion() const { return m_version; }
    std::uint32_t GetSize() const { return m_size; }
    // The size in whole units: "4MB", "1kB", "1023".
    std::string GetSizeText() const;
    std::int32_t GetIndex() const;

private:
    CPrxBackupManager* m_list;
    CDate m_date;
    std::uint32_t m_size = 0;
    CVersionNumber m_version;
};
