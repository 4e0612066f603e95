#pragma once
#include "engine/controllers/VessaMessage.h"
#include "utils/system/VersionNumber.h"

#include <cstdint>
#include <string>
#include <vector>

class CVessaTracks;
class TiXmlElement;

// One track of a Tessor's or a Brendix2's recorder: its label, the version
// and sample rate it was recorded with, its frame count and size, and its
// recording stream, downloaded in 1,024-byte blocks.
class CVessaTrack
{
public:
    static constexpr std::uint32_t kGetLabel = 147;
    static constexpr std::uint32_t kSetLabel = 148;
    static constexpr std::uint32_t kGetVersion = 149;
    static constexpr std::uint32_t kGetFrames = 150;
    static constexpr std::uint32_t kGetFilesize = 151;
    static constexpr std::uint32_t kGetSampleRate = 152;
    static constexpr std::uint32_t kGetBlock = 178;

    explicit CVessaTrack(CVessaTracks* owner);

    // Version 0.0.0, no label, frames, size and sample rate 0, no stream,
    // no download under way.
    void Clear();
    bool HasContent() const;
    // A file-size reply starts the download of the stream.
    void HandleReply(const CVessaMessage& reply);
    // The upload of the stream (always the fast form), then 148 label.
    void AppendSetMessages(std::uint16_t position, std::vector<CVessaMessage>& messages) const;
    void ReadXml(const TiXmlElement* element);
    // The same with the element's text already decoded into `decoded`.
    void ReadXml(const TiXmlElement* element, std::vector<std::uint8_t> decoded);
    void WriteXml(TiXmlElement* element, std::size_t position) const;

    CVersionNumber version;
    std::string label;
    std::int32_t frames = 0;
    std::int32_t fileSize = 0;
    std::int32_t sampleRate = 0;
    std::int32_t nextBlock = -1;
    std::vector<std::uint8_t> stream;

private:
    CVessaTracks* m_owner = nullptr;
};
