#pragma once
#include "engine/controllers/VessaCue.h"
#include "engine/controllers/VessaMessage.h"
#include "utils/system/VersionNumber.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CVessaCuelists;
class TiXmlElement;

// One of a controller's own cuelists: the 75-byte cuelist record (label,
// state, loop, ltp, intensity, number of cues, position and the streams it
// targets) and its cues, kept byte for byte.
class CVessaCuelist
{
public:
    static constexpr std::size_t kRecordSize = 75;
    static constexpr std::uint32_t kGetRecord = 212;
    static constexpr std::uint32_t kSetRecord = 213;

    CVessaCuelist(CVessaCuelists* owner, std::int32_t model, const CVersionNumber& firmware);
    ~CVessaCuelist();
    CVessaCuelist(const CVessaCuelist&) = delete;
    CVessaCuelist& operator=(const CVessaCuelist&) = delete;

    // The record reply grows the cues and asks for each; the others go to
    // the cue at index 2.
    void HandleReply(const CVessaMessage& reply);
    void AppendSetMessages(std::uint16_t position, std::vector<CVessaMessage>& messages) const;
    // Reads at most `budget` cues and takes those read from it; false when
    // cues were left unread for want of it.
    bool ReadXml(const TiXmlElement* element, std::size_t& budget);
    void WriteXml(TiXmlElement* element) const;
    void SetModel(std::int32_t model, const CVersionNumber& firmware);

    std::string GetLabel() const;
    void SetLabel(const std::string& text);
    std::string GetState() const;
    void SetState(const std::string& text);
    bool GetLoop() const { return m_record[64] != 0; }
    bool GetLtp() const { return m_record[65] != 0; }
    std::uint8_t GetIntensity() const { return m_record[66]; }
    std::uint16_t GetCueCountField() const;
    std::uint16_t GetPosition() const;
    std::uint32_t GetTargets() const;
    void SetTargets(std::uint32_t targets);

    const std::uint8_t* GetRecord() const { return m_record.data(); }
    void SetRecord(const std::uint8_t* bytes, std::size_t count);

    std::size_t GetCueCount() const { return m_cues.size(); }
    CVessaCue& GetCue(std::size_t position) { return *m_cues[position]; }
    const CVessaCue& GetCue(std::size_t position) const { return *m_cues[position]; }
    CVessaCue& AddCue();
    // Queues a follow-up request through the section; false once the
    // download asked for as many as it may.
    bool Send(const CVessaMessage& message) const;

private:
    CVessaCuelists* m_owner = nullptr;
    std::array<std::uint8_t, kRecordSize> m_record{};
    std::vector<std::unique_ptr<CVessaCue>> m_cues;
    std::int32_t m_model;
    CVersionNumber m_firmware;
};
