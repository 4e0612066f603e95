/*
 * Lists the cuelists of the engine's cue manager in a grid and lets the user add, remove, rename,
 * reorder, cut, copy and paste them, or set their release times. Grid callbacks read labels,
 * counts and selection straight from the proxies, so no copy of the list is kept here. Buttons,
 * keys and commands send requests to the proxies, and the display follows when OnNotify receives
 * their reports. Showing the window registers it with the manager, selection and options and fills
 * two watch sets, one for the cuelists and one for their targets. Dialogs are remembered by
 * pointer, which is how OnDialogClosed tells them apart.
 */
#include "gui/windows/cues/WindowCuelistManager.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/SubjectLists.h"
#include "gui/dialogs/DialogRename.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/GridColumns.h"
#include "gui/widgets/SelectionCalls.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/cues/CuelistIcons.h"
#include "gui/windows/cues/DialogCueListGenerator.h"
#include "gui/windows/cues/DialogDuration.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCueTarget.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/selection/PrxSelectionCuelist.h"
#include "utils/cues/CueVocabulary.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kCommandCut = 4;
constexpr int kCommandCopy = 5;
constexpr int kCommandPaste = 6;
constexpr int kCommandSelectAll = 10;
// The column numbers index kColumnTitles and the width list in Layout, so a new or moved column
// needs the same change in the titles, the column count, GetCell and Layout.
constexpr std::int32_t kColumnLabel = 0;
constexpr std::int32_t kColumnCues = 1;
constexpr std::int32_t kColumnAttributes = 2;
constexpr std::int32_t kColumnTargets = 3;
constexpr std::int32_t kColumnLoop = 4;
constexpr std::int32_t kColumnRelease = 5;
constexpr const char* kColumnTitles[] = {"Label", "Cues", "Attributes", "Targets", "Loop", "Release"};
constexpr std::int32_t kButtonColumn = 100;
// What the cuelist proxy tells of the fields a row shows: the loop mode,
// the release time, the features of its cues, its label.
constexpr std::uint32_t kNotifyRepeat = 291;
// Notifications that change only what a single row draws. OnNotify answers them by redrawing that
// row, without refreshing the buttons or the watches.
constexpr std::uint32_t kRowNotifications[] = {NOTIFY_LOOP, NOTIFY_RELEASE_TIME, NOTIFY_POSITION, NOTIFY_LABEL,
                                               kNotifyRepeat};

} // namespace

// Without a hub each proxy pointer is null, and the methods below test for that before use. The
// constructor only builds the controls; observing the proxies waits until OnVisibilityChanged.
CWindowCuelistManager::CWindowCuelistManager(CArea2* parent, CProxyStagorin* hub)
    : CWindow(parent, 400, 300)
    , m_hub(hub)
    , m_cues(hub ? hub->GetCueManager() : nullptr)
    , m_fixtures(hub ? hub->GetFixtureManager() : nullptr)
    , m_selection(hub ? hub->GetSelectionCuelist() : nullptr)
    , m_display(hub ? hub->GetDashboardDisplay() : nullptr)
    , m_options(hub ? hub->GetOptions() : nullptr)
{
    SetName("CWindowCuelistManager");
    m_grid = new CuelistGrid(this, false);
    m_grid->SetName("cuelists grid");
    m_grid->SetColumnCount(6);
    m_grid->SetHeaderCallback(this, [](void*, CAreaGrid*, std::int32_t column, std::string& text) {
        if (column >= 0 && column < 6)
            text = CAreaServices::Translate(kColumnTitles[column], true);
    });
    m_grid->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row, std::string& text,
                                     CColourRgba& colour, bool& selected, std::vector<CQuorvixImage>& icons) {
        static_cast<CWindowCuelistManager*>(owner)->GetCell(column, row, text, colour, selected, icons);
    });
    m_grid->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row) {
        static_cast<CWindowCuelistManager*>(owner)->OnDoubleClick(column, row);
    });
    // The grid fetches its row count and row items through these callbacks. The captureless
    // lambdas receive the window as a void pointer, so the owner set beside each one must be this
    // window for the cast to hold.
    m_grid->m_countOwner = this;
    m_grid->m_count = [](void* owner, CuelistGrid*) -> std::int32_t {
        const auto* window = static_cast<CWindowCuelistManager*>(owner);
        return window->m_cues ? window->m_cues->GetCount() : 0;
    };
    m_grid->m_itemOwner = this;
    m_grid->m_item = [](void* owner, CuelistGrid*, std::int32_t row) -> CPrxCuelist* {
        const auto* window = static_cast<CWindowCuelistManager*>(owner);
        return window->m_cues ? window->m_cues->GetCuelist(row) : nullptr;
    };
    m_grid->m_chosenOwner = this;
    m_grid->m_chosen = [](void* owner, CuelistGrid*, std::int32_t reason) {
        static_cast<CWindowCuelistManager*>(owner)->OnChosen(reason);
    };
    AddChild(m_grid);

    m_add = soft_buttons::Add(this, nullptr, false, "Add", &CWindowCuelistManager::OnButton);
    m_remove = soft_buttons::Add(this, nullptr, false, "Remove", &CWindowCuelistManager::OnButton);
    m_remove->SetOnLongPress(this, &CWindowCuelistManager::OnRemoveLongPress);
    m_rename = soft_buttons::Add(this, nullptr, false, "Rename", &CWindowCuelistManager::OnButton);
    m_edit = soft_buttons::Add(this, nullptr, false, "Edit", &CWindowCuelistManager::OnButton);
    m_wizard = soft_buttons::Add(this, nullptr, false, "Wizard", &CWindowCuelistManager::OnButton);
    m_up = soft_buttons::Add(this, nullptr, false, "up", &CWindowCuelistManager::OnButton);
    m_down = soft_buttons::Add(this, nullptr, false, "down", &CWindowCuelistManager::OnButton);
    soft_buttons::SetArrowIcons(m_up, m_down);
    // Must come last, because it dereferences the grid and the buttons created above.
    RefreshControls();
}

// Takes the window out of both watch sets, so that the watched cuelists and targets do not go on
// reporting to a destroyed observer.
CWindowCuelistManager::~CWindowCuelistManager()
{
    m_cuelistWatch.Clear(this);
    m_targetWatch.Clear(this);
}

// Runs when the window is shown and when the options report another language. The up and down
// buttons are left out because they carry arrow icons. Redrawing the grid fetches the header
// titles again through the translating callback.
void CWindowCuelistManager::SetCaptions()
{
    m_add->SetText("Add", true);
    m_remove->SetText("Remove", true);
    m_rename->SetText("Rename", true);
    m_edit->SetText("Edit", true);
    m_wizard->SetText("Wizard", true);
    m_grid->Invalidate();
}

std::vector<CPrxCuelist*> CWindowCuelistManager::SelectedCuelists() const
{
    return selection_calls::Items(m_selection);
}

CPrxCuelist* CWindowCuelistManager::FirstSelected() const
{
    const std::vector<CPrxCuelist*> list = SelectedCuelists();
    return list.empty() ? nullptr : list.front();
}

// Gives the position just after the first selected cuelist, or -1 when nothing is selected or the
// manager does not hold it. With the first selected cuelist at index 2 the result is 3. Add and
// paste both use it.
std::int32_t CWindowCuelistManager::InsertPosition() const
{
    CPrxCuelist* first = FirstSelected();
    const std::int32_t index = first && m_cues ? m_cues->IndexOf(first) : -1;
    return index >= 0 ? index + 1 : -1;
}

// Brings the row count and button states in line with the manager and the selection. Call it after
// either one changes.
void CWindowCuelistManager::RefreshControls()
{
    if (!m_cues || !m_selection) {
        m_grid->SetRowCount(0);
        for (CAreaButtonSoft* button : {m_add, m_remove, m_rename, m_edit, m_up, m_down})
            button->SetEnabled(false);
        // The wizard stays available without a manager or selection, since Click handles it before
        // testing those pointers.
        m_wizard->SetEnabled(true);
        return;
    }
    const std::int32_t count = m_cues->GetCount();
    const std::vector<CPrxCuelist*> selected = SelectedCuelists();
    m_grid->SetRowCount(std::uint32_t(count));
    m_add->SetEnabled(count < kMaxCuelists);
    // Depends on the count and not on the selection, because a long press on this button clears
    // the whole list even when nothing is selected. A plain click with no selection does nothing.
    m_remove->SetEnabled(count > 0);
    m_rename->SetEnabled(!selected.empty());
    m_edit->SetEnabled(selected.size() == 1);
    // Only the first selected cuelist decides whether the arrows work. With 5 cuelists, index 0
    // disables up, index 4 disables down, and -1 for no selection disables both.
    const std::int32_t first = selected.empty() ? -1 : m_cues->IndexOf(selected.front());
    m_up->SetEnabled(first > 0);
    m_down->SetEnabled(first >= 0 && first < count - 1);
    m_wizard->SetEnabled(true);
}

void CWindowCuelistManager::GetCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                                    bool& selected, std::vector<CQuorvixImage>& icons)
{
    // The outputs get defined values before the early returns, so a missing proxy or a row without
    // a cuelist still leaves a usable colour and an unselected cell.
    colour = GetTextColour();
    selected = false;
    if (!m_cues || !m_selection)
        return;
    CPrxCuelist* cuelist = m_cues->GetCuelist(row);
    if (!cuelist)
        return;
    selected = m_selection->Contains(cuelist);
    // A selected cell draws its text in the window's background colour, to stand out against the
    // highlight.
    colour = selected ? GetBackgroundColour() : GetTextColour();
    switch (column) {
    case kColumnLabel:
        text = cuelist->GetLabel();
        break;
    case kColumnCues:
        text = std::to_string(cuelist->GetCount());
        break;
    case kColumnAttributes:
        cuelist_icons::AddAttributeIcons(icons, *cuelist);
        break;
    case kColumnTargets:
        cuelist_icons::AddTargetIcons(icons, *cuelist, m_fixtures);
        break;
    case kColumnLoop:
        text = RepeatModeName(int(cuelist->GetRepeat()));
        break;
    case kColumnRelease:
        text = cuelist->GetReleaseTime().ToText(false, true, true);
        break;
    default:
        break;
    }
}

// Hands the grid's chosen items and the reason to the selection proxy. The highlight is read back
// from that proxy in GetCell, so the selection has one owner.
void CWindowCuelistManager::OnChosen(std::int32_t reason)
{
    if (!m_cues || !m_selection)
        return;
    selection_calls::Apply(*m_selection, reason, m_grid->m_chosenItems);
}

void CWindowCuelistManager::OnDoubleClick(std::int32_t column, std::int32_t row)
{
    if (!m_cues || !m_selection)
        return;
    CPrxCuelist* cuelist = m_cues->GetCuelist(row);
    if (!cuelist)
        return;
    // Selecting the cuelist comes before opening a dialog, because the release time is later
    // applied to the first selected cuelist. A double click in a column other than label or
    // release only selects.
    m_selection->Set(cuelist);
    if (column == kColumnRelease) {
        OpenDuration(cuelist);
    } else if (column == kColumnLabel) {
        m_renameDialog = new CDialogRename(this, m_cues);
        m_renameDialog->SetCuelist(cuelist);
        OpenDialog(m_renameDialog, false);
    }
}

void CWindowCuelistManager::OpenDuration(CPrxCuelist* cuelist)
{
    auto* dialog = new CDialogDuration(this);
    dialog->SetDuration(cuelist->GetReleaseTime());
    // The pointer is stored before the dialog opens, as OnDialogClosed recognises the dialog by
    // comparing against it.
    m_durationDialog = dialog;
    OpenDialog(dialog, false);
}

void CWindowCuelistManager::OnButton(void* owner, CAreaButton* button)
{
    static_cast<CWindowCuelistManager*>(owner)->Click(button);
}

// Clears every cuelist, whatever is selected, whereas a short click removes only the selected
// ones.
void CWindowCuelistManager::OnRemoveLongPress(void* owner, CAreaButton*)
{
    auto* window = static_cast<CWindowCuelistManager*>(owner);
    if (window->m_cues && window->m_selection && window->m_cues->GetCount() > 0)
        window->m_cues->Clear();
}

void CWindowCuelistManager::Click(CAreaButton* button)
{
    if (button == m_wizard) {
        // An earlier generator is deleted first, so at most one exists and its pointer is not lost
        // when the member is overwritten.
        CloseGenerator();
        m_generatorDialog = new CDialogCueListGenerator(this, m_hub);
        OpenDialog(m_generatorDialog, false);
        return;
    }
    if (!m_cues || !m_selection)
        return;
    const std::vector<CPrxCuelist*> selected = SelectedCuelists();
    if (button == m_add) {
        if (m_cues->GetCount() < kMaxCuelists)
            m_cues->AddCuelist(InsertPosition(), "");
    } else if (button == m_remove) {
        if (!selected.empty())
            m_cues->RemoveCuelists(selected);
    } else if (button == m_rename) {
        if (selected.empty())
            return;
        // A vector of cuelist pointers does not convert to a vector of base pointers, so the
        // elements are converted one by one through the iterators.
        std::vector<CLabelledObject*> objects(selected.begin(), selected.end());
        m_renameDialog = new CDialogRename(this, m_cues);
        m_renameDialog->SetCuelists(objects);
        OpenDialog(m_renameDialog, false);
    } else if (button == m_edit) {
        if (m_display)
            m_display->ShowFollowUp();
    } else if (button == m_up || button == m_down) {
        // The whole selection moves by one place, -1 towards the start and 1 towards the end.
        if (!selected.empty())
            m_cues->MoveCuelists(selected, button == m_up ? -1 : 1);
    }
}

// Deletes the generator dialog if there is one. The member is cleared before the deletion, so it
// never holds a pointer to a deleted dialog, and a second call does nothing.
void CWindowCuelistManager::CloseGenerator()
{
    if (!m_generatorDialog)
        return;
    CDialogCueListGenerator* dialog = m_generatorDialog;
    m_generatorDialog = nullptr;
    DeleteChild(dialog);
}

void CWindowCuelistManager::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    // The pointer match proves the dialog's type, which makes the cast below valid. Only result 1
    // stores the duration; any other result just forgets the dialog.
    if (dialog == m_durationDialog) {
        if (result == 1 && m_selection)
            if (CPrxCuelist* first = FirstSelected())
                first->SetReleaseTime(static_cast<CDialogDuration*>(dialog)->GetDuration());
        m_durationDialog = nullptr;
    } else if (dialog == m_generatorDialog) {
        m_generatorDialog = nullptr;
    } else if (dialog == m_renameDialog) {
        m_renameDialog = nullptr;
    }
}

// Commands are left unhandled while the window is hidden, while a modal child is open, for other
// codes, and when the clipboard or a proxy is absent. In those cases the handled flag keeps its
// value.
void CWindowCuelistManager::OnCommand(int code, bool& handled)
{
    if (!IsVisible() || GetModalChild())
        return;
    if (code != kCommandCut && code != kCommandCopy && code != kCommandPaste && code != kCommandSelectAll)
        return;
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    if (!clipboard || !m_cues || !m_selection)
        return;
    handled = true;
    const std::vector<CPrxCuelist*> selected = SelectedCuelists();
    if (code == kCommandCut || code == kCommandCopy) {
        // Clearing happens even with an empty selection, so cut or copy with nothing selected
        // leaves an empty clipboard.
        clipboard->Clear();
        for (CPrxCuelist* cuelist : selected) {
            CClipboardItem item;
            item.SetCuelist(*cuelist);
            clipboard->Add(item);
        }
        // Removal follows the loop because the clipboard items are filled from the cuelists, which
        // must still be present at that point.
        if (code == kCommandCut && !selected.empty())
            m_cues->RemoveCuelists(selected);
    } else if (code == kCommandPaste) {
        // The clipboard can hold other kinds of item, so only cuelists are gathered, in clipboard
        // order. They go in after the first selected cuelist.
        std::vector<CPrxClipCuelist> copies;
        for (std::uint32_t i = 0; i < clipboard->GetCount(); ++i)
            if (const CClipboardItem* item = clipboard->PeekItem(i))
                if (item->GetKind() == ClipboardKind::Cuelist)
                    copies.push_back(item->GetCuelist());
        m_cues->PasteCuelists(InsertPosition(), copies);
    } else {
        m_selection->SelectAll();
    }
}

void CWindowCuelistManager::OnKeyDown(int key, bool& handled)
{
    switch (key) {
    case SDLK_ESCAPE:
        handled = true;
        SetDialogResult(1);
        Close(kCloseCode);
        break;
    case SDLK_w:
        // The key works the button itself: true here is the press and false in OnKeyUp the
        // release, so each key needs a matching case in both methods.
        soft_buttons::WorkByKey(m_wizard, true, handled);
        break;
    case SDLK_DELETE:
        soft_buttons::WorkByKey(m_remove, true, handled);
        break;
    case SDLK_INSERT:
        soft_buttons::WorkByKey(m_add, true, handled);
        break;
    case SDLK_DOWN:
    case SDLK_UP:
        handled = true;
        if (!m_selection)
            break;
        // Next and Previous are requests whose result arrives through OnNotify. The current first
        // cuelist is remembered beforehand so that the answer can be told from a report of the old
        // selection.
        m_scrollPending = true;
        m_scrollFrom = FirstSelected();
        if (key == SDLK_DOWN)
            m_selection->Next();
        else
            m_selection->Previous();
        break;
    default:
        break;
    }
}

void CWindowCuelistManager::OnKeyUp(int key, bool& handled)
{
    switch (key) {
    case SDLK_w:
        soft_buttons::WorkByKey(m_wizard, false, handled);
        break;
    case SDLK_DELETE:
        soft_buttons::WorkByKey(m_remove, false, handled);
        break;
    case SDLK_INSERT:
        soft_buttons::WorkByKey(m_add, false, handled);
        break;
    case SDLK_ESCAPE:
    case SDLK_DOWN:
    case SDLK_UP:
        // The press was already dealt with in OnKeyDown. The release is marked handled too, so
        // that it does not travel on alone.
        handled = true;
        break;
    default:
        break;
    }
}

void CWindowCuelistManager::ScrollToFirstSelected(bool)
{
    CPrxCuelist* first = FirstSelected();
    const std::int32_t index = first && m_cues ? m_cues->IndexOf(first) : -1;
    if (index >= 0)
        m_grid->ScrollToRow(index, false);
}

// Fills both watch sets from the manager's present cuelists and targets. It has to run again when
// the list changes, or new cuelists would not report to this window.
void CWindowCuelistManager::RefillWatches()
{
    if (!m_cues)
        return;
    m_cues->ObserveCuelists(this, &m_cuelistWatch);
    m_cues->ObserveTargets(this, &m_targetWatch);
}

// Redraws one row, and does nothing for a null cuelist or one the manager no longer lists.
void CWindowCuelistManager::RedrawRowOf(CPrxCuelist* cuelist)
{
    const std::int32_t row = cuelist && m_cues ? m_cues->IndexOf(cuelist) : -1;
    if (row >= 0)
        m_grid->InvalidateRow(row);
}

// Tests the subject against the manager, selection and options first, then against the watch sets.
// NOTIFY_UNKNOWN does not say what changed, so in each branch it is handled along with the
// specific notifications.
void CWindowCuelistManager::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_cues && subject == m_cues) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            RefillWatches();
            RefreshControls();
            m_grid->Invalidate();
        }
        return;
    }
    if (m_selection && subject == m_selection) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            m_grid->Invalidate();
            RefreshControls();
            // Only the answer moves the grid: a report that still holds the
            // cuelist selected when the key went down is not it.
            if (m_scrollPending && FirstSelected() && FirstSelected() != m_scrollFrom) {
                // Reset before scrolling, so one key press moves the grid once and later selection
                // changes, such as a click, leave the scroll position alone.
                m_scrollPending = false;
                ScrollToFirstSelected(false);
            }
        }
        return;
    }
    if (m_options && subject == m_options) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LANGUAGE)
            SetCaptions();
        return;
    }
    if (m_cuelistWatch.Contains(subject)) {
        auto* cuelist = dynamic_cast<CPrxCuelist*>(subject);
        if (notification == NOTIFY_RELEASE) {
            // A released cuelist leaves the set at once and nothing of it is read afterwards. The
            // row count is corrected by the manager's own list report.
            m_cuelistWatch.Remove(this, subject);
            return;
        }
        if (notification == NOTIFY_UNKNOWN) {
            RefreshControls();
            if (m_cues)
                m_cues->ObserveTargets(this, &m_targetWatch);
            RedrawRowOf(cuelist);
        } else if (notification == NOTIFY_LIST) {
            m_grid->Invalidate();
        } else if (notification == NOTIFY_TARGET) {
            // The cuelist's targets may be different ones now, so the target watch is refilled
            // before the row is redrawn; otherwise a new target's label change would go unnoticed.
            if (m_cues)
                m_cues->ObserveTargets(this, &m_targetWatch);
            RedrawRowOf(cuelist);
        } else if (std::find(std::begin(kRowNotifications), std::end(kRowNotifications), notification) !=
                   std::end(kRowNotifications)) {
            RedrawRowOf(cuelist);
        }
        return;
    }
    if (m_targetWatch.Contains(subject)) {
        // This test comes before the target is asked for its cuelist, so a target being released
        // is not used.
        if (notification == NOTIFY_RELEASE) {
            m_targetWatch.Remove(this, subject);
            return;
        }
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LABEL)
            if (auto* target = dynamic_cast<CPrxCueTarget*>(subject))
                RedrawRowOf(target->GetCuelist());
    }
}

void CWindowCuelistManager::OnVisibilityChanged()
{
    if (IsVisible()) {
        // Reports do not reach the window through these proxies while it is hidden, so showing it
        // registers again and then rereads captions, watches, buttons and cells.
        subject_lists::Observe(*this, m_cues, m_selection, m_options);
        SetCaptions();
        RefillWatches();
        RefreshControls();
        m_grid->Invalidate();
        CPrxCuelist* first = FirstSelected();
        const std::int32_t index = first && m_cues ? m_cues->IndexOf(first) : -1;
        if (index >= 0)
            m_grid->ScrollToRow(index, true);
    } else {
        CloseGenerator();
        // A scroll still awaiting its answer is dropped, or the next showing could scroll for an
        // old key press.
        m_scrollPending = false;
        subject_lists::Unobserve(*this, m_cues, m_selection, m_options);
        m_cuelistWatch.Clear(this);
    }
}

void CWindowCuelistManager::Layout()
{
    const std::int32_t h = GetHeight();
    // Up takes the sixth slot of the button column and then shares it with down. The slot must be
    // read after this call, which sets it. The halves and their gap, 48 + 4 + 48, fill the 100 of
    // kButtonColumn.
    DistributeAreas({m_add, m_remove, m_rename, m_edit, m_wizard, m_up}, CRect(0, 0, kButtonColumn, h), 4, false);
    const CRect slot = m_up->GetRect();
    m_up->SetRect(CRect(slot.GetX(), slot.GetY(), 48, slot.GetHeight()));
    m_down->SetRect(CRect(slot.GetX() + 48 + 4, slot.GetY(), 48, slot.GetHeight()));
    const std::int32_t x = m_add->GetRect().GetRight() + 4;
    // The grid takes what is left beside the buttons, held at zero or more so that a very narrow
    // window does not produce a negative width.
    m_grid->SetRect(CRect(x, 0, std::max(GetWidth() - x, 0), h));
    const std::int32_t width = m_grid->GetWidth();
    // The label entry stays 0 and its column is named to Fit separately. In a grid 800 wide,
    // attributes and targets get 200 each and the fixed columns 50 + 50 + 70, which leaves 230 for
    // the label.
    std::vector<std::int32_t> widths(std::size_t(kColumnRelease) + 1, 0);
    widths[kColumnCues] = 50;
    widths[kColumnAttributes] = width / 4;
    widths[kColumnTargets] = width / 4;
    widths[kColumnLoop] = 50;
    widths[kColumnRelease] = 70;
    grid_columns::Fit(*m_grid, widths, kColumnLabel);
}
