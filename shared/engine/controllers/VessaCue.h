#pragma once
#include "engine/controllers/VessaMessage.h"
#include "utils/system/VersionNumber.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CVessaCuelist;
class TiXmlElement;

// One cue of a controller's own cuelist: the 78-byte cue record (label,
// fade, hold, the stream sections, the effect and its four parameters) and
// 32 streams of intensity and colour, kept byte for byte.
//
// A Vandro from firmware 1.26 exchanges a stream in 9 bytes (intensity, red,
// green, blue, white, cold, amber, special, enabled); every other cue in 8,
// without cold.
class CVessaCue
{
public:
    static constexpr std::size_t kRecordSize = 78;
    static constexpr std::size_t kStreamSize = 9;
    static constexpr std::size_t kShortStreamSize = 8;
    static constexpr std::size_t kStreams = 32;

    // The stream bytes in the 9-byte form.
    enum EStreamByte : std::size_t
    {
        kIntensity = 0,
        kRed,
        kGreen,
        kBlue,
        kWhite,
        kCold,
        kAmber,
        kSpecial,
        kEnabled,
    };

    static constexpr std::uint32_t kGetLabel = 112;
    static constexpr std::uint32_t kGetFade = 114;
    static constexpr std::uint32_t kGetHold = 116;
    static constexpr std::uint32_t kGetSection = 123;
    static constexpr std::uint32_t kSetSection = 124;
    static constexpr std::uint32_t kGetRecord = 214;
    static constexpr std::uint32_t kSetRecord = 215;

    CVessaCue(CVessaCuelist* owner, std::int32_t model, const CVersionNumber& firmware);

    // All zeros but two sections of 16 streams.
    void Reset();
    // Whether streams travel in the 9-byte form.
    static bool HasLongStreams(std::int32_t model, const CVersionNumber& firmware);

    void HandleReply(const CVessaMessage& reply);
    void AppendSetMessages(std::uint16_t cuelist, std::uint16_t cue, std::vector<CVessaMessage>& messages) const;
    void ReadXml(const TiXmlElement* element);
    // Writes the streams whose bit is set in the cuelist's targets.
    void WriteXml(TiXmlElement* element, std::uint32_t targets) const;

    std::string GetLabel() const;
    void SetLabel(const std::string& text);
    float GetFade() const;
    void SetFade(float seconds);
    float GetHold() const;
    void SetHold(float seconds);
    std::uint8_t GetSectionCount() const { return m_record[40]; }
    std::uint8_t GetStreamsPerSection() const { return m_record[41]; }
    std::string GetEffect() const;
    void SetEffect(const std::string& name);
    // Parameters 1 to 4.
    std::uint8_t GetParameter(std::size_t n) const;
    void SetParameter(std::size_t n, std::uint8_t value);
    // Streams 0 to 31, each in the 9-byte form.
    std::uint8_t GetStreamByte(std::size_t stream, EStreamByte which) const;
    void SetStreamByte(std::size_t stream, EStreamByte which, std::uint8_t value);

    const std::uint8_t* GetRecord() const { return m_record.data(); }
    void SetRecord(const std::uint8_t* bytes, std::size_t count);
    void SetModel(std::int32_t model, const CVersionNumber& firmware);

private:
    void ReadSection(const CVessaMessage& reply);

    std::int32_t m_model;
    CVersionNumber m_firmware;
    CVessaCuelist* m_owner = nullptr;
    std::array<std::uint8_t, kRecordSize> m_record{};
    std::array<std::uint8_t, kStreams * kStreamSize> m_streams{};
};
