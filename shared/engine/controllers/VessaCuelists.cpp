/*
 * Keeps the list of cuelists and drives their download, restore and file form. The count reply
 * grows the list and queues one record request per cuelist; the more detailed replies are handed
 * to the cuelist at index 1, whose own follow-ups come back through Send to the document, where
 * they are counted. SetModel has to run before the list grows, since new cuelists take the model
 * and firmware held here. In a file the cuelists are placed by their "index", not by their order.
 */
#include "engine/controllers/VessaCuelists.h"

#include "engine/controllers/Vessa.h"
#include "engine/controllers/VessaDocument.h"
#include "engine/controllers/VessaRecordText.h"
#include "utils/log/LogMessage.h"

#include <tinyxml.h>

#include <algorithm>
#include <string>

CVessaCuelists::CVessaCuelists(CVessaDocument* document) : m_document(document) {}

CVessaCuelists::~CVessaCuelists() = default;

void CVessaCuelists::SetModel(std::int32_t model, const CVersionNumber& firmware)
{
    m_model = model;
    m_firmware = firmware;
    for (auto& cuelist : m_cuelists)
        cuelist->SetModel(model, firmware);
}

// Between 112 and 122 only the even commands belong here: 114 does, 113 does not. Set replies are
// claimed too, though HandleReply drops them, which keeps CVessaDocument from offering them to the
// sections it tests later.
bool CVessaCuelists::IsCuelistsReply(std::uint32_t command)
{
    if (command >= 112 && command <= 122)
        return command % 2 == 0;
    switch (command) {
    case 108:
    case 110:
    case 123:
    case 126:
    case 128:
    case 129:
    case 211:
    case 212:
    case 213:
    case 214:
    case 215:
    case 232:
    case 233:
        return true;
    default:
        return false;
    }
}

bool CVessaCuelists::Send(const CVessaMessage& message) const
{
    return m_document && m_document->Send(message);
}

// Never shrinks the list: a smaller count changes nothing, and existing cuelists keep their
// content.
void CVessaCuelists::Grow(std::size_t count)
{
    count = std::min<std::size_t>(count, CVessaDocument::kMaxCount);
    while (m_cuelists.size() < count)
        m_cuelists.push_back(std::make_unique<CVessaCuelist>(this, m_model, m_firmware));
}

void CVessaCuelists::HandleReply(const CVessaMessage& reply)
{
    if (reply.GetCommand() == kGetCount) {
        // HoldCount caps the count and logs that it did; without a document the same cap applies
        // silently.
        const std::uint32_t count = m_document ? m_document->HoldCount(reply.GetUnsigned32(), "cuelist count")
                                               : std::min(reply.GetUnsigned32(), CVessaDocument::kMaxCount);
        Grow(count);
        for (std::size_t position = 0; position < m_cuelists.size(); ++position)
            if (!Send(CVessaMessage(CVessaCuelist::kGetRecord, static_cast<std::uint16_t>(position))))
                break;
        return;
    }
    switch (reply.GetCommand()) {
    case 112:
    case 114:
    case 116:
    case 118:
    case 120:
    case 122:
    case 123:
    case 212:
    case 214:
        if (reply.GetIndex1() < m_cuelists.size())
            m_cuelists[reply.GetIndex1()]->HandleReply(reply);
        return;
    default:
        // The set replies carry nothing kept.
        return;
    }
}

void CVessaCuelists::AppendRequests(std::vector<CVessaMessage>& messages) const
{
    messages.emplace_back(kGetCount);
}

void CVessaCuelists::AppendSetMessages(std::vector<CVessaMessage>& messages) const
{
    for (std::size_t position = 0; position < m_cuelists.size(); ++position)
        m_cuelists[position]->AppendSetMessages(static_cast<std::uint16_t>(position), messages);
}

void CVessaCuelists::ReadXml(const TiXmlElement* element)
{
    Clear();
    if (!element)
        return;
    // As many cues as a download may ask for: a file cannot make more.
    std::size_t budget = CVessaDocument::kMaxFollowUps;
    bool logged = false;
    for (const TiXmlElement* child = element->FirstChildElement("cuelist"); child;
         child = child->NextSiblingElement("cuelist")) {
        std::int64_t index = 0;
        // The index counts from 1. A lone index of 3 makes three cuelists and fills the last. A
        // repeated index is read again from a cleared record, but the cues of the first reading
        // stay spent from the budget.
        if (!VessaRecordText::ParseInteger(child->Attribute("index"), index) || index < 1)
            continue;
        // The 16-bit index reaches no further.
        if (index > static_cast<std::int64_t>(CVessaDocument::kMaxCount)) {
            // Called for its log line only; the element is skipped, not moved to the cap.
            if (m_document)
                m_document->HoldCount(static_cast<std::uint64_t>(index), "cuelist index in the file");
            continue;
        }
        Grow(static_cast<std::size_t>(index));
        // ReadXml stands first in the condition so that it runs for each cuelist, while logged
        // keeps the message to one per file.
        if (!m_cuelists[static_cast<std::size_t>(index - 1)]->ReadXml(child, budget) && !logged) {
            logged = true;
            LogMessage(CVessa::kLogSource,
                       "Cues beyond " + std::to_string(CVessaDocument::kMaxFollowUps) + " in all, or beyond " +
                           std::to_string(CVessaDocument::kMaxCount) + " in a cuelist, are not read for " +
                           (m_document ? m_document->GetLogName() : std::string("a file")),
                       1);
        }
    }
    // The cuelists a later "index" made, empty as if read: a file saved
    // from this one reads back the same.
    for (const auto& cuelist : m_cuelists)
        if (cuelist->GetState().empty())
            cuelist->ReadXml(nullptr, budget);
}

void CVessaCuelists::WriteXml(TiXmlElement* element) const
{
    if (!element)
        return;
    for (std::size_t position = 0; position < m_cuelists.size(); ++position) {
        auto* cuelist = new TiXmlElement("cuelist");
        cuelist->SetAttribute("index", static_cast<int>(position + 1));
        m_cuelists[position]->WriteXml(cuelist);
        element->LinkEndChild(cuelist);
    }
}
