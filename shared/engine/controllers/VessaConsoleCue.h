#pragma once
#include "engine/controllers/VessaMessage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CVessaConsole;
class TiXmlElement;

// One of the 256 cues of a Brendix1's own console: label, fade and hold,
// the links to the cues before and after it, and 1,024 channel bytes kept
// as they are. Older controllers exchange it field by field with the
// channels in eight sections of 128; from protocol 0.4.0 as one block.
class CVessaConsoleCue
{
public:
    static constexpr std::size_t kChannels = 1024;
    static constexpr std::size_t kSection = 128;
    static constexpr std::size_t kSections = 8;
    static constexpr std::size_t kBlockSize = 1074;
    static constexpr std::size_t kBlockChannels = 50;

    explicit CVessaConsoleCue(CVessaConsole* console) : m_console(console) {}

    void Clear();
    // Any member away from its default.
    bool IsUsed() const;
    bool HasChannelData() const;

    void HandleReply(const CVessaMessage& reply);
    void AppendSetMessages(std::uint16_t position, bool block, std::vector<CVessaMessage>& messages) const;
    void ReadXml(const TiXmlElement* element);
    void WriteXml(TiXmlElement* element, std::size_t position) const;
    // The 1,074-byte block: label, fade, hold, links, the channel count and the channels.
    std::array<std::uint8_t, kBlockSize> GetBlock() const;

    std::string label;
    double fade = 0.0;
    double hold = 0.0;
    std::int32_t linkForward = -1;
    std::int32_t linkBack = -1;
    // The section a download expects next; -1 when none is expected.
    std::int32_t nextSection = -1;
    std::array<std::uint8_t, kChannels> channels{};

private:
    void ReadBlock(const CVessaMessage& reply);

    CVessaConsole* m_console = nullptr;
};
