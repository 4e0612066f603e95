#pragma once
#include "proxy/Subject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMacro;
class CMacroBatch;
class CObserver;
class CProxy;
class CPrxBackup;
class CWatchSet;

// The user interface's mirror of the engine's saved controller
// configurations: one CPrxBackup per entry in the engine's order, following
// the engine's count (surplus mirrors go from the front), each asking again
// for its values after every count answer. Observers hear 3 when the list
// grew or shrank and 38 when its selection changed.
//
// User-interface thread only.
class CPrxBackupManager : public CSubject
{
public:
    // The common folder the engine's backups lie under ("Backups" in it).
    CPrxBackupManager(CProxy* hub, const std::string& commonDirectory);
    ~CPrxBackupManager() override;

    // Macros of object types 111 and 112 (those to the mirror at index 0).
    void Receive(const CMacro& macro);
    void OnMacro(const CMacro& macro);
    void Send(const CMacroBatch& batch);

    CPrxBackup* GetBackup(std::uint32_t position) const;
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_children.size()); }
    // The first backup whose file name equals the name, letters compared
    // in upper case; null when none does.
    CPrxBackup* FindByFileName(const std::string& name) const;
    // The backups folder; empty without a common folder.
    std::string GetFolder() const;
    std::int32_t GetSelection() const { return m_selection; }
    std::int32_t IndexOf(const CPrxBackup* backup) const;
    // Asks the engine to read the folder again.
    void Refresh();
    // As CPrxVessaManager::SelectAll, over the backup mirrors.
    void SelectAll(CObserver* area, CWatchSet* selection) const;

private:
    std::vector<std::unique_ptr<CPrxBackup>> m_children;
    CProxy* m_hub;
    std::string m_commonDirectory;
    std::int32_t m_selection = -1;
};
