/*
 * Shortens a byte count by whole-number division, so 2,097,151 bytes give "1MB".
 */
#include "engine/firmware/BaseFirmware.h"

std::string CBaseFirmware::FormatSize(std::uint32_t bytes)
{
    if (bytes > 1048575u)
        return std::to_string(bytes / 1048576u) + "MB";
    if (bytes > 1023u)
        return std::to_string(bytes / 1024u) + "kB";
    return std::to_string(bytes);
}
