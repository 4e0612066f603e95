#pragma once
#include "engine/controllers/VessaMessage.h"

#include <cstdint>
#include <string>
#include <vector>

class CVessaAction;
class TiXmlElement;

// One task of a controller's own action: its type, feature, function and
// two parameters, every one a text in the controller's own words, kept and
// sent back unchanged. A parameter whose type is "-" holds nothing.
class CVessaActionTask
{
public:
    explicit CVessaActionTask(CVessaAction* action) : m_action(action) {}

    void HandleReply(const CVessaMessage& reply);
    // `counts`: the controller speaks protocol 0.6.0 or later.
    void AppendSetMessages(std::uint16_t list, std::uint16_t action, std::uint16_t position, bool counts,
                           std::vector<CVessaMessage>& messages) const;
    void ReadXml(const TiXmlElement* element);
    void WriteXml(TiXmlElement* element) const;

    std::string type;
    std::string feature;
    std::string function;
    std::string parameter1;
    std::string parameter2;
    std::string parameter1Type = "-";
    std::string parameter2Type = "-";

private:
    CVessaAction* m_action = nullptr;
};
