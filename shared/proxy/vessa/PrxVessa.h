#pragma once
#include "engine/controllers/BaseVessa.h"
#include "proxy/Subject.h"
#include "utils/time/Date.h"
#include "utils/time/Time.h"

#include <array>
#include <cstdint>
#include <string>

class CArgument;
class CMacro;
class CMacroBatch;
class CPrxVessaManager;

// The user interface's mirror of one controller the engine's controller
// manager holds: a copy of the driver's controller data plus the values only
// the driver keeps (date, time, clock calibration and drift, the DMX input
// ports, the indicator). It never works anything out itself; it asks the
// engine after every notice and stores an answer only when it differs from
// its copy, then tells its observers with the notice of that value.
//
// Requests go to the controller at the mirror's position and name the
// address the mirror holds, so that a request made just before the list
// shifts is dropped by the engine instead of reaching another controller.
// The mirror's copy changes only when the engine answers.
//
// Made, addressed and deleted by CPrxVessaManager only. User-interface
// thread only.
class CPrxVessa : public CSubject, public CBaseVessa
{
public:
    explicit CPrxVessa(CPrxVessaManager* list);
    ~CPrxVessa() override;

    // A macro of object type 94 addressed to this mirror's position.
    void OnMacro(const CMacro& macro);

    CDate GetDate() const { return m_date; }
    CTime GetTime() const { return m_time; }
    double GetCalibration() const { return m_calibration; }
    double GetDrift() const { return m_drift; }
    std::string GetDmxInputPorts() const { return m_dmxInputPorts; }
    bool GetIndicator() const { return m_indicator; }
    // The position among all controllers of the list; -1 when not listed.
    std::int32_t GetIndex() const;

    void SetLabel(const std::string& label);
    void SetDate(const CDate& date);
    void SetTime(const CTime& time);
    void SetIp(const CIpAddress& address);
    void SetSubnet(const CIpAddress& netmask);
    void SetRouter(const CIpAddress& router);
    void SetMac(const std::array<std::uint8_t, 6>& mac);
    void SetDhcp(bool dhcp);
    void SetSerial(std::uint32_t serial);
    void UpgradeFirmware(const std::string& path);
    void ApplyDefaults();
    void Blink();
    void BackupToFile(const std::string& path, std::int32_t sections);
    void RestoreFromFile(const std::string& path, std::int32_t sections);
    // Carries the operating state the mirror holds.
    void CancelTransfer();
    void MeasureClock();
    void ApplyDrift();
    void ToggleOutput(std::int32_t output);
    // The destination of the controller's Art-Net output.
    void SetArtnetDestination(const CIpAddress& destination);

private:
    // Sends one request to the engine; the second value and index 1 only
    // when given.
    void Request(std::int32_t command, const CArgument* value = nullptr, const CArgument* value2 = nullptr,
                 std::int32_t index1 = -1);
    void Refresh(const CMacro& notice);
    void HandleAnswer(const CMacro& macro);
    // One input-value request per input port of the mirrored model.
    void AddInputRequests(const CMacro& address, CMacroBatch& batch) const;

    CPrxVessaManager* m_list;
    CDate m_date;
    CTime m_time;
    double m_calibration = 0.0;
    double m_drift = 0.0;
    std::string m_dmxInputPorts;
    bool m_indicator = false;
};
