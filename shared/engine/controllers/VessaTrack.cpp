/*
 * Moves one track between the controller, memory and the XML file. Replies fill the fields one by
 * one; a size reply other than 0 empties the stream, sets nextBlock to 0 and asks for the blocks,
 * whose replies are then added to the stream. The requests go out through the owner's document,
 * and a track without one takes in replies but sends nothing. ReadXml and WriteXml work on the
 * same fields, which AppendSetMessages turns into messages for a restore.
 */
#include "engine/controllers/VessaTrack.h"

#include "engine/controllers/BaseVessa.h"
#include "engine/controllers/RecordingStream.h"
#include "engine/controllers/Vessa.h"
#include "engine/controllers/VessaDocument.h"
#include "engine/controllers/VessaRecordText.h"
#include "engine/controllers/VessaTracks.h"
#include "utils/image/Base64.h"
#include "utils/log/LogMessage.h"

#include <tinyxml.h>

#include <cstdio>
#include <limits>

namespace {

// A whole decimal number of 32 bits from an attribute; false leaves the value.
bool ReadInt(const TiXmlElement* element, const char* name, std::int32_t& value)
{
    std::int64_t number = 0;
    if (!VessaRecordText::ParseInteger(element->Attribute(name), number) ||
        number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(number);
    return true;
}

} // namespace

CVessaTrack::CVessaTrack(CVessaTracks* owner) : m_owner(owner)
{
    Clear();
}

void CVessaTrack::Clear()
{
    version = CVersionNumber();
    label.clear();
    frames = 0;
    fileSize = 0;
    sampleRate = 0;
    nextBlock = -1;
    stream.clear();
}

bool CVessaTrack::HasContent() const
{
    // The version does not count: a track that has nothing but a version is left out of the file.
    return !label.empty() || frames != 0 || fileSize != 0 || sampleRate != 0 || !stream.empty();
}

void CVessaTrack::HandleReply(const CVessaMessage& reply)
{
    switch (reply.GetCommand()) {
    case kGetLabel:
        label = reply.GetText();
        return;
    case kGetVersion:
        // The two bytes are major and minor; a reply of any other length resets the version
        // instead of reading bytes that may not be there.
        version = reply.GetLength() == 2 ? CVersionNumber(reply.GetData()[0], reply.GetData()[1], 0)
                                         : CVersionNumber();
        return;
    case kGetFrames:
        frames = static_cast<std::int32_t>(reply.GetUnsigned32());
        return;
    case kGetSampleRate:
        sampleRate = static_cast<std::int32_t>(reply.GetUnsigned32());
        return;
    case kGetFilesize: {
        fileSize = static_cast<std::int32_t>(reply.GetUnsigned32());
        // A size of 0 asks for no blocks and leaves the stream and nextBlock as they were.
        if (fileSize == 0)
            return;
        // No track holds more than the whole recorder: a larger size is
        // held to it and the stream stops there.
        std::vector<CVessaMessage> requests;
        // Any model but 7 is measured as model 6, and so is a track with no document to ask.
        const std::int32_t model = m_owner && m_owner->GetDocument() ? m_owner->GetDocument()->GetModel() : 6;
        const std::uint32_t capacity = CBaseVessa::GetRecordingSize(1, model == 7 ? 7 : 6);
        // A wire value above 2147483647 turns negative in fileSize, as 0xFFFFFFFF becomes -1; the
        // whole capacity is then asked for.
        const std::uint32_t asked = fileSize < 0 ? capacity : static_cast<std::uint32_t>(fileSize);
        fileSize = static_cast<std::int32_t>(
            AppendRecordingDownload(requests, reply.GetIndex1(), asked, capacity, true));
        // Both are reset before the first request goes out, so that the new blocks do not follow
        // the bytes of an earlier download.
        nextBlock = 0;
        stream.clear();
        CVessaDocument* document = m_owner ? m_owner->GetDocument() : nullptr;
        if (!document)
            return;
        // The first request the document refuses ends the asking; the remaining blocks are not
        // requested.
        for (const CVessaMessage& request : requests)
            if (!document->Send(request))
                return;
        return;
    }
    case kGetBlock:
        AppendRecordingBlock(reply, stream, nextBlock, fileSize < 0 ? 0u : static_cast<std::uint32_t>(fileSize));
        return;
    default:
        return;
    }
}

void CVessaTrack::AppendSetMessages(std::uint16_t position, std::vector<CVessaMessage>& messages) const
{
    AppendRecordingUpload(messages, position, stream, static_cast<std::uint32_t>(fileSize),
                          static_cast<std::uint32_t>(frames), static_cast<std::uint32_t>(sampleRate), version, true);
    // The label message is added even when the label is empty, so each track's messages end with
    // one.
    CVessaMessage labelMessage(kSetLabel, position);
    labelMessage.SetText(label);
    messages.push_back(labelMessage);
}

void CVessaTrack::ReadXml(const TiXmlElement* element)
{
    std::vector<std::uint8_t> decoded;
    if (element)
        if (const char* text = element->GetText())
            Base64Decode(text, decoded);
    // The decoding is kept apart so that CVessaTracks can do it for many tracks at once and hand
    // over the bytes without a copy.
    ReadXml(element, std::move(decoded));
}

void CVessaTrack::ReadXml(const TiXmlElement* element, std::vector<std::uint8_t> decoded)
{
    Clear();
    if (!element)
        return;
    if (const char* text = element->Attribute("label"))
        label = text;
    // An attribute that is not a number or does not fit 32 bits leaves the 0 that Clear has set.
    ReadInt(element, "filesize", fileSize);
    ReadInt(element, "frames", frames);
    ReadInt(element, "sample_rate", sampleRate);
    if (const char* text = element->Attribute("version")) {
        CVersionNumber read;
        read.Parse(text);
        // The build number is dropped, since neither the version reply nor WriteXml carries one.
        version = CVersionNumber(read.GetMajor(), read.GetMinor(), 0);
    }
    // The signs are tested before the casts below, because -1 would become 4294967295 as an
    // unsigned size.
    stream = std::move(decoded);
    // A stream that fails its check can be neither saved nor uploaded: it
    // is dropped here, so that the file and a file saved from it restore
    // the memory alike (erased).
    if (!stream.empty() && (fileSize < 0 || frames < 0 ||
                            !IsValidRecordingStream(stream, static_cast<std::uint32_t>(fileSize),
                                                    static_cast<std::uint32_t>(frames)))) {
        LogMessage(CVessa::kLogSource,
                   "The recording of track " + std::string(element->Attribute("index") ? element->Attribute("index")
                                                                                         : "?") +
                       " in the file is incomplete (" + std::to_string(stream.size()) + " bytes, " +
                       std::to_string(frames) + " frames): the track is erased on a restore",
                   1);
        // Only the stream goes: the label and the counts stay as read, and HasContent still sees
        // them.
        stream.clear();
    }
}

void CVessaTrack::WriteXml(TiXmlElement* element, std::size_t position) const
{
    if (!element)
        return;
    // Positions count from 0 and the file from 1: position 0 is written as index 1, and
    // CVessaTracks::ReadXml takes the 1 off again. Empty and zero values are left out below, as
    // Clear restores them before a read.
    element->SetAttribute("index", static_cast<int>(position + 1));
    if (!label.empty())
        element->SetAttribute("label", label.c_str());
    if (version.GetMajor() != 0 || version.GetMinor() != 0 || version.GetBuild() != 0) {
        char text[32];
        // Two numbers of up to 10 digits, the dot and the closing zero need 22 characters at most.
        std::snprintf(text, sizeof text, "%u.%u", version.GetMajor(), version.GetMinor());
        element->SetAttribute("version", text);
    }
    if (frames != 0)
        element->SetAttribute("frames", frames);
    if (fileSize != 0)
        element->SetAttribute("filesize", fileSize);
    if (sampleRate != 0)
        element->SetAttribute("sample_rate", sampleRate);
    WriteRecordingText(*element, stream, static_cast<std::uint32_t>(fileSize), static_cast<std::uint32_t>(frames));
}
