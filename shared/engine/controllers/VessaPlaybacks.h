#pragma once
#include "engine/controllers/VessaMessage.h"
#include "engine/controllers/VessaPlayback.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CVessaDocument;
class TiXmlElement;

// The playbacks section of a Tessor's or a Brendix2's configuration: the
// master fade, an intensity map that only a file brings, and the six
// playback cuelists. A backup asks for every playback; each cue count the
// controller answers asks for that many cues. Engine thread only.
class CVessaPlaybacks
{
public:
    static constexpr std::size_t kPlaybacks = 6;
    static constexpr std::uint32_t kGetMasterFade = 327;
    static constexpr std::uint32_t kSetMasterFade = 328;
    static constexpr std::uint32_t kSetIntensityMap = 289;
    static constexpr std::uint32_t kDefault = 287;
    // The controller holds 1,024 bytes of intensity map.
    static constexpr std::size_t kIntensityMapSize = 1024;

    explicit CVessaPlaybacks(CVessaDocument* document);
    ~CVessaPlaybacks();
    CVessaPlaybacks(const CVessaPlaybacks&) = delete;
    CVessaPlaybacks& operator=(const CVessaPlaybacks&) = delete;

    // Master fade "0s", no intensity map, every playback at its defaults.
    void Clear();
    // Whether the document hands a reply of this command to the section.
    static bool IsPlaybacksReply(std::uint32_t command);
    void HandleReply(const CVessaMessage& reply);
    void AppendRequests(std::vector<CVessaMessage>& messages) const;
    void AppendSetMessages(std::vector<CVessaMessage>& messages) const;
    // 287 for each playback.
    void AppendDefaultMessages(std::vector<CVessaMessage>& messages) const;
    void ReadXml(const TiXmlElement* element);
    void WriteXml(TiXmlElement* element) const;

    CVessaDocument* GetDocument() const { return m_document; }
    std::int32_t IndexOfPlayback(const CVessaPlayback* playback) const;
    CVessaPlayback& GetPlayback(std::size_t position) { return *m_playbacks[position]; }
    const CVessaPlayback& GetPlayback(std::size_t position) const { return *m_playbacks[position]; }

    std::string masterFade;
    std::vector<std::uint8_t> intensityMap;

private:
    CVessaDocument* m_document = nullptr;
    std::array<std::unique_ptr<CVessaPlayback>, kPlaybacks> m_playbacks;
};

// The 289 message of an intensity map: its first 1,024 bytes, a shorter
// map filled up with zeros.
CVessaMessage MakeIntensityMapMessage(const std::vector<std::uint8_t>& map);
