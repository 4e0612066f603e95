/*
 * Offers two MIDI devices as rows 0 and 1 of the chooser base class, where device number and row
 * number are the same. The value 2, one past the last row, stands for no choice. Keys go to the
 * base first and are then all marked as handled.
 */
#include "gui/windows/actions/DialogSelectMidi.h"

#include "gui/AreaServices.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"

CDialogSelectMidi::CDialogSelectMidi(CArea2* parent)
    : CDialogActionChooser(parent, 600, 300, "CDialogSelectMidi", "Select MIDI Device",
                           CAreaServices::Translate("Devices", true), "source", 2, kNone)
{
    SetChosenRow(kNone);
}

void CDialogSelectMidi::SetDevice(std::uint32_t device)
{
    // Device 1 selects row 1, while 2, 5 or any larger number becomes kNone.
    SetChosenRow(device < 2 ? static_cast<std::int32_t>(device) : kNone);
}

std::string CDialogSelectMidi::RowText(std::int32_t row) const
{
    // Rows count from 0 and labels from 1, so row 0 reads "MIDI 1".
    return "MIDI " + std::to_string(row + 1);
}

std::string CDialogSelectMidi::RowIcon(std::int32_t) const
{
    return "midi";
}

void CDialogSelectMidi::OnKeyDown(int key, bool& handled)
{
    CDialogActionChooser::OnKeyDown(key, handled);
    handled = true;
}

void CDialogSelectMidi::OnKeyUp(int key, bool& handled)
{
    CDialogActionChooser::OnKeyUp(key, handled);
    handled = true;
}

void CDialogSelectMidi::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    GetCaptionBar()->SetRect(CRect(0, 0, GetCaptionBar()->GetWidth(), h));
    DistributeAreas({nullptr, nullptr, nullptr, nullptr, GetOkButton(), GetCancelButton()}, CRect(w - 100, 0, 100, h),
                    4, false);
    const std::int32_t left = GetCaptionBar()->GetWidth() + 4;
    // The width is measured up to the Ok button, so the buttons have to be distributed first.
    GetGrid()->SetRect(CRect(left, 0, std::max(GetOkButton()->GetX() - 4 - left, 0), h));
}
