/*
 * Moves the settings and the recorded stream of one memory between the controller and an XML
 * element. AppendRequests sets the defaults and asks for the settings; HandleReply files each
 * answer, and the file-size answer makes HandleFileSize request the stream, whose blocks come back
 * through HandleReply. AppendSetMessages turns the same fields into set messages and an upload.
 * WriteXml leaves out settings such as the label, the loop switch or the sample rate when they are
 * at their defaults, and ReadXml gets them back by starting from SetDefaults.
 */
#include "engine/controllers/VessaRecording.h"

#include "engine/controllers/RecordingStream.h"
#include "engine/controllers/VessaRecordText.h"
#include "engine/controllers/VessaRecorder.h"
#include "utils/image/Base64.h"

#include <tinyxml.h>

#include <cstdio>
#include <limits>

namespace {

enum ECommand : std::uint32_t
{
    kGetLabel = 147,
    kSetLabel = 148,
    kGetVersion = 149,
    kGetFrames = 150,
    kGetFilesize = 151,
    kGetSampleRate = 152,
    kGetLoop = 154,
    kSetLoop = 155,
    kGetTimecode = 156,
    kSetTimecode = 157,
    kGetData = 158,
    kGetBlock = 178,
    kGetTimecodeOffset = 194,
    kSetTimecodeOffset = 195,
};

// Has to equal the initial m_sampleRate of the class. WriteXml omits a rate of 40 and ReadXml
// restores it from SetDefaults, so another number here would change what files without the
// attribute mean.
constexpr std::int32_t kDefaultSampleRate = 40;
// Firmware before 1.20 kept its streams without the end byte.
const CVersionNumber kClosedStreams(1, 20, 0);

std::int32_t Signed(const CVessaMessage& reply)
{
    return static_cast<std::int32_t>(reply.GetUnsigned32());
}

// A switch is on only in a four-byte reply with a nonzero number; a reply of another length reads
// as off.
bool Flag(const CVessaMessage& reply)
{
    return reply.GetLength() == 4 && reply.GetUnsigned32() != 0;
}

// A decimal attribute held to the 32-bit range; false when absent or no number.
bool ReadNumber(const TiXmlElement* element, const char* name, std::int32_t& value)
{
    std::int64_t number = 0;
    if (!VessaRecordText::ParseInteger(element->Attribute(name), number))
        return false;
    // Checked in 64 bits before the cast, so 3000000000 is refused instead of wrapping to another
    // number. On refusal the caller's value stays as it was, which is how ReadXml keeps its
    // defaults.
    if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(number);
    return true;
}

CVessaMessage Number(std::uint32_t command, std::uint16_t index, std::uint32_t value)
{
    CVessaMessage message(command, index);
    message.SetUnsigned32(value);
    return message;
}

CVessaMessage Text(std::uint32_t command, std::uint16_t index, const std::string& text)
{
    CVessaMessage message(command, index);
    message.SetText(text);
    return message;
}

} // namespace

CVessaRecording::CVessaRecording(CVessaRecorder* recorder) : m_recorder(recorder)
{
}

void CVessaRecording::SetDefaults()
{
    m_label.clear();
    m_frames = 0;
    m_fileSize = 0;
    m_sampleRate = kDefaultSampleRate;
    m_loop = true;
    m_timecode = false;
    m_fastDownload = false;
    m_timecodeOffset = kNoOffset;
    // -1 stands for no download begun; HandleFileSize sets it to 0 once there are bytes to ask
    // for.
    m_nextBlock = -1;
    m_stream.clear();
}

bool CVessaRecording::HasContent() const
{
    return !m_label.empty() || m_frames != 0 || m_fileSize != 0 || m_sampleRate != kDefaultSampleRate || !m_loop ||
           m_timecode || !m_stream.empty();
}

std::int32_t CVessaRecording::GetIndex() const
{
    return m_recorder ? m_recorder->IndexOf(this) : -1;
}

void CVessaRecording::AppendRequests(std::vector<CVessaMessage>& messages, bool fast)
{
    SetDefaults();
    // Has to come after SetDefaults, which clears it. HandleFileSize takes it when the size
    // arrives.
    m_fastDownload = fast;
    const auto index = static_cast<std::uint16_t>(GetIndex());
    for (std::uint32_t command :
         {kGetLabel, kGetVersion, kGetFrames, kGetFilesize, kGetSampleRate, kGetLoop, kGetTimecode, kGetTimecodeOffset})
        messages.emplace_back(command, index);
}

void CVessaRecording::HandleReply(const CVessaMessage& reply)
{
    switch (reply.GetCommand()) {
    case kGetLabel:
        m_label = reply.GetText();
        break;
    case kGetVersion:
        // Two bytes are major and minor, so 1 and 20 become 1.20.0; another length gives a default
        // version.
        m_version = reply.GetLength() == 2 ? CVersionNumber(reply.GetData()[0], reply.GetData()[1], 0)
                                           : CVersionNumber();
        break;
    case kGetFrames:
        m_frames = Signed(reply);
        break;
    case kGetFilesize:
        HandleFileSize(reply);
        break;
    case kGetSampleRate:
        m_sampleRate = Signed(reply);
        break;
    case kGetLoop:
        m_loop = Flag(reply);
        break;
    case kGetTimecode:
        m_timecode = Flag(reply);
        break;
    case kGetTimecodeOffset:
        m_timecodeOffset = reply.GetText();
        break;
    // Both commands share one path. While the file size is zero or less a block is dropped, so
    // nothing enters the stream before HandleFileSize has set up the download.
    case kGetData:
    case kGetBlock: {
        // Blocks beyond 8,191 are none of a memory's.
        if (reply.GetIndex2() > 8191 || m_fileSize <= 0)
            break;
        AppendRecordingBlock(reply, m_stream, m_nextBlock, static_cast<std::uint32_t>(m_fileSize));
        break;
    }
    default:
        break;
    }
}

void CVessaRecording::HandleFileSize(const CVessaMessage& reply)
{
    const std::uint32_t size = reply.GetUnsigned32();
    // The fast choice holds for one size reply. It is read and cleared here, so a further size
    // reply without a new AppendRequests downloads in the ordinary form.
    const bool fast = m_fastDownload;
    m_fastDownload = false;
    // A size beyond what a memory holds cannot be real: the download asks
    // for no more than a memory, and that many bytes are the file size.
    std::vector<CVessaMessage> requests;
    const std::uint32_t held =
        AppendRecordingDownload(requests, reply.GetIndex1(), size, CVessaRecorder::GetMemoryCapacity(), fast);
    m_fileSize = static_cast<std::int32_t>(held);
    // With nothing to fetch, the stream and m_nextBlock stay as they are.
    if (held == 0)
        return;
    // Reset before the first request goes out, so that the answering blocks meet an empty stream
    // and start at block 0.
    m_stream.clear();
    m_nextBlock = 0;
    // A missing recorder or the first request that cannot be sent ends the loop; the later
    // requests are not tried.
    for (const CVessaMessage& request : requests)
        if (!m_recorder || !m_recorder->Send(request))
            break;
}

void CVessaRecording::AppendSetMessages(std::vector<CVessaMessage>& messages, bool fast) const
{
    const auto index = static_cast<std::uint16_t>(GetIndex());
    messages.push_back(Text(kSetLabel, index, m_label));
    messages.push_back(Number(kSetLoop, index, m_loop ? 1 : 0));
    messages.push_back(Number(kSetTimecode, index, m_timecode ? 1 : 0));
    messages.push_back(Text(kSetTimecodeOffset, index, m_timecodeOffset));
    AppendRecordingUpload(messages, index, m_stream, static_cast<std::uint32_t>(m_fileSize),
                          static_cast<std::uint32_t>(m_frames), static_cast<std::uint32_t>(m_sampleRate), m_version,
                          fast);
}

void CVessaRecording::WriteXml(TiXmlElement* element)
{
    if (!element)
        return;
    // Raising the version to 1.20 keeps a second write from adding another end byte. The file size
    // grows with the stream, for instance from 500 to 501.
    if (CVersionNumber::IsGreaterThan(kClosedStreams, m_version)) {
        m_stream.push_back(0xE0);
        ++m_fileSize;
        m_version = kClosedStreams;
    }
    // Counted from 1 in the file: position 0 is written as 1.
    element->SetAttribute("index", std::to_string(GetIndex() + 1).c_str());
    if (!m_label.empty())
        element->SetAttribute("label", m_label.c_str());
    if (m_version.Differs(CVersionNumber())) {
        char text[32];
        std::snprintf(text, sizeof text, "%u.%u", m_version.GetMajor(), m_version.GetMinor());
        element->SetAttribute("version", text);
    }
    if (m_frames != 0)
        element->SetAttribute("frames", std::to_string(m_frames).c_str());
    if (m_fileSize != 0)
        element->SetAttribute("filesize", std::to_string(m_fileSize).c_str());
    if (m_sampleRate != kDefaultSampleRate)
        element->SetAttribute("sample_rate", std::to_string(m_sampleRate).c_str());
    if (!m_loop)
        element->SetAttribute("loop", "false");
    if (m_timecode)
        element->SetAttribute("timecode", "true");
    if (!m_timecodeOffset.empty() && m_timecodeOffset != kNoOffset)
        element->SetAttribute("timecode_offset", m_timecodeOffset.c_str());
    WriteRecordingText(*element, m_stream, static_cast<std::uint32_t>(m_fileSize), static_cast<std::uint32_t>(m_frames));
}

void CVessaRecording::ReadXml(const TiXmlElement* element)
{
    // The version is not among the defaults, so without a version attribute the earlier one stays.
    SetDefaults();
    if (!element)
        return;
    if (const char* text = element->Attribute("label"))
        m_label = text;
    // Only the exact text true switches it on; True or 1 switches it off.
    if (const char* text = element->Attribute("loop"))
        m_loop = std::string(text) == "true";
    if (const char* text = element->Attribute("timecode"))
        m_timecode = std::string(text) == "true";
    if (const char* text = element->Attribute("timecode_offset"))
        m_timecodeOffset = text;
    // A missing or unreadable number leaves the value from SetDefaults: 0, 0 and 40.
    ReadNumber(element, "filesize", m_fileSize);
    ReadNumber(element, "frames", m_frames);
    ReadNumber(element, "sample_rate", m_sampleRate);
    if (const char* text = element->Attribute("version"))
        m_version.Parse(text);
    if (const char* text = element->GetText())
        Base64Decode(text, m_stream);
}
