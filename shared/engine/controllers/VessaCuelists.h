#pragma once
#include "engine/controllers/VessaCuelist.h"
#include "engine/controllers/VessaMessage.h"
#include "utils/system/VersionNumber.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CVessaDocument;
class TiXmlElement;

// The cuelists section of a controller's configuration (the Vandro and the
// Keltor hold cuelists of their own). A backup runs as a cascade: the count
// asks for every cuelist record, each record for its cue records, each cue
// record for its stream sections. Engine thread only.
class CVessaCuelists
{
public:
    static constexpr std::uint32_t kGetCount = 211;

    explicit CVessaCuelists(CVessaDocument* document);
    ~CVessaCuelists();
    CVessaCuelists(const CVessaCuelists&) = delete;
    CVessaCuelists& operator=(const CVessaCuelists&) = delete;

    void Clear() { m_cuelists.clear(); }
    // The controller's model and firmware decide the streams' form; new
    // cuelists and cues copy them.
    void SetModel(std::int32_t model, const CVersionNumber& firmware);
    // Whether a reply of this command belongs to the section.
    static bool IsCuelistsReply(std::uint32_t command);
    void HandleReply(const CVessaMessage& reply);
    void AppendRequests(std::vector<CVessaMessage>& messages) const;
    void AppendSetMessages(std::vector<CVessaMessage>& messages) const;
    void ReadXml(const TiXmlElement* element);
    void WriteXml(TiXmlElement* element) const;

    // Queues a follow-up request through the document; false once the
    // download asked for as many as it may.
    bool Send(const CVessaMessage& message) const;

    std::size_t GetCount() const { return m_cuelists.size(); }
    CVessaCuelist& GetCuelist(std::size_t position) { return *m_cuelists[position]; }
    const CVessaCuelist& GetCuelist(std::size_t position) const { return *m_cuelists[position]; }
    // Grows the list to the count (held to what the 16-bit index reaches).
    void Grow(std::size_t count);

private:
    CVessaDocument* m_document = nullptr;
    std::vector<std::unique_ptr<CVessaCuelist>> m_cuelists;
    std::int32_t m_model = 14;
    CVersionNumber m_firmware;
};
