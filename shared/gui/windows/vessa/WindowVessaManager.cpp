/*
 * Lists the controllers, shows the properties of the selected one and sends commands to the
 * selection. A press in the devices grid changes m_selection, whose notice leads to UpdateButtons,
 * which recomputes the property rows, the enabled buttons and their captions. Commands that need a
 * value or a confirmation store their controllers in m_targets by MAC address and open a dialog;
 * OnDialogClosed recognises the dialog by its pointer, and Resolve looks the controllers up again
 * before anything is sent. Notices are observed only while the window is visible.
 */
#include "gui/windows/vessa/WindowVessaManager.h"

#include "engine/vessa/VessaMakerData.h"
#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/SubjectLists.h"
#include "gui/dialogs/DialogIp.h"
#include "gui/dialogs/DialogIpAndSubnet.h"
#include "gui/dialogs/DialogMessage.h"
#include "gui/dialogs/DialogString.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/SelectionCalls.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/vessa/DialogBackup.h"
#include "gui/windows/vessa/DialogFirmware.h"
#include "gui/windows/vessa/DialogGpo.h"
#include "gui/windows/vessa/VessaProperties.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/firmware/PrxFirmware.h"
#include "proxy/firmware/PrxFirmwareManager.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/vessa/PrxVessa.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "utils/log/LogMessage.h"
#include "utils/net/IpAddressText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kLogSource = "Controllers";
constexpr std::int32_t kGap = 4;
constexpr double kDaySeconds = 86400.0;
// The controller's clock may be this far from the desk's before its time shows orange.
constexpr double kTimeTolerance = 180.0;

// The format must take exactly one double. Text beyond 63 characters is cut.
std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Six two-digit groups and five colons make 17 characters, so the buffer has room to spare.
std::string MacText(const CWindowVessaManager::Mac& mac)
{
    char text[24];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4],
                  mac[5]);
    return text;
}

// A year before and after the date, 29 February taken as the 28th.
std::int32_t DayNumberYearsAway(const CDate& date, int years)
{
    // One year from 2024-02-29 would otherwise be 2025-02-29, a day that does not exist.
    const unsigned day = date.GetMonth() == 2 && date.GetDay() == 29 ? 28 : date.GetDay();
    return CDate(date.GetYear() + years, date.GetMonth(), day).GetDayNumber();
}

// These three are shared by all windows of this class and may stay unset: without an opener Browse
// does nothing, without a desk clock ClockNow uses the window's own, and without maker data the
// MAC and serial checks are skipped.
std::function<void(const std::string&)> g_urlOpener;
const CClock* g_deskClock = nullptr;
const CVessaMakerData* g_makerData = nullptr;

// The rows for which Change is enabled, which includes the label and the outputs. Time and date
// are missing here on purpose of the button only: EditProperty still handles them on a double
// click.
bool IsAddressProperty(std::uint32_t property)
{
    using namespace VessaProperty;
    return property == kIp || property == kSubnet || property == kRouter || property == kDhcp ||
           property == kLabel || property == kGpo || property == kArtnetDestination;
}

} // namespace

void CWindowVessaManager::SetUrlOpener(std::function<void(const std::string&)> opener)
{
    g_urlOpener = std::move(opener);
}

// Only the pointer is kept, so the clock must live until another one or null is set. A window's
// own m_clock goes before it.
void CWindowVessaManager::SetDeskClock(const CClock* clock)
{
    g_deskClock = clock;
}

// Only the pointer is kept, so the data must live until it is replaced or set to null.
void CWindowVessaManager::SetMakerData(const CVessaMakerData* data)
{
    g_makerData = data;
}

const CColourRgba CWindowVessaManager::kRed(255, 0, 0, 255);
const CColourRgba CWindowVessaManager::kOrange(255, 128, 0, 255);
const CColourRgba CWindowVessaManager::kQuestionText(255, 255, 0, 255);

// A null hub leaves the manager, options and firmware pointers null, which the methods check
// before use. Nothing is observed yet; OnVisibilityChanged starts that when the window is shown.
CWindowVessaManager::CWindowVessaManager(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false)
    , m_hub(hub)
    , m_manager(hub ? hub->GetVessaManager() : nullptr)
    , m_options(hub ? hub->GetOptions() : nullptr)
    , m_firmware(hub ? hub->GetFirmwareManager() : nullptr)
{
    SetName("CWindowVessaManager");
    SetBackgroundColour(CColourRgba(0, 0, 0, 255));

    m_devices = new DeviceGrid(this, false);
    m_devices->SetName("devices grid");
    m_devices->SetColumnCount(1);
    m_devices->SetHeaderCallback(this, [](void*, CAreaGrid*, std::int32_t column, std::string& text) {
        if (column == 0)
            text = CAreaServices::Translate("Devices", true);
    });
    // The callbacks capture nothing and get the window through the owner pointer. The colour is
    // set for any column, the text only for column 0.
    m_devices->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                        std::string& text, CColourRgba& colour, bool& highlighted,
                                        std::vector<CQuorvixImage>& icons) {
        auto* window = static_cast<CWindowVessaManager*>(owner);
        colour = window->m_devices->GetTextColour();
        if (column == 0)
            window->GetDeviceCell(row, text, highlighted, icons);
    });
    m_devices->SetDetailCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                          std::string& text, CColourRgba&) {
        if (column == 0)
            text = static_cast<CWindowVessaManager*>(owner)->GetDeviceDetail(row);
    });
    m_devices->m_countOwner = this;
    // The grid's row number is the manager's index. The count, item, cell and double-click
    // callbacks all depend on that same numbering.
    m_devices->m_count = [](void* owner, DeviceGrid*) -> std::int32_t {
        const auto* window = static_cast<CWindowVessaManager*>(owner);
        return window->m_manager ? std::int32_t(window->m_manager->GetCount()) : 0;
    };
    m_devices->m_itemOwner = this;
    m_devices->m_item = [](void* owner, DeviceGrid*, std::int32_t row) -> CPrxVessa* {
        const auto* window = static_cast<CWindowVessaManager*>(owner);
        return window->m_manager && row >= 0 ? window->m_manager->GetVessa(std::uint32_t(row)) : nullptr;
    };
    m_devices->m_chosenOwner = this;
    // Only passes the grid's choice on to m_selection. Buttons and properties are not touched
    // here; they follow when OnNotify gets the selection's notice.
    m_devices->m_chosen = [](void* owner, DeviceGrid* grid, std::int32_t reason) {
        auto* window = static_cast<CWindowVessaManager*>(owner);
        selection_calls::Apply(window->m_selection, reason, grid->m_chosenItems);
    };
    m_devices->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t row) {
        auto* window = static_cast<CWindowVessaManager*>(owner);
        if (CPrxVessa* vessa = window->m_manager && row >= 0 ? window->m_manager->GetVessa(std::uint32_t(row)) : nullptr)
            vessa->Blink();
    });
    AddChild(m_devices);

    m_properties = new CAreaGrid(this, true);
    m_properties->SetName("properties grid");
    m_properties->SetColumnCount(2);
    m_properties->SetHeaderCallback(this, [](void*, CAreaGrid*, std::int32_t column, std::string& text) {
        if (column == 0)
            text = CAreaServices::Translate("Properties", true);
    });
    m_properties->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                           std::string& text, CColourRgba& colour, bool& highlighted,
                                           std::vector<CQuorvixImage>&) {
        static_cast<CWindowVessaManager*>(owner)->GetPropertyCell(column, row, text, colour, highlighted);
    });
    // The Change button depends on which property row is selected, so a new cell must update the
    // buttons.
    m_properties->SetOnSelectionChange(this, [](void* owner, CAreaGrid*) {
        static_cast<CWindowVessaManager*>(owner)->UpdateButtons();
    });
    // A double click edits only with exactly one controller selected, whereas the Change button
    // also works on a uniform selection of several.
    m_properties->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t row) {
        auto* window = static_cast<CWindowVessaManager*>(owner);
        if (window->m_selection.GetCount() == 1)
            window->EditProperty(window->First(), row, false);
    });
    AddChild(m_properties);

    m_change = soft_buttons::Add(this, "Change", true, "Change", &CWindowVessaManager::OnButton);
    m_browse = soft_buttons::Add(this, "Browse", true, "Browse", &CWindowVessaManager::OnButton);
    m_upgrade = soft_buttons::Add(this, "Upgrade Firmware", true, "Upgrade", &CWindowVessaManager::OnButton);
    m_dateTime = soft_buttons::Add(this, "Set Date & Time", true, "Set Date & Time", &CWindowVessaManager::OnButton);
    m_blink = soft_buttons::Add(this, "Blink", true, "Blink", &CWindowVessaManager::OnButton);
    m_defaults = soft_buttons::Add(this, "Factory Defaults", true, "Factory Defaults", &CWindowVessaManager::OnButton);
    m_calibration = soft_buttons::Add(this, "Calibration", true, "Calibration", &CWindowVessaManager::OnButton);
    m_backup = soft_buttons::Add(this, "Backup", true, "Backup", &CWindowVessaManager::OnButton);
    m_restore = soft_buttons::Add(this, "Restore", true, "Restore", &CWindowVessaManager::OnButton);
    // The selection is still empty, so this starts the window with all its buttons disabled and no
    // property rows.
    UpdateButtons();
}

// Ends the observing here as well, since the window can be destroyed while it is still visible. It
// must happen before m_selection and m_watch are destroyed as members.
CWindowVessaManager::~CWindowVessaManager()
{
    subject_lists::Unobserve(*this, m_manager, &m_selection, m_options);
    m_watch.Clear(this);
}

// ---------------------------------------------------------------------------
// Reading the selection and the controllers

std::vector<CPrxVessa*> CWindowVessaManager::Selected() const
{
    // The list is a copy, so a loop over it stays valid when a command changes m_selection.
    return selection_calls::Items(&m_selection);
}

CPrxVessa* CWindowVessaManager::First() const
{
    return m_selection.GetCount() > 0 ? m_selection.GetItem(0) : nullptr;
}

// The window's own m_clock comes first, then the shared desk clock. Only without both is
// m_ownClock brought up to date and used.
void CWindowVessaManager::ClockNow(CDate& date, CTime& time) const
{
    const CClock* clock = m_clock ? m_clock : g_deskClock;
    if (!clock) {
        m_ownClock.Update();
        clock = &m_ownClock;
    }
    // One reading gives a date and a time of the same instant.
    const CClock copy(*clock);
    date = copy.GetDate();
    time = copy.GetTime();
}

// The buttons are decided for one model, state and firmware. If one of two selected controllers is
// idle and the other runs a backup, the selection is not uniform and all buttons go off.
bool CWindowVessaManager::IsSelectionUniform() const
{
    const std::vector<CPrxVessa*> selected = Selected();
    // Differing sizes mean that some selected entry was not returned by Selected; this counts as
    // not uniform.
    if (selected.empty() || selected.size() != m_selection.GetCount())
        return false;
    const CPrxVessa& first = *selected.front();
    for (const CPrxVessa* vessa : selected)
        if (vessa->GetModel() != first.GetModel() || vessa->GetState() != first.GetState() ||
            vessa->GetVersionFirmware().Differs(first.GetVersionFirmware()))
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// Cells

void CWindowVessaManager::GetDeviceCell(std::int32_t row, std::string& text, bool& highlighted,
                                        std::vector<CQuorvixImage>& icons)
{
    highlighted = false;
    // A row without a controller, such as one the grid still draws after the list shrank, leaves
    // the text and icons as they came in.
    CPrxVessa* vessa = m_manager && row >= 0 ? m_manager->GetVessa(std::uint32_t(row)) : nullptr;
    if (!vessa)
        return;
    text = FormatIpAddress(vessa->GetAddress());
    highlighted = m_selection.Contains(vessa);
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager()) {
        CQuorvixImage icon =
            glyphs->GetImage("device", CBaseVessa::GetModelId(vessa->GetModel(), vessa->GetVariant()), 32);
        // An image without width is left out, so the cell gets no empty icon.
        if (icon.GetWidth() > 0)
            icons.push_back(std::move(icon));
    }
}

// The first part is the model's display name while idle and the activity otherwise; the
// controller's own status text is appended to either.
std::string CWindowVessaManager::GetDeviceDetail(std::int32_t row)
{
    CPrxVessa* vessa = m_manager && row >= 0 ? m_manager->GetVessa(std::uint32_t(row)) : nullptr;
    if (!vessa)
        return {};
    return VessaStateText(vessa->GetState(), CBaseVessa::GetDisplayName(vessa->GetModel(), vessa->GetVariant())) +
           vessa->GetStatusText();
}

// Column 0 needs only m_propertyIds, column 1 needs exactly one selected controller. A uniform
// selection of several therefore shows the names with empty values.
void CWindowVessaManager::GetPropertyCell(std::int32_t column, std::int32_t row, std::string& text,
                                          CColourRgba& colour, bool& highlighted)
{
    using namespace VessaProperty;
    colour = m_properties->GetTextColour();
    const CRect cell = m_properties->GetSelection();
    // Only a selection of a single cell is highlighted; a wider range highlights nothing.
    highlighted = cell.GetWidth() == 1 && cell.GetHeight() == 1 && cell.GetX() == column && cell.GetY() == row;
    if (row < 0 || std::size_t(row) >= m_propertyIds.size())
        return;
    const std::uint32_t property = m_propertyIds[std::size_t(row)];
    if (column == 0) {
        text = VessaPropertyName(property);
        return;
    }
    CPrxVessa* vessa = First();
    if (column != 1 || m_selection.GetCount() != 1 || !vessa)
        return;
    const CVessaMakerData* maker = g_makerData;
    switch (property) {
    case kMac: {
        const Mac mac = vessa->GetMac();
        text = MacText(mac);
        // Red goes before orange: an address outside the blocks is not also compared with the
        // serial number.
        if (maker && !maker->IsMacInBlocks(mac))
            colour = kRed;
        else if (maker && !maker->IsMacConsistent(vessa->GetSerial(), mac))
            colour = kOrange;
        break;
    }
    case kIp:
        text = FormatIpAddress(vessa->GetAddress());
        break;
    case kSubnet:
        text = FormatIpAddress(vessa->GetSubnet());
        break;
    case kRouter:
        text = FormatIpAddress(vessa->GetRouter());
        break;
    case kArtnetDestination:
        text = FormatIpAddress(vessa->GetArtnetDestination());
        break;
    case kDhcp:
        text = vessa->GetDhcp() ? "Yes" : "No";
        break;
    case kLabel:
        text = VessaLabelText(vessa->GetLabel());
        break;
    case kSerial:
        text = std::to_string(vessa->GetSerial());
        if (maker && !maker->IsSerialIssued(vessa->GetSerial()))
            colour = kRed;
        break;
    case kPcbVersion: {
        const CVersionNumber pcb = vessa->GetVersionPcb();
        text = std::to_string(pcb.GetMajor()) + "." + std::to_string(pcb.GetMinor());
        if (pcb.GetMajor() == 0)
            colour = kRed;
        break;
    }
    case kFirmwareVersion: {
        const CVersionNumber firmware = vessa->GetVersionFirmware();
        char version[32];
        // The minor number has at least two digits, so major 1 with minor 5 shows as "1.05", not
        // as "1.5".
        std::snprintf(version, sizeof version, "%u.%02u", firmware.GetMajor(), firmware.GetMinor());
        text = version;
        // Major 0, and 1.50 on model 0, are red whether or not a newer firmware is known. The
        // orange hint for a newer one is looked up only for the others.
        const bool broken = firmware.GetMajor() == 0 ||
                            (vessa->GetModel() == 0 && firmware.GetMajor() == 1 && firmware.GetMinor() == 50);
        if (broken) {
            colour = kRed;
        } else if (m_firmware) {
            const CPrxFirmware* newest = m_firmware->GetNewestFirmware(vessa->GetModel());
            if (newest && CVersionNumber::IsGreaterThan(newest->GetVersion(), firmware))
                colour = kOrange;
        }
        break;
    }
    case kGpiMode:
        text = vessa->GetPortModes();
        break;
    case kGpi:
        text = vessa->GetInputText();
        break;
    case kGpo:
        text = vessa->GetOutputText();
        break;
    case kActionlists:
        text = std::to_string(vessa->GetShowControlCount());
        break;
    case kTime: {
        const CTime time = vessa->GetTime();
        text = time.ToText(true, true, false);
        CDate today;
        CTime now;
        ClockNow(today, now);
        // Only the time of day is compared. 23:59:00 against 00:01:00 is 86280 seconds apart,
        // which the short way round turns into 120, within the tolerance of 180.
        double apart = std::fabs(time.GetTotalSeconds() - now.GetTotalSeconds());
        apart = std::fmod(apart, kDaySeconds);
        // Across midnight the short way round.
        apart = std::min(apart, kDaySeconds - apart);
        // A stopped clock is orange even while its time happens to agree.
        if (apart > kTimeTolerance || !vessa->GetClockRunning())
            colour = kOrange;
        break;
    }
    case kDate: {
        const CDate date = vessa->GetDate();
        const std::int32_t day = date.GetDayNumber();
        // A date without a day number cannot be printed or compared, so the fixed text is shown
        // and the rest of the case skipped.
        if (day == CDate::kNoDayNumber) {
            text = "not-a-date-time";
            colour = kRed;
            break;
        }
        char shown[32];
        std::snprintf(shown, sizeof shown, "%d-%02u-%02u", date.GetYear(), date.GetMonth(), date.GetDay());
        text = shown;
        CDate today;
        CTime now;
        ClockNow(today, now);
        // For a desk date of 2024-02-29 the range is 2023-02-28 to 2025-02-28, both included.
        // Outside it the date is red, inside it any day but today is orange. If the desk's own
        // date gives no valid range, the date is red as well.
        const std::int32_t from = DayNumberYearsAway(today, -1);
        const std::int32_t to = DayNumberYearsAway(today, 1);
        if (from == CDate::kNoDayNumber || to == CDate::kNoDayNumber || day < from || day > to)
            colour = kRed;
        else if (day != today.GetDayNumber())
            colour = kOrange;
        break;
    }
    case kTimecode:
        text = vessa->GetTimecode().ToTime().ToStorageText();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Buttons

void CWindowVessaManager::SetCaptions()
{
    // These are the captions for an idle state. Callers run UpdateButtons afterwards, which sets
    // the upgrade, backup, restore and calibration captions by state. The grids are redrawn
    // because their headers are translated while drawing.
    m_change->SetText("Change", true);
    m_browse->SetText("Browse", true);
    m_upgrade->SetText("Upgrade Firmware", true);
    m_dateTime->SetText("Set Date & Time", true);
    m_blink->SetText("Blink", true);
    m_defaults->SetText("Factory Defaults", true);
    m_calibration->SetText("Calibration", true);
    m_backup->SetText("Backup", true);
    m_restore->SetText("Restore", true);
    m_devices->Invalidate();
    m_properties->Invalidate();
}

// The one place that derives the property rows, row counts, button states and captions from the
// selection. It can be called at any time and as often as needed, and must be called after a
// change of the selection or of a selected controller's model, state or firmware.
void CWindowVessaManager::UpdateButtons()
{
    const bool uniform = IsSelectionUniform();
    // Stays null for an empty or mixed selection. Then all flags keep their false defaults, and
    // the property rows are cleared.
    CPrxVessa* first = uniform ? First() : nullptr;
    const std::int32_t state = first ? first->GetState() : 0;
    SVessaButtons enabled;
    bool change = false;
    if (first) {
        enabled = VessaButtonsFor(first->GetModel(), state, first->GetVersionFirmware(), m_selection.GetCount() == 1);
        const std::vector<std::uint32_t> ids = GetVessaProperties(first->GetModel(), first->GetAnswered());
        // The properties are redrawn from here only when the set of rows changes. A changed value
        // alone is left to RedrawProperty.
        if (ids != m_propertyIds) {
            m_propertyIds = ids;
            m_properties->Invalidate();
        }
        const CRect cell = m_properties->GetSelection();
        // The selected cell may lie beyond the new rows, since the row list can just have become
        // shorter, so the index is checked before it is used.
        change = cell.GetWidth() == 1 && cell.GetHeight() == 1 && cell.GetY() >= 0 &&
                 std::size_t(cell.GetY()) < m_propertyIds.size() && IsAddressProperty(m_propertyIds[std::size_t(cell.GetY())]);
    } else if (!m_propertyIds.empty()) {
        m_propertyIds.clear();
        m_properties->Invalidate();
    }
    m_change->SetEnabled(change);
    m_browse->SetEnabled(enabled.browse);
    m_blink->SetEnabled(enabled.blink);
    m_upgrade->SetEnabled(enabled.upgrade);
    m_dateTime->SetEnabled(enabled.setDateTime);
    m_defaults->SetEnabled(enabled.factoryDefaults);
    m_calibration->SetEnabled(enabled.calibration);
    m_backup->SetEnabled(enabled.backup);
    m_restore->SetEnabled(enabled.restore);

    // States 4 to 6 are the upload steps. The caption must agree with Click, which cancels in
    // these states and opens the dialog in state 0.
    m_upgrade->SetText(first && state >= 4 && state <= 6 ? "Cancel Upgrade" : "Upgrade", true);
    m_backup->SetText(first && state == 1 ? "Cancel Backup" : "Backup", true);
    m_restore->SetText(first && state == 2 ? "Cancel Restore" : "Restore", true);
    m_calibration->SetText(first && state == 3 ? "Stop RTC Calibration" : "Start RTC Calibration", true);

    // The row counts are set last, when m_propertyIds is final.
    m_devices->SetRowCount(m_manager ? m_manager->GetCount() : 0);
    m_properties->SetRowCount(std::uint32_t(m_propertyIds.size()));
}

void CWindowVessaManager::OnButton(void* owner, CAreaButton* button)
{
    static_cast<CWindowVessaManager*>(owner)->Click(button);
}

// Works on a copy of the selection taken at the start. Browse, Change and Factory Defaults use its
// first controller, the other buttons go through the list.
void CWindowVessaManager::Click(CAreaButton* button)
{
    const std::vector<CPrxVessa*> selected = Selected();
    if (selected.empty())
        return;
    CPrxVessa* first = selected.front();
    if (button == m_change) {
        const CRect cell = m_properties->GetSelection();
        if (cell.GetWidth() == 1 && cell.GetHeight() == 1)
            EditProperty(first, cell.GetY(), true);
    } else if (button == m_browse) {
        // Copied first: an opener may replace itself while it runs.
        const auto opener = g_urlOpener;
        if (opener)
            opener("http://" + FormatIpAddress(first->GetAddress()));
    } else if (button == m_dateTime) {
        CDate date;
        CTime time;
        // The clock is read once, so all selected controllers get the same time and date.
        ClockNow(date, time);
        for (CPrxVessa* vessa : selected)
            vessa->SetTime(time);
        for (CPrxVessa* vessa : selected)
            vessa->SetDate(date);
    } else if (button == m_blink) {
        for (CPrxVessa* vessa : selected)
            vessa->Blink();
    } else if (button == m_defaults) {
        // The controller is stored as a target, not as a pointer, because it may disappear while
        // the question is open.
        m_targets = {TargetOf(*first)};
        m_defaultsQuestion =
            MakeQuestion("Factory Defaults", "All user data will be lost.", "Are you sure? " + Describe(m_targets[0]), true);
        Open(m_defaultsQuestion);
    } else if (button == m_calibration) {
        // The first request begins a measurement (state 3), the next one
        // ends it and brings the values the question shows.
        for (CPrxVessa* vessa : selected)
            vessa->MeasureClock();
    } else if (button == m_upgrade) {
        // The first idle controller opens the firmware dialog for its model;
        // an upload met before it is cancelled.
        for (CPrxVessa* vessa : selected) {
            if (vessa->GetState() == 0) {
                m_targets.clear();
                // All selected controllers are stored, though the dialog is made for one model.
                // OnDialogClosed later keeps those whose model fits the chosen firmware.
                for (CPrxVessa* each : selected)
                    m_targets.push_back(TargetOf(*each));
                m_firmwareDialog = CDialogFirmware::CreateInto(this, m_hub ? m_hub->GetFirmwareManager() : nullptr,
                                                               vessa->GetModel());
                Open(m_firmwareDialog);
                break;
            }
            if (vessa->GetState() >= 4 && vessa->GetState() <= 6)
                vessa->CancelTransfer();
        }
    } else if (button == m_backup || button == m_restore) {
        const bool save = button == m_backup;
        // The state in which a press cancels: 1 is a running backup, 2 a running restore.
        const std::int32_t busy = save ? 1 : 2;
        for (CPrxVessa* vessa : selected) {
            if (vessa->GetState() == 0) {
                // A backup is of the first idle controller; a restore goes
                // to every selected one.
                m_targets.clear();
                if (save) {
                    m_targets.push_back(TargetOf(*vessa));
                } else {
                    for (CPrxVessa* each : selected)
                        m_targets.push_back(TargetOf(*each));
                }
                CDialogBackup* dialog = CDialogBackup::CreateInto(
                    this, m_hub ? m_hub->GetBackupManager() : nullptr, vessa->GetModel(), save);
                (save ? m_backupDialog : m_restoreDialog) = dialog;
                Open(dialog);
                break;
            }
            // A controller busy with something else, say a restore when Backup is pressed, is
            // passed over.
            if (vessa->GetState() == busy)
                vessa->CancelTransfer();
        }
    }
    // Brings captions and enabled states in line with what the press has changed so far; later
    // changes arrive as notices.
    UpdateButtons();
}

// ---------------------------------------------------------------------------
// Editing

void CWindowVessaManager::EditProperty(CPrxVessa* vessa, std::int32_t row, bool byChange)
{
    using namespace VessaProperty;
    // The row is a position in m_propertyIds, which UpdateButtons may have replaced since the cell
    // was selected, hence the check against its present size.
    if (!vessa || row < 0 || std::size_t(row) >= m_propertyIds.size())
        return;
    const std::uint32_t property = m_propertyIds[std::size_t(row)];
    switch (property) {
    case kIp:
    case kSubnet:
    case kDhcp: {
        // A double click passes true for any model, the Change button only for models 4 to 13. The
        // address, subnet and DHCP rows share one dialog, which is also told whether it was opened
        // from the subnet row.
        const bool offer = !byChange || (vessa->GetModel() >= 4 && vessa->GetModel() <= 13);
        m_targets = {TargetOf(*vessa)};
        m_addressDialog = new CDialogIpAndSubnet(this, offer, property == kSubnet);
        m_addressDialog->SetAddress(vessa->GetAddress());
        m_addressDialog->SetSubnet(vessa->GetSubnet());
        m_addressDialog->SetDhcp(vessa->GetDhcp());
        Open(m_addressDialog);
        break;
    }
    case kRouter:
        m_targets = {TargetOf(*vessa)};
        m_routerDialog = new CDialogIp(this, false);
        m_routerDialog->SetCaption(CAreaServices::Translate("Enter Router IP"));
        m_routerDialog->SetAddress(vessa->GetRouter());
        Open(m_routerDialog);
        break;
    case kLabel:
        // The label goes to all selected controllers, while the dialog starts with the label of
        // the given one.
        m_targets.clear();
        for (CPrxVessa* each : Selected())
            m_targets.push_back(TargetOf(*each));
        m_labelDialog = new CDialogString(this);
        m_labelDialog->SetCaption(CAreaServices::Translate("Enter Label"));
        m_labelDialog->SetText(VessaLabelText(vessa->GetLabel()));
        Open(m_labelDialog);
        break;
    case kGpo:
        // The dialog follows the selection and applies its presses itself.
        if (vessa->GetModel() != 1 && vessa->GetModel() != 9)
            break;
        m_gpoDialog = CDialogGpo::CreateInto(this, m_manager, &m_selection);
        Open(m_gpoDialog);
        break;
    case kArtnetDestination:
        m_targets = {TargetOf(*vessa)};
        m_artnetDialog = new CDialogString(this);
        m_artnetDialog->SetCaption(CAreaServices::Translate("Art-Net Destination"));
        m_artnetDialog->SetText(FormatIpAddress(vessa->GetArtnetDestination()));
        // Accepts only text that parses as an address. OnDialogClosed parses the text again to get
        // the value.
        m_artnetDialog->SetValueCheck([](const std::string& text) {
            CIpAddress address;
            return address.Parse(text);
        });
        Open(m_artnetDialog);
        break;
    case kTime: {
        // Time and date are sent at once, without a dialog or a confirmation. The values come from
        // ClockNow, not from the user.
        CDate date;
        CTime time;
        ClockNow(date, time);
        for (CPrxVessa* each : Selected())
            each->SetTime(time);
        break;
    }
    case kDate: {
        const std::int32_t model = vessa->GetModel();
        // The same models that get a date row from GetVessaProperties.
        if (model != 0 && model != 6 && model != 7)
            break;
        CDate date;
        CTime time;
        ClockNow(date, time);
        for (CPrxVessa* each : Selected())
            each->SetDate(date);
        break;
    }
    default:
        break;
    }
}

// OpenDialog can close the dialog it replaces and so call OnDialogClosed before it returns. The
// flag keeps that call from putting a calibration question in the way of the dialog being opened.
// The caller must store the dialog in its member first, or OnDialogClosed will not recognise it.
void CWindowVessaManager::Open(CArea2* dialog)
{
    m_opening = true;
    OpenDialog(dialog, false);
    m_opening = false;
}

// Makes the question but does not open it. Message and detail are set untranslated, as they can
// hold addresses, labels and paths.
CDialogMessage* CWindowVessaManager::MakeQuestion(const std::string& caption, const std::string& message,
                                                  const std::string& detail, bool translateCaption)
{
    auto* question = new CDialogMessage(this);
    question->SetCaption(caption, translateCaption);
    question->SetMessage(message, false);
    question->SetDetail(detail, false);
    question->ShowCancel(true);
    question->GetMessageLabel()->SetTextColour(kQuestionText);
    question->GetDetailLabel()->SetTextColour(kQuestionText);
    return question;
}

// Copies the values, so a target stays usable after its controller is gone. The MAC address
// identifies it, the model serves the firmware choice, and label and address are for texts.
CWindowVessaManager::STarget CWindowVessaManager::TargetOf(const CPrxVessa& vessa)
{
    return {vessa.GetMac(), vessa.GetLabel(), vessa.GetAddress(), vessa.GetModel()};
}

std::string CWindowVessaManager::Describe(const STarget& target)
{
    return "\"" + VessaLabelText(target.label) + "\" " + FormatIpAddress(target.address) + " " + MacText(target.mac);
}

// Returns the first controller with this address, or null when none is listed. Null entries of the
// manager are skipped.
CPrxVessa* CWindowVessaManager::FindByMac(const Mac& mac) const
{
    if (!m_manager)
        return nullptr;
    for (std::uint32_t i = 0; i < m_manager->GetCount(); ++i)
        if (CPrxVessa* vessa = m_manager->GetVessa(i); vessa && vessa->GetMac() == mac)
            return vessa;
    return nullptr;
}

// Turns stored targets back into controllers, in their order. Those no longer listed are logged
// one by one and named together in a single message, while the others are still returned. Use the
// pointers at once and do not keep them across a dialog.
std::vector<CPrxVessa*> CWindowVessaManager::Resolve(const std::vector<STarget>& targets)
{
    std::vector<CPrxVessa*> found;
    std::string gone;
    for (const STarget& target : targets) {
        if (CPrxVessa* vessa = FindByMac(target.mac)) {
            found.push_back(vessa);
            continue;
        }
        LogMessage(kLogSource, "Nothing sent to " + Describe(target) + ": it is no longer listed", 1);
        gone += (gone.empty() ? "" : ", ") + Describe(target);
    }
    if (!gone.empty()) {
        m_goneMessage = new CDialogMessage(this);
        m_goneMessage->SetCaption("Controller gone", true);
        m_goneMessage->SetMessage("Nothing was sent to:", false);
        m_goneMessage->SetDetail(gone, false);
        m_goneMessage->ShowCancel(false);
        Open(m_goneMessage);
    }
    return found;
}

// The caller must have set m_targets and the m_pending values first. They are read only after the
// user confirms, so nothing else may overwrite them while the question is open.
void CWindowVessaManager::AskToConfirm(EPending pending, const std::string& caption, const std::string& message)
{
    m_pending = pending;
    std::string detail;
    for (const STarget& target : m_targets)
        detail += (detail.empty() ? "" : ", ") + Describe(target);
    m_confirmQuestion = MakeQuestion(caption, message, detail, true);
    Open(m_confirmQuestion);
}

void CWindowVessaManager::ApplyPending()
{
    // The pending command is taken out before anything is sent, so one confirmation carries it out
    // once. Resolve may open a message, and by then m_pending is already None.
    const EPending pending = std::exchange(m_pending, EPending::None);
    const std::vector<CPrxVessa*> targets = Resolve(m_targets);
    for (CPrxVessa* vessa : targets) {
        switch (pending) {
        case EPending::Address:
            // With DHCP on, the typed address and subnet are ignored.
            if (m_pendingDhcp) {
                vessa->SetDhcp(true);
                break;
            }
            // A static address only holds once the controller stops asking for one.
            if (vessa->GetDhcp())
                vessa->SetDhcp(false);
            vessa->SetIp(m_pendingAddress);
            // A subnet field that did not parse leaves the controller's present mask in place.
            if (m_pendingSubnetValid)
                vessa->SetSubnet(m_pendingSubnet);
            break;
        case EPending::Router:
            vessa->SetRouter(m_pendingAddress);
            break;
        case EPending::Defaults:
            vessa->ApplyDefaults();
            break;
        case EPending::Upgrade:
            vessa->UpgradeFirmware(m_pendingPath);
            break;
        case EPending::Restore:
            vessa->RestoreFromFile(m_pendingPath, m_pendingSections);
            break;
        case EPending::None:
            break;
        }
    }
}

// Asks for one measured controller at a time, in the order of the queue. It does nothing while a
// question or another dialog is open; OnDialogClosed calls it again, so the queue goes on from
// there.
void CWindowVessaManager::AskNextCalibration()
{
    if (m_calibrationQuestion || m_calibrations.empty() || GetModalChild())
        return;
    CPrxVessa* vessa = FindByMac(m_calibrations.front().mac);
    // A controller that disappeared while waiting is dropped without a message, and the next one
    // is tried.
    if (!vessa) {
        m_calibrations.pop_front();
        AskNextCalibration();
        return;
    }
    // Made with empty texts and stored first, because ShowCalibrationValues writes into
    // m_calibrationQuestion.
    m_calibrationQuestion = MakeQuestion("Apply Calibration", "", "", true);
    ShowCalibrationValues(*vessa);
    // The question shows in the grid's text colour, not the warning yellow.
    m_calibrationQuestion->GetMessageLabel()->SetTextColour(GetTextColour());
    m_calibrationQuestion->GetDetailLabel()->SetTextColour(GetTextColour());
    m_calibrationQuestion->SetCaption(CAreaServices::Translate("Apply Calibration") + ": " +
                                          Describe(m_calibrations.front()),
                                      false);
    Open(m_calibrationQuestion);
}

void CWindowVessaManager::ShowCalibrationValues(const CPrxVessa& vessa)
{
    if (!m_calibrationQuestion)
        return;
    // Called for the new question and again on later calibration and drift notices. The doubled
    // percent sign prints one: 0.5 shows as "0.50%".
    m_calibrationQuestion->SetMessage(Format("Current calibration value is %.2f%%", vessa.GetCalibration()), false);
    m_calibrationQuestion->SetDetail(Format("Recommended calibration value is %.2f%%", vessa.GetDrift()), false);
}

// Each branch reads what it needs from the dialog, then clears the member, and only then sends or
// opens the next dialog. Keep that order: opening can call this method again, and a member still
// set would be taken for an open dialog. Any result but 1 counts as cancelled.
void CWindowVessaManager::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    const bool confirmed = result == 1;
    if (dialog == m_labelDialog) {
        const std::string text = m_labelDialog->GetText();
        m_labelDialog = nullptr;
        if (confirmed)
            for (CPrxVessa* vessa : Resolve(m_targets))
                vessa->SetLabel(text);
    } else if (dialog == m_addressDialog) {
        CDialogIpAndSubnet* address = m_addressDialog;
        m_addressDialog = nullptr;
        if (confirmed) {
            m_pendingDhcp = address->IsDhcp();
            m_pendingAddress = address->GetAddress();
            CIpAddress subnet;
            // An unreadable subnet does not stop the change; it is left out of the question and of
            // what is sent.
            m_pendingSubnetValid = subnet.Parse(address->GetSubnetField()->GetText());
            m_pendingSubnet = subnet;
            const std::string message =
                m_pendingDhcp ? std::string("Switch DHCP on")
                              : "Set IP Address " + FormatIpAddress(m_pendingAddress) +
                                    (m_pendingSubnetValid ? ", Subnet Mask " + FormatIpAddress(subnet) : "");
            AskToConfirm(EPending::Address, "IP Address", message);
        }
    } else if (dialog == m_routerDialog) {
        const CIpAddress router = m_routerDialog->GetAddress();
        m_routerDialog = nullptr;
        if (confirmed) {
            m_pendingAddress = router;
            AskToConfirm(EPending::Router, "Router", "Set Router " + FormatIpAddress(router));
        }
    } else if (dialog == m_defaultsQuestion) {
        m_defaultsQuestion = nullptr;
        if (confirmed) {
            // The question just answered was already the confirmation, so the command runs without
            // AskToConfirm.
            m_pending = EPending::Defaults;
            ApplyPending();
        }
    } else if (dialog == m_confirmQuestion) {
        m_confirmQuestion = nullptr;
        if (confirmed)
            ApplyPending();
        // Needed when the user declines, as ApplyPending has then not cleared it.
        m_pending = EPending::None;
    } else if (dialog == m_calibrationQuestion) {
        m_calibrationQuestion = nullptr;
        if (!m_calibrations.empty()) {
            // Copied before pop_front destroys the entry. Declining also removes it, so the same
            // measurement is not asked about again.
            const STarget target = m_calibrations.front();
            m_calibrations.pop_front();
            if (confirmed)
                for (CPrxVessa* vessa : Resolve({target}))
                    vessa->ApplyDrift();
        }
    } else if (dialog == m_artnetDialog) {
        const std::string text = m_artnetDialog->GetText();
        m_artnetDialog = nullptr;
        CIpAddress destination;
        if (confirmed && destination.Parse(text))
            for (CPrxVessa* vessa : Resolve(m_targets))
                vessa->SetArtnetDestination(destination);
    } else if (dialog == m_firmwareDialog) {
        // Null after a cancel or without a choice; both end the upgrade here.
        const CPrxFirmware* firmware = confirmed ? m_firmwareDialog->GetSelected() : nullptr;
        m_firmwareDialog = nullptr;
        if (firmware) {
            // Only the controllers of the firmware's model take it.
            const std::int32_t model = firmware->GetDevice();
            std::vector<STarget> targets;
            // With two targets of model 1 and one of model 6, firmware for model 1 keeps the first
            // two. If none is left, no question is asked.
            for (const STarget& target : m_targets)
                if (target.model == model)
                    targets.push_back(target);
            m_targets = std::move(targets);
            m_pendingPath = firmware->GetPath();
            if (!m_targets.empty())
                AskToConfirm(EPending::Upgrade, "Upgrade Firmware", "Upload " + m_pendingPath);
        }
    } else if (dialog == m_backupDialog) {
        // A cancel gives an empty path, so one test covers both a cancel and a missing file. A
        // backup then starts directly, while a restore goes through AskToConfirm.
        const std::string path = confirmed ? m_backupDialog->GetPath() : std::string();
        const std::int32_t sections = m_backupDialog->GetSections();
        m_backupDialog = nullptr;
        if (!path.empty())
            for (CPrxVessa* vessa : Resolve(m_targets))
                vessa->BackupToFile(path, sections);
    } else if (dialog == m_restoreDialog) {
        const std::string path = confirmed ? m_restoreDialog->GetPath() : std::string();
        m_pendingSections = m_restoreDialog->GetSections();
        m_restoreDialog = nullptr;
        if (!path.empty()) {
            m_pendingPath = path;
            AskToConfirm(EPending::Restore, "Restore", "Restore " + path);
        }
    } else if (dialog == m_gpoDialog) {
        m_gpoDialog = nullptr;
    } else if (dialog == m_goneMessage) {
        m_goneMessage = nullptr;
    }
    UpdateButtons();
    // A replaced dialog closes while the next one opens: the questions wait.
    if (!m_opening)
        AskNextCalibration();
}

// ---------------------------------------------------------------------------
// Notifications

void CWindowVessaManager::RedrawDevice(CPrxVessa* vessa)
{
    // The controller's index is its row in the devices grid. A negative index means there is no
    // row to redraw.
    const std::int32_t row = vessa ? vessa->GetIndex() : -1;
    if (row >= 0)
        m_devices->InvalidateRow(row);
}

void CWindowVessaManager::RedrawProperty(CPrxVessa* vessa, std::uint32_t property)
{
    if (!m_selection.Contains(vessa))
        return;
    // The row is searched by property because its position depends on the model: the IP address is
    // row 2 for model 1, but row 3 for model 4, where DHCP comes before it.
    const auto it = std::find(m_propertyIds.begin(), m_propertyIds.end(), property);
    if (it != m_propertyIds.end())
        m_properties->InvalidateRow(std::int32_t(it - m_propertyIds.begin()));
}

// Sorts a controller's notices by what they can change: model, state, firmware and answering can
// alter buttons or rows and go through UpdateButtons, while a plain value redraws just its own
// row. RedrawProperty itself ignores controllers that are not selected.
void CWindowVessaManager::OnVessa(CPrxVessa* vessa, std::uint32_t notification)
{
    using namespace VessaProperty;
    const bool selected = m_selection.Contains(vessa);
    switch (notification) {
    case NOTIFY_RELEASE:
        // Both lists hold the pointer and must let go of it now, before the controller is gone.
        m_watch.Remove(this, vessa);
        m_selection.Remove(vessa);
        break;
    case NOTIFY_STATE:
    case NOTIFY_PROGRESS:
    case NOTIFY_MODEL:
        UpdateButtons();
        RedrawDevice(vessa);
        break;
    case NOTIFY_VARIANT:
        RedrawDevice(vessa);
        break;
    case NOTIFY_CALIBRATION:
    case NOTIFY_DRIFT:
        // The engine tells that a measurement ended before the mirror has
        // its values: the open question follows them as they arrive.
        if (m_calibrationQuestion && !m_calibrations.empty() && TargetOf(*vessa).mac == m_calibrations.front().mac)
            ShowCalibrationValues(*vessa);
        break;
    case NOTIFY_IP:
        UpdateButtons();
        RedrawDevice(vessa);
        RedrawProperty(vessa, kIp);
        break;
    case NOTIFY_VERSION_FIRMWARE:
        UpdateButtons();
        RedrawProperty(vessa, kFirmwareVersion);
        break;
    case NOTIFY_LABEL:
        UpdateButtons();
        RedrawProperty(vessa, kLabel);
        break;
    case NOTIFY_ANSWERED:
        // A controller that answers shows all its rows.
        UpdateButtons();
        if (selected)
            m_properties->Invalidate();
        break;
    case NOTIFY_TIME:
    case NOTIFY_CLOCK_RUNNING:
        if (selected) {
            UpdateButtons();
            RedrawProperty(vessa, kTime);
        }
        break;
    case NOTIFY_DATE:
        if (selected) {
            UpdateButtons();
            RedrawProperty(vessa, kDate);
        }
        break;
    case NOTIFY_VERSION_PCB:
        if (selected) {
            UpdateButtons();
            RedrawProperty(vessa, kPcbVersion);
        }
        break;
    case NOTIFY_SUBNET:
        if (selected) {
            UpdateButtons();
            RedrawProperty(vessa, kSubnet);
        }
        break;
    case NOTIFY_MAC:
    case NOTIFY_SERIAL:
        if (selected) {
            // A changed serial number can change the colour of the MAC row and the other way
            // round, as the two are checked against each other. So both rows are redrawn for
            // either notice.
            UpdateButtons();
            RedrawProperty(vessa, kMac);
            RedrawProperty(vessa, kSerial);
        }
        break;
    case NOTIFY_OUTPUTS:
        RedrawProperty(vessa, kGpo);
        break;
    case NOTIFY_ROUTER:
        RedrawProperty(vessa, kRouter);
        break;
    case NOTIFY_SHOW_CONTROL_COUNT:
        RedrawProperty(vessa, kActionlists);
        break;
    case NOTIFY_TIMECODE:
        RedrawProperty(vessa, kTimecode);
        break;
    case NOTIFY_DHCP:
        RedrawProperty(vessa, kDhcp);
        break;
    case NOTIFY_PORT_MODES:
        RedrawProperty(vessa, kGpiMode);
        break;
    case NOTIFY_INPUT_VALUE:
        RedrawProperty(vessa, kGpi);
        break;
    case NOTIFY_ARTNET_DESTINATION:
        RedrawProperty(vessa, kArtnetDestination);
        break;
    case NOTIFY_CLOCK_MEASURED:
        if (selected) {
            const STarget target = TargetOf(*vessa);
            // A controller waits in the queue at most once, compared by MAC address. A second
            // measurement before the answer adds no second question.
            const bool waiting = std::any_of(m_calibrations.begin(), m_calibrations.end(),
                                             [&](const STarget& each) { return each.mac == target.mac; });
            if (!waiting)
                m_calibrations.push_back(target);
            AskNextCalibration();
        }
        break;
    default:
        break;
    }
}

void CWindowVessaManager::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_manager && subject == m_manager) {
        // The manager is going away, so it must not be asked for its controllers any more.
        if (notification == NOTIFY_RELEASE)
            return;
        // Done again on each notice of the manager, so that controllers which joined since then
        // are watched too.
        m_manager->SelectAll(this, &m_watch);
        UpdateButtons();
        m_devices->Invalidate();
        return;
    }
    if (subject == &m_selection) {
        if (notification == NOTIFY_RELEASE)
            return;
        for (CPrxVessa* vessa : Selected())
            RedrawDevice(vessa);
        // Rows that left the selection lose their highlight too.
        m_devices->Invalidate();
        m_properties->Invalidate();
        UpdateButtons();
        return;
    }
    if (m_options && subject == m_options) {
        // The captions come first and UpdateButtons second, as it replaces four of them according
        // to the state.
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LANGUAGE) {
            SetCaptions();
            UpdateButtons();
        }
        return;
    }
    // The pointer is looked up in m_watch before the cast, so a subject this window does not watch
    // is never examined.
    if (m_watch.Contains(subject))
        if (auto* vessa = dynamic_cast<CPrxVessa*>(subject))
            OnVessa(vessa, notification);
}

void CWindowVessaManager::OnVisibilityChanged()
{
    if (IsVisible()) {
        subject_lists::Observe(*this, m_manager, &m_selection, m_options);
        // Notices sent while the window was hidden were missed. This call handles the manager as
        // if it had just changed, which fills m_watch and redraws the devices.
        if (m_manager)
            OnNotify(m_manager, NOTIFY_UNKNOWN);
        SetCaptions();
        UpdateButtons();
    } else {
        // A hidden window watches no controllers; m_watch is filled again when it is next shown.
        m_watch.Clear(this);
        subject_lists::Unobserve(*this, m_manager, &m_selection, m_options);
    }
}

// Both key handlers leave the handled flag as it is, so the window itself claims no key.
void CWindowVessaManager::OnKeyDown(int, bool&) {}

void CWindowVessaManager::OnKeyUp(int, bool&) {}

void CWindowVessaManager::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    // The buttons take a fixed column on the right and the grids share the rest. With column at
    // 804 the devices grid is 350 wide, the properties begin at 354 and are 446 wide, which leaves
    // a gap of 4 before the buttons. The max calls keep widths from going negative in a narrow
    // window.
    const std::int32_t column = std::max(w - kButtonColumn, 0);
    DistributeAreas({m_change, m_browse, m_backup, m_restore, m_upgrade, m_dateTime, m_blink, m_defaults,
                     m_calibration},
                    CRect(column, 0, kButtonColumn, h), kGap, false);
    const std::int32_t devices = std::max((column - kGap) / 2 - 50, 0);
    m_devices->SetRect(CRect(0, 0, devices, h));
    const std::int32_t left = devices + kGap;
    m_properties->SetRect(CRect(left, 0, std::max(column - kGap - left, 0), h));
}
