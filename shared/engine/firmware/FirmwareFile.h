#pragma once
#include "engine/firmware/BaseFirmware.h"

#include <cstdint>
#include <string>

class CFirmwareLibrary;
class CMacro;

// One firmware file of the library: its path and size, and the model,
// version and date its "firmware" element names. A file that is no XML or
// has no such element stays listed with the defaults.
class CFirmwareFile : public CBaseFirmware
{
public:
    CFirmwareFile(CFirmwareLibrary* library, const std::string& path);
    // Tells the user interface it goes, under its position (-1 once it has
    // left the list).
    ~CFirmwareFile();
    CFirmwareFile(const CFirmwareFile&) = delete;
    CFirmwareFile& operator=(const CFirmwareFile&) = delete;

    // A macro of object type 96 addressed to this file.
    void OnMacro(const CMacro& macro);

    // Smaller model first, then the newer version.
    static bool IsBefore(const CFirmwareFile* a, const CFirmwareFile* b);
    // "YYYYMMDD": the date when it is a real one; false, with the date
    // unchanged, for anything else.
    static bool ParseDate(const std::string& text, CDate& date);

private:
    void ReadDescriptor();

    CFirmwareLibrary* m_library;
};
