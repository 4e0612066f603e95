#pragma once
#include "gui/Area2.h"
#include "gui/widgets/AreaGridSmart.h"
#include "proxy/Selection.h"
#include "proxy/WatchSet.h"
#include "proxy/vessa/PrxVessa.h"
#include "utils/colour/ColourRgba.h"
#include "utils/net/IpAddress.h"
#include "utils/time/Clock.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CDialogBackup;
class CDialogFirmware;
class CDialogGpo;
class CDialogIp;
class CDialogIpAndSubnet;
class CDialogMessage;
class CDialogString;
class CProxyStagorin;
class CPrxFirmwareManager;
class CPrxOptions;
class CPrxVessaManager;
class CVessaMakerData;

// Display page 9: the hardware controllers the engine found, their
// properties and the operations on them. The device list on the left shows
// every controller with its address, icon and state; the property list in
// the middle the properties of a uniform selection (one model, firmware and
// state), with values while exactly one controller is selected; a column of
// nine buttons on the right changes a property, opens the controller's web
// page, blinks it, upgrades it, sets its clock, restores its factory
// defaults, calibrates its clock and backs its configuration up or
// restores it.
//
// The window changes nothing itself: every change is a request through the
// controller mirrors. A dialog keeps the controllers it was opened for by
// their MAC addresses and finds them again when it is confirmed, so a
// confirmation never reaches a controller that took another's place in the
// list; one that has gone gets nothing and a message names it. Whatever
// changes a controller's address or its stored data (addresses, Restore,
// Upgrade, Factory Defaults) asks first, naming each controller.
//
// User-interface thread only.
class CWindowVessaManager : public CArea2
{
public:
    using DeviceGrid = CAreaGridSmart<CPrxVessa>;
    using Mac = std::array<std::uint8_t, 6>;

    static constexpr std::int32_t kPage = 9;
    static constexpr std::uint32_t kWatchLimit = 8192;
    static constexpr std::uint32_t kSelectionLimit = 512;
    static constexpr std::int32_t kButtonColumn = 100;
    static const CColourRgba kRed;
    static const CColourRgba kOrange;
    static const CColourRgba kQuestionText;

    // A controller a dialog was opened for, as it was then.
    struct STarget
    {
        Mac mac{};
        std::string label;
        CIpAddress address;
        std::int32_t model = -1;
    };

    CWindowVessaManager(CArea2* parent, CProxyStagorin* hub);
    static CWindowVessaManager* CreateInto(CArea2* parent, CProxyStagorin* hub)
    {
        return new CWindowVessaManager(parent, hub);
    }
    ~CWindowVessaManager() override;

    DeviceGrid* GetDeviceGrid() const { return m_devices; }
    CAreaGrid* GetPropertyGrid() const { return m_properties; }
    CAreaButtonSoft* GetChangeButton() const { return m_change; }
    CAreaButtonSoft* GetBrowseButton() const { return m_browse; }
    CAreaButtonSoft* GetUpgradeButton() const { return m_upgrade; }
    CAreaButtonSoft* GetDateTimeButton() const { return m_dateTime; }
    CAreaButtonSoft* GetBlinkButton() const { return m_blink; }
    CAreaButtonSoft* GetDefaultsButton() const { return m_defaults; }
    CAreaButtonSoft* GetCalibrationButton() const { return m_calibration; }
    CAreaButtonSoft* GetBackupButton() const { return m_backup; }
    CAreaButtonSoft* GetRestoreButton() const { return m_restore; }
    CSelection<CPrxVessa>& GetSelection() { return m_selection; }
    const std::vector<std::uint32_t>& GetPropertyIds() const { return m_propertyIds; }

    CDialogString* GetLabelDialog() const { return m_labelDialog; }
    CDialogIpAndSubnet* GetAddressDialog() const { return m_addressDialog; }
    CDialogIp* GetRouterDialog() const { return m_routerDialog; }
    CDialogMessage* GetDefaultsQuestion() const { return m_defaultsQuestion; }
    CDialogMessage* GetCalibrationQuestion() const { return m_calibrationQuestion; }
    CDialogString* GetArtnetDialog() const { return m_artnetDialog; }
    CDialogMessage* GetConfirmQuestion() const { return m_confirmQuestion; }
    CDialogMessage* GetGoneMessage() const { return m_goneMessage; }
    CDialogFirmware* GetFirmwareDialog() const { return m_firmwareDialog; }
    CDialogBackup* GetBackupDialog() const { return m_backupDialog; }
    CDialogBackup* GetRestoreDialog() const { return m_restoreDialog; }
    CDialogGpo* GetGpoDialog() const { return m_gpoDialog; }
    // The controllers the open dialog acts on.
    const std::vector<STarget>& GetTargets() const { return m_targets; }

    // What the application gives every such window: the web browser that
    // Browse opens an address in (nothing opens without one), the desk's
    // clock (the system's while there is none) and the maker's data the MAC
    // and serial rows are checked against (nothing is marked without them).
    static void SetUrlOpener(std::function<void(const std::string&)> opener);
    static void SetDeskClock(const CClock* clock);
    static void SetMakerData(const CVessaMakerData* data);

    // This window's own clock, in place of the desk's.
    void SetClock(const CClock* clock) { m_clock = clock; }

    // Cells as they are drawn.
    void GetDeviceCell(std::int32_t row, std::string& text, bool& highlighted, std::vector<CQuorvixImage>& icons);
    std::string GetDeviceDetail(std::int32_t row);
    void GetPropertyCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                         bool& highlighted);

    bool IsSelectionUniform() const;
    void UpdateButtons();
    // Opens the row's editor for the controller (or acts at once for Time and
    // Date); byChange offers the DHCP choice only to models that have it.
    void EditProperty(CPrxVessa* vessa, std::int32_t row, bool byChange);

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;
    void OnVisibilityChanged() override;
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;

private:
    // What a confirmation question is about to do.
    enum class EPending
    {
        None,
        Address,
        Router,
        Defaults,
        Upgrade,
        Restore,
    };

    static void OnButton(void* owner, CAreaButton* button);
    void Click(CAreaButton* button);
    void SetCaptions();
    std::vector<CPrxVessa*> Selected() const;
    CPrxVessa* First() const;
    void RedrawDevice(CPrxVessa* vessa);
    void RedrawProperty(CPrxVessa* vessa, std::uint32_t property);
    void OnVessa(CPrxVessa* vessa, std::uint32_t notification);
    void ClockNow(CDate& date, CTime& time) const;

    static STarget TargetOf(const CPrxVessa& vessa);
    static std::string Describe(const STarget& target);
    // The controllers of the targets now listed; those gone are named in a message.
    std::vector<CPrxVessa*> Resolve(const std::vector<STarget>& targets);
    CPrxVessa* FindByMac(const Mac& mac) const;
    void Open(CArea2* dialog);
    CDialogMessage* MakeQuestion(const std::string& caption, const std::string& message,
                                 const std::string& detail, bool translateCaption);
    void AskToConfirm(EPending pending, const std::string& caption, const std::string& message);
    void ApplyPending();
    void AskNextCalibration();
    // The open calibration question's texts from the controller's values.
    void ShowCalibrationValues(const CPrxVessa& vessa);

    CProxyStagorin* m_hub;
    CPrxVessaManager* m_manager;
    CPrxOptions* m_options;
    CPrxFirmwareManager* m_firmware;
    const CClock* m_clock = nullptr;
    mutable CClock m_ownClock;
    DeviceGrid* m_devices = nullptr;
    CAreaGrid* m_properties = nullptr;
    CAreaButtonSoft* m_change = nullptr;
    CAreaButtonSoft* m_browse = nullptr;
    CAreaButtonSoft* m_upgrade = nullptr;
    CAreaButtonSoft* m_dateTime = nullptr;
    CAreaButtonSoft* m_blink = nullptr;
    CAreaButtonSoft* m_defaults = nullptr;
    CAreaButtonSoft* m_calibration = nullptr;
    CAreaButtonSoft* m_backup = nullptr;
    CAreaButtonSoft* m_restore = nullptr;
    CWatchSet m_watch{kWatchLimit};
    CSelection<CPrxVessa> m_selection{kSelectionLimit};
    std::vector<std::uint32_t> m_propertyIds;

    CDialogString* m_labelDialog = nullptr;
    CDialogIpAndSubnet* m_addressDialog = nullptr;
    CDialogIp* m_routerDialog = nullptr;
    CDialogMessage* m_defaultsQuestion = nullptr;
    CDialogMessage* m_calibrationQuestion = nullptr;
    CDialogString* m_artnetDialog = nullptr;
    CDialogMessage* m_confirmQuestion = nullptr;
    CDialogMessage* m_goneMessage = nullptr;
    CDialogFirmware* m_firmwareDialog = nullptr;
    CDialogBackup* m_backupDialog = nullptr;
    CDialogBackup* m_restoreDialog = nullptr;
    CDialogGpo* m_gpoDialog = nullptr;

    std::vector<STarget> m_targets;
    // What the confirmation question will send when confirmed.
    EPending m_pending = EPending::None;
    bool m_pendingDhcp = false;
    CIpAddress m_pendingAddress;
    CIpAddress m_pendingSubnet;
    bool m_pendingSubnetValid = false;
    // The firmware or backup file and the sections an upgrade or a restore
    // sends once confirmed.
    std::string m_pendingPath;
    std::int32_t m_pendingSections = 0;
    // Controllers whose calibration values arrived, in order; the front one
    // is asked about while the calibration question is open.
    std::deque<STarget> m_calibrations;
    bool m_opening = false;
};
