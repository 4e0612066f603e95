/*
 * Lays out eight bank rows of eight playback cells, for either fader or button playbacks, and
 * keeps them in step with the engine's mirrors. The playback manager supplies what the cells show,
 * the playback selection decides the marks and the enable states, and the options decide the kind.
 * Mirrors are observed only while the window is visible: showing it reads everything again, hiding
 * it drops the watches. Changes arrive in OnNotify, which refills the cells, refreshes or follows
 * the stored kind, depending on the subject that reports. Button clicks and cell presses go
 * through virtual methods, so a derived window can add the editing.
 */
#include "gui/windows/playbacks/WindowPlaybackGrid.h"

#include "engine/vocabulary/Notification.h"
#include "gui/SubjectLists.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/SelectionCalls.h"
#include "gui/windows/playbacks/AreaPlaybackCell.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/WatchSet.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "proxy/playbacks/PrxPlaybackBank.h"
#include "proxy/playbacks/PrxPlaybackManager.h"
#include "proxy/selection/PrxSelectionPlayback.h"

#include <SDL.h>

#include <cstdio>

namespace {

// The options' language changed.
constexpr std::uint32_t kNotifyLanguage = 120;
constexpr std::int32_t kGap = 4;
constexpr std::int32_t kRowLabelWidth = 45;
constexpr std::int32_t kColumnLabelHeight = 20;

} // namespace

// A null hub leaves every mirror pointer null. The methods test for that, so the frame still comes
// up, with empty cells.
CWindowPlaybackGrid::CWindowPlaybackGrid(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 700, 300)
    , m_hub(hub)
    , m_faderBank(hub ? hub->GetDashboardFaderBank() : nullptr)
    , m_buttonBank(hub ? hub->GetDashboardButtonBank() : nullptr)
    , m_display(hub ? hub->GetDashboardDisplay() : nullptr)
    , m_manager(hub ? hub->GetPlaybackManager() : nullptr)
    , m_selection(hub ? hub->GetSelectionPlayback() : nullptr)
    , m_options(hub ? hub->GetOptions() : nullptr)
{
    SetName("CWindowPlaybackGrid");
    m_captionBar = CAreaCaptionBar::CreateInto(this, false);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i] = CAreaButtonSoft::CreateInto(this, false);
        m_buttons[i]->SetOnClick(this, &CWindowPlaybackGrid::OnButtonClick);
    }
    // A long press clears whole banks, while a plain click on Clear goes through OnButton like the
    // other buttons.
    m_buttons[kClear]->SetOnLongPress(this, &CWindowPlaybackGrid::OnClearLongPress);
    m_buttons[kSwap]->SetMode(1);
    // There is no bank safe state to switch.
    m_buttons[kBankSafe]->SetEnabled(false);
    char text[16];
    for (std::int32_t row = 0; row < kRows; ++row) {
        std::snprintf(text, sizeof text, "bank %u", unsigned(row + 1));
        CAreaLabel* label = CAreaLabel::CreateInto(this, false, false);
        label->SetText(text, false, false);
        label->SetAlignment(0);
        m_rowLabels[std::size_t(row)] = label;
    }
    for (std::int32_t column = 0; column < kColumns; ++column) {
        std::snprintf(text, sizeof text, "%u", unsigned(column + 1));
        CAreaLabel* label = CAreaLabel::CreateInto(this, false, false);
        label->SetText(text, false, false);
        label->SetAlignment(2);
        m_columnLabels[std::size_t(column)] = label;
    }
    // Cells are made in number order, so the index in m_cells is the cell number. GetCell and
    // FillCells rely on that.
    for (std::int32_t number = 0; number < kCellCount; ++number) {
        auto* cell = new CAreaPlaybackCell(this, number);
        cell->SetOnPress(this, &CWindowPlaybackGrid::OnCellEvent);
        AddChild(cell);
        m_cells.push_back(cell);
    }
    m_watchSet = std::make_unique<CWatchSet>(kWatchLimit);
    // m_kind still holds kKindNotRead (3) here, so a stored 0 or 1 always differs and ShowKind
    // fills the grid. It has to come last, because it uses the labels, buttons and cells made
    // above. Without options the fader kind is shown. Refresh is virtual, but called from this
    // constructor it is this class's version that runs.
    const std::int32_t stored = m_options ? (m_options->GetTabPlay() == 0 ? 0 : 1) : 0;
    if (stored != m_kind)
        ShowKind(stored);
}

// A window destroyed while still shown has playbacks in its watch set; clearing it ends those
// watches before the set itself goes.
CWindowPlaybackGrid::~CWindowPlaybackGrid()
{
    // The kind went to the options when it was switched.
    m_watchSet->Clear(this);
}

CAreaLabel* CWindowPlaybackGrid::GetRowLabel(std::int32_t row) const
{
    return row >= 0 && row < kRows ? m_rowLabels[std::size_t(row)] : nullptr;
}

CAreaLabel* CWindowPlaybackGrid::GetColumnLabel(std::int32_t column) const
{
    return column >= 0 && column < kColumns ? m_columnLabels[std::size_t(column)] : nullptr;
}

CAreaPlaybackCell* CWindowPlaybackGrid::GetCell(std::int32_t number) const
{
    return number >= 0 && number < kCellCount ? m_cells[std::size_t(number)] : nullptr;
}

void CWindowPlaybackGrid::SetCaptions()
{
    m_captionBar->SetCaption(m_kind == 0 ? "Playback Faders" : "Playback Buttons", true, true);
    m_buttons[kKindSwitch]->SetText(m_kind == 0 ? "Go Buttons" : "Go Faders", true);
    m_buttons[kClear]->SetText("Clear", true);
    m_buttons[kAssign]->SetText("Assign", true);
    m_buttons[kSetBundle]->SetText("Set Bundle", true);
    m_buttons[kBankSafe]->SetText("Bank Safe", true);
    m_buttons[kSwap]->SetText("Swap", true);
    m_buttons[kEdit]->SetText("Edit", true);
}

void CWindowPlaybackGrid::ShowKind(std::int32_t kind)
{
    // Any value other than 0 counts as the button kind, so m_kind is 0 or 1 from here on.
    m_kind = kind == 0 ? 0 : 1;
    // A swap stays within one kind: a playback held from the other kind is let go.
    if (m_held && m_held->GetKind() != m_kind)
        m_held = nullptr;
    SetCaptions();
    // The cells are filled before ObservePlaybacks runs, because it takes the playbacks to watch
    // out of the cells. While the window is hidden nothing is watched; OnVisibilityChanged catches
    // up.
    FillCells();
    if (m_watching)
        ObservePlaybacks();
    Refresh();
}

void CWindowPlaybackGrid::SwitchKind()
{
    ShowKind(m_kind == 0 ? 1 : 0);
    ClearSelection();
    // Sent now, while the engine still keeps its options: the next start
    // shows this kind.
    if (m_options) {
        m_options->SetTabPlay(std::uint32_t(m_kind));
        // Kept until the options report this kind back, so that OnOptions does not jump back on an
        // older value in the meantime.
        m_sentKind = m_kind;
    }
}

void CWindowPlaybackGrid::ClearSelection()
{
    if (m_selection)
        m_selection->Clear();
}

std::vector<CPrxPlayback*> CWindowPlaybackGrid::SelectedPlaybacks() const
{
    return selection_calls::Items(m_selection);
}

void CWindowPlaybackGrid::FillCells()
{
    for (std::int32_t row = 0; row < kRows; ++row) {
        // The cell number is row x 8 + position: row 2, position 5 is cell 21. A row without a
        // bank is emptied, so no playback of the kind shown before stays in it.
        CPrxPlaybackBank* bank = m_manager ? m_manager->GetBank(m_kind, row) : nullptr;
        for (std::int32_t position = 0; position < kColumns; ++position)
            m_cells[std::size_t(row * kColumns + position)]->SetPlayback(bank ? bank->GetPlayback(position) : nullptr);
    }
}

void CWindowPlaybackGrid::MarkSelection()
{
    for (CAreaPlaybackCell* cell : m_cells)
        cell->SetSelected(m_selection && cell->GetPlayback() && m_selection->Contains(cell->GetPlayback()));
}

void CWindowPlaybackGrid::ObservePlaybacks()
{
    // The old watches go first, so a playback that has left the grid no longer notifies the
    // window.
    m_watchSet->Clear(this);
    for (CAreaPlaybackCell* cell : m_cells)
        if (CPrxPlayback* playback = cell->GetPlayback())
            m_watchSet->Add(this, playback);
}

void CWindowPlaybackGrid::Refresh()
{
    // The size of the selection sets the enable states: Assign and Set Bundle need at least one
    // playback, Edit exactly one. With three selected and none held, Edit and Swap are both off.
    const std::size_t count = SelectedPlaybacks().size();
    // Clear stays enabled without a selection, because its long press works on the banks.
    m_buttons[kClear]->SetEnabled(true);
    m_buttons[kAssign]->SetEnabled(count >= 1);
    m_buttons[kSetBundle]->SetEnabled(count >= 1);
    m_buttons[kBankSafe]->SetEnabled(false);
    m_buttons[kEdit]->SetEnabled(count == 1);
    // A held playback can always be let go.
    m_buttons[kSwap]->SetEnabled(count == 1 || m_held != nullptr);
    m_buttons[kSwap]->SetOn(m_held != nullptr);
    for (CAreaPlaybackCell* cell : m_cells)
        cell->Update();
    MarkSelection();
}

void CWindowPlaybackGrid::OnVisibilityChanged()
{
    // m_watching pairs each Observe with one Unobserve, even if the same visibility is reported
    // twice.
    if (IsVisible()) {
        if (m_watching)
            return;
        // Set before OnOptions is called, so that a ShowKind from there also observes the new
        // playbacks.
        m_watching = true;
        subject_lists::Observe(*this, m_manager, m_selection, m_options);
        SetCaptions();
        // The option may have changed while the window was hidden. NOTIFY_UNKNOWN makes OnOptions
        // read the stored kind as well as the captions.
        OnOptions(NOTIFY_UNKNOWN);
        // Filled again even when the kind is the same, since changes to the banks went unnoticed
        // while hidden.
        FillCells();
        ObservePlaybacks();
        Refresh();
        return;
    }
    if (!m_watching)
        return;
    m_watching = false;
    subject_lists::Unobserve(*this, m_manager, m_selection, m_options);
    m_watchSet->Clear(this);
}

// A language change only renews the captions; NOTIFY_UNKNOWN also compares the stored kind with
// the shown one.
void CWindowPlaybackGrid::OnOptions(std::uint32_t notification)
{
    if (notification != NOTIFY_UNKNOWN && notification != kNotifyLanguage)
        return;
    SetCaptions();
    if (notification != NOTIFY_UNKNOWN || !m_options)
        return;
    // The option is the kind both grid pages show: follow it, unless the
    // kind this window sent is still on its way.
    const std::int32_t stored = m_options->GetTabPlay() == 0 ? 0 : 1;
    // Example: a switch from 0 to 1 sets m_sentKind to 1. A report that still says 0 is ignored;
    // the one that says 1 resets m_sentKind to -1. From then on a stored 0 is a real change and is
    // followed.
    if (m_sentKind >= 0) {
        if (stored == m_sentKind)
            m_sentKind = -1;
        return;
    }
    if (stored != m_kind)
        ShowKind(stored);
}

void CWindowPlaybackGrid::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_manager && subject == static_cast<CSubject*>(m_manager)) {
        // A changed bank list can put other playbacks into the cells, so they are filled, then
        // watched, then refreshed, in that order.
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            FillCells();
            ObservePlaybacks();
            Refresh();
        }
        return;
    }
    if (m_selection && subject == static_cast<CSubject*>(m_selection)) {
        if (notification == NOTIFY_LIST || notification == NOTIFY_UNKNOWN)
            Refresh();
        return;
    }
    if (m_options && subject == static_cast<CSubject*>(m_options)) {
        OnOptions(notification);
        return;
    }
    // Membership in the watch set is what shows that the subject is a playback; the downcast in
    // OnWatchedNotify depends on it.
    if (m_watchSet->Contains(subject))
        OnWatchedNotify(subject, notification);
}

void CWindowPlaybackGrid::OnWatchedNotify(CSubject* subject, std::uint32_t notification)
{
    if (notification == NOTIFY_RELEASE) {
        // Going (its bank was removed): nothing may read it again, nor take
        // it for a playback while it is being destroyed.
        m_watchSet->Remove(this, subject);
        for (CAreaPlaybackCell* cell : m_cells)
            if (cell->GetPlayback() && static_cast<CSubject*>(cell->GetPlayback()) == subject)
                cell->SetPlayback(nullptr);
        if (m_held && static_cast<CSubject*>(m_held) == subject)
            m_held = nullptr;
        return;
    }
    auto* playback = static_cast<CPrxPlayback*>(subject);
    if (notification == NOTIFY_FUNCTION)
        return;
    for (CAreaPlaybackCell* cell : m_cells)
        if (cell->GetPlayback() == playback)
            cell->Update();
    // Enable states and selection marks do not depend on a label, so updating the cells that show
    // the playback is enough for it.
    if (notification != NOTIFY_LABEL)
        Refresh();
}

void CWindowPlaybackGrid::OnButtonClick(void* owner, CAreaButton* button)
{
    static_cast<CWindowPlaybackGrid*>(owner)->OnButton(button);
}

// Handles the kind switch alone. A derived window deals with the other buttons and passes on what
// it does not know.
void CWindowPlaybackGrid::OnButton(CAreaButton* button)
{
    if (button == m_buttons[kKindSwitch])
        SwitchKind();
}

// Works on the banks of the shown kind, whatever is selected.
void CWindowPlaybackGrid::OnClearLongPress(void* owner, CAreaButton*)
{
    auto* self = static_cast<CWindowPlaybackGrid*>(owner);
    if (self->m_manager)
        self->m_manager->ClearBanks(self->m_kind);
}

void CWindowPlaybackGrid::OnCellEvent(void* owner, CAreaPlaybackCell* cell, bool pressed)
{
    static_cast<CWindowPlaybackGrid*>(owner)->OnCellPress(cell, pressed);
}

void CWindowPlaybackGrid::OnCellPress(CAreaPlaybackCell*, bool) {}

// Shared by OnKeyDown and OnKeyUp, so that a press and its release reach the same button. Edit and
// Bank Safe have no key here.
CAreaButton* CWindowPlaybackGrid::ButtonOfKey(int key) const
{
    switch (key) {
    case SDLK_TAB: return m_buttons[kKindSwitch];
    case SDLK_RETURN:
    case SDLK_INSERT: return m_buttons[kAssign];
    case SDLK_b: return m_buttons[kSetBundle];
    case SDLK_s: return m_buttons[kSwap];
    case SDLK_DELETE: return m_buttons[kClear];
    default: return nullptr;
    }
}

void CWindowPlaybackGrid::OnKeyDown(int key, bool& handled)
{
    if (CAreaButton* button = ButtonOfKey(key)) {
        button->SimulatePress();
        handled = true;
        return;
    }
    switch (key) {
    case SDLK_ESCAPE:
        if (m_display)
            m_display->PopPage();
        SetDialogResult(1);
        handled = true;
        break;
    // The arrow keys are reported as handled although they move nothing.
    case SDLK_RIGHT:
    case SDLK_LEFT:
    case SDLK_DOWN:
    case SDLK_UP:
        handled = true;
        break;
    default:
        break;
    }
}

void CWindowPlaybackGrid::OnKeyUp(int key, bool& handled)
{
    if (CAreaButton* button = ButtonOfKey(key)) {
        button->SimulateRelease();
        handled = true;
    }
}

void CWindowPlaybackGrid::Layout()
{
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    // The caption bar and the button column are placed first, because the grid's height and width
    // are worked out from where they end up.
    m_captionBar->SetRect(CRect(0, 0, width < 800 ? 40 : 50, height));
    DistributeAreas({m_buttons[kKindSwitch], m_buttons[kEdit], m_buttons[kAssign], m_buttons[kClear],
                     m_buttons[kSetBundle], m_buttons[kBankSafe], m_buttons[kSwap]},
                    CRect(width - kButtonColumnWidth, 0, kButtonColumnWidth, height), kGap, false);
    const std::int32_t captionHeight = m_captionBar->GetHeight();
    const std::int32_t x0 = m_captionBar->GetX() + m_captionBar->GetWidth() + kGap;
    // With a caption height of 663 this gives (663 - 23) / 8 = 80: labels start at y 21, 101, 181
    // and are 79 high, leaving one pixel between them.
    const std::int32_t rowHeight = (captionHeight - 23) / kRows;
    for (std::int32_t row = 0; row < kRows; ++row)
        m_rowLabels[std::size_t(row)]->SetRect(CRect(x0, 21 + row * rowHeight, kRowLabelWidth, rowHeight - 1));
    const std::int32_t x1 = x0 + kRowLabelWidth;
    // At a window width of 1000 the caption bar is 50 wide, so x0 is 54 and x1 is 99. With the
    // kind switch at x 910 the grid gets 910 - 45 - 54 - 4 = 807, and each column 100; the
    // division drops the last 7 pixels.
    const std::int32_t gridWidth = m_buttons[kKindSwitch]->GetX() - kRowLabelWidth - x0 - kGap;
    const std::int32_t columnWidth = gridWidth / kColumns;
    for (std::int32_t column = 0; column < kColumns; ++column)
        m_columnLabels[std::size_t(column)]->SetRect(
            CRect(x1 + column * columnWidth, 0, columnWidth - 1, kColumnLabelHeight));
    const std::int32_t perRow = std::int32_t(m_cells.size()) / kRows;
    // Guards the division and the remainder below against zero.
    if (perRow <= 0)
        return;
    const std::int32_t cellWidth = gridWidth / perRow;
    const std::int32_t cellHeight = (captionHeight - kColumnLabelHeight) / kRows;
    for (std::size_t j = 0; j < m_cells.size(); ++j) {
        const std::int32_t n = std::int32_t(j);
        // Cell 10 has 10 % 8 = 2 and 10 / 8 = 1, which puts it in the third column of the second
        // row.
        m_cells[j]->SetRect(CRect(x1 + (n % perRow) * cellWidth, (n / perRow) * cellHeight + kColumnLabelHeight,
                                  cellWidth - 1, cellHeight - 1));
    }
}
