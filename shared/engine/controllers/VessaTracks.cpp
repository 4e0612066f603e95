/*
 * Holds the recorder's settings and tracks and converts them between replies, set messages and
 * XML. A backup starts with AppendRequests; the reply with the memory count sizes m_tracks and
 * asks for the tracks' details, and later replies reach their track by index. For a restore,
 * ReadXml sets the defaults, then the settings and the count, then the tracks, and
 * AppendSetMessages makes the messages. SetCount leaves no null entry in m_tracks, which the other
 * methods rely on when they follow its pointers.
 */
#include "engine/controllers/VessaTracks.h"

#include "engine/controllers/Vessa.h"
#include "engine/controllers/VessaDocument.h"
#include "engine/controllers/VessaPlaybacks.h"
#include "engine/controllers/VessaRecordText.h"
#include "utils/image/Base64.h"
#include "utils/log/LogMessage.h"

#include <tinyxml.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <string_view>
#include <system_error>
#include <thread>

namespace {

// The streams of a file of megabytes are decoded side by side, on up to
// this many threads; a small one in place.
constexpr std::size_t kDecodeThreads = 4;
// Measured on the Base64 text, before decoding: 1,048,576 characters, which hold about 786,000
// bytes of streams.
constexpr std::size_t kDecodeAsideBytes = 1u << 20;

// Each element's text decoded, in the elements' order.
std::vector<std::vector<std::uint8_t>> DecodeStreams(const std::vector<const TiXmlElement*>& elements)
{
    // Sized in full before a thread starts, so that no element moves while the threads write to
    // their own ones.
    std::vector<std::vector<std::uint8_t>> decoded(elements.size());
    // The texts are measured once, here.
    std::vector<std::string_view> texts(elements.size());
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (const char* text = elements[i]->GetText())
            texts[i] = text;
        bytes += texts[i].size();
    }
    // Each fetch_add hands out an index once, so no two threads decode the same text and the
    // results need no lock.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next.fetch_add(1); i < texts.size(); i = next.fetch_add(1))
            if (!texts[i].empty())
                Base64Decode(texts[i], decoded[i]);
    };
    std::vector<std::thread> helpers;
    if (bytes >= kDecodeAsideBytes) {
        // The calling thread works too: ten elements get three helpers, two get one, and a single
        // element gets none. The list cannot be empty here, since the texts reached the threshold,
        // so the subtraction does not wrap.
        const std::size_t count = std::min(kDecodeThreads, elements.size()) - 1;
        try {
            for (std::size_t t = 0; t < count; ++t)
                helpers.emplace_back(work);
        } catch (const std::system_error&) {
            // No more threads to be had: those there are do the work.
        }
    }
    // Runs with or without helpers, so the texts are all decoded even when no thread could be
    // started.
    work();
    // The helpers use this function's locals by reference and must end before it returns;
    // destroying a thread that was not joined would also end the program.
    for (std::thread& helper : helpers)
        helper.join();
    return decoded;
}

// Kept at 64 bits so that a count too large for 32 still reaches HoldMemories, which limits and
// logs it; ReadInt would ignore the attribute.
bool ReadNumber(const TiXmlElement* element, const char* name, std::int64_t& value)
{
    return VessaRecordText::ParseInteger(element->Attribute(name), value);
}

bool ReadInt(const TiXmlElement* element, const char* name, std::int32_t& value)
{
    std::int64_t number = 0;
    if (!ReadNumber(element, name, number) || number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(number);
    return true;
}

CVessaMessage Number(std::uint32_t command, std::int32_t value)
{
    CVessaMessage message(command);
    // A negative value goes out as its two's complement, -1 as 0xFFFFFFFF, and HandleReply's casts
    // turn it back.
    message.SetUnsigned32(static_cast<std::uint32_t>(value));
    return message;
}

CVessaMessage Text(std::uint32_t command, const std::string& text, std::uint16_t index1 = 0)
{
    CVessaMessage message(command, index1);
    message.SetText(text);
    return message;
}

} // namespace

CVessaTracks::CVessaTracks(CVessaDocument* document) : m_document(document)
{
    SetDefaults();
}

CVessaTracks::~CVessaTracks() = default;

void CVessaTracks::SetDefaults()
{
    // WriteXml leaves out values equal to these, and AppendDefaultMessages sends the same ones, so
    // the three must change together. With a rate of 44 here alone, a rate of 40 would be left out
    // of the file and read back as 44.
    memories = kDefaultMemories;
    sampleRate = 40;
    trigger = 512;
    source = "DMX";
    mode = "Manual";
    intensityMap.clear();
    // The defaults hold the 64 cleared tracks their "tracks" element reads
    // back as, so that a file and a file saved from it restore alike.
    m_tracks.clear();
    SetCount(kDefaultMemories);
}

bool CVessaTracks::IsTracksReply(std::uint32_t command)
{
    // Set commands such as kSetMode count as the recorder's too, although HandleReply keeps
    // nothing from their replies.
    if (command >= 136 && command <= 145)
        return true;
    switch (command) {
    case 132:
    case 134:
    case 147:
    case 149:
    case 150:
    case 151:
    case 152:
    case 154:
    case 156:
    case 158:
    case 178:
    case 194:
    case kGetIntensityMap:
    case kSetIntensityMap:
    case kGetMode:
    case kSetMode:
        return true;
    default:
        return false;
    }
}

std::int32_t CVessaTracks::HoldMemories(std::int64_t count) const
{
    // A count reply of 0xFFFFFFFF arrives here as -1 and gives no tracks, without a log entry.
    if (count < 0)
        return 0;
    if (count <= kMaxTracks)
        return static_cast<std::int32_t>(count);
    LogMessage(CVessa::kLogSource,
               "The track count " + std::to_string(count) + " of " +
                   (m_document ? m_document->GetLogName() : std::string("a file")) + " is held to " +
                   std::to_string(kMaxTracks),
               1);
    return kMaxTracks;
}

void CVessaTracks::SetCount(std::size_t count)
{
    // Growing adds null entries, which the loop fills; tracks that remain are reused but cleared,
    // so nothing of an earlier backup or file shows through.
    m_tracks.resize(std::min<std::size_t>(count, kMaxTracks));
    for (auto& track : m_tracks) {
        if (track)
            track->Clear();
        else
            track = std::make_unique<CVessaTrack>(this);
    }
}

void CVessaTracks::RequestTracks()
{
    if (!m_document)
        return;
    // Five requests a track, so 64 tracks make 320. The blocks are not asked for here, as their
    // number is known only once the file-size reply is in. The first refused request ends both
    // loops.
    for (std::size_t p = 0; p < m_tracks.size(); ++p)
        for (std::uint32_t command : {CVessaTrack::kGetLabel, CVessaTrack::kGetVersion, CVessaTrack::kGetFrames,
                                      CVessaTrack::kGetFilesize, CVessaTrack::kGetSampleRate})
            if (!m_document->Send(CVessaMessage(command, static_cast<std::uint16_t>(p))))
                return;
}

void CVessaTracks::HandleReply(const CVessaMessage& reply)
{
    switch (reply.GetCommand()) {
    case kGetMemories:
        // A signed count on the wire.
        memories = HoldMemories(static_cast<std::int32_t>(reply.GetUnsigned32()));
        // The tracks must exist before they are asked for, because a reply whose index is beyond
        // m_tracks is dropped.
        SetCount(static_cast<std::size_t>(memories));
        RequestTracks();
        return;
    case kGetTrigger:
        trigger = static_cast<std::int32_t>(reply.GetUnsigned32());
        return;
    case kGetSampleRate:
        sampleRate = static_cast<std::int32_t>(reply.GetUnsigned32());
        return;
    case kGetSource:
        source = reply.GetText();
        return;
    case kGetMode:
        mode = reply.GetText();
        return;
    case kGetIntensityMap:
        // Each reply is the whole map: a second backup replaces the first.
        intensityMap.assign(reply.GetData(), reply.GetData() + reply.GetPayloadSize());
        return;
    case CVessaTrack::kGetLabel:
    case CVessaTrack::kGetVersion:
    case CVessaTrack::kGetFrames:
    case CVessaTrack::kGetFilesize:
    case CVessaTrack::kGetSampleRate:
    case CVessaTrack::kGetBlock:
        // The index counts from 0: with 64 tracks, 63 is the last one taken.
        if (reply.GetIndex1() < m_tracks.size())
            m_tracks[reply.GetIndex1()]->HandleReply(reply);
        return;
    default:
        // The set replies and the recorder's other replies carry nothing kept.
        return;
    }
}

void CVessaTracks::AppendRequests(std::vector<CVessaMessage>& messages) const
{
    // The tracks are not asked for here: the reply to kGetMemories does that, once their number is
    // known.
    for (std::uint32_t command : {kGetMemories, kGetTrigger, kGetSampleRate, kGetSource, kGetMode, kGetIntensityMap})
        messages.emplace_back(command);
}

void CVessaTracks::AppendSetMessages(std::vector<CVessaMessage>& messages) const
{
    // Without a deliver function the messages of all tracks, streams included, gather in the one
    // list.
    AppendSetMessages(messages, nullptr);
}

void CVessaTracks::AppendSetMessages(std::vector<CVessaMessage>& messages,
                                     const std::function<void(std::vector<CVessaMessage>&)>& deliver) const
{
    // The settings go ahead of the tracks, the memory count first, and so are part of the first
    // delivery.
    messages.push_back(Number(kSetMemories, memories));
    messages.push_back(Number(kSetTrigger, trigger));
    messages.push_back(Number(kSetSampleRate, sampleRate));
    messages.push_back(Text(kSetSource, source));
    messages.push_back(Text(kSetMode, mode));
    if (!intensityMap.empty())
        messages.push_back(MakeIntensityMapMessage(intensityMap));
    for (std::size_t p = 0; p < m_tracks.size(); ++p) {
        m_tracks[p]->AppendSetMessages(static_cast<std::uint16_t>(p), messages);
        // Called after each track, so that the caller can send and empty the list before the next
        // stream is added. Messages it leaves in the list are passed again with the next track.
        if (deliver)
            deliver(messages);
    }
    // No track: the settings are a part of their own.
    if (deliver && !messages.empty())
        deliver(messages);
}

void CVessaTracks::AppendDefaultMessages(std::vector<CVessaMessage>& messages) const
{
    const std::string manual = "Manual";
    // Built from constants alone: the settings and tracks held here are neither read nor changed.
    messages.emplace_back(kClear);
    messages.push_back(Number(kSetMemories, kDefaultMemories));
    messages.push_back(Number(kSetTrigger, 512));
    messages.push_back(Number(kSetSampleRate, 40));
    messages.push_back(Text(kSetSource, "DMX"));
    messages.push_back(Text(kSetMode, manual));
    messages.push_back(Text(kDefaultMode, manual));
    // One erase for each default memory, its number from 0 in index1.
    for (std::uint16_t m = 0; m < kDefaultMemories; ++m)
        messages.push_back(Text(kErase, manual, m));
}

void CVessaTracks::ReadXml(const TiXmlElement* element)
{
    // Starting from the defaults gives a missing attribute its default value and leaves nothing of
    // an earlier read.
    SetDefaults();
    if (!element)
        return;
    std::int64_t count = 0;
    if (ReadNumber(element, "memories", count))
        memories = HoldMemories(count);
    ReadInt(element, "sample_rate", sampleRate);
    ReadInt(element, "trigger", trigger);
    if (const char* text = element->Attribute("source"))
        source = text;
    if (const char* text = element->Attribute("mode"))
        mode = text;
    if (const char* text = element->Attribute("intensity_map"))
        Base64Decode(text, intensityMap);
    // Read after "memories" and therefore the stronger: with 10 there and 20 here, 20 tracks are
    // made.
    if (ReadNumber(element, "number_of_tracks", count))
        memories = HoldMemories(count);
    // The count must be settled first, as the positions below are checked against m_tracks.
    SetCount(static_cast<std::size_t>(memories));
    std::int64_t position = -1;
    std::vector<const TiXmlElement*> read;
    std::vector<std::size_t> positions;
    for (const TiXmlElement* child = element->FirstChildElement("track"); child;
         child = child->NextSiblingElement("track")) {
        std::int64_t index = 0;
        // An element without "index" goes where the one before it went.
        if (VessaRecordText::ParseInteger(child->Attribute("index"), index))
            position = index - 1;
        // Index 5 gives position 4. A first element without an index still has -1 and is skipped;
        // one outside the count is skipped as well, and so are those without an index that follow
        // it.
        if (position < 0 || position >= static_cast<std::int64_t>(m_tracks.size()))
            continue;
        // Both lists grow together, so that read[i] belongs at positions[i].
        read.push_back(child);
        positions.push_back(static_cast<std::size_t>(position));
    }
    // The streams are decoded first, side by side; the tracks then read in
    // the file's order, as one after the other.
    std::vector<std::vector<std::uint8_t>> streams = DecodeStreams(read);
    // Two elements may name the same track: each read clears it first, so the last one in the file
    // replaces the earlier ones whole.
    for (std::size_t i = 0; i < read.size(); ++i)
        m_tracks[positions[i]]->ReadXml(read[i], std::move(streams[i]));
}

void CVessaTracks::WriteXml(TiXmlElement* element) const
{
    if (!element)
        return;
    // Only "memories" is written for the count, not "number_of_tracks"; a file without either
    // reads back as the default count.
    if (memories != kDefaultMemories)
        element->SetAttribute("memories", memories);
    if (sampleRate != 40)
        element->SetAttribute("sample_rate", sampleRate);
    if (trigger != 512)
        element->SetAttribute("trigger", trigger);
    if (source != "DMX")
        element->SetAttribute("source", source.c_str());
    if (mode != "Manual")
        element->SetAttribute("mode", mode.c_str());
    if (!intensityMap.empty())
        element->SetAttribute("intensity_map", Base64EncodeVector(intensityMap).c_str());
    for (std::size_t p = 0; p < m_tracks.size(); ++p) {
        // A skipped track loses nothing but a version: on reading, SetCount makes it again as a
        // cleared one, and the index keeps the others in place.
        if (!m_tracks[p]->HasContent())
            continue;
        auto* child = new TiXmlElement("track");
        m_tracks[p]->WriteXml(child, p);
        // The parent element takes ownership of the child and deletes it with itself.
        element->LinkEndChild(child);
    }
}
