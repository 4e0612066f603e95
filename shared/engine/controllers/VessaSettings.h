#pragma once
#include "engine/controllers/VessaMessage.h"
#include "utils/net/IpAddress.h"
#include "utils/system/VersionNumber.h"
#include "utils/time/Date.h"
#include "utils/time/Time.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CVessaDocument;
class TiXmlElement;

// Every configurable setting of one hardware controller: the settings part
// of its configuration document. It is read from the controller (read
// requests, then ApplyReply for each reply), written back (the set messages
// of the fields marked present) or returned to the factory values (the
// defaults of its model), and saved to and loaded from the "settings"
// element of a configuration file.
//
// One table of settings (get and set command, payload kind, entries, the
// field and its presence flag) drives the decoding and the three lists; the
// lists' orders per model and firmware are tables of their own.
class CVessaSettings
{
public:
    struct SCalibration
    {
        std::uint16_t low = 0x000;
        std::uint16_t high = 0xFFF;
    };

    static constexpr std::size_t kGpiCount = 8;
    static constexpr std::size_t kPortCount = 4;
    static constexpr std::size_t kTimespanCount = 4;
    static constexpr std::uint32_t kPortOff = 65535;

    // The values, named after their keys in the configuration file.
    struct SValues
    {
        CIpAddress ip;
        CIpAddress subnet;
        CIpAddress router;
        std::array<CIpAddress, 4> slaves{};
        bool alllowMaster = false;
        std::array<CIpAddress, 4> oscOut{};
        std::string label;
        std::string timecodeSource;
        std::string timecodeFps;
        bool autonoomPause = true;
        std::string smpteFps;
        std::string mtcFps;
        std::string artFps;
        std::string rtpFps;
        bool smpteEnable = true;
        bool mtcEnable = true;
        bool artEnable = false;
        bool rtpEnable = false;
        bool smpteSignal = false;
        bool artSignal = false;
        std::string dmxDirection;
        bool dmxSlowDown = false;
        std::array<std::string, kGpiCount> gpiMode;
        std::array<std::string, kGpiCount> gpiLabel;
        std::array<std::string, kGpiCount> gpoLabel;
        std::array<SCalibration, kGpiCount> gpiCalibration{};
        float latitude = 0.0f;
        float longitude = 0.0f;
        CIpAddress timeserver;
        std::uint32_t tcpPort = 0;
        std::uint32_t udpPort = 0;
        std::uint32_t oscPort = 0;
        std::uint32_t baudrate = 0;
        std::uint8_t databits = 0;
        std::uint8_t stopbits = 0;
        std::string parity;
        std::int32_t utc = 0;
        std::string daylightSavingTimeMode;
        std::string sunriseOffset;
        std::string sunsetOffset;
        std::array<std::uint32_t, kPortCount> artnetSubnetIn{};
        std::array<std::uint32_t, kPortCount> artnetSubnetOut{};
        std::array<std::string, kPortCount> sacnIn;
        std::array<std::string, kPortCount> sacnOut;
        bool artnetEnabledOutA = false;
        CIpAddress artnetDestination;
        bool duplicate = false;
        bool timecodeOutputMtc = false;
        bool timecodeOutputOsc = false;
        bool timecodeOutputArtnet = false;
        bool dhcp = false;
        bool forward = false;
        std::array<std::string, kPortCount> kinetOut;
        std::string service;
        bool rtpMidiServer = false;
        bool throughput = false;
        bool shareAnalytics = false;
        std::array<CTime, kTimespanCount> startTime{};
        std::array<bool, kTimespanCount> startTimeUsed{};
        std::array<CDate, kTimespanCount> startDate{};
        std::array<bool, kTimespanCount> startDateUsed{};
        std::array<CTime, kTimespanCount> finishTime{};
        std::array<bool, kTimespanCount> finishTimeUsed{};
        std::array<CDate, kTimespanCount> finishDate{};
        std::array<bool, kTimespanCount> finishDateUsed{};
    };

    // The presence flags: a field read from a configuration file, due to be
    // written to the controller.
    struct SPresent
    {
        std::array<bool, 4> oscOut{};
        bool label = false;
        bool timecodeSource = false;
        bool timecodeFps = false;
        bool autonoomPause = false;
        bool smpteFps = false;
        bool mtcFps = false;
        bool artFps = false;
        bool rtpFps = false;
        bool smpteEnable = false;
        bool mtcEnable = false;
        bool artEnable = false;
        bool rtpEnable = false;
        bool smpteSignal = false;
        bool artSignal = false;
        bool dmxDirection = false;
        bool dmxSlowDown = false;
        std::array<bool, kGpiCount> gpiMode{};
        std::array<bool, kGpiCount> gpoLabel{};
        bool latitude = false;
        bool longitude = false;
        bool timeserver = false;
        bool tcpPort = false;
        bool udpPort = false;
        bool oscPort = false;
        bool baudrate = false;
        bool databits = false;
        bool stopbits = false;
        bool parity = false;
        bool utc = false;
        bool daylightSavingTimeMode = false;
        bool sunriseOffset = false;
        bool sunsetOffset = false;
        bool artnetSubnetIn = false;
        bool artnetSubnetOut = false;
        bool artnetEnabledOutA = false;
        bool artnetDestination = false;
        bool duplicate = false;
        bool timecodeOutputMtc = false;
        bool timecodeOutputOsc = false;
        bool timecodeOutputArtnet = false;
        bool kinet = false;
        bool service = false;
        bool rtpMidiMode = false;
        bool throughput = false;
        bool shareAnalytics = false;
        bool timespans = false;
    };

    explicit CVessaSettings(CVessaDocument* owner);

    // Every value to the factory value of the model last stored; the owner,
    // model, firmware version, ip, subnet, router and the presence flags stay.
    void ApplyDefaults();
    void SetModel(std::int32_t model, const CVersionNumber& firmware);
    void SetLabel(const std::string& label) { m_values.label = label; }
    std::int32_t GetModel() const { return m_model; }
    CVersionNumber GetFirmware() const { return m_firmware; }

    SValues& Values() { return m_values; }
    const SValues& Values() const { return m_values; }
    SPresent& Present() { return m_present; }
    const SPresent& Present() const { return m_present; }

    // Decodes one reply of a settings command into its field; any other
    // command changes nothing.
    void ApplyReply(const CVessaMessage& reply);
    // Whether the command is a settings get command ApplyReply decodes.
    static bool IsSettingsReply(std::uint32_t command);
    // Append the get requests, the set messages of the present fields and
    // the set messages of the factory values for the model and firmware.
    void GetReadRequests(std::vector<CVessaMessage>& messages) const;
    void GetWriteRequests(std::vector<CVessaMessage>& messages) const;
    void GetFactoryRequests(std::vector<CVessaMessage>& messages) const;

    // The "settings" element's children for the model; null: nothing.
    void WriteXml(TiXmlElement* settings) const;
    // Takes the children back, flat or grouped, whatever model wrote them.
    void ReadXml(const TiXmlElement* settings);
    // "[0x%03X,0x%03X]" of the input's pair; 0x000 and 0xFFF past input 8.
    std::string GetCalibrationText(std::size_t input) const;

    void ReadUartXml(const TiXmlElement* group);
    void ReadSacnXml(const TiXmlElement* group);
    void ReadArtnetXml(const TiXmlElement* group);
    void ReadKinetXml(const TiXmlElement* group);
    void ReadRtpMidiXml(const TiXmlElement* group);
    void ReadOscXml(const TiXmlElement* group);
    void ReadSlavesXml(const TiXmlElement* group);
    void ReadLocationXml(const TiXmlElement* group);
    void ReadTimecodeXml(const TiXmlElement* group);
    void ReadTimespansXml(const TiXmlElement* group);

    // A row of the settings table and a step of a list (defined with the tables).
    struct SField;
    struct SStep;

private:
    enum class EList
    {
        Read,
        Write,
        Factory
    };

    static const SField* FindByGet(std::uint32_t command);
    static const SField* FindBySet(std::uint32_t command);
    void AppendList(EList list, std::vector<CVessaMessage>& messages) const;
    void AppendSteps(const SStep* steps, std::size_t count, EList list, std::vector<CVessaMessage>& messages) const;
    CVessaMessage MakeSet(const SField& field, std::size_t entry) const;
    bool IsFirmwareAtLeast(const CVersionNumber& version) const;
    void ReadGpiXml(const TiXmlElement* element);
    void ReadGpoXml(const TiXmlElement* element);

    CVessaDocument* m_owner = nullptr;
    std::int32_t m_model = 14;
    CVersionNumber m_firmware;
    SValues m_values;
    SPresent m_present;
};
