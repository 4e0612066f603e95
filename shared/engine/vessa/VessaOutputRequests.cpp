/*
 * Builds ready-to-send controller requests by pairing a command number with an index or data
 * bytes. Nothing is sent or kept here; the caller owns the returned request. Text for the serial
 * port goes through SerialLineOf first and then SerialLine.
 */
#include "engine/vessa/VessaOutputRequests.h"

#include <algorithm>

namespace vessaoutputs {

namespace {
constexpr std::size_t kPatternLength = 8;
}

CVessaRequest Output(std::uint32_t output, bool on)
{
    CVessaRequest request(kGpoSet, static_cast<std::uint16_t>(output));
    request.SetUnsigned32(on ? 1 : 0);
    return request;
}

CVessaRequest Toggle(std::uint32_t output)
{
    return CVessaRequest(kGpoToggle, static_cast<std::uint16_t>(output));
}

bool Pattern(const std::string& pattern, CVessaRequest& request)
{
    if (pattern.size() != kPatternLength)
        return false;
    std::uint8_t bytes[kPatternLength];
    for (std::size_t k = 0; k < kPatternLength; ++k) {
        // Reads the text backwards so that byte 0 is the lowest output: "1000000x" gives 2 in byte
        // 0 and 1 in byte 7.
        const char c = pattern[kPatternLength - 1 - k];
        bytes[k] = c == '1' ? 1 : c == '0' ? 0 : 2;
    }
    request = CVessaRequest(kGpoSetAll);
    request.SetData(bytes, sizeof bytes);
    return true;
}

std::string SerialLineOf(const std::string& text)
{
    if (text.size() <= kMaxSerialLine)
        return text;
    // With a two-byte character at bytes 246 and 247, text[247] is a continuation byte, so end
    // drops to 246 and the whole character goes.
    std::size_t end = kMaxSerialLine;
    // Back off over continuation bytes to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

CVessaRequest SerialLine(const std::string& line)
{
    CVessaRequest request(kSerialOutput);
    // 247 bytes plus "\r\n" fill the 249 a request holds; a longer line would lose its ending.
    request.SetData(line + "\r\n");
    return request;
}

CVessaRequest LedLevel(std::uint32_t led, float level)
{
    CVessaRequest request(kGpoSet, static_cast<std::uint16_t>(led));
    // NaN fails this comparison and becomes 0.
    request.SetFloat32(level > 0.0f ? std::min(level, 1.0f) : 0.0f);
    return request;
}

CVessaRequest Midi(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    const std::uint8_t bytes[3] = {status, data1, data2};
    CVessaRequest request(kMidiOutput);
    request.SetData(bytes, sizeof bytes);
    return request;
}

} // namespace vessaoutputs
