/*
 * Shows the universes in a grid and turns buttons, keys, commands and dialog results into calls on
 * the universe proxies. Becoming visible starts the observation, and the notifications that follow
 * redraw cells and refresh the buttons; becoming hidden undoes it. Two watch sets, one for
 * universes and one for controllers, let OnNotify tell which kind of subject is calling. Editing
 * runs from the grid's selection through Change, which opens a dialog filled from the first
 * selected universe, to OnDialogClosed, which writes the result to the rows selected at that
 * moment.
 */
#include "gui/windows/universes/WindowUniverse.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/SubjectLists.h"
#include "gui/dialogs/DialogRename.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/universes/DialogArtNet.h"
#include "gui/windows/universes/DialogSAcn.h"
#include "gui/windows/vessa/DialogConnection.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/universes/PrxUniverse.h"
#include "proxy/universes/PrxUniverseManager.h"
#include "proxy/vessa/PrxVessa.h"
#include "proxy/vessa/PrxVessaManager.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace {

const CColourRgba kRed(255, 0, 0, 255);
const CColourRgba kYellow(255, 255, 0, 255);
const CColourRgba kOrange(255, 128, 0, 255);
constexpr std::uint32_t kNotifyLanguage = 120;
// The edition whose connection column reads "Outlet".
constexpr int kEditionPro = 14;
// Column 1 has no fixed width here; Layout gives the label column its width separately.
const std::int32_t kWidths[CWindowUniverse::kColumnCount] = {20, 0, 50, 150, 150, 150};

// The notifications of a universe that change its row.
bool ChangesRow(std::uint32_t notification)
{
    switch (notification) {
    case NOTIFY_UNKNOWN:
    case NOTIFY_ENABLED:
    case CPrxUniverse::kNotifyConnection:
    case CPrxUniverse::kNotifySubnetValid:
    case CPrxUniverse::kNotifyMaster:
    case CPrxUniverse::kNotifyArtNetDestination:
    case CPrxUniverse::kNotifyArtNetSubnet:
    case CPrxUniverse::kNotifySacnUniverse:
    case NOTIFY_LABEL:
        return true;
    default:
        return false;
    }
}

// The notifications of a controller that change the connection cells:
// its address, firmware and master decide their colour.
bool ChangesConnections(std::uint32_t notification)
{
    switch (notification) {
    case NOTIFY_UNKNOWN:
    case NOTIFY_MASTER:
    case NOTIFY_IP:
    case NOTIFY_VERSION_FIRMWARE:
    case NOTIFY_MODEL:
        return true;
    default:
        return false;
    }
}

} // namespace

// Without a hub the three proxy pointers are null, so the methods below test them before calling
// through them.
CWindowUniverse::CWindowUniverse(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 400, 300)
    , m_hub(hub)
    , m_universes(hub ? hub->GetUniverseManager() : nullptr)
    , m_options(hub ? hub->GetOptions() : nullptr)
    , m_vessas(hub ? hub->GetVessaManager() : nullptr)
{
    SetName("CWindowUniverse");
    m_table = new CAreaGrid(this, true);
    m_table->SetName("universe table");
    m_table->SetHeaderCallback(this, [](void*, CAreaGrid*, std::int32_t column, std::string& text) {
        text = HeaderText(column);
    });
    m_table->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                      std::string& text, CColourRgba& colour, bool&, std::vector<CQuorvixImage>&) {
        static_cast<CWindowUniverse*>(owner)->GetCell(column, row, text, colour);
    });
    // The clicked column only decides whether to react; Change then works from the selection, not
    // from the clicked cell. The number column has nothing to edit.
    m_table->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t) {
        if (column >= 1 && column < kColumnCount)
            static_cast<CWindowUniverse*>(owner)->Change();
    });
    m_table->SetOnSelectionChange(this, [](void* owner, CAreaGrid*) { static_cast<CWindowUniverse*>(owner)->Refresh(); });
    m_table->SetColumnCount(kColumnCount);
    m_table->SetFixedColumns(false);
    AddChild(m_table);

    // These buttons share one click handler, and Click tells them apart by comparing pointers.
    auto makeButton = [this](const char* caption, const char* name) {
        return soft_buttons::Add(this, caption, true, name, &CWindowUniverse::OnButtonClick);
    };
    m_add = makeButton("Add", "Add");
    m_remove = makeButton("Remove", "Remove");
    m_remove->SetOnLongPress(this, &CWindowUniverse::OnRemoveLongPress);
    m_change = makeButton("Change", "Change");
    m_up = makeButton(nullptr, "Up");
    m_down = makeButton(nullptr, "Down");
    soft_buttons::SetArrowIcons(m_up, m_down);
}

CWindowUniverse::~CWindowUniverse()
{
    // Both sets hold subjects registered with this window as the observer; a further set would
    // need clearing here and when the page is hidden.
    m_watch.Clear(this);
    m_controllerWatch.Clear(this);
}

// The column numbers here must agree with those in GetCell, Change and kWidths; moving a column
// means changing all of them, and kConnectionColumn too.
std::string CWindowUniverse::HeaderText(std::int32_t column)
{
    switch (column) {
    case 0:
        return "#";
    case 1:
        return CAreaServices::Translate("Label", true);
    case 2:
        return CAreaServices::Translate("Master", true);
    case 3:
        return CAreaServices::Translate(CAreaServices::GetEditionNumber() == kEditionPro ? "Outlet" : "Sollen", true);
    case 4:
        return "Art-Net";
    case 5:
        return "sACN";
    default:
        return std::string();
    }
}

void CWindowUniverse::GetCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour) const
{
    // For a row without a universe, the text and colour stay as the caller passed them.
    CPrxUniverse* universe = m_universes ? m_universes->GetUniverse(row) : nullptr;
    if (!universe)
        return;
    switch (column) {
    case 0: {
        char number[16];
        std::snprintf(number, sizeof number, "%u", unsigned(row + 1));
        text = number;
        break;
    }
    case 1:
        text = universe->GetLabel();
        break;
    case 2:
        text = universe->GetMaster() ? "Yes" : "No";
        break;
    case 3: {
        const CUniverseAddress connection = universe->GetConnection();
        text = connection.ToText();
        // A connection whose text is "-" is not looked up at all, so it ends up red like an
        // address with no known controller.
        const CPrxVessa* vessa =
            m_vessas && text != "-" ? m_vessas->FindByAddress(connection.GetEndpoint()) : nullptr;
        // The first matching test wins: a controller with old firmware and a foreign master shows
        // yellow, not orange. When none matches, the caller's colour stays.
        if (!vessa)
            colour = kRed;
        else if (!vessa->HasMinimumFirmware())
            colour = kYellow;
        else if (!m_vessas->IsLocalAddress(vessa->GetMaster()))
            colour = kOrange;
        break;
    }
    case 4:
        text = universe->GetArtNetText();
        break;
    case 5:
        text = universe->GetSacnText();
        break;
    default:
        break;
    }
}

void CWindowUniverse::SetCaptions()
{
    m_add->SetText("Add", true);
    m_remove->SetText("Remove", true);
    m_change->SetText("Change", true);
    // The header texts are translated as they are drawn, so a repaint is enough to bring them into
    // a new language.
    m_table->Invalidate();
}

std::vector<CPrxUniverse*> CWindowUniverse::SelectedUniverses() const
{
    std::vector<CPrxUniverse*> list;
    if (!m_universes)
        return list;
    const CRect selection = m_table->GetSelection();
    // Rows for which the manager has no universe are skipped, so the result may be shorter than
    // the selection, or empty.
    for (std::int32_t row = selection.GetY(); row < selection.GetY() + selection.GetHeight(); ++row)
        if (CPrxUniverse* universe = m_universes->GetUniverse(row))
            list.push_back(universe);
    return list;
}

void CWindowUniverse::Refresh()
{
    const std::uint32_t count = m_universes ? m_universes->GetCount() : 0;
    m_table->SetRowCount(count);
    m_add->SetEnabled(m_universes && count < kMaxUniverses);
    // Stays enabled without a selection because a long press removes every universe regardless of
    // it; a plain click with nothing selected ends early in Click.
    m_remove->SetEnabled(count > 0);
    const CRect selection = m_table->GetSelection();
    // Change edits one column at a time, so a selection two columns wide disables it, while
    // several rows of one column are fine. Only the top row is checked against the count.
    m_change->SetEnabled(selection.GetWidth() == 1 && selection.GetHeight() >= 1 && selection.GetY() >= 0 &&
                         std::uint32_t(selection.GetY()) < count);
}

void CWindowUniverse::RefillControllerWatchSet()
{
    if (m_vessas)
        m_vessas->SelectAll(this, &m_controllerWatch);
    else
        m_controllerWatch.Clear(this);
}

void CWindowUniverse::RefillWatchSet()
{
    if (m_universes)
        m_universes->ObserveAll(this, &m_watch);
    else
        m_watch.Clear(this);
}

// ---------------------------------------------------------------------------
// Buttons and dialogs

void CWindowUniverse::OnButtonClick(void* owner, CAreaButton* button)
{
    static_cast<CWindowUniverse*>(owner)->Click(button);
}

void CWindowUniverse::OnRemoveLongPress(void* owner, CAreaButton*)
{
    auto* self = static_cast<CWindowUniverse*>(owner);
    // Every universe at once, without asking, as one undo step.
    if (self->m_universes && self->m_universes->GetCount() > 0)
        self->m_universes->Clear();
}

void CWindowUniverse::Click(CAreaButton* button)
{
    if (!m_universes)
        return;
    if (button == m_add) {
        // The limit is tested again because the button's enabled state dates from the last
        // Refresh. Add is handled ahead of the selection check since it needs no selected row.
        if (m_universes->GetCount() < kMaxUniverses)
            m_universes->Add();
        return;
    }
    const std::vector<CPrxUniverse*> selected = SelectedUniverses();
    if (selected.empty())
        return;
    const CRect selection = m_table->GetSelection();
    if (button == m_remove) {
        // One undo step per universe, the highest row first so the rows
        // below keep their places while the batches go out.
        for (auto it = selected.rbegin(); it != selected.rend(); ++it)
            m_universes->Remove(*it);
    } else if (button == m_up || button == m_down) {
        // Moves a single row by one place; with several rows selected nothing moves.
        if (selection.GetHeight() == 1)
            m_universes->Move(selected.front(), button == m_up ? -1 : 1);
    } else if (button == m_change) {
        Change();
    }
}

// Acts on the one selected column. The master flag is written at once, while the Art-Net, sACN and
// connection dialogs are only filled in here and take effect in OnDialogClosed.
void CWindowUniverse::Change()
{
    const std::vector<CPrxUniverse*> selected = SelectedUniverses();
    const CRect selection = m_table->GetSelection();
    // With a dialog already open, a second one would overwrite the pointer by which OnDialogClosed
    // recognises the first.
    if (selected.empty() || selection.GetWidth() != 1 || GetModalChild())
        return;
    CPrxUniverse* first = selected.front();
    switch (selection.GetX()) {
    case 1: {
        m_renameDialog = new CDialogRename(this, m_universes);
        m_renameDialog->SetUniverses(std::vector<CLabelledObject*>(selected.begin(), selected.end()));
        OpenCentred(m_renameDialog);
        break;
    }
    case 2: {
        // The selected rows all take the opposite of the first one's flag instead of each
        // toggling: Yes, No, Yes becomes No, No, No.
        const bool master = !first->GetMaster();
        for (CPrxUniverse* universe : selected)
            universe->SetMaster(master);
        break;
    }
    case 4:
        m_artNetDialog = new CDialogArtNet(this);
        m_artNetDialog->SetEnabled(first->GetArtNetEnabled());
        m_artNetDialog->SetDestination(first->GetArtNetDestination());
        m_artNetDialog->SetPortAddress(first->GetArtNetSubnet());
        OpenCentred(m_artNetDialog);
        break;
    case 5:
        m_sacnDialog = new CDialogSAcn(this);
        m_sacnDialog->SetEnabled(first->GetSacnEnabled());
        // Raised to 1 while still signed: -1 converted to unsigned would be huge, and the dialog
        // would clamp it to 63999 instead of starting at 1.
        m_sacnDialog->SetUniverse(std::uint32_t(std::max(1, first->GetSacnUniverse())));
        OpenCentred(m_sacnDialog);
        break;
    case kConnectionColumn:
        m_connectionDialog = new CDialogConnection(this, m_hub);
        m_connectionDialog->SetConnection(first->GetConnection());
        OpenCentred(m_connectionDialog);
        break;
    default:
        break;
    }
}

void CWindowUniverse::OpenCentred(CArea2* dialog)
{
    OpenDialog(dialog, false);
}

// Recognises the dialog by its pointer and drops that pointer whether or not the user confirmed.
// The selection is read now, not when the dialog opened, so the result goes to whatever rows are
// selected at closing.
void CWindowUniverse::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    const bool confirmed = result == 1 && m_universes;
    const std::vector<CPrxUniverse*> selected = SelectedUniverses();
    if (dialog == m_artNetDialog) {
        if (confirmed) {
            const bool enabled = m_artNetDialog->GetEnabled();
            const CIpAddress destination = m_artNetDialog->GetDestination();
            std::uint8_t portAddress = m_artNetDialog->GetPortAddress();
            for (CPrxUniverse* universe : selected) {
                universe->SetArtNetEnabled(enabled);
                universe->SetArtNetDestination(destination);
                universe->SetArtNetSubnet(portAddress);
                // Successive rows get successive port addresses, carrying from the universe half
                // into the sub-net half: 15 (sub-net 0, universe 15) is followed by 16 (sub-net 1,
                // universe 0). After 255 the 8-bit value starts again at 0.
                portAddress = std::uint8_t(portAddress + 1);
            }
        }
        m_artNetDialog = nullptr;
    } else if (dialog == m_sacnDialog) {
        if (confirmed) {
            const bool enabled = m_sacnDialog->GetEnabled();
            const std::uint32_t number = m_sacnDialog->GetUniverse();
            // Unlike the Art-Net port address, the sACN number is not counted up; each selected
            // universe gets the same one.
            for (CPrxUniverse* universe : selected) {
                universe->SetSacnEnabled(enabled);
                universe->SetSacnUniverse(number);
            }
        }
        m_sacnDialog = nullptr;
    } else if (dialog == m_connectionDialog) {
        // The chosen ports go to the universes in turn; none chosen takes
        // their connections away.
        if (confirmed) {
            const std::uint32_t count = m_connectionDialog->GetSelectionCount();
            // Two chosen ports over three rows give ports 0, 1, 0. The test for a count above zero
            // also keeps the remainder from dividing by zero.
            for (std::size_t k = 0; k < selected.size(); ++k)
                selected[k]->SetConnection(count > 0 ? m_connectionDialog->GetSelection(std::uint32_t(k % count))
                                                     : CUniverseAddress());
        }
        m_connectionDialog = nullptr;
    } else if (dialog == m_renameDialog) {
        // The dialog renamed the universes itself.
        m_renameDialog = nullptr;
    }
}

void CWindowUniverse::CloseDialogs()
{
    // Deletes a dialog only while it is still the modal child; otherwise its pointer is merely
    // forgotten.
    for (CArea2* dialog : {static_cast<CArea2*>(m_renameDialog), static_cast<CArea2*>(m_artNetDialog),
                           static_cast<CArea2*>(m_sacnDialog), static_cast<CArea2*>(m_connectionDialog)})
        if (dialog && GetModalChild() == dialog)
            DeleteChild(dialog);
    m_renameDialog = nullptr;
    m_artNetDialog = nullptr;
    m_sacnDialog = nullptr;
    m_connectionDialog = nullptr;
}

// ---------------------------------------------------------------------------
// Commands and keys

void CWindowUniverse::OnCommand(int code, bool& handled)
{
    // A hidden page leaves the command unhandled, so that it does not act on rows the user cannot
    // see.
    if (!IsVisible())
        return;
    // Select all is taken and does nothing.
    if (code == kCommandSelectAll) {
        handled = true;
        return;
    }
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    if (!clipboard || !m_universes)
        return;
    switch (code) {
    case kCommandCut:
        // Cut takes whole universes whatever columns are selected, unlike Copy. The clipboard is
        // filled first because the items are made from the universes about to be removed, which
        // then go in one call.
        clipboard->Clear();
        for (CPrxUniverse* universe : SelectedUniverses()) {
            CClipboardItem item;
            item.SetUniverse(*universe);
            clipboard->Add(item);
        }
        m_universes->RemoveSeveral(SelectedUniverses());
        handled = true;
        break;
    case kCommandCopy:
        Copy(*clipboard);
        handled = true;
        break;
    case kCommandPaste:
        Paste(*clipboard);
        handled = true;
        break;
    default:
        break;
    }
}

void CWindowUniverse::Copy(CPrxClipboard& clipboard)
{
    // The clipboard is emptied before the selection's shape is looked at, so copying from, say,
    // the label column alone leaves it empty.
    clipboard.Clear();
    const CRect selection = m_table->GetSelection();
    // Whole rows means a selection starting at column 0 and spanning all six columns.
    const bool wholeRows = selection.GetX() == 0 && selection.GetWidth() == kColumnCount;
    const bool connections = selection.GetX() == kConnectionColumn && selection.GetWidth() == 1;
    for (CPrxUniverse* universe : SelectedUniverses()) {
        CClipboardItem item;
        if (wholeRows)
            item.SetUniverse(*universe);
        else if (connections)
            item.SetIpAddress(universe->GetConnection().GetEndpoint());
        else
            continue;
        clipboard.Add(item);
    }
}

void CWindowUniverse::Paste(const CPrxClipboard& clipboard)
{
    const std::uint32_t count = clipboard.GetCount();
    if (count == 0)
        return;
    // The first item decides how the whole clipboard is treated. Universes are pasted regardless
    // of the selection, and items of another kind among them are left out; addresses and
    // connections need the connection column selected on its own.
    const std::int32_t firstKind = clipboard.GetItem(0).GetKind();
    if (firstKind == ClipboardKind::Universe) {
        std::vector<CBaseUniverse> records;
        for (std::uint32_t i = 0; i < count; ++i) {
            const CClipboardItem item = clipboard.GetItem(i);
            if (item.GetKind() == ClipboardKind::Universe)
                records.push_back(item.GetUniverse());
        }
        m_universes->Paste(records);
        return;
    }
    if (firstKind != ClipboardKind::IpAddress && firstKind != ClipboardKind::Connection)
        return;
    const CRect selection = m_table->GetSelection();
    if (selection.GetWidth() != 1 || selection.GetX() != kConnectionColumn)
        return;
    // The k-th row takes item k, round the clipboard again when it has fewer.
    std::uint32_t k = 0;
    for (CPrxUniverse* universe : SelectedUniverses()) {
        // The index moves on even when an item turns out to be of another kind, so that row is
        // left unchanged and the later rows keep their pairing. Two items over five rows are used
        // as 0, 1, 0, 1, 0.
        const CClipboardItem item = clipboard.GetItem(k++ % count);
        // Starts from the row's present connection because an address item supplies just the
        // endpoint, whereas a connection item replaces the whole value.
        CUniverseAddress connection = universe->GetConnection();
        if (item.GetKind() == ClipboardKind::IpAddress)
            connection.AssignEndpoint(item.GetIpAddress());
        else if (item.GetKind() == ClipboardKind::Connection)
            connection = item.GetConnection();
        else
            continue;
        universe->SetConnection(connection);
    }
}

CAreaButton* CWindowUniverse::ButtonOfKey(int key) const
{
    // Key press and release both look the button up here, so the two halves of a keystroke reach
    // the same button.
    return key == SDLK_INSERT ? m_add : (key == SDLK_DELETE ? m_remove : nullptr);
}

void CWindowUniverse::OnKeyDown(int key, bool& handled)
{
    soft_buttons::WorkByKey(ButtonOfKey(key), true, handled);
}

void CWindowUniverse::OnKeyUp(int key, bool& handled)
{
    // Space is taken on release without doing anything; its press goes through OnKeyDown with no
    // button attached.
    if (key == SDLK_SPACE) {
        handled = true;
        return;
    }
    soft_buttons::WorkByKey(ButtonOfKey(key), false, handled);
}

// ---------------------------------------------------------------------------
// Notifications and visibility

void CWindowUniverse::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    // Managers are recognised by address before the watch sets are consulted, and each branch
    // returns, so a subject is handled in one role only.
    if (m_universes && subject == m_universes) {
        // A changed list may hold different universes, so the watch set is refilled before the
        // table and the buttons are brought up to date.
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST)
            RefillWatchSet();
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST ||
            notification == CPrxUniverse::kNotifyArtNetDestination || notification == NOTIFY_LABEL) {
            m_table->Invalidate();
            Refresh();
        }
        return;
    }
    if (m_vessas && subject == m_vessas) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            RefillControllerWatchSet();
            m_table->Invalidate();
        }
        return;
    }
    if (m_controllerWatch.Contains(subject)) {
        // A released controller must leave the set, or the set would keep a pointer to a subject
        // that is going away.
        if (notification == NOTIFY_RELEASE)
            m_controllerWatch.Remove(this, subject);
        else if (ChangesConnections(notification))
            m_table->Invalidate();
        // A controller's change can affect the connection cell of several rows, which is why the
        // branch above repaints the table rather than looking for one row.
        return;
    }
    if (m_options && subject == m_options) {
        if (notification == NOTIFY_UNKNOWN || notification == kNotifyLanguage)
            SetCaptions();
        return;
    }
    // Past this point the subject is known to be in the set that the universe manager fills, which
    // is what the cast to CPrxUniverse below relies on.
    if (!m_watch.Contains(subject))
        return;
    if (notification == NOTIFY_RELEASE) {
        m_watch.Remove(this, subject);
        return;
    }
    if (!ChangesRow(notification))
        return;
    // The row is looked up at each notification because moving or removing universes shifts the
    // indices; a universe no longer in the list gives no row to repaint.
    const std::int32_t row = m_universes ? m_universes->IndexOf(static_cast<CPrxUniverse*>(subject)) : -1;
    if (row >= 0)
        m_table->InvalidateRow(row);
    Refresh();
}

// Starts observing when the page is shown and stops when it is hidden. m_watching keeps the two
// paired, so a repeated report of the same state neither observes twice nor unobserves twice.
void CWindowUniverse::OnVisibilityChanged()
{
    if (IsVisible()) {
        if (m_watching)
            return;
        m_watching = true;
        subject_lists::Observe(*this, m_universes, m_options, m_vessas);
        // Sends itself the general notification so that the manager branch of OnNotify fills the
        // universe watch set, just as after a list change.
        if (m_universes)
            OnNotify(m_universes, NOTIFY_UNKNOWN);
        RefillControllerWatchSet();
        m_table->Invalidate();
        SetCaptions();
        Refresh();
        return;
    }
    if (!m_watching)
        return;
    m_watching = false;
    // Open dialogs are closed along with the page, since they edit its selection.
    CloseDialogs();
    subject_lists::Unobserve(*this, m_universes, m_options, m_vessas);
    m_watch.Clear(this);
    m_controllerWatch.Clear(this);
}

void CWindowUniverse::Layout()
{
    const std::int32_t h = GetHeight();
    // Nine slots down the left side: three buttons, five empty ones as a gap, and a last slot that
    // SplitSlot then shares between Down and Up.
    DistributeAreas({m_add, m_remove, m_change, nullptr, nullptr, nullptr, nullptr, nullptr, m_down},
                    CRect(0, 0, 100, h), 3, false);
    soft_buttons::SplitSlot(m_down, m_up);
    // The table starts 4 to the right of the buttons, so they must be placed first. Its width is
    // held at 0 or more when the window is narrower than the button column.
    const std::int32_t x = m_add->GetRect().GetRight() + 4;
    m_table->SetRect(CRect(x, 0, std::max(0, GetWidth() - x), h));
    for (int column = 0; column < kColumnCount; ++column)
        if (column != 1)
            m_table->SetColumnWidth(std::uint32_t(column), kWidths[column]);
    // The label column comes last, once the other five have their fixed widths, which add up to
    // 520.
    m_table->SetColumnWidth(1, m_table->GetSpreadColumnWidth(1, 1));
}
