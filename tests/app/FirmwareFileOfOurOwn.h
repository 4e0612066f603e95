#pragma once
// A firmware file of the tests' own for the firmware library's user folder:
// an image of pseudo-random bytes, base64-encoded by coreutils, with the
// SHA-1 checksum openssl gives, as the desk's firmware files carry them.
#include "support/RunCommand.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace desktest {

struct SFirmwareFile
{
    std::string device;   // "Brendix2"
    std::string version;  // "1.26.0"
    std::string date;     // "20250301"
    int imageBytes = 0;
    std::uint32_t seed = 0;
};

// Writes the image as `image` and the firmware file as `path`; false when
// coreutils or openssl failed.
inline bool WriteFirmwareFile(const SFirmwareFile& firmware, const std::filesystem::path& image,
                              const std::filesystem::path& path)
{
    const auto trimmed = [](std::string text) {
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        return text;
    };
    {
        std::ofstream out(image, std::ios::binary);
        std::uint32_t seed = firmware.seed;
        for (int i = 0; i < firmware.imageBytes; ++i) {
            seed = seed * 1103515245u + 12345u;
            out.put(static_cast<char>(seed >> 16));
        }
    }
    std::string body;
    std::string digest;
    if (!RunCommand("base64 -w0 '" + image.string() + "'", &body) ||
        !RunCommand("openssl dgst -sha1 -binary '" + image.string() + "' | base64 -w0", &digest))
        return false;
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<firmware device=\"" << firmware.device << "\" version=\""
                        << firmware.version << "\" date=\"" << firmware.date << "\" format=\"1.0.0\" chksum=\""
                        << trimmed(digest) << "\">" << trimmed(body) << "</firmware>\n";
    return true;
}

} // namespace desktest
