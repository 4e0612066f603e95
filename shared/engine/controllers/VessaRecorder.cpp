/*
 * Carries the recorder's settings and its 16 memories between the controller's messages and an XML
 * element. The recorder handles its own seven fields here and hands what concerns a single memory
 * to the CVessaRecording at that position. AppendRequests asks, HandleReply files the answers, and
 * AppendSetMessages and WriteXml send or save what is then held. The memory count links these
 * paths: storing and writing stop at it, while asking and resetting cover all 16 memories.
 */
#include "engine/controllers/VessaRecorder.h"

#include "engine/controllers/BaseVessa.h"
#include "engine/controllers/VessaDocument.h"
#include "engine/controllers/VessaRecordText.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

enum ECommand : std::uint32_t
{
    kGetRouteDmx = 132,
    kSetRouteDmx = 133,
    kGetRouteArtnet = 134,
    kSetRouteArtnet = 135,
    kGetMemories = 136,
    kSetMemories = 137,
    kGetPrecedence = 138,
    kSetPrecedence = 139,
    kGetTrigger = 140,
    kSetTrigger = 141,
    kGetSampleRate = 142,
    kSetSampleRate = 143,
    kGetSource = 144,
    kSetSource = 145,
    kRecorderBegin = 146,
    kRecordingGetLabel = 147,
    kRecordingGetVersion = 149,
    kRecordingGetFrames = 150,
    kRecordingGetFilesize = 151,
    kRecordingGetSampleRate = 152,
    kRecordingGetLoop = 154,
    kRecordingGetTimecode = 156,
    kRecordingGetData = 158,
    kRecordingGetBlock = 178,
    kRecordingGetTimecodeOffset = 194,
};

constexpr std::int32_t kDefaultTrigger = 1;
constexpr std::int32_t kDefaultSampleRate = 40;

// The four bytes are taken as two's complement: 0xFFFFFFFF becomes -1, which SetMemories then
// turns into 0.
std::int32_t Signed(const CVessaMessage& reply)
{
    return static_cast<std::int32_t>(reply.GetUnsigned32());
}

// A reply of any length other than 4 counts as off; it does not leave the route as it was.
bool Flag(const CVessaMessage& reply)
{
    return reply.GetLength() == 4 && reply.GetUnsigned32() != 0;
}

// Only the exact lower-case text counts, so "True" and "1" both read as false.
bool IsTrue(const char* text)
{
    return text && std::string(text) == "true";
}

// Both IsRecorderReply and HandleReply rely on this list; a memory's reply that is missing from it
// never reaches its recording.
bool IsMemoryReply(std::uint32_t command)
{
    switch (command) {
    case kRecordingGetLabel:
    case kRecordingGetVersion:
    case kRecordingGetFrames:
    case kRecordingGetFilesize:
    case kRecordingGetSampleRate:
    case kRecordingGetLoop:
    case kRecordingGetTimecode:
    case kRecordingGetData:
    case kRecordingGetBlock:
    case kRecordingGetTimecodeOffset:
        return true;
    default:
        return false;
    }
}

CVessaMessage Number(std::uint32_t command, std::uint32_t value)
{
    CVessaMessage message(command);
    message.SetUnsigned32(value);
    return message;
}

CVessaMessage Text(std::uint32_t command, const std::string& text)
{
    CVessaMessage message(command);
    message.SetText(text);
    return message;
}

} // namespace

CVessaRecorder::CVessaRecorder(CVessaDocument* document) : m_document(document)
{
    for (auto& recording : m_recordings)
        recording = std::make_unique<CVessaRecording>(this);
    // This goes through every pointer, so it has to follow the loop that creates the recordings.
    SetDefaults();
}

CVessaRecorder::~CVessaRecorder() = default;

// Kept apart from SetDefaults so that ReadXml can reset these fields first and decide about each
// memory later.
void CVessaRecorder::SetOwnDefaults()
{
    m_precedence = "HTP";
    m_source = "dmx";
    m_trigger = kDefaultTrigger;
    m_sampleRate = kDefaultSampleRate;
    m_memories = static_cast<std::int32_t>(kMemories);
    m_routeDmx = true;
    m_routeArtnet = false;
}

void CVessaRecorder::SetDefaults()
{
    SetOwnDefaults();
    for (auto& recording : m_recordings)
        recording->SetDefaults();
}

void CVessaRecorder::SetMemories(std::int64_t memories)
{
    // The clamp works on 64 bits before the value is narrowed. A count of 4,294,967,297 becomes
    // 16; narrowed first, it would turn into 1.
    m_memories = static_cast<std::int32_t>(std::clamp<std::int64_t>(memories, 0, kMemories));
}

std::size_t CVessaRecorder::GetUsedCount() const
{
    // SetMemories already keeps this range. The count bounds the loops over m_recordings, so it
    // must never exceed 16.
    return static_cast<std::size_t>(std::clamp<std::int32_t>(m_memories, 0, kMemories));
}

std::uint32_t CVessaRecorder::GetMemoryCapacity()
{
    return CBaseVessa::GetRecordingSize(1, 0);
}

bool CVessaRecorder::IsRecorderReply(std::uint32_t command)
{
    // Only answers to questions are listed, not those to the set commands or to kRecorderBegin. A
    // command added here also needs its case in HandleReply.
    switch (command) {
    case kGetRouteDmx:
    case kGetRouteArtnet:
    case kGetMemories:
    case kGetPrecedence:
    case kGetTrigger:
    case kGetSampleRate:
    case kGetSource:
        return true;
    default:
        return IsMemoryReply(command);
    }
}

void CVessaRecorder::HandleReply(const CVessaMessage& reply)
{
    switch (reply.GetCommand()) {
    case kGetRouteDmx:
        m_routeDmx = Flag(reply);
        return;
    case kGetRouteArtnet:
        m_routeArtnet = Flag(reply);
        return;
    case kGetMemories:
        // A count below 0 is none; more than the 16 memories are not there.
        SetMemories(Signed(reply));
        return;
    case kGetPrecedence:
        m_precedence = reply.GetText();
        return;
    case kGetTrigger:
        m_trigger = Signed(reply);
        return;
    case kGetSampleRate:
        m_sampleRate = Signed(reply);
        return;
    case kGetSource:
        m_source = reply.GetText();
        return;
    default:
        break;
    }
    // index1 is the memory's position from 0: 15 reaches the last one, and 16 or more is dropped.
    if (IsMemoryReply(reply.GetCommand()) && reply.GetIndex1() < kMemories)
        m_recordings[reply.GetIndex1()]->HandleReply(reply);
}

void CVessaRecorder::AppendRequests(std::vector<CVessaMessage>& messages, bool fast)
{
    // The held memory count is not consulted, since it is itself one of the answers still to come.
    for (std::uint32_t command :
         {kRecorderBegin, kGetRouteDmx, kGetRouteArtnet, kGetMemories, kGetPrecedence, kGetTrigger, kGetSampleRate,
          kGetSource})
        messages.emplace_back(command);
    for (auto& recording : m_recordings)
        recording->AppendRequests(messages, fast);
}

void CVessaRecorder::AppendSetMessages(std::vector<CVessaMessage>& messages, bool fast) const
{
    // The null pointer makes an empty function, which tests as false, so all messages stay in the
    // list.
    AppendSetMessages(messages, fast, nullptr);
}

void CVessaRecorder::AppendSetMessages(std::vector<CVessaMessage>& messages, bool fast,
                                       const std::function<void(std::vector<CVessaMessage>&)>& deliver) const
{
    // The settings go in ahead of the loop and so travel with the first memory. With 3 memories in
    // use and a `deliver` that empties the list, it is called 3 times and the last test finds
    // nothing left. A `deliver` that leaves messages in the list is handed them again on the next
    // call.
    messages.emplace_back(kRecorderBegin);
    messages.push_back(Number(kSetRouteDmx, m_routeDmx ? 1 : 0));
    messages.push_back(Number(kSetRouteArtnet, m_routeArtnet ? 1 : 0));
    messages.push_back(Number(kSetMemories, static_cast<std::uint32_t>(GetUsedCount())));
    messages.push_back(Number(kSetTrigger, static_cast<std::uint32_t>(m_trigger)));
    messages.push_back(Number(kSetSampleRate, static_cast<std::uint32_t>(m_sampleRate)));
    messages.push_back(Text(kSetSource, m_source));
    messages.push_back(Text(kSetPrecedence, m_precedence));
    for (std::size_t i = 0; i < GetUsedCount(); ++i) {
        m_recordings[i]->AppendSetMessages(messages, fast);
        if (deliver)
            deliver(messages);
    }
    // No memory in use: the settings are a part of their own.
    if (deliver && !messages.empty())
        deliver(messages);
}

void CVessaRecorder::WriteXml(TiXmlElement* element)
{
    if (!element)
        return;
    element->SetAttribute("route_to_dmx", m_routeDmx ? "true" : "false");
    element->SetAttribute("route_to_artnet", m_routeArtnet ? "true" : "false");
    // Left out at 16, because ReadXml starts from the defaults and an absent attribute then reads
    // back as 16. Trigger and sample rate follow the same rule.
    if (m_memories != static_cast<std::int32_t>(kMemories))
        element->SetAttribute("memories", std::to_string(m_memories).c_str());
    if (!m_precedence.empty())
        element->SetAttribute("precedence", m_precedence.c_str());
    // The file holds the trigger plus one: a trigger of 0 is written as "1", and ReadXml takes the
    // one off again. The sum is made in 64 bits because INT32_MAX plus one does not fit in 32.
    if (m_trigger != kDefaultTrigger)
        element->SetAttribute("trigger", std::to_string(static_cast<std::int64_t>(m_trigger) + 1).c_str());
    if (m_sampleRate != kDefaultSampleRate)
        element->SetAttribute("sample_rate", std::to_string(m_sampleRate).c_str());
    if (!m_source.empty())
        element->SetAttribute("source", m_source.c_str());
    for (std::size_t i = 0; i < GetUsedCount(); ++i) {
        // A memory left out here comes back at its defaults, because ReadXml resets those that no
        // child reached.
        if (!m_recordings[i]->HasContent())
            continue;
        auto* recording = new TiXmlElement("recording");
        m_recordings[i]->WriteXml(recording);
        element->LinkEndChild(recording);
    }
}

void CVessaRecorder::ReadXml(const TiXmlElement* element)
{
    // Only the recorder's own fields are reset at this point; `reached` notes which memories a
    // child has filled, and the others are reset at the end.
    SetOwnDefaults();
    std::array<bool, kMemories> reached{};
    if (element) {
        if (const char* text = element->Attribute("route_to_dmx"))
            m_routeDmx = IsTrue(text);
        if (const char* text = element->Attribute("route_to_artnet"))
            m_routeArtnet = IsTrue(text);
        std::int64_t number = 0;
        if (VessaRecordText::ParseInteger(element->Attribute("memories"), number))
            SetMemories(number);
        if (const char* text = element->Attribute("precedence"))
            m_precedence = text;
        if (VessaRecordText::ParseInteger(element->Attribute("trigger"), number) && number - 1 >= INT32_MIN &&
            number - 1 <= INT32_MAX)
            m_trigger = static_cast<std::int32_t>(number - 1);
        if (VessaRecordText::ParseInteger(element->Attribute("sample_rate"), number) && number >= INT32_MIN &&
            number <= INT32_MAX)
            m_sampleRate = static_cast<std::int32_t>(number);
        if (const char* text = element->Attribute("source"))
            m_source = text;
        // A child without "index" goes where the one before it went.
        std::optional<std::int64_t> position;
        for (const TiXmlElement* child = element->FirstChildElement("recording"); child;
             child = child->NextSiblingElement("recording")) {
            if (VessaRecordText::ParseInteger(child->Attribute("index"), number))
                position = number - 1;
            // The file counts memories from 1, so index 1 is position 0 and index 16 is position
            // 15. An index of 17 is skipped, and so are the children without an index that follow
            // it, as are those before the first index.
            if (!position || *position < 0 || *position >= static_cast<std::int64_t>(kMemories))
                continue;
            const auto at = static_cast<std::size_t>(*position);
            // Children with the same index are all read into the same memory, in file order.
            m_recordings[at]->ReadXml(child);
            reached[at] = true;
        }
    }
    // This also runs for a null element, which therefore resets all 16 memories.
    for (std::size_t i = 0; i < kMemories; ++i)
        if (!reached[i])
            m_recordings[i]->SetDefaults();
}

std::int32_t CVessaRecorder::IndexOf(const CVessaRecording* recording) const
{
    // Recordings are compared by address, not by content; one that belongs to another recorder
    // gives -1.
    for (std::size_t i = 0; i < kMemories; ++i)
        if (m_recordings[i].get() == recording)
            return static_cast<std::int32_t>(i);
    return -1;
}

bool CVessaRecorder::Send(const CVessaMessage& message) const
{
    // Without a document nothing is sent and the result is false.
    return m_document && m_document->Send(message);
}
