#pragma once
#include "engine/controllers/VessaMessage.h"
#include "engine/controllers/VessaPatchFixture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CVessaDocument;
class TiXmlElement;

// The patch section of a controller's configuration (the Vandro and the
// Keltor keep a patch of their own): a list of fixture records copied
// between the controller and a file, never interpreted. Engine thread only.
class CVessaPatch
{
public:
    static constexpr std::uint32_t kGetCount = 208;
    static constexpr std::uint32_t kGetFixture = 209;
    static constexpr std::uint32_t kSetFixture = 210;

    explicit CVessaPatch(CVessaDocument* document) : m_document(document) {}

    void Clear() { m_fixtures.clear(); }
    // Appends zeroed records until the list holds the count; a longer list
    // stays as it is. The count is held to what the 16-bit index reaches.
    void SetCount(std::size_t count);
    // A count reply grows the list and asks for every new position; a
    // fixture reply fills its record.
    void HandleReply(const CVessaMessage& reply);
    void AppendRequests(std::vector<CVessaMessage>& messages) const;
    // One set message per record; the controller learns the patch from them.
    void AppendSetMessages(std::vector<CVessaMessage>& messages) const;
    // The "patch" element: every "fixture" child becomes a record.
    void ReadXml(const TiXmlElement* element);
    void ReadFixture(const TiXmlElement* element);
    void WriteXml(TiXmlElement* element) const;

    std::size_t GetCount() const { return m_fixtures.size(); }
    const CVessaPatchFixture& GetFixture(std::size_t position) const { return m_fixtures[position]; }
    CVessaPatchFixture& GetFixture(std::size_t position) { return m_fixtures[position]; }

private:
    CVessaDocument* m_document = nullptr;
    std::vector<CVessaPatchFixture> m_fixtures;
};
