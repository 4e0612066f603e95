/*
 * Builds a MIDI key from three lists that are drawn from one shared m_key. A row press goes
 * through PressRow, which changes one part of the key, redraws the lists that depend on it and
 * enables OK. The grids hold no text of their own: GetCell works out each cell from the row number
 * and m_key when it is asked. SetKey loads a starting key and turns OK off again, so it belongs
 * before the user's first press.
 */
#include "gui/windows/actions/DialogMidi.h"

#include "gui/AreaServices.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "utils/midi/MidiNames.h"

#include <SDL.h>

namespace {

constexpr std::uint32_t kChannelRows = 16;
// Event row r stands for message type r + 8, so the eight rows cover types 8 to 15.
constexpr std::uint32_t kEventRows = 8;
constexpr std::uint32_t kIndexRows = 128;
constexpr std::uint32_t kNoteOff = 8;
constexpr std::uint32_t kNoteOn = 9;
constexpr std::uint32_t kControlChange = 11;

} // namespace

CDialogMidi::CDialogMidi(CArea2* parent) : CArea2(parent, false, 850, 300)
{
    SetName("CDialogMidi");
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Set Trigger", true, true);
    AddChild(m_captionBar);
    m_channels = MakeGrid("channels", 1, kChannelRows);
    m_events = MakeGrid("events", 1, kEventRows);
    m_indexes = MakeGrid("indexes", 2, kIndexRows);
    m_indexes->SetColumnWidth(0, 60);
    m_indexes->SetColumnWidth(1, 200);
    m_cancel = dialog_look::AddCloseButton(this, false);
    m_cancel->SetText("CANCEL", true);
    m_ok = dialog_look::AddCloseButton(this, true);
    m_ok->SetText("OK", true);
    m_ok->SetEnabled(false);
}

// Builds one list and hooks it to the dialog. The same three callbacks serve all lists: they
// capture nothing, get the dialog back through owner and tell the lists apart by comparing the
// grid pointer with the members.
CAreaGrid* CDialogMidi::MakeGrid(const char* name, std::uint32_t columns, std::uint32_t rows)
{
    auto* grid = new CAreaGrid(this, false);
    grid->SetName(name);
    grid->SetColumnCount(columns);
    grid->SetRowCount(rows);
    grid->SetHeaderCallback(this, [](void* owner, CAreaGrid* area, std::int32_t column, std::string& text) {
        auto* self = static_cast<CDialogMidi*>(owner);
        if (area == self->m_channels)
            text = "CHANNEL";
        else if (area == self->m_events)
            text = "EVENT";
        else
            text = column == 0 ? "INDEX" : "DESCRIPTION";
    });
    grid->SetCellCallback(this, [](void* owner, CAreaGrid* area, std::int32_t column, std::int32_t row,
                                   std::string& text, CColourRgba& colour, bool& marked,
                                   std::vector<CQuorvixImage>&) {
        static_cast<CDialogMidi*>(owner)->GetCell(area, column, row, text, colour, marked);
    });
    grid->SetOnCellPress(this, [](void* owner, CAreaGrid* area, std::int32_t, std::int32_t row) {
        static_cast<CDialogMidi*>(owner)->PressRow(area, row);
    });
    AddChild(grid);
    return grid;
}

void CDialogMidi::SetKey(const CMidiKey& key)
{
    m_key = key;
    // Kept apart from m_key so that IsChanged can compare the edited key with the one given here.
    m_initial = key;
    m_chosen = false;
    m_ok->SetEnabled(false);
    m_channels->ScrollToRow(key.GetChannel(), true);
    // The cast comes before the subtraction, so a message type below 8 gives a negative row and
    // not a huge unsigned one.
    m_events->ScrollToRow(std::int32_t(key.GetMessage()) - 8, true);
    m_indexes->ScrollToRow(key.GetIndex(), true);
    m_channels->Invalidate();
    m_events->Invalidate();
    m_indexes->Invalidate();
}

void CDialogMidi::GetCell(CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text,
                          CColourRgba& colour, bool& marked) const
{
    // Cleared before the range checks, so a row outside the list returns unmarked, with text and
    // colour left as they came in.
    marked = false;
    if (row < 0)
        return;
    if (grid == m_channels) {
        if (row >= std::int32_t(kChannelRows))
            return;
        text = std::to_string(row + 1);
        marked = row == m_key.GetChannel();
    } else if (grid == m_events) {
        if (row >= std::int32_t(kEventRows))
            return;
        text = MidiMessageTypeName(std::uint32_t(row) + 8);
        marked = std::uint32_t(row) + 8 == m_key.GetMessage();
    } else {
        if (row >= std::int32_t(kIndexRows))
            return;
        // The description follows the message type: row 60 shows a note name for types 8 and 9, a
        // controller name for type 11 and "-" for the others.
        const std::uint32_t type = m_key.GetMessage();
        if (column == 0)
            text = std::to_string(row);
        else if (type == kNoteOff || type == kNoteOn)
            text = MidiNoteName(unsigned(row));
        else if (type == kControlChange)
            text = MidiControllerName(std::uint8_t(row));
        else
            text = "-";
        marked = row == m_key.GetIndex();
    }
    colour = marked ? GetBackgroundColour() : GetTextColour();
}

void CDialogMidi::PressRow(CAreaGrid* grid, std::int32_t row)
{
    if (row < 0 || std::uint32_t(row) >= grid->GetRowCount())
        return;
    if (grid == m_channels) {
        m_key.SetChannel(row);
        m_channels->Invalidate();
    } else if (grid == m_events) {
        m_key.SetMessage(std::uint32_t(row) + 8);
        m_events->Invalidate();
        // The index descriptions depend on the message type, so that list is redrawn as well.
        m_indexes->Invalidate();
    } else if (grid == m_indexes) {
        m_key.SetIndex(row);
        m_indexes->Invalidate();
    } else {
        // A grid that is not one of the three must not count as a choice, so it leaves before OK
        // is enabled.
        return;
    }
    m_chosen = true;
    m_ok->SetEnabled(true);
}

void CDialogMidi::OnKeyDown(int key, bool& handled)
{
    if (dialog_look::WorkButtons(key, true, m_ok, m_cancel))
        handled = true;
}

void CDialogMidi::OnKeyUp(int key, bool& handled)
{
    if (dialog_look::WorkButtons(key, false, m_ok, m_cancel))
        handled = true;
}

void CDialogMidi::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    // A fifth of the height after four gaps of 4: at height 300 a button is 56 high, Cancel starts
    // at 243 and OK at 183.
    const std::int32_t buttonHeight = (h - 16) / 5;
    m_cancel->SetRect(CRect(w - 101, h - buttonHeight - 1, 100, buttonHeight));
    m_ok->SetRect(CRect(w - 101, m_cancel->GetY() - 4 - buttonHeight, 100, buttonHeight));
    const std::int32_t x = m_captionBar->GetWidth() + 4;
    m_channels->SetRect(CRect(x, 0, 150, h));
    m_events->SetRect(CRect(x + 154, 0, 200, h));
    // 358 is the channel list (150), the event list (200) and a gap of 4 after each.
    const std::int32_t indexX = x + 358;
    // Takes what is left before the buttons, so OK must be placed first; a narrow dialog gives
    // width 0 instead of a negative one.
    m_indexes->SetRect(CRect(indexX, 0, std::max(m_ok->GetX() - 4 - indexX, 0), h));
}
