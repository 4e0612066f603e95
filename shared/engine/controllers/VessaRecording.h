#pragma once
#include "engine/controllers/VessaMessage.h"
#include "utils/system/VersionNumber.h"

#include <cstdint>
#include <string>
#include <vector>

class CVessaRecorder;
class TiXmlElement;

// One of the 16 recording memories of a Brendix1's recorder: its settings
// and its recorded stream (RecordingStream.h), read from the controller,
// kept in a file and stored into the controller again. Its position in
// the recorder is its memory on the controller. Engine thread only.
class CVessaRecording
{
public:
    static constexpr const char* kNoOffset = "00:00:00.00";

    explicit CVessaRecording(CVessaRecorder* recorder);

    // Every field but the version and the owner back to its default.
    void SetDefaults();
    // Anything set away from the defaults, a stream included.
    bool HasContent() const;
    // The position in the recorder; -1 without one.
    std::int32_t GetIndex() const;

    // The defaults, then the download's form (fast: 1,024-byte blocks) and
    // the memory's read requests.
    void AppendRequests(std::vector<CVessaMessage>& messages, bool fast);
    // A reply addressed to this memory; a file-size reply starts the
    // download of the stream.
    void HandleReply(const CVessaMessage& reply);
    // The memory's settings, then its stream's upload (an erase for none).
    void AppendSetMessages(std::vector<CVessaMessage>& messages, bool fast) const;
    // A stream of firmware before 1.20 is closed with the end byte first,
    // and the memory becomes version 1.20.
    void WriteXml(TiXmlElement* element);
    void ReadXml(const TiXmlElement* element);

    const CVersionNumber& GetVersion() const { return m_version; }
    const std::string& GetLabel() const { return m_label; }
    std::int32_t GetFrames() const { return m_frames; }
    std::int32_t GetFileSize() const { return m_fileSize; }
    std::int32_t GetSampleRate() const { return m_sampleRate; }
    bool GetLoop() const { return m_loop; }
    bool GetTimecode() const { return m_timecode; }
    bool GetFastDownload() const { return m_fastDownload; }
    const std::string& GetTimecodeOffset() const { return m_timecodeOffset; }
    std::int32_t GetNextBlock() const { return m_nextBlock; }
    const std::vector<std::uint8_t>& GetStream() const { return m_stream; }

    void SetVersion(const CVersionNumber& version) { m_version = version; }
    void SetLabel(const std::string& label) { m_label = label; }
    void SetFrames(std::int32_t frames) { m_frames = frames; }
    void SetFileSize(std::int32_t size) { m_fileSize = size; }
    void SetSampleRate(std::int32_t rate) { m_sampleRate = rate; }
    void SetLoop(bool loop) { m_loop = loop; }
    void SetTimecode(bool timecode) { m_timecode = timecode; }
    void SetTimecodeOffset(const std::string& offset) { m_timecodeOffset = offset; }
    void SetStream(const std::vector<std::uint8_t>& stream) { m_stream = stream; }

private:
    void HandleFileSize(const CVessaMessage& reply);

    CVessaRecorder* m_recorder = nullptr;
    CVersionNumber m_version;
    std::string m_label;
    std::int32_t m_frames = 0;
    std::int32_t m_fileSize = 0;
    std::int32_t m_sampleRate = 40;
    bool m_loop = true;
    bool m_timecode = false;
    bool m_fastDownload = false;
    std::string m_timecodeOffset = kNoOffset;
    std::int32_t m_nextBlock = -1;
    std::vector<std::uint8_t> m_stream;
};
