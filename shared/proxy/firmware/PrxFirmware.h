#pragma once
#include "engine/firmware/BaseFirmware.h"
#include "proxy/Subject.h"

#include <cstdint>
#include <string>

class CMacro;
class CPrxFirmwareManager;

// The user interface's mirror of one firmware file of the engine's library:
// it asks after every notice and tells its observers only of changes.
// Made and deleted by CPrxFirmwareManager. User-interface thread only.
class CPrxFirmware : public CSubject, public CBaseFirmware
{
public:
    explicit CPrxFirmware(CPrxFirmwareManager* list);
    ~CPrxFirmware() override;

    // A macro of object type 96 addressed to this mirror's position.
    void OnMacro(const CMacro& macro);
    // The size in whole units: "4MB", "1kB", "1023".
    std::string GetSizeText() const { return FormatSize(m_size); }
    std::int32_t GetIndex() const;

private:
    CPrxFirmwareManager* m_list;
};
