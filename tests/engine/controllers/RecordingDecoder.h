/*
 * Hands a recording stream to an independent python3 script and reads back the frames it prints,
 * so the encoder is checked against a second reading of the format. The stream travels through a
 * temporary file, and the answer returns as text with one line of hex digits for each frame.
 */
#pragma once
// The frames tests/support/controllers/recording_stream.py, a decoder
// written from the stream format alone, rebuilds from a recording stream.
#include "support/RunCommand.h"
#include "support/SourcePaths.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace recordingtest {

// Every frame's values of all channels; empty when the decoder refuses the stream.
inline std::vector<std::vector<std::uint8_t>> DecodeWithPython(const std::vector<std::uint8_t>& stream,
                                                               std::size_t channels)
{
    // The process id keeps test programs running side by side apart, the counter keeps calls
    // within one program apart.
    static int files = 0;
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("recording-stream-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(files++));
    // The unnamed stream closes at the end of this statement, so the bytes are on file before
    // python3 opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
    const std::string decoder = std::string(STAGORIN_SOURCE_DIR) + "/tests/support/controllers/recording_stream.py";
    std::string text;
    const bool decoded =
        RunCommand("python3 '" + decoder + "' '" + path.string() + "' " + std::to_string(channels), &text);
    // With an error code, a failed removal does not throw and leaves the result alone.
    std::error_code error;
    std::filesystem::remove(path, error);
    std::vector<std::vector<std::uint8_t>> frames;
    if (!decoded)
        return frames;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        std::vector<std::uint8_t> frame;
        for (std::size_t i = 0; i + 1 < line.size(); i += 2)
            frame.push_back(static_cast<std::uint8_t>(std::stoul(line.substr(i, 2), nullptr, 16)));
        frames.push_back(frame);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return frames;
}

} // namespace recordingtest
