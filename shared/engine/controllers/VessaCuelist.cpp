/*
 * Holds one cuelist as a byte record and a list of cues, and carries both between the controller
 * and an XML element. In a download the record reply fills the record, grows the cues to its count
 * field and queues a request per cue; later replies pass to the cue at their index 2. For a
 * restore, ReadXml rebuilds record and cues from the file, and AppendSetMessages puts the record
 * ahead of its cues. Getters and setters work on the record bytes directly, so no second copy of a
 * value has to be kept in step.
 */
#include "engine/controllers/VessaCuelist.h"

#include "engine/controllers/VessaCuelists.h"
#include "engine/controllers/VessaRecordText.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Byte offsets into the record: the two texts fill 0 to 63, and the last field starts at 71 and
// takes the remaining 4 of 75 bytes. The inline getters in the header use 64, 65 and 66 as plain
// numbers, so a change here has to be made there too.
constexpr std::size_t kTextSize = 32;
constexpr std::size_t kLabel = 0;
constexpr std::size_t kState = 32;
constexpr std::size_t kLoop = 64;
constexpr std::size_t kLtp = 65;
constexpr std::size_t kIntensity = 66;
constexpr std::size_t kCueCount = 67;
constexpr std::size_t kPosition = 69;
constexpr std::size_t kTargets = 71;

// Exact and case-sensitive: "True", "1" and a missing attribute all count as false.
bool IsTrue(const char* text)
{
    return text && std::string(text) == "true";
}

} // namespace

CVessaCuelist::CVessaCuelist(CVessaCuelists* owner, std::int32_t model, const CVersionNumber& firmware)
    : m_owner(owner)
    , m_model(model)
    , m_firmware(firmware)
{
}

CVessaCuelist::~CVessaCuelist() = default;

void CVessaCuelist::SetModel(std::int32_t model, const CVersionNumber& firmware)
{
    m_model = model;
    m_firmware = firmware;
    for (auto& cue : m_cues)
        cue->SetModel(model, firmware);
}

bool CVessaCuelist::Send(const CVessaMessage& message) const
{
    return m_owner && m_owner->Send(message);
}

// The cue is held by pointer, so the returned reference outlives later growth of the list. The
// count field in the record is left alone; ReadXml sets it once its cues are in.
CVessaCue& CVessaCuelist::AddCue()
{
    m_cues.push_back(std::make_unique<CVessaCue>(this, m_model, m_firmware));
    return *m_cues.back();
}

// The record is cleared before the copy, so short input leaves the tail zero, long input is cut at
// 75 bytes and null empties it. The bytes must not lie in this record itself.
void CVessaCuelist::SetRecord(const std::uint8_t* bytes, std::size_t count)
{
    m_record.fill(0);
    if (bytes)
        std::copy_n(bytes, std::min(count, kRecordSize), m_record.begin());
}

void CVessaCuelist::HandleReply(const CVessaMessage& reply)
{
    if (reply.GetCommand() == kGetRecord) {
        SetRecord(reply.GetData(), reply.GetLength());
        // The cue count is a 16-bit field: the index reaches every cue.
        const std::size_t count = GetCueCountField();
        while (m_cues.size() < count)
            AddCue();
        // The first refused request ends the loop, because a document over its limit refuses the
        // later ones as well.
        for (std::size_t cue = 0; cue < m_cues.size(); ++cue)
            if (!Send(CVessaMessage(CVessaCue::kGetRecord, reply.GetIndex1(), static_cast<std::uint16_t>(cue))))
                break;
        return;
    }
    // A reply for a cue the record did not announce is dropped rather than growing the list.
    if (reply.GetIndex2() < m_cues.size())
        m_cues[reply.GetIndex2()]->HandleReply(reply);
}

void CVessaCuelist::AppendSetMessages(std::uint16_t position, std::vector<CVessaMessage>& messages) const
{
    CVessaMessage record(kSetRecord, position);
    record.SetData(m_record.data(), kRecordSize);
    messages.push_back(record);
    for (std::size_t cue = 0; cue < m_cues.size(); ++cue)
        m_cues[cue]->AppendSetMessages(position, static_cast<std::uint16_t>(cue), messages);
}

bool CVessaCuelist::ReadXml(const TiXmlElement* element, std::size_t& budget)
{
    m_record.fill(0);
    m_cues.clear();
    // A cuelist from a file is not running on the controller, nor is an
    // empty one the file makes without an element.
    VessaRecordText::Write(m_record.data() + kState, kTextSize, "Released", kTextSize);
    if (!element)
        return true;
    if (const char* label = element->Attribute("label"))
        VessaRecordText::Write(m_record.data() + kLabel, kTextSize, label, kTextSize);
    m_record[kLoop] = IsTrue(element->Attribute("loop")) ? 1 : 0;
    m_record[kLtp] = IsTrue(element->Attribute("ltp")) ? 1 : 0;
    std::int64_t intensity = 0;
    // Only the low byte is stored, so 300 becomes 44; zero or a negative number leaves the cleared
    // 0.
    if (VessaRecordText::ParseInteger(element->Attribute("intensity"), intensity) && intensity > 0)
        m_record[kIntensity] = static_cast<std::uint8_t>(intensity & 0xFF);
    if (const char* targets = element->Attribute("targets")) {
        char* end = nullptr;
        // Base 16 matches the eight hex digits WriteXml prints: "0000000F" targets streams 0 to 3.
        // Text that does not start with a number leaves end at the start, and the targets stay 0.
        const unsigned long value = std::strtoul(targets, &end, 16);
        if (end != targets)
            SetTargets(static_cast<std::uint32_t>(value));
    }
    bool whole = true;
    for (const TiXmlElement* cue = element->FirstChildElement("cue"); cue; cue = cue->NextSiblingElement("cue")) {
        // The count field is 16 bits wide, so 65535 cues are the most it can tell. The budget is
        // shared by the cuelists of one file. Testing before the read gives false only when a cue
        // is really left over.
        if (m_cues.size() >= 0xFFFFu || budget == 0) {
            whole = false;
            break;
        }
        --budget;
        CVessaCue& read = AddCue();
        read.ReadXml(cue);
        // Streams outside the targets are never written to a file: a file
        // restores none of them either, so that the backup of what it
        // restored reads back the same.
        for (std::size_t s = 0; s < CVessaCue::kStreams; ++s)
            if ((GetTargets() & (1u << s)) == 0)
                for (std::size_t b = CVessaCue::kIntensity; b <= CVessaCue::kEnabled; ++b)
                    read.SetStreamByte(s, static_cast<CVessaCue::EStreamByte>(b), 0);
    }
    // The count comes from the cues read, not from the "cues" attribute; "state" and "pos" are not
    // taken from the file either.
    VessaRecordText::Put16(m_record.data() + kCueCount, static_cast<std::uint16_t>(m_cues.size()));
    return whole;
}

// Zero and empty fields get no attribute. ReadXml starts from a cleared record, so a missing
// label, flag, intensity or target set reads back as the same value.
void CVessaCuelist::WriteXml(TiXmlElement* element) const
{
    if (!element)
        return;
    const std::string label = GetLabel();
    if (!label.empty())
        element->SetAttribute("label", label.c_str());
    const std::string state = GetState();
    if (!state.empty())
        element->SetAttribute("state", state.c_str());
    if (GetLoop())
        element->SetAttribute("loop", "true");
    if (GetLtp())
        element->SetAttribute("ltp", "true");
    if (GetIntensity() != 0)
        element->SetAttribute("intensity", GetIntensity());
    if (GetCueCountField() != 0)
        element->SetAttribute("cues", GetCueCountField());
    if (GetPosition() != 0)
        element->SetAttribute("pos", GetPosition());
    if (GetTargets() != 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%08X", GetTargets());
        element->SetAttribute("targets", text);
    }
    for (std::size_t position = 0; position < m_cues.size(); ++position) {
        auto* cue = new TiXmlElement("cue");
        cue->SetAttribute("index", static_cast<int>(position + 1));
        m_cues[position]->WriteXml(cue, GetTargets());
        element->LinkEndChild(cue);
    }
}

std::string CVessaCuelist::GetLabel() const
{
    return VessaRecordText::Read(m_record.data() + kLabel, kTextSize);
}

void CVessaCuelist::SetLabel(const std::string& text)
{
    VessaRecordText::Write(m_record.data() + kLabel, kTextSize, text, kTextSize);
}

// CVessaCuelists::ReadXml takes an empty state as the sign of a cuelist that no element has
// filled.
std::string CVessaCuelist::GetState() const
{
    return VessaRecordText::Read(m_record.data() + kState, kTextSize);
}

void CVessaCuelist::SetState(const std::string& text)
{
    VessaRecordText::Write(m_record.data() + kState, kTextSize, text, kTextSize);
}

std::uint16_t CVessaCuelist::GetCueCountField() const
{
    return VessaRecordText::Get16(m_record.data() + kCueCount);
}

std::uint16_t CVessaCuelist::GetPosition() const
{
    return VessaRecordText::Get16(m_record.data() + kPosition);
}

std::uint32_t CVessaCuelist::GetTargets() const
{
    return VessaRecordText::Get32(m_record.data() + kTargets);
}

void CVessaCuelist::SetTargets(std::uint32_t targets)
{
    VessaRecordText::Put32(m_record.data() + kTargets, targets);
}
