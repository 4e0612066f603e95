/*
 * Edits two lists of playback banks side by side, faders as kind 0 and buttons as kind 1, with the
 * kind also serving as the index into m_columns. Grid callbacks read labels from the manager on
 * demand, and clicks and keys become manager calls on the selected rows. Changes come back as
 * notifications: list changes reread everything, a bank's own change redraws its row or grid.
 * UpdateStates must follow each change of list or selection, because it sets the row counts and
 * decides which buttons work. The manager may be null, which leaves both lists empty.
 */
#include "gui/windows/playbacks/WindowBank.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/SubjectLists.h"
#include "gui/dialogs/DialogString.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/WatchSet.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/playbacks/PrxPlaybackBank.h"
#include "proxy/playbacks/PrxPlaybackManager.h"

#include <SDL.h>

#include <algorithm>

namespace {

// The options' language changed.
constexpr std::uint32_t kNotifyLanguage = 120;
constexpr std::int32_t kColumnWidth = 100;
constexpr std::int32_t kNumberColumnWidth = 50;

// Without a glyph manager the arrow button gets an empty icon.
CQuorvixImage ArrowIcon(const char* name)
{
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager())
        return glyphs->GetImage("display", name, 32);
    return CQuorvixImage();
}

} // namespace

CWindowBank::CWindowBank(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 100, 100)
    , m_hub(hub)
    , m_manager(hub ? hub->GetPlaybackManager() : nullptr)
    , m_options(hub ? hub->GetOptions() : nullptr)
{
    SetName("CWindowBank");
    for (SColumn& column : m_columns) {
        column.grid = CAreaGrid::CreateInto(this, true);
        AddChild(column.grid);
    }
    for (SColumn& column : m_columns) {
        column.add = CAreaButtonSoft::CreateInto(this, false);
        column.remove = CAreaButtonSoft::CreateInto(this, false);
        column.change = CAreaButtonSoft::CreateInto(this, false);
        column.up = CAreaButtonSoft::CreateInto(this, false);
        column.up->SetIcon(ArrowIcon("up"));
        column.down = CAreaButtonSoft::CreateInto(this, false);
        column.down->SetIcon(ArrowIcon("down"));
    }
    m_watchSet = std::make_unique<CWatchSet>(kWatchLimit);
    for (SColumn& column : m_columns) {
        column.grid->SetHeaderCallback(this, &CWindowBank::GetHeaderText);
        column.grid->SetCellCallback(this, &CWindowBank::GetCellText);
        column.grid->SetOnSelectionChange(this, &CWindowBank::OnSelection);
        column.grid->SetOnCellDoubleClick(this, &CWindowBank::OnCellDoubleClick);
        column.grid->SetFixedColumns(false);
        column.grid->SetColumnCount(2);
        for (CAreaButtonSoft* button : {column.add, column.remove, column.change, column.up, column.down})
            button->SetOnClick(this, &CWindowBank::OnButtonClick);
        column.remove->SetOnLongPress(this, &CWindowBank::OnButtonLongPress);
    }
    // Captions and states come last because both walk the grids and buttons of the two columns.
    // Passing 0 asks for a full refresh.
    SetCaptions(0);
    UpdateStates();
}

CWindowBank* CWindowBank::CreateInto(CArea2* parent, CProxyStagorin* hub)
{
    auto* window = new CWindowBank(parent, hub);
    if (parent)
        parent->AddChild(window, true);
    return window;
}

// Defined here, where CWatchSet is a complete type, as the owning pointer must be able to delete
// it.
CWindowBank::~CWindowBank() = default;

// Gives -1 for null or a foreign grid; callers test for that before using the kind as an index.
std::int32_t CWindowBank::KindOfGrid(const CAreaGrid* grid) const
{
    for (std::int32_t kind = 0; kind < 2; ++kind)
        if (grid && m_columns[std::size_t(kind)].grid == grid)
            return kind;
    return -1;
}

void CWindowBank::SetCaptions(std::uint32_t notification)
{
    if (notification != 0 && notification != kNotifyLanguage)
        return;
    for (SColumn& column : m_columns) {
        column.add->SetText("Add", true);
        column.remove->SetText("Remove", true);
        column.change->SetText("Change", true);
    }
    // The headers are translated when the grid asks for them, so a redraw is enough to bring them
    // into the new language.
    for (SColumn& column : m_columns)
        column.grid->Invalidate();
}

// Observes only while shown. Changes made while hidden are not heard, so showing rereads captions
// and banks in full. m_watching keeps observe and unobserve paired if the same visibility is
// reported twice.
void CWindowBank::OnVisibilityChanged()
{
    if (IsVisible()) {
        if (m_watching)
            return;
        m_watching = true;
        subject_lists::Observe(*this, m_manager, m_options);
        SetCaptions(0);
        OnBanksChanged(0);
        return;
    }
    CloseRenameDialogs();
    if (!m_watching)
        return;
    m_watching = false;
    subject_lists::Unobserve(*this, m_manager, m_options);
    m_watchSet->Clear(this);
}

void CWindowBank::CloseRenameDialogs()
{
    for (SColumn& column : m_columns) {
        if (!column.rename)
            continue;
        CDialogString* dialog = column.rename;
        // Cleared before the dialog is deleted, so that a close reported during deletion matches
        // no column in OnDialogClosed and renames nothing.
        column.rename = nullptr;
        DeleteChild(dialog);
    }
}

void CWindowBank::OnBanksChanged(std::uint32_t notification)
{
    if (notification != 0 && notification != NOTIFY_LIST)
        return;
    // The banks are watched anew first, then the row counts are brought up to date, and only then
    // are the grids redrawn against them.
    if (m_manager)
        m_manager->ObserveBanks(this, m_watchSet.get());
    UpdateStates();
    for (SColumn& column : m_columns)
        column.grid->Invalidate();
}

void CWindowBank::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_manager && subject == static_cast<CSubject*>(m_manager)) {
        OnBanksChanged(notification);
        return;
    }
    if (m_options && subject == static_cast<CSubject*>(m_options)) {
        SetCaptions(notification);
        return;
    }
    // Only subjects in the watch set are known to be banks, which is what allows the cast.
    if (m_watchSet->Contains(subject))
        OnBankNotify(static_cast<CPrxPlaybackBank*>(subject), notification);
}

void CWindowBank::OnBankNotify(CPrxPlaybackBank* bank, std::uint32_t notification)
{
    // Any kind other than 1 counts as a fader bank, so the index stays within the two columns.
    const std::int32_t kind = bank->GetKind() == 1 ? 1 : 0;
    CAreaGrid* grid = m_columns[std::size_t(kind)].grid;
    if (notification == NOTIFY_RELEASE) {
        // Going: forgotten whether or not the manager still lists it.
        m_watchSet->Remove(this, bank);
        return;
    }
    // A bank the manager no longer lists has no row to redraw.
    const std::int32_t position = m_manager ? m_manager->GetBankIndex(kind, bank) : -1;
    if (position < 0)
        return;
    switch (notification) {
    case 20:
        grid->Invalidate();
        break;
    case 24:
    case 32:
    case 130:
    case 206:
    case NOTIFY_LABEL:
        grid->InvalidateRow(position);
        break;
    default:
        break;
    }
}

// Reads the grid's selection as a rectangle of cells: y 2 with height 3 means rows 2, 3 and 4.
// Rows without a bank are skipped, so the result can be shorter than the height. The order is top
// to bottom, which the removal in Click depends on.
std::vector<CPrxPlaybackBank*> CWindowBank::SelectedBanks(std::int32_t kind) const
{
    std::vector<CPrxPlaybackBank*> banks;
    if (!m_manager || (kind != 0 && kind != 1))
        return banks;
    const CRect selection = m_columns[std::size_t(kind)].grid->GetSelection();
    if (selection.GetWidth() <= 0 || selection.GetHeight() <= 0)
        return banks;
    for (std::int32_t row = selection.GetY(); row < selection.GetY() + selection.GetHeight(); ++row)
        if (CPrxPlaybackBank* bank = m_manager->GetBank(kind, row))
            banks.push_back(bank);
    return banks;
}

// The row count is set before the selection is read, so the states are judged against the current
// list.
void CWindowBank::UpdateStates()
{
    for (std::int32_t kind = 0; kind < 2; ++kind) {
        SColumn& column = m_columns[std::size_t(kind)];
        const std::int32_t count = m_manager ? m_manager->GetBankCount(kind) : 0;
        column.grid->SetRowCount(std::uint32_t(std::max(count, 0)));
        const std::size_t selected = SelectedBanks(kind).size();
        // A kind always keeps at least one bank: a selection of them all
        // cannot be removed.
        column.remove->SetEnabled(count > 1 && selected < std::size_t(count));
        column.add->SetEnabled(m_manager && count < kMaximumBanks);
        const CRect selection = column.grid->GetSelection();
        if (kind == 0) {
            // Moving needs exactly one selected row. Of 5 banks, the one at position 0 can only go
            // down and the one at position 4 only up.
            CPrxPlaybackBank* bank =
                selection.GetHeight() == 1 && m_manager ? m_manager->GetBank(0, selection.GetY()) : nullptr;
            const std::int32_t position = bank ? m_manager->GetBankIndex(0, bank) : -1;
            column.up->SetEnabled(bank && position > 0);
            column.down->SetEnabled(bank && position < count - 1);
        }
        // Column 0 holds the row number, so the selection must begin in the label column.
        column.change->SetEnabled(selection.GetX() > 0 && selection.GetWidth() > 0 && selection.GetHeight() > 0);
    }
}

// Columns other than 0 and 1 leave the text untouched.
void CWindowBank::GetHeaderText(void* owner, CAreaGrid* grid, std::int32_t column, std::string& text)
{
    const std::int32_t kind = static_cast<CWindowBank*>(owner)->KindOfGrid(grid);
    if (column == 0)
        text = CAreaServices::Translate("#", true);
    else if (column == 1)
        text = CAreaServices::Translate(kind == 1 ? "Button Banks" : "Fader Banks", true);
}

void CWindowBank::GetCellText(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text,
                              CColourRgba&, bool&, std::vector<CQuorvixImage>&)
{
    auto* self = static_cast<CWindowBank*>(owner);
    const std::int32_t kind = self->KindOfGrid(grid);
    CPrxPlaybackBank* bank = self->m_manager && kind >= 0 ? self->m_manager->GetBank(kind, row) : nullptr;
    if (!bank)
        return;
    // Rows count from 0 and are shown from 1.
    if (column == 0)
        text = std::to_string(row + 1);
    else if (column == 1)
        text = bank->GetLabel();
}

void CWindowBank::OnSelection(void* owner, CAreaGrid*)
{
    static_cast<CWindowBank*>(owner)->UpdateStates();
}

void CWindowBank::OnCellDoubleClick(void* owner, CAreaGrid* grid, std::int32_t, std::int32_t)
{
    auto* self = static_cast<CWindowBank*>(owner);
    const std::int32_t kind = self->KindOfGrid(grid);
    if (kind >= 0)
        self->Rename(kind);
}

void CWindowBank::OnButtonClick(void* owner, CAreaButton* button)
{
    static_cast<CWindowBank*>(owner)->Click(button);
}

void CWindowBank::Click(CAreaButton* button)
{
    if (!m_manager)
        return;
    for (std::int32_t kind = 0; kind < 2; ++kind) {
        SColumn& column = m_columns[std::size_t(kind)];
        if (button == column.add) {
            // The grid is not touched here; OnBanksChanged rereads the count when the manager
            // reports a new list.
            m_manager->AddBank(kind);
        } else if (button == column.remove) {
            std::vector<CPrxPlaybackBank*> banks = SelectedBanks(kind);
            // Never the last bank of a kind, whatever the selection holds.
            const std::size_t keep = std::size_t(std::max(m_manager->GetBankCount(kind) - 1, 0));
            // Cuts from the end of the selection: with 3 banks all selected, keep is 2, so the
            // upper two go and the lowest stays.
            if (banks.size() > keep)
                banks.resize(keep);
            if (!banks.empty())
                m_manager->RemoveBanks(banks);
            // The rows below move up after a removal, so the old selection would point at other
            // banks.
            column.grid->SetSelection(CRect(0, 0, 0, 0));
            UpdateStates();
        } else if (button == column.change) {
            Rename(kind);
        } else if (button == column.up) {
            Move(kind, -1);
        } else if (button == column.down) {
            Move(kind, 1);
        }
    }
}

// Uses the manager unchecked; Click has already tested it. The selection shifts by the same steps
// as the bank, from row 3 to row 2 on a step of -1, so pressing again moves the same bank further.
void CWindowBank::Move(std::int32_t kind, std::int32_t steps)
{
    CAreaGrid* grid = m_columns[std::size_t(kind)].grid;
    const CRect selection = grid->GetSelection();
    if (selection.GetHeight() != 1)
        return;
    CPrxPlaybackBank* bank = m_manager->GetBank(kind, selection.GetY());
    if (!bank)
        return;
    m_manager->MoveBank(bank, steps);
    grid->SetSelection(
        CRect(selection.GetX(), selection.GetY() + steps, selection.GetWidth(), selection.GetHeight()));
    UpdateStates();
}

// Clears the whole kind without looking at the selection, unlike a click on the same button.
void CWindowBank::OnButtonLongPress(void* owner, CAreaButton* button)
{
    auto* self = static_cast<CWindowBank*>(owner);
    if (!self->m_manager)
        return;
    for (std::int32_t kind = 0; kind < 2; ++kind)
        if (button == self->m_columns[std::size_t(kind)].remove)
            self->m_manager->ClearBanks(kind);
}

// Needs a selection one column wide in the label column, but it may span several rows. The dialog
// starts with the label of the first row.
void CWindowBank::Rename(std::int32_t kind)
{
    SColumn& column = m_columns[std::size_t(kind)];
    const CRect selection = column.grid->GetSelection();
    if (selection.GetWidth() != 1 || selection.GetX() != 1 || selection.GetHeight() <= 0 || !m_manager)
        return;
    CPrxPlaybackBank* bank = m_manager->GetBank(kind, selection.GetY());
    if (!bank)
        return;
    auto* dialog = new CDialogString(this);
    dialog->SetCaption(kind == 1 ? "Rename Button Bank" : "Rename Fader Bank");
    dialog->SetText(bank->GetLabel());
    // Stored before the dialog opens, because OnDialogClosed recognises it by this pointer.
    column.rename = dialog;
    OpenDialog(dialog, false);
}

void CWindowBank::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    for (std::int32_t kind = 0; kind < 2; ++kind) {
        SColumn& column = m_columns[std::size_t(kind)];
        // The null test matters: a column without a dialog holds null, and a null argument would
        // otherwise match it.
        if (!dialog || dialog != column.rename)
            continue;
        // Only result 1 applies the text. It goes to every bank selected at the time of closing,
        // so three selected rows end up with the same label.
        if (result == 1) {
            const std::string label = column.rename->GetText();
            // SetLabel sends nothing for a label the bank already has.
            for (CPrxPlaybackBank* bank : SelectedBanks(kind))
                bank->SetLabel(label);
        }
        column.rename = nullptr;
    }
}

// The keys work the fader column only, whichever grid was used last.
CAreaButton* CWindowBank::ButtonOfKey(int key) const
{
    const SColumn& faders = m_columns[0];
    switch (key) {
    case SDLK_DELETE: return faders.remove;
    case SDLK_INSERT: return faders.add;
    case SDLK_DOWN: return faders.down;
    case SDLK_UP: return faders.up;
    default: return nullptr;
    }
}

// Press and release are passed on separately, so the key acts on the button as a pointer would and
// other keys stay unhandled.
void CWindowBank::OnKeyDown(int key, bool& handled)
{
    if (CAreaButton* button = ButtonOfKey(key)) {
        button->SimulatePress();
        handled = true;
    }
}

void CWindowBank::OnKeyUp(int key, bool& handled)
{
    if (CAreaButton* button = ButtonOfKey(key)) {
        button->SimulateRelease();
        handled = true;
    }
}

void CWindowBank::OnCommand(int, bool&)
{
    // The commands of the tree have nothing to do here.
}

// Places the button columns first, since the grids' width is worked out from where the right
// column's buttons ended up.
void CWindowBank::Layout()
{
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    for (std::int32_t kind = 0; kind < 2; ++kind) {
        SColumn& column = m_columns[std::size_t(kind)];
        const std::int32_t x = kind == 0 ? 0 : width - kColumnWidth;
        // Eight slots are shared out and the four nulls leave gaps, which puts the arrows in the
        // last slot.
        DistributeAreas({column.add, column.remove, column.change, nullptr, nullptr, nullptr, nullptr, column.up},
                        CRect(x, 0, kColumnWidth, height), 3, false);
        // The slot is copied before the up button shrinks, as both halves are measured from it. A
        // slot 100 wide gives two halves of 48 with 4 between them.
        const CRect slot = column.up->GetRect();
        const std::int32_t half = (slot.GetWidth() - 4) / 2;
        column.up->SetRect(CRect(slot.GetX(), slot.GetY(), half, slot.GetHeight()));
        column.down->SetRect(CRect(slot.GetX() + half + 4, slot.GetY(), half, slot.GetHeight()));
    }
    // The 104 is the left button column and a gap of 4; the 8 is the gap between the grids and the
    // one before the right buttons. If those begin at x 900, each grid is 394 wide, at 104 and at
    // 502, and the second ends at 896.
    const std::int32_t gridWidth = (m_columns[1].add->GetX() - 104 - 8) / 2;
    m_columns[0].grid->SetRect(CRect(104, 0, gridWidth, height));
    m_columns[1].grid->SetRect(CRect(104 + gridWidth + 4, 0, gridWidth, height));
    for (SColumn& column : m_columns) {
        // The number column is fixed first, so the label column's spread is worked out with it in
        // place.
        column.grid->SetColumnWidth(0, kNumberColumnWidth);
        column.grid->SetColumnWidth(1, column.grid->GetSpreadColumnWidth(1, 1));
    }
}
