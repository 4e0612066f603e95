#pragma once
#include "engine/controllers/VessaActionList.h"
#include "engine/controllers/VessaMessage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CVessaDocument;
class TiXmlElement;

// The show-control section of a controller's configuration: its own action
// lists, copied between the controller and a file and never interpreted.
// A backup runs as a cascade: the count asks for every list, each list's
// count for its actions, each action's count for its tasks. A Brendix1 also
// keeps its routing to DMX and Art-Net and a DMX address here.
// Engine thread only.
class CVessaShowControl
{
public:
    explicit CVessaShowControl(CVessaDocument* document);
    ~CVessaShowControl();
    CVessaShowControl(const CVessaShowControl&) = delete;
    CVessaShowControl& operator=(const CVessaShowControl&) = delete;

    // Both flags off, address 0, no lists.
    void Clear();
    // Grows or shrinks the lists: the first ones go while there are more.
    void SetCount(std::size_t count);
    CVessaActionList& AddList();
    static bool IsShowControlReply(std::uint32_t command);
    void HandleReply(const CVessaMessage& reply);
    void AppendRequests(std::int32_t model, std::vector<CVessaMessage>& messages) const;
    // `counts`: the controller speaks protocol 0.6.0 or later.
    void AppendSetMessages(std::int32_t model, bool counts, std::vector<CVessaMessage>& messages) const;
    void AppendDefaultMessages(std::int32_t model, std::vector<CVessaMessage>& messages) const;
    void ReadXml(const TiXmlElement* element);
    void WriteXml(std::int32_t model, TiXmlElement* element) const;
    std::int32_t IndexOf(const CVessaActionList* list) const;
    bool Send(const CVessaMessage& message) const;
    std::uint32_t HoldCount(const CVessaMessage& reply, const char* what) const;

    std::size_t GetCount() const { return m_lists.size(); }
    CVessaActionList& GetList(std::size_t position) { return *m_lists[position]; }
    const CVessaActionList& GetList(std::size_t position) const { return *m_lists[position]; }

    bool routeDmx = false;
    bool routeArtnet = false;
    std::uint16_t dmxAddress = 0;

private:
    CVessaDocument* m_document = nullptr;
    std::vector<std::unique_ptr<CVessaActionList>> m_lists;
};
