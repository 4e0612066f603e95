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
class CPrxFirmware;
class CWatchSet;

// The user interface's mirror of the engine's firmware library: one
// CPrxFirmware per file in the engine's order, following the engine's count
// (surplus mirrors go from the front), each asking again for its values
// after every count answer. Observers hear 3 when the list grew or shrank,
// 0 when the library's path changed, 38 when its selection changed.
//
// User-interface thread only.
class CPrxFirmwareManager : public CSubject
{
public:
    explicit CPrxFirmwareManager(CProxy* hub);
    ~CPrxFirmwareManager() override;

    // Macros of object types 95 and 96 (those to the mirror at index 0).
    void Receive(const CMacro& macro);
    void OnMacro(const CMacro& macro);
    void Send(const CMacroBatch& batch);

    CPrxFirmware* GetFirmware(std::uint32_t position) const;
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_children.size()); }
    // The file for the model with the greatest version; of equal ones the
    // first in the list; null when none is for that model.
    CPrxFirmware* GetNewestFirmware(std::int32_t model) const;
    std::int32_t GetSelection() const { return m_selection; }
    std::string GetPath() const { return m_path; }
    std::int32_t IndexOf(const CPrxFirmware* firmware) const;
    // Asks the engine to read the folders again.
    void Refresh();
    // As CPrxVessaManager::SelectAll, over the firmware mirrors.
    void SelectAll(CObserver* area, CWatchSet* selection) const;

private:
    std::vector<std::unique_ptr<CPrxFirmware>> m_children;
    CProxy* m_hub;
    std::string m_path;
    std::int32_t m_selection = -1;
};
