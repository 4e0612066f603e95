#pragma once
#include "utils/system/VersionNumber.h"
#include "utils/time/Date.h"

#include <cstdint>
#include <string>

// What is known of one firmware file, shared by the engine's firmware
// library, which reads it from the file, and the user interface's mirror.
class CBaseFirmware
{
public:
    // The device of a file that names no model.
    static constexpr std::int32_t kNoDevice = 14;

    std::string GetPath() const { return m_path; }
    std::int32_t GetDevice() const { return m_device; }
    CDate GetDate() const { return m_date; }
    std::uint32_t GetSize() const { return m_size; }
    CVersionNumber GetVersion() const { return m_version; }

    // A file size in whole units: "4MB" above 1,048,575 bytes, "1kB" above
    // 1,023, else the byte count.
    static std::string FormatSize(std::uint32_t bytes);

protected:
    std::string m_path;
    std::int32_t m_device = kNoDevice;
    // No calendar date until the file gives a valid one: a file without one
    // shows none rather than a made-up day.
    CDate m_date{CDate::kAnyYear, CDate::kAnyMonth, CDate::kAnyDay};
    std::uint32_t m_size = 0;
    CVersionNumber m_version;
};
