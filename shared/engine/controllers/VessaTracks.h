#pragma once
#include "engine/controllers/VessaMessage.h"
#include "engine/controllers/VessaTrack.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CVessaDocument;
class TiXmlElement;

// The tracks section of a Tessor's or a Brendix2's configuration: the
// recorder's settings, its intensity map and its tracks, a track's
// position being its memory on the controller. A backup runs as a
// cascade: the memory count asks for every track, each non-zero file size
// for the track's blocks. Engine thread only.
class CVessaTracks
{
public:
    static constexpr std::uint32_t kGetMemories = 136;
    static constexpr std::uint32_t kSetMemories = 137;
    static constexpr std::uint32_t kGetTrigger = 140;
    static constexpr std::uint32_t kSetTrigger = 141;
    static constexpr std::uint32_t kGetSampleRate = 142;
    static constexpr std::uint32_t kSetSampleRate = 143;
    static constexpr std::uint32_t kGetSource = 144;
    static constexpr std::uint32_t kSetSource = 145;
    static constexpr std::uint32_t kClear = 146;
    static constexpr std::uint32_t kGetIntensityMap = 288;
    static constexpr std::uint32_t kSetIntensityMap = 289;
    static constexpr std::uint32_t kDefaultMode = 297;
    static constexpr std::uint32_t kGetMode = 344;
    static constexpr std::uint32_t kSetMode = 345;
    static constexpr std::uint32_t kErase = 173;
    // A recorder holds 1 to 128 tracks.
    static constexpr std::int32_t kMaxTracks = 128;
    static constexpr std::int32_t kDefaultMemories = 64;

    explicit CVessaTracks(CVessaDocument* document);
    ~CVessaTracks();
    CVessaTracks(const CVessaTracks&) = delete;
    CVessaTracks& operator=(const CVessaTracks&) = delete;
    // The document it belongs to now (one read aside hands it over).
    void SetDocument(CVessaDocument* document) { m_document = document; }

    // 64 memories, sample rate 40, trigger 512, "DMX", "Manual", no map
    // and 64 cleared tracks.
    void SetDefaults();
    // Whether the document hands a reply of this command to the section.
    static bool IsTracksReply(std::uint32_t command);
    void HandleReply(const CVessaMessage& reply);
    void AppendRequests(std::vector<CVessaMessage>& messages) const;
    void AppendSetMessages(std::vector<CVessaMessage>& messages) const;
    // The same in parts: `deliver` is handed the messages after each
    // track's (the section's own settings come with the first track's) and
    // may take them out.
    void AppendSetMessages(std::vector<CVessaMessage>& messages,
                           const std::function<void(std::vector<CVessaMessage>&)>& deliver) const;
    void AppendDefaultMessages(std::vector<CVessaMessage>& messages) const;
    void ReadXml(const TiXmlElement* element);
    void WriteXml(TiXmlElement* element) const;

    // The list exactly count tracks long, every one cleared.
    void SetCount(std::size_t count);
    // Asks for every track: 147, 149, 150, 151, 152 with index1 its position.
    void RequestTracks();
    // A count from the controller or a file held to 0 to 128; a count held
    // is logged.
    std::int32_t HoldMemories(std::int64_t count) const;

    CVessaDocument* GetDocument() const { return m_document; }
    std::size_t GetCount() const { return m_tracks.size(); }
    CVessaTrack& GetTrack(std::size_t position) { return *m_tracks[position]; }
    const CVessaTrack& GetTrack(std::size_t position) const { return *m_tracks[position]; }

    std::int32_t memories = kDefaultMemories;
    std::int32_t sampleRate = 40;
    std::int32_t trigger = 512;
    std::string source;
    std::string mode;
    std::vector<std::uint8_t> intensityMap;

private:
    CVessaDocument* m_document = nullptr;
    std::vector<std::unique_ptr<CVessaTrack>> m_tracks;
};
