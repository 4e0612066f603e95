/*
 * Shows the firmware library in a grid and keeps one entry as the choice, held as a plain pointer
 * that the dialog does not own. The constructor watches the library and its entries, has it
 * refreshed and preselects the newest match. After that, presses on rows and library notifications
 * change the choice, and Update brings the row count and Ok in line with it. The pointer stays
 * usable because each entry is watched and its release clears the choice. Any code that changes
 * m_selected therefore has to call Update and repaint the grid.
 */
#include "gui/windows/vessa/DialogFirmware.h"

#include "engine/controllers/BaseVessa.h"
#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/SoftButtons.h"
#include "proxy/firmware/PrxFirmware.h"
#include "proxy/firmware/PrxFirmwareManager.h"
#include "utils/time/Date.h"

#include <algorithm>
#include <cstdio>

namespace {

// The library's folders were scanned again.
constexpr std::uint32_t kNotifyFolder = 104;
constexpr std::int32_t kColumns = 4;
const CColourRgba kGrey(127, 127, 127, 255);

} // namespace

CDialogFirmware::CDialogFirmware(CArea2* parent, CPrxFirmwareManager* manager, std::int32_t model)
    : CArea2(parent, false, ScaledDialogSize(kWidth, kHeight).GetWidth(), ScaledDialogSize(kWidth, kHeight).GetHeight())
    , m_manager(manager)
    , m_model(model)
{
    SetName("CDialogFirmware");
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("select firmware", true, true);
    AddChild(m_captionBar);
    m_ok = soft_buttons::Add(this, "Ok", true, "Ok", &CDialogFirmware::OnButton);
    m_cancel = soft_buttons::Add(this, "Cancel", true, "Cancel", &CDialogFirmware::OnButton);

    m_grid = new CAreaGrid(this, false);
    m_grid->SetName("firmwares");
    m_grid->SetColumnCount(kColumns);
    // The headers are translated at the time the grid asks for them; a column outside 0 to 3
    // leaves the text untouched.
    m_grid->SetHeaderCallback(this, [](void*, CAreaGrid*, std::int32_t column, std::string& text) {
        static constexpr const char* kHeaders[kColumns] = {"firmware", "version", "date", "size"};
        if (column >= 0 && column < kColumns)
            text = CAreaServices::Translate(kHeaders[column], true);
    });
    m_grid->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                     std::string& text, CColourRgba& colour, bool& highlighted,
                                     std::vector<CQuorvixImage>&) {
        static_cast<CDialogFirmware*>(owner)->GetCell(column, row, text, colour, highlighted);
    });
    m_grid->SetOnCellPress(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t row) {
        static_cast<CDialogFirmware*>(owner)->PressRow(row);
    });
    m_grid->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t row) {
        static_cast<CDialogFirmware*>(owner)->DoubleClickRow(row);
    });
    AddChild(m_grid);

    if (m_manager) {
        // Watching starts before Refresh, so whatever the refresh reports already finds the dialog
        // listening.
        Observe(m_manager);
        ObserveFirmwares();
        m_manager->Refresh();
    }
    // The row count has to be set before the grid is told to scroll to a row.
    Update();
    if (m_manager && m_manager->GetSelection() > 0)
        m_grid->ScrollToRow(m_manager->GetSelection(), true);
    // Runs after the scroll to the library's own selection, so the newest file for the model
    // decides the final position. Without such a file nothing is chosen and Ok stays off.
    if (CPrxFirmware* newest = m_manager ? m_manager->GetNewestFirmware(m_model) : nullptr) {
        m_selected = newest;
        Update();
        m_grid->Invalidate();
        m_grid->ScrollToRow(newest->GetIndex(), true);
    }
}

CDialogFirmware::~CDialogFirmware()
{
    // Ends the watch on the entries, which would otherwise still have this dialog as their
    // observer.
    m_firmwares.Clear(this);
}

std::string CDialogFirmware::DateText(const CDate& date)
{
    // Tested before formatting, as such a date has no year, month and day to print.
    if (date.GetDayNumber() == CDate::kNoDayNumber)
        return kNoDateText;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", date.GetYear(), date.GetMonth(), date.GetDay());
    return text;
}

CPrxFirmware* CDialogFirmware::FirmwareAt(std::int32_t row) const
{
    // The sign is checked before the cast: row -1 would otherwise turn into index 4294967295.
    return m_manager && row >= 0 ? m_manager->GetFirmware(static_cast<std::uint32_t>(row)) : nullptr;
}

void CDialogFirmware::ObserveFirmwares()
{
    // Empties the set first, so entries from an earlier listing are not watched twice or kept
    // after they left the library.
    m_firmwares.Clear(this);
    if (m_manager)
        m_manager->SelectAll(this, &m_firmwares);
}

void CDialogFirmware::Update()
{
    m_grid->SetRowCount(m_manager ? m_manager->GetCount() : 0u);
    // The model is compared here as well as in DoubleClickRow, because a row of another model can
    // be pressed and become the choice; it just cannot be confirmed.
    m_ok->SetEnabled(m_selected && m_selected->GetDevice() == m_model);
}

void CDialogFirmware::GetCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                              bool& highlighted)
{
    colour = GetTextColour();
    const CPrxFirmware* firmware = FirmwareAt(row);
    if (!firmware)
        return;
    highlighted = firmware == m_selected;
    // The highlight goes before the grey: a chosen file of another model is drawn in the
    // background colour, not in grey.
    if (highlighted)
        colour = GetBackgroundColour();
    else if (firmware->GetDevice() != m_model)
        colour = kGrey;
    switch (column) {
    case 0:
        text = CBaseVessa::GetDisplayName(firmware->GetDevice(), 0);
        break;
    case 1: {
        char version[32];
        // The minor number is padded to two digits, so major 2 and minor 5 read "2.05", distinct
        // from "2.50".
        std::snprintf(version, sizeof version, "%u.%02u", firmware->GetVersion().GetMajor(),
                      firmware->GetVersion().GetMinor());
        text = version;
        break;
    }
    case 2:
        text = DateText(firmware->GetDate());
        break;
    case 3:
        text = firmware->GetSizeText();
        break;
    default:
        break;
    }
}

void CDialogFirmware::PressRow(std::int32_t row)
{
    // A press on a row without a firmware yields null and so clears the choice, which turns Ok
    // off.
    m_selected = FirmwareAt(row);
    Update();
    m_grid->Invalidate();
}

void CDialogFirmware::DoubleClickRow(std::int32_t row)
{
    // The press comes first, so the test below judges the row that was double clicked and not the
    // earlier choice.
    PressRow(row);
    if (m_selected && m_selected->GetDevice() == m_model)
        SetDialogResult(1);
}

void CDialogFirmware::OnButton(void* owner, CAreaButton* button)
{
    auto* dialog = static_cast<CDialogFirmware*>(owner);
    if (button == dialog->m_ok)
        dialog->SetDialogResult(1);
    else if (button == dialog->m_cancel)
        dialog->SetDialogResult(2);
}

void CDialogFirmware::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_manager && subject == m_manager) {
        if (notification == NOTIFY_RELEASE) {
            // The library is going away: its entries are let go and both pointers cleared before
            // Update, which then sees no library and sets zero rows with Ok off.
            Unobserve(m_manager);
            m_firmwares.Clear(this);
            m_manager = nullptr;
            m_selected = nullptr;
            Update();
            m_grid->Invalidate();
            return;
        }
        // Neither case calls for watching the entries anew; a repaint and a fresh row count are
        // enough.
        if (notification == NOTIFY_SELECTION || notification == kNotifyFolder) {
            m_grid->Invalidate();
            Update();
            return;
        }
        if (notification == NOTIFY_FILENAME) {
            Update();
            return;
        }
        // Any other message from the library may mean that entries were added or removed, so the
        // watch set is built again.
        ObserveFirmwares();
        Update();
        return;
    }
    // Only entries in the watch set are handled; other subjects are ignored.
    if (!m_firmwares.Contains(subject))
        return;
    if (notification == NOTIFY_RELEASE) {
        m_firmwares.Remove(this, subject);
        // A firmware that has gone is no longer a choice.
        if (static_cast<CSubject*>(m_selected) == subject) {
            m_selected = nullptr;
            Update();
            m_grid->Invalidate();
        }
        return;
    }
    Update();
    // Only the row of the changed firmware is repainted, found through its index in the library.
    if (const auto* firmware = dynamic_cast<const CPrxFirmware*>(subject))
        m_grid->InvalidateRow(firmware->GetIndex());
}

void CDialogFirmware::OnKeyDown(int key, bool& handled)
{
    // A disabled Ok ignores the press: Return does nothing without a choice.
    if (dialog_look::WorkButtons(key, true, m_ok, m_cancel))
        handled = true;
}

void CDialogFirmware::OnKeyUp(int key, bool& handled)
{
    if (dialog_look::WorkButtons(key, false, m_ok, m_cancel))
        handled = true;
}

void CDialogFirmware::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    const std::int32_t column = m_ok->GetWidth();
    // The buttons are placed first, because the grid's width below is taken from the position of
    // Ok.
    DistributeAreas({nullptr, nullptr, nullptr, m_ok, m_cancel}, CRect(w - column, 0, column, h), 4, false);
    const std::int32_t left = m_captionBar->GetWidth() + 4;
    // With a caption bar 40 wide and Ok at x 600, the grid starts at 44 and is 600 - 4 - 44 = 552
    // wide. A dialog too narrow for this gives width 0, not a negative one.
    m_grid->SetRect(CRect(left, 0, std::max(m_ok->GetX() - 4 - left, 0), h));
}
