#pragma once
#include "engine/controllers/VessaMessage.h"
#include "engine/controllers/VessaPlaybackCue.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CVessaPlaybacks;
class TiXmlElement;

// One of the six playback cuelists a Tessor or a Brendix2 plays on its
// own: its label, the controller's texts for repeat, release and
// precedence, its timecode offset, two switches and its cues, whose
// position is their index on the controller.
class CVessaPlayback
{
public:
    static constexpr std::uint32_t kGetLabel = 245;
    static constexpr std::uint32_t kSetLabel = 246;
    static constexpr std::uint32_t kGetRelease = 251;
    static constexpr std::uint32_t kSetRelease = 252;
    static constexpr std::uint32_t kGetPrecedence = 253;
    static constexpr std::uint32_t kSetPrecedence = 254;
    static constexpr std::uint32_t kGetRepeat = 255;
    static constexpr std::uint32_t kSetRepeat = 256;
    static constexpr std::uint32_t kGetTimecodeEnabled = 257;
    static constexpr std::uint32_t kSetTimecodeEnabled = 258;
    static constexpr std::uint32_t kGetTimecodeOffset = 259;
    static constexpr std::uint32_t kSetTimecodeOffset = 260;
    static constexpr std::uint32_t kGetCueCount = 261;
    static constexpr std::uint32_t kSetCueCount = 262;
    static constexpr std::uint32_t kGetMasterFadeEnabled = 298;
    static constexpr std::uint32_t kSetMasterFadeEnabled = 299;
    // The most cues the 16-bit index reaches.
    static constexpr std::uint32_t kMaxCues = 65535;

    explicit CVessaPlayback(CVessaPlaybacks* owner);
    ~CVessaPlayback();
    CVessaPlayback(const CVessaPlayback&) = delete;
    CVessaPlayback& operator=(const CVessaPlayback&) = delete;

    // The defaults; every cue is deleted.
    void Clear();
    // Makes the cue list exactly count long (a negative count is 0, one
    // beyond kMaxCues is held to it), then asks the controller for every
    // cue: 267, 114, 263 and 265 with index1 the position, index2 the cue.
    void SetCueCount(std::int64_t count);
    void HandleReply(const CVessaMessage& reply);
    void AppendSetMessages(std::vector<CVessaMessage>& messages) const;
    void ReadXml(const TiXmlElement* element);
    void WriteXml(TiXmlElement* element) const;

    // The position among the six; -1 without an owner.
    std::int32_t GetPosition() const;
    std::int32_t IndexOfCue(const CVessaPlaybackCue* cue) const;
    std::size_t GetCueCount() const { return m_cues.size(); }
    CVessaPlaybackCue& GetCue(std::size_t position) { return *m_cues[position]; }
    const CVessaPlaybackCue& GetCue(std::size_t position) const { return *m_cues[position]; }

    std::string label;
    std::string repeat;
    std::string release;
    std::string precedence;
    std::string timecodeOffset;
    bool timecodeEnabled = false;
    bool masterFadeEnabled = false;

private:
    CVessaPlaybacks* m_owner = nullptr;
    std::vector<std::unique_ptr<CVessaPlaybackCue>> m_cues;
};
