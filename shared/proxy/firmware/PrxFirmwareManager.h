#pragma once
#include "proxy/PrxFileList.h"
#include "proxy/firmware/PrxFirmware.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The user interface's mirror of the engine's firmware library (object
// types 95 and 96), as CPrxFileList describes; observers also hear 0 when
// the library's path changed.
//
// User-interface thread only.
class CPrxFirmwareManager : public CPrxFileList<CPrxFirmware>
{
public:
    explicit CPrxFirmwareManager(CProxy* hub);
    ~CPrxFirmwareManager() override;

    void OnMacro(const CMacro& macro) override;

    CPrxFirmware* GetFirmware(std::uint32_t position) const { return GetEntry(position); }
    // The file for the model with the greatest version; of equal ones the
    // first in the list; null when none is for that model.
    CPrxFirmware* GetNewestFirmware(std::int32_t model) const;
    std::string GetPath() const { return m_path; }
    // Asks the engine to read the folders again.
    void Refresh();

private:
    std::unique_ptr<CPrxFirmware> MakeEntry() override;

    std::string m_path;
};
