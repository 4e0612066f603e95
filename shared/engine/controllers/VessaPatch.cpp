/*
 * Keeps a list of raw fixture records in step with a controller on one side and an XML element on
 * the other. A count reply grows the list and sends a request for the new positions, and the
 * replies to those fill the records. In the other direction one message per record goes out. A
 * record's place in the list is its index on the controller, so the order of the list is part of
 * the data.
 */
#include "engine/controllers/VessaPatch.h"

#include "engine/controllers/VessaDocument.h"
#include "engine/controllers/VessaRecordText.h"

#include <tinyxml.h>

#include <algorithm>
#include <string>

void CVessaPatch::SetCount(std::size_t count)
{
    count = std::min<std::size_t>(count, CVessaDocument::kMaxCount);
    if (m_fixtures.size() < count)
        m_fixtures.resize(count);
}

void CVessaPatch::HandleReply(const CVessaMessage& reply)
{
    if (reply.GetCommand() == kGetCount) {
        const std::size_t before = m_fixtures.size();
        const std::uint32_t count = m_document ? m_document->HoldCount(reply.GetUnsigned32(), "patch count")
                                               : std::min(reply.GetUnsigned32(), CVessaDocument::kMaxCount);
        SetCount(count);
        // Only positions that are new are asked for: growth from 3 records to 5 requests 3 and 4,
        // and a count of 3 or less requests nothing. The first send that returns false ends the
        // loop, and the records not asked for stay zeroed.
        for (std::size_t position = before; position < m_fixtures.size(); ++position)
            if (!m_document || !m_document->Send(CVessaMessage(kGetFixture, static_cast<std::uint16_t>(position))))
                break;
        return;
    }
    // A fixture reply beyond the list's end is dropped, so the count reply has to be handled
    // first.
    if (reply.GetCommand() == kGetFixture && reply.GetIndex1() < m_fixtures.size())
        m_fixtures[reply.GetIndex1()].SetBytes(reply.GetData(), reply.GetLength());
}

void CVessaPatch::AppendRequests(std::vector<CVessaMessage>& messages) const
{
    // Only the count is asked for here; HandleReply requests the fixtures once it is known.
    messages.emplace_back(kGetCount);
}

void CVessaPatch::AppendSetMessages(std::vector<CVessaMessage>& messages) const
{
    for (std::size_t position = 0; position < m_fixtures.size(); ++position) {
        CVessaMessage message(kSetFixture, static_cast<std::uint16_t>(position));
        message.SetData(m_fixtures[position].GetBytes(), CVessaPatchFixture::kSize);
        messages.push_back(message);
    }
}

void CVessaPatch::ReadXml(const TiXmlElement* element)
{
    Clear();
    if (!element)
        return;
    for (const TiXmlElement* fixture = element->FirstChildElement("fixture"); fixture;
         fixture = fixture->NextSiblingElement("fixture")) {
        if (m_fixtures.size() >= CVessaDocument::kMaxCount) {
            if (m_document)
                m_document->HoldCount(m_fixtures.size() + 1, "patch in the file");
            break;
        }
        ReadFixture(fixture);
    }
}

void CVessaPatch::ReadFixture(const TiXmlElement* element)
{
    CVessaPatchFixture fixture;
    if (const char* label = element->Attribute("label"))
        fixture.SetLabel(label);
    if (const char* personality = element->Attribute("personality"))
        fixture.SetPersonality(personality);
    std::int64_t address = 0;
    // Zero and negative numbers leave the address at 0. Of a larger number the low 16 bits remain,
    // so 65541 is stored as 5.
    if (VessaRecordText::ParseInteger(element->Attribute("address"), address) && address > 0)
        fixture.SetAddress(static_cast<std::uint16_t>(address & 0xFFFF));
    m_fixtures.push_back(fixture);
}

void CVessaPatch::WriteXml(TiXmlElement* element) const
{
    if (!element)
        return;
    for (std::size_t position = 0; position < m_fixtures.size(); ++position) {
        const CVessaPatchFixture& record = m_fixtures[position];
        auto* fixture = new TiXmlElement("fixture");
        // Counted from 1 and not read back: ReadFixture appends in the order of the elements.
        fixture->SetAttribute("index", std::to_string(position + 1).c_str());
        fixture->SetAttribute("label", record.GetLabel().c_str());
        fixture->SetAttribute("personality", record.GetPersonality().c_str());
        fixture->SetAttribute("address", std::to_string(record.GetAddress()).c_str());
        element->LinkEndChild(fixture);
    }
}
