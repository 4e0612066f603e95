#pragma once
#include "engine/controllers/VessaMessage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CVessaConsole;
class TiXmlElement;

// One of the 12 groups of a Brendix1's own console: a label and 128 member
// bytes, exchanged in eight sections of 16 and kept as they are.
class CVessaGroup
{
public:
    static constexpr std::size_t kMembers = 128;
    static constexpr std::size_t kSection = 16;
    static constexpr std::size_t kSections = 8;

    explicit CVessaGroup(CVessaConsole* console) : m_console(console) {}

    void Clear();
    bool IsUsed() const;
    bool HasMemberData() const;

    void HandleReply(const CVessaMessage& reply);
    void AppendSetMessages(std::uint16_t position, std::vector<CVessaMessage>& messages) const;
    void ReadXml(const TiXmlElement* element);
    void WriteXml(TiXmlElement* element, std::size_t position) const;

    std::string label;
    std::array<std::uint8_t, kMembers> members{};

private:
    CVessaConsole* m_console = nullptr;
};
