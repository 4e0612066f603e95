#pragma once
#include "engine/controllers/VessaMessage.h"

#include <cstdint>
#include <string>
#include <vector>

class CVessaPlayback;
class TiXmlElement;

// One cue of a Tessor's or a Brendix2's own playback cuelist: its fade,
// how long it stays, what follows then, and the number of the cue it
// refers to. The texts are the controller's own and travel unchanged.
class CVessaPlaybackCue
{
public:
    static constexpr std::uint32_t kGetFade = 114;
    static constexpr std::uint32_t kSetFade = 115;
    static constexpr std::uint32_t kGetDuration = 263;
    static constexpr std::uint32_t kSetDuration = 264;
    static constexpr std::uint32_t kGetCondition = 265;
    static constexpr std::uint32_t kSetCondition = 266;
    static constexpr std::uint32_t kGetNumber = 267;
    static constexpr std::uint32_t kSetNumber = 268;

    static const std::string kDefaultFade;
    static const std::string kDefaultDuration;
    static const std::string kDefaultCondition;

    explicit CVessaPlaybackCue(CVessaPlayback* owner);

    void SetDefaults();
    void HandleReply(const CVessaMessage& reply);
    // The attributes present replace their fields; a text that is a whole
    // signed 32-bit number replaces the number, any other text leaves it.
    void ReadXml(const TiXmlElement* element);
    void WriteXml(TiXmlElement* element) const;
    // 115 fade, 266 condition, 264 duration, 268 number; index1 the
    // cuelist's position, index2 the cue's.
    void AppendSetMessages(std::vector<CVessaMessage>& messages) const;

    std::string fade;
    std::string duration;
    std::string condition;
    std::int32_t number = -1;

private:
    CVessaPlayback* m_owner = nullptr;
};
