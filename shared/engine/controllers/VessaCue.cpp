/*
 * Holds one cue of a cuelist as the bytes the controller uses: a record with label, times, effect
 * and parameters, and a table of streams. The accessors read and write those bytes at fixed
 * offsets, so a record goes in and out without conversion. HandleReply stores a record and then
 * requests its sections through the owning cuelist; the record must come first, because its
 * streams per section decide where a section's streams go. On the wire a stream has 9 bytes or 8,
 * depending on model and firmware, but in memory it has the 9-byte layout. ReadXml starts from a
 * blank cue, and WriteXml leaves out values that equal the blank.
 */
#include "engine/controllers/VessaCue.h"

#include "engine/controllers/VessaCuelist.h"
#include "engine/controllers/VessaRecordText.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr std::size_t kTextSize = 32;
// Offsets into the record: label 0 to 31, fade 32, hold 36, two count bytes at 40 and 41, effect
// name 42 to 73, parameters from 74.
constexpr std::size_t kLabel = 0;
constexpr std::size_t kFade = 32;
constexpr std::size_t kHold = 36;
constexpr std::size_t kSections = 40;
constexpr std::size_t kPerSection = 41;
constexpr std::size_t kEffect = 42;
constexpr std::size_t kParameters = 74;
// The value Reset stores at offset kSections, which is itself only a place in the record. Two
// sections of 16 streams cover the 32 of a cue.
constexpr std::size_t kSectionCount = 2;
// The most 8-byte streams one message carries after its count byte.
constexpr std::size_t kMaxShortStreams = (CVessaMessage::kMaxShortData - 1) / CVessaCue::kShortStreamSize;
constexpr std::size_t kLongStreamsPerSection = 16;

// The 8-byte form leaves cold out.
constexpr CVessaCue::EStreamByte kShortOrder[CVessaCue::kShortStreamSize] = {
    CVessaCue::kIntensity, CVessaCue::kRed,   CVessaCue::kGreen,   CVessaCue::kBlue,
    CVessaCue::kWhite,     CVessaCue::kAmber, CVessaCue::kSpecial, CVessaCue::kEnabled,
};

// The stream values in the order of their attributes.
struct StreamAttribute
{
    const char* name;
    CVessaCue::EStreamByte byte;
};
// The order here is the order in the written file. The enabled byte is missing because it is
// written as "true" and not as a number.
constexpr StreamAttribute kStreamAttributes[] = {
    {"intensity", CVessaCue::kIntensity}, {"red", CVessaCue::kRed},     {"green", CVessaCue::kGreen},
    {"blue", CVessaCue::kBlue},           {"amber", CVessaCue::kAmber}, {"white", CVessaCue::kWhite},
    {"cold", CVessaCue::kCold},           {"special", CVessaCue::kSpecial},
};

std::string FloatText(float value)
{
    char text[32];
    // "%g" keeps six significant digits and drops trailing zeros: 2.50 is written as "2.5". Large
    // values may get an exponent, which ParseFloat reads back.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// "%f" as the controller's tools read it: the text must start with a number.
bool ParseFloat(const char* text, float& value)
{
    if (!text)
        return false;
    // Text after the number is ignored, so "2.5s" gives 2.5; on failure value stays as it was.
    return std::sscanf(text, "%f", &value) == 1;
}

} // namespace

CVessaCue::CVessaCue(CVessaCuelist* owner, std::int32_t model, const CVersionNumber& firmware)
    : m_model(model)
    , m_firmware(firmware)
    , m_owner(owner)
{
    Reset();
}

// The two counts are set even in a blank cue because reading and sending sections multiply by the
// streams per section. Model and firmware stay.
void CVessaCue::Reset()
{
    m_record.fill(0);
    m_record[kSections] = static_cast<std::uint8_t>(kSectionCount);
    m_record[kPerSection] = static_cast<std::uint8_t>(kLongStreamsPerSection);
    m_streams.fill(0);
}

// Decides the stream layout for both ReadSection and AppendSetMessages, so the two directions
// cannot disagree.
bool CVessaCue::HasLongStreams(std::int32_t model, const CVersionNumber& firmware)
{
    return model == 2 && CVersionNumber::IsAtLeast(firmware, CVersionNumber(1, 26, 0));
}

// The stored streams need no conversion, since their layout in memory does not depend on the
// model. A cold value stays in memory even while the 8-byte form cannot send it.
void CVessaCue::SetModel(std::int32_t model, const CVersionNumber& firmware)
{
    m_model = model;
    m_firmware = firmware;
}

// A short record is filled up with zeros and a longer one is cut. Null zeroes the whole record,
// including the two counts that Reset would set. The streams are not touched.
void CVessaCue::SetRecord(const std::uint8_t* bytes, std::size_t count)
{
    m_record.fill(0);
    if (bytes)
        std::copy_n(bytes, std::min(count, kRecordSize), m_record.begin());
}

void CVessaCue::HandleReply(const CVessaMessage& reply)
{
    switch (reply.GetCommand()) {
    case kGetRecord: {
        SetRecord(reply.GetData(), reply.GetLength());
        // Stops at the first request the owner refuses; without an owner the record is kept and
        // nothing more is asked for.
        for (std::uint16_t k = 0; k < GetSectionCount(); ++k)
            if (!m_owner || !m_owner->Send(CVessaMessage(kGetSection, reply.GetIndex1(), reply.GetIndex2(), k)))
                break;
        return;
    }
    case kGetSection:
        ReadSection(reply);
        return;
    case kGetLabel:
        // A label of 32 characters fills the field without a zero byte.
        VessaRecordText::Write(m_record.data() + kLabel, kTextSize, reply.GetText(), kTextSize);
        return;
    case kGetFade:
        // A reply of any other length than four bytes sets the time to 0.
        SetFade(reply.GetLength() == 4 ? VessaRecordText::GetFloat(reply.GetData()) : 0.0f);
        return;
    case kGetHold:
        SetHold(reply.GetLength() == 4 ? VessaRecordText::GetFloat(reply.GetData()) : 0.0f);
        return;
    default:
        // Other cue replies (118, 120, 122) and the set replies carry nothing kept.
        return;
    }
}

void CVessaCue::ReadSection(const CVessaMessage& reply)
{
    const std::size_t section = reply.GetIndex3();
    // The reply must hold at least its count byte, or the unsigned length minus one below would
    // wrap to a huge number.
    if (section >= kSectionCount || reply.GetLength() < 1)
        return;
    const bool longStreams = HasLongStreams(m_model, m_firmware);
    const std::size_t size = longStreams ? kStreamSize : kShortStreamSize;
    const std::uint8_t* data = reply.GetData();
    // Never more streams than the reply carries.
    const std::size_t count = std::min<std::size_t>(data[0], (reply.GetLength() - 1u) / size);
    // With 16 per section, section 1 fills streams 16 to 31.
    const std::size_t first = section * GetStreamsPerSection();
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t stream = first + i;
        // The streams per section come from the record and can exceed 16. With 20, section 1
        // starts at stream 20 and ends after 12 streams.
        if (stream >= kStreams)
            break;
        const std::uint8_t* from = data + 1 + i * size;
        std::uint8_t* to = m_streams.data() + stream * kStreamSize;
        if (longStreams) {
            std::copy_n(from, kStreamSize, to);
        } else {
            // Clears the slot first, because the 8-byte form has no cold and an old value would
            // otherwise remain.
            std::fill_n(to, kStreamSize, 0);
            for (std::size_t b = 0; b < kShortStreamSize; ++b)
                to[kShortOrder[b]] = from[b];
        }
    }
}

// Appends three messages: the record, then both sections, whatever section count the record itself
// holds.
void CVessaCue::AppendSetMessages(std::uint16_t cuelist, std::uint16_t cue,
                                  std::vector<CVessaMessage>& messages) const
{
    CVessaMessage record(kSetRecord, cuelist, cue);
    record.SetData(m_record.data(), kRecordSize);
    messages.push_back(record);

    const std::size_t perSection = GetStreamsPerSection();
    const bool longStreams = HasLongStreams(m_model, m_firmware);
    // The 9-byte form always carries 16 streams; the 8-byte form the
    // record's count, as many as fit one message. Streams beyond the 32
    // the cue holds go as zeros.
    const std::size_t count = longStreams ? kLongStreamsPerSection : std::min(perSection, kMaxShortStreams);
    const std::size_t size = longStreams ? kStreamSize : kShortStreamSize;
    for (std::uint16_t k = 0; k < kSectionCount; ++k) {
        // 16 streams take 145 bytes in the 9-byte form and 129 in the 8-byte form, count byte
        // included. The buffer starts as zeros, so places past the last stream need no writing.
        std::vector<std::uint8_t> payload(1 + count * size, 0);
        payload[0] = static_cast<std::uint8_t>(perSection);
        for (std::size_t i = 0; i < count; ++i) {
            // The same placement as in ReadSection, so a section read from a controller goes back
            // under the same number.
            const std::size_t stream = k * perSection + i;
            if (stream >= kStreams)
                break;
            const std::uint8_t* from = m_streams.data() + stream * kStreamSize;
            std::uint8_t* to = payload.data() + 1 + i * size;
            if (longStreams)
                std::copy_n(from, kStreamSize, to);
            else
                for (std::size_t b = 0; b < kShortStreamSize; ++b)
                    to[b] = from[kShortOrder[b]];
        }
        CVessaMessage section(kSetSection, cuelist, cue, k);
        section.SetData(payload.data(), payload.size());
        messages.push_back(section);
    }
}

void CVessaCue::ReadXml(const TiXmlElement* element)
{
    Reset();
    if (!element)
        return;
    // Cut to 31 characters so that a zero byte remains, while a label from a controller may fill
    // the field.
    if (const char* label = element->Attribute("label"))
        VessaRecordText::Write(m_record.data() + kLabel, kTextSize, label, kTextSize - 1);
    float seconds = 0.0f;
    if (ParseFloat(element->Attribute("hold"), seconds))
        SetHold(seconds);
    if (ParseFloat(element->Attribute("fade"), seconds))
        SetFade(seconds);
    // With several usable entries the last effect name wins, but a parameter it does not give
    // keeps the value of an earlier entry. "None" is skipped and so equals no effect.
    for (const TiXmlElement* fx = element->FirstChildElement("fx"); fx; fx = fx->NextSiblingElement("fx")) {
        const char* algo = fx->Attribute("algo");
        if (!algo || !*algo || std::string(algo) == "None")
            continue;
        SetEffect(algo);
        for (std::size_t n = 1; n <= 4; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "param%zu", n);
            std::int64_t value = 0;
            // A value outside 0 to 255 is ignored, not cut to a byte.
            if (VessaRecordText::ParseInteger(fx->Attribute(name), value) && value >= 0 && value <= 255)
                SetParameter(n, static_cast<std::uint8_t>(value));
        }
    }
    for (const TiXmlElement* stream = element->FirstChildElement("stream"); stream;
         stream = stream->NextSiblingElement("stream")) {
        std::int64_t index = 0;
        // An entry without a readable index from 1 to 32 is skipped; it does not fall back on the
        // entry before it.
        if (!VessaRecordText::ParseInteger(stream->Attribute("index"), index) || index < 1 ||
            index > static_cast<std::int64_t>(kStreams))
            continue;
        const std::size_t s = static_cast<std::size_t>(index - 1);
        const char* enabled = stream->Attribute("enabled");
        // Set on each entry, so a second one for the same stream without "enabled" switches it
        // off, while values it does not give stay.
        SetStreamByte(s, kEnabled, enabled && std::string(enabled) == "true" ? 1 : 0);
        for (const StreamAttribute& attribute : kStreamAttributes) {
            std::int64_t value = 0;
            // Keeps the low byte only: 300 is stored as 44. Zero and negative numbers change
            // nothing.
            if (VessaRecordText::ParseInteger(stream->Attribute(attribute.name), value) && value > 0)
                SetStreamByte(s, attribute.byte, static_cast<std::uint8_t>(value & 0xFF));
        }
    }
}

// Bit s of targets admits stream s: a value of 5 allows the elements with index 1 and 3. Other
// streams are left out even when they hold values.
void CVessaCue::WriteXml(TiXmlElement* element, std::uint32_t targets) const
{
    if (!element)
        return;
    const std::string label = GetLabel();
    if (!label.empty())
        element->SetAttribute("label", label.c_str());
    if (GetHold() != 0.0f)
        element->SetAttribute("hold", FloatText(GetHold()).c_str());
    if (GetFade() != 0.0f)
        element->SetAttribute("fade", FloatText(GetFade()).c_str());
    const std::string effect = GetEffect();
    if (!effect.empty() && effect != "None") {
        auto* fx = new TiXmlElement("fx");
        fx->SetAttribute("algo", effect.c_str());
        for (std::size_t n = 1; n <= 4; ++n) {
            // Zero is what ReadXml starts from, so leaving it out loses nothing.
            if (GetParameter(n) == 0)
                continue;
            char name[16];
            std::snprintf(name, sizeof name, "param%zu", n);
            fx->SetAttribute(name, GetParameter(n));
        }
        element->LinkEndChild(fx);
    }
    for (std::size_t s = 0; s < kStreams; ++s) {
        if ((targets & (1u << s)) == 0)
            continue;
        auto* stream = new TiXmlElement("stream");
        stream->SetAttribute("index", static_cast<int>(s + 1));
        // Tells whether the element got more than its index. One that did not is deleted here,
        // because only a linked element belongs to the TinyXML tree.
        bool any = false;
        if (GetStreamByte(s, kEnabled)) {
            stream->SetAttribute("enabled", "true");
            any = true;
        }
        for (const StreamAttribute& attribute : kStreamAttributes) {
            const std::uint8_t value = GetStreamByte(s, attribute.byte);
            if (value == 0)
                continue;
            stream->SetAttribute(attribute.name, value);
            any = true;
        }
        if (any)
            element->LinkEndChild(stream);
        else
            delete stream;
    }
}

std::string CVessaCue::GetLabel() const
{
    return VessaRecordText::Read(m_record.data() + kLabel, kTextSize);
}

// Leaves room for the zero byte, so 31 characters of a longer text are kept.
void CVessaCue::SetLabel(const std::string& text)
{
    VessaRecordText::Write(m_record.data() + kLabel, kTextSize, text, kTextSize - 1);
}

// Decoded from the record on each call; no second copy has to be kept in step when SetRecord
// replaces the bytes.
float CVessaCue::GetFade() const
{
    return VessaRecordText::GetFloat(m_record.data() + kFade);
}

void CVessaCue::SetFade(float seconds)
{
    VessaRecordText::PutFloat(m_record.data() + kFade, seconds);
}

float CVessaCue::GetHold() const
{
    return VessaRecordText::GetFloat(m_record.data() + kHold);
}

void CVessaCue::SetHold(float seconds)
{
    VessaRecordText::PutFloat(m_record.data() + kHold, seconds);
}

std::string CVessaCue::GetEffect() const
{
    return VessaRecordText::Read(m_record.data() + kEffect, kTextSize);
}

// Changes the name only; the four parameters keep what they held for the effect before.
void CVessaCue::SetEffect(const std::string& name)
{
    VessaRecordText::Write(m_record.data() + kEffect, kTextSize, name, kTextSize - 1);
}

// n counts from 1, like the attributes param1 to param4, so parameter 1 is at offset 74 and
// parameter 4 at 77. Any other n reads as 0.
std::uint8_t CVessaCue::GetParameter(std::size_t n) const
{
    return n >= 1 && n <= 4 ? m_record[kParameters + n - 1] : 0;
}

void CVessaCue::SetParameter(std::size_t n, std::uint8_t value)
{
    if (n >= 1 && n <= 4)
        m_record[kParameters + n - 1] = value;
}

// Streams lie one after the other, 9 bytes each, so stream 2 starts at byte 18. A stream number
// beyond the table reads as 0.
std::uint8_t CVessaCue::GetStreamByte(std::size_t stream, EStreamByte which) const
{
    return stream < kStreams ? m_streams[stream * kStreamSize + which] : 0;
}

// A stream number beyond the table is ignored, which keeps the write inside the array.
void CVessaCue::SetStreamByte(std::size_t stream, EStreamByte which, std::uint8_t value)
{
    if (stream < kStreams)
        m_streams[stream * kStreamSize + which] = value;
}
