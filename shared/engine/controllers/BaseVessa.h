#pragma once
#include "utils/net/IpAddress.h"
#include "utils/system/VersionNumber.h"
#include "utils/time/Timecode.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What is known of one hardware controller, shared by the engine's driver,
// which fills it from the controller's replies, and the user interface's
// mirror of it; with the product knowledge of the controller family: model
// numbers, names, ids and default labels, the ports of each model, the
// show-control sources and task features it offers and its recording sizes.
class CBaseVessa
{
public:
    static constexpr std::int32_t kModelCount = 15;
    // The model of a name no model has.
    static constexpr std::int32_t kNoModel = 14;
    static constexpr std::size_t kMaxInputPorts = 8;
    static constexpr std::uint32_t kDefaultRecorderMemories = 16;

    explicit CBaseVessa(std::int32_t model);
    virtual ~CBaseVessa() = default;

    std::int32_t GetModel() const { return m_model; }
    std::int32_t GetVariant() const { return m_variant; }
    std::int32_t GetState() const { return m_state; }
    std::uint32_t GetSerial() const { return m_serial; }
    std::uint32_t GetShowControlCount() const { return m_showControlCount; }
    std::uint32_t GetOutputMask() const { return m_outputMask; }
    std::uint32_t GetRecorderMemoryCount() const { return m_recorderMemoryCount; }
    bool GetDhcp() const { return m_dhcp; }
    bool GetAnswered() const { return m_answered; }
    bool GetClockRunning() const { return m_clockRunning; }
    bool GetLock() const { return m_lock; }
    CVersionNumber GetVersionFirmware() const { return m_versionFirmware; }
    CVersionNumber GetVersionPcb() const { return m_versionPcb; }
    CVersionNumber GetVersionProtocol() const { return m_versionProtocol; }
    CIpAddress GetAddress() const { return m_address; }
    CIpAddress GetSubnet() const { return m_netmask; }
    CIpAddress GetRouter() const { return m_router; }
    CIpAddress GetMaster() const { return m_master; }
    CIpAddress GetArtnetDestination() const { return m_artnetDestination; }
    std::array<std::uint8_t, 6> GetMac() const { return m_mac; }
    CTimecode GetTimecode() const { return m_timecode; }
    CTimecode GetSecondTimecode() const { return m_secondTimecode; }
    std::string GetLabel() const { return m_label; }
    std::string GetStatusText() const { return m_statusText; }
    std::string GetPortModes() const { return m_portModes; }
    std::uint16_t GetInputValue(std::size_t port) const { return port < kMaxInputPorts ? m_inputValues[port] : 0; }

    std::uint32_t GetInputPortCount() const { return InputPortCountOf(m_model); }
    std::uint32_t GetDmxPortCount() const { return DmxPortCountOf(m_model); }
    std::uint32_t GetOutputPortCount() const { return OutputPortCountOf(m_model); }
    static std::uint32_t InputPortCountOf(std::int32_t model);
    static std::uint32_t DmxPortCountOf(std::int32_t model);
    static std::uint32_t OutputPortCountOf(std::int32_t model);

    bool IsInputActive(std::size_t port) const { return GetInputValue(port) != 0; }
    bool IsOutputOn(std::uint32_t bit) const { return bit < 32 && ((m_outputMask >> bit) & 1u) != 0; }
    // The master's four octets equal one of the machine's addresses.
    bool IsMasterLocal(const std::vector<CIpAddress>& localAddresses) const;
    bool UsesDigest() const { return m_model > 3; }
    bool IsLaterModel() const { return m_model >= 4 && m_model <= 13; }
    // Models 0, 1, 2, 7, 8 and 9: one character per input port: for an
    // analogue port "0" below 256, "F" above 65280 and "1".."9" between;
    // for a digital one "1" when the value is not 0, else "0".
    std::string GetInputText() const;
    // Models 1 and 9: "0"/"1" for bits 0 to 7 of the output mask.
    std::string GetOutputText() const;
    bool HasSourceKind(std::int32_t sourceKind) const;
    bool HasTaskFeature(std::int32_t feature) const;
    // The firmware is at least the model's first one with the newer features.
    bool HasMinimumFirmware() const;

    static std::string GetModelId(std::int32_t model, std::int32_t variant);
    static std::string GetDisplayName(std::int32_t model, std::int32_t variant);
    static std::string GetDefaultName(std::int32_t model, std::int32_t variant);
    // The model's name in log texts of the running edition.
    static std::string GetEditionModelName(std::int32_t model, std::int32_t edition);
    // The model a device name stands for, without regard to case; 14 when none.
    static std::int32_t ModelOfName(const std::string& name);

    // Bit n (0..4) set exactly when flag n is true; bits 5 to 31 always set.
    static std::int32_t MakeSectionMask(bool settings, bool showControl, bool third, bool fourth, bool patch);
    static bool HasSection(std::int32_t mask, std::int32_t bit);
    // The bytes one recording may hold with that many memories; 0 where the
    // model cannot record or the count does not divide its memory.
    static std::uint32_t GetRecordingSize(std::uint32_t memoryCount, std::int32_t model);

protected:
    CVersionNumber m_versionFirmware;
    CVersionNumber m_versionPcb;
    CVersionNumber m_versionProtocol;
    CIpAddress m_address;
    CIpAddress m_netmask;
    CIpAddress m_router;
    CIpAddress m_master;
    CIpAddress m_artnetDestination;
    std::array<std::uint8_t, 6> m_mac{};
    CTimecode m_timecode;
    CTimecode m_secondTimecode;
    std::string m_label;
    std::string m_statusText;
    std::string m_portModes;
    std::uint32_t m_serial = 0;
    std::uint32_t m_showControlCount = 0;
    std::array<std::uint16_t, kMaxInputPorts> m_inputValues{};
    std::uint32_t m_outputMask = 0;
    std::uint32_t m_recorderMemoryCount = kDefaultRecorderMemories;
    std::int32_t m_variant = 0;
    std::int32_t m_state = 0;
    std::int32_t m_model = 0;
    bool m_dhcp = false;
    bool m_answered = false;
    bool m_clockRunning = false;
    bool m_lock = false;
};
