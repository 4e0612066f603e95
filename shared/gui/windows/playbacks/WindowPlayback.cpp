/*
 * Shows and edits the one playback that the dashboard display has selected. Follow() turns the
 * selection into two objects: the playback, whose properties fill the grid and the dialogs, and
 * its dashboard counterpart, which supplies levels, run button states and the cuelist label.
 * Notifications from both drive the redraws, while edits go out through OnControl, OnRunButton,
 * the grid's double click and OnDialogClosed. Subjects are observed only while the window is
 * visible, and hiding it clears the followed pointers, so code that uses them checks for null
 * first.
 */
#include "gui/windows/playbacks/WindowPlayback.h"

#include "engine/dashboards/BaseDashboardPlayback.h"
#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/SubjectLists.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaFaderSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/playbacks/DialogPlaybackAssignment.h"
#include "gui/windows/playbacks/DialogPlaybackBundle.h"
#include "gui/windows/playbacks/DialogPlaybackFunction.h"
#include "gui/windows/playbacks/PreviewCuelist.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/dashboards/PrxDashboardBank.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/dashboards/PrxDashboardPlayback.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "proxy/playbacks/PrxPlaybackBank.h"
#include "proxy/playbacks/PrxPlaybackManager.h"
#include "proxy/selection/PrxSelectionCuelist.h"
#include "utils/cues/PlaybackFunctions.h"

#include <SDL.h>

#include <cstdio>

namespace {

constexpr std::uint32_t kNotifyLanguage = 120;
constexpr std::uint32_t kNotifyBank = 171;
constexpr std::uint32_t kNotifyBundle = 164;
constexpr std::uint32_t kNotifyBackground = 197;
constexpr std::uint32_t kNotifyFxRate = 284;
constexpr std::uint32_t kNotifySpeed = 13;
constexpr std::uint32_t kNotifyAttack = 66;
constexpr std::uint32_t kNotifyFaderStart = 160;
constexpr std::uint32_t kNotifyCueNumber = 266;
// Base of a range: the dashboard reports run button n as 700 + n, so 702 means button 2.
// OnDashboardNotify subtracts the base to get the number back.
constexpr std::uint32_t kNotifyHeld = 700;
// Base of a second range: 901, 902 and 903 report levels 1, 2 and 3, shown on the speed, attack
// and FX rate faders. The bare 900 is ignored.
constexpr std::uint32_t kNotifyLevel = 900;
constexpr std::int32_t kStopped = 3;
constexpr std::int32_t kGap = 4;
constexpr std::int32_t kColumnWidth = 250;
constexpr std::int32_t kButtonColumnWidth = 110;
const CColourRgba kCaptionColour(255, 0, 115, 255);

// The order is the grid's row order. CellText, OnCellDoubleClick and the InvalidateRow calls in
// OnPlaybackNotify use the same row numbers, so a moved or inserted row must be changed in all of
// them.
const char* const kRowNames[] = {"Bundle", "Background", "Fader Start", "Button Secundair", "Button Primair"};

// Without a glyph manager the result is an empty image, so the window can still be built.
CQuorvixImage DisplayIcon(const char* name)
{
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager())
        return glyphs->GetImage("display", name, 32);
    return CQuorvixImage();
}

std::string YesNo(bool on)
{
    return CAreaServices::Translate(on ? "Yes" : "No");
}

} // namespace

// A null hub leaves every proxy pointer null, and the methods test for that before use. Nothing is
// observed here; that waits for OnVisibilityChanged. The closing SetCaptions and Refresh touch the
// buttons, faders, grid and preview, so they must stay after the creation of all of these.
CWindowPlayback::CWindowPlayback(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 400, 300)
    , m_faderBank(hub ? hub->GetDashboardFaderBank() : nullptr)
    , m_buttonBank(hub ? hub->GetDashboardButtonBank() : nullptr)
    , m_display(hub ? hub->GetDashboardDisplay() : nullptr)
    , m_manager(hub ? hub->GetPlaybackManager() : nullptr)
    , m_cuelistSelection(hub ? hub->GetSelectionCuelist() : nullptr)
    , m_cueManager(hub ? hub->GetCueManager() : nullptr)
    , m_options(hub ? hub->GetOptions() : nullptr)
    , m_hub(hub)
{
    SetName("CWindowPlayback");
    m_captionBar = CAreaCaptionBar::CreateInto(this, false);
    m_captionBar->SetTextColour(kCaptionColour);
    m_preview = CPreviewCuelist::CreateInto(this, hub);
    for (CAreaButtonSoft*& button : m_buttons) {
        button = CAreaButtonSoft::CreateInto(this, false);
        button->SetOnClick(this, &CWindowPlayback::OnControlClick);
    }
    // The array index sets both the icon and the dashboard button number, which is index + 1.
    // Reordering the icons alone would put the wrong picture on a button.
    const char* const icons[] = {"right", "left", "stop"};
    for (std::size_t i = 0; i < m_runButtons.size(); ++i) {
        CAreaButtonSoft* button = CAreaButtonSoft::CreateInto(this, false);
        button->SetIcon(DisplayIcon(icons[i]));
        // Run buttons report press and release separately, unlike the click-only buttons above,
        // because the dashboard is told how long each one is held.
        button->SetOnPress(this, &CWindowPlayback::OnRunButton);
        button->SetOnRelease(this, &CWindowPlayback::OnRunButton);
        m_runButtons[i] = button;
    }
    for (CAreaFaderSoft*& fader : m_faders) {
        fader = CAreaFaderSoft::CreateInto(this, false, false);
        AddChild(fader);
        fader->SetOnChange(this, &CWindowPlayback::OnFaderChange);
    }
    // Speed runs from -1 to 1 around a centre of 0, while the dashboard stores it around 0.5.
    // ShowLevel and OnControl convert between the two.
    m_faders[kSpeed]->SetMinimum(-1.0f);
    m_faders[kFxRate]->SetMinimum(-1.0f);
    m_grid = CAreaGrid::CreateInto(this, true);
    AddChild(m_grid);
    m_grid->SetColumnCount(2);
    m_grid->SetRowCount(5);
    m_grid->SetHeaderCallback(this, &CWindowPlayback::GetHeaderText);
    m_grid->SetCellCallback(this, &CWindowPlayback::GetCellText);
    m_grid->SetOnCellDoubleClick(this, &CWindowPlayback::OnCellDoubleClick);
    SetCaptions();
    Refresh();
}

// With a null parent the window is created but attached to nothing, and the caller has to place
// it.
CWindowPlayback* CWindowPlayback::CreateInto(CArea2* parent, CProxyStagorin* hub)
{
    auto* window = new CWindowPlayback(parent, hub);
    if (parent)
        parent->AddChild(window, true);
    return window;
}

CWindowPlayback::~CWindowPlayback() = default;

// Runs at construction, on each showing and on a language change. The grid is invalidated because
// its row names and Yes/No texts are translated while drawing.
void CWindowPlayback::SetCaptions()
{
    m_buttons[kAssign]->SetText("Assign", true);
    m_buttons[kSetBundle]->SetText("Set Bundle", true);
    m_buttons[kClear]->SetText("Clear", true);
    m_buttons[kBankSafe]->SetText("Bank Safe", true);
    m_buttons[kClose]->SetText("Close", true);
    m_buttons[kEditCuelist]->SetText("Edit Cuelist", true);
    m_faders[kSpeed]->SetText("Speed", true, false);
    m_faders[kAttack]->SetText("Attak", true, false);
    m_faders[kFxRate]->SetText("FXRate", true, false);
    m_grid->Invalidate();
}

// The m_watching flag pairs each start with one stop, so repeated calls with the same visibility
// do not observe or release twice. The two dashboard banks are not observed here; ShowDashboard
// does that for the bank in use.
void CWindowPlayback::OnVisibilityChanged()
{
    if (IsVisible()) {
        if (m_watching)
            return;
        m_watching = true;
        subject_lists::Observe(*this, m_display, m_options, m_manager);
        // A language change made while the window was hidden was not observed, so the captions are
        // set again on showing.
        SetCaptions();
        Follow();
        return;
    }
    if (!m_watching)
        return;
    m_watching = false;
    StopWatching();
}

// Clearing the pointers matters as much as unobserving: Follow only acts on a difference, so after
// the next showing the same playback counts as new and is observed again. The pointers must be
// cleared after Unobserve, which still needs them.
void CWindowPlayback::StopWatching()
{
    subject_lists::Unobserve(*this, m_display, m_options, m_manager, m_faderBank, m_buttonBank, m_dashboard,
                             m_playback);
    m_dashboard = nullptr;
    m_dashboardBank = nullptr;
    m_playback = nullptr;
}

// Resolves the selection anew and switches only what differs, so it can be called on any doubt.
// One position indexes both sides: with fader bank index 1 and position 4 it takes item 4 of the
// dashboard's fader bank and playback 4 of the manager's fader bank 1, captioned "Playback 2.5".
void CWindowPlayback::Follow()
{
    const std::int32_t kind = m_display ? m_display->GetSelectionKind() : -1;
    const std::int32_t position = m_display ? m_display->GetSelectionIndex() : -1;
    // A kind other than 0 or 1, including the -1 used without a display, gives no bank. Dashboard
    // and playback then both become null and the window shows its empty state.
    CPrxDashboardBank* bank = kind == 0 ? m_faderBank : kind == 1 ? m_buttonBank : nullptr;
    CPrxDashboardPlayback* dashboard = bank ? bank->GetItem(position) : nullptr;
    CPrxPlaybackBank* playbacks = bank && m_manager ? m_manager->GetBank(kind, bank->GetBankIndex()) : nullptr;
    CPrxPlayback* playback = playbacks ? playbacks->GetPlayback(position) : nullptr;
    // The playback goes first. Its Refresh may still see the previous dashboard, but ShowDashboard
    // refreshes again with both pointers up to date.
    if (playback != m_playback)
        ShowPlayback(playback);
    if (dashboard != m_dashboard)
        ShowDashboard(dashboard, bank);
}

// Moves the observation from the old playback to the new one. The Refresh at the end also covers a
// null playback, for which Assign and Set Bundle are disabled and the value column goes blank.
void CWindowPlayback::ShowPlayback(CPrxPlayback* playback)
{
    if (m_playback)
        Unobserve(m_playback);
    m_playback = playback;
    if (m_playback) {
        Observe(m_playback);
        OnPlaybackNotify(NOTIFY_UNKNOWN);
    }
    Refresh();
    m_grid->Invalidate();
}

void CWindowPlayback::ShowDashboard(CPrxDashboardPlayback* dashboard, CPrxDashboardBank* bank)
{
    // Both banks are released, whichever was followed before, so a switch from faders to buttons
    // leaves no observation behind. This has to precede the assignment below, as m_dashboard still
    // names the old subject here.
    subject_lists::Unobserve(*this, m_faderBank, m_buttonBank, m_dashboard);
    m_dashboard = dashboard;
    m_dashboardBank = dashboard ? bank : nullptr;
    if (!m_dashboard) {
        Refresh();
        return;
    }
    Observe(m_dashboard);
    if (m_dashboardBank)
        Observe(m_dashboardBank);
    // An unknown notification falls to the default case, which refreshes the whole window for the
    // new dashboard.
    OnDashboardNotify(NOTIFY_UNKNOWN);
}

void CWindowPlayback::DropPlayback()
{
    // Released (its bank went): never read again.
    if (m_playback)
        Unobserve(m_playback);
    m_playback = nullptr;
    Refresh();
    m_grid->Invalidate();
}

// Brings all controls in line with the current pointers. Assign and Set Bundle depend on the
// playback, the levels and run buttons on the dashboard, and Clear and Edit Cuelist on the cuelist
// found by UpdateCuelist.
void CWindowPlayback::Refresh()
{
    if (m_dashboard) {
        for (std::size_t i = 0; i < m_runButtons.size(); ++i)
            m_runButtons[i]->SetPressed(m_dashboard->IsPressed(std::int32_t(i) + 1));
        // Bank and position count from zero and are shown from one: bank index 0 and position 4
        // give "Playback 1.5". Two ten-digit numbers would still fit the 48 characters.
        const std::int32_t bankNumber = m_dashboardBank ? m_dashboardBank->GetBankIndex() : 0;
        char caption[48];
        std::snprintf(caption, sizeof caption, "Playback %u.%u", unsigned(bankNumber + 1),
                      unsigned(m_dashboard->GetPosition() + 1));
        m_captionBar->SetCaption(caption, false, false);
        m_runButtons[kStop]->SetEnabled(m_dashboard->GetState() != kStopped);
        const bool shown = m_playback != nullptr;
        m_buttons[kAssign]->SetEnabled(shown);
        m_buttons[kSetBundle]->SetEnabled(shown);
        for (EFader fader : {kSpeed, kAttack, kFxRate})
            ShowLevel(fader);
    } else {
        m_captionBar->SetCaption("Playback Settings", false, false);
        m_runButtons[kStop]->SetEnabled(true);
        m_buttons[kAssign]->SetEnabled(false);
        m_buttons[kSetBundle]->SetEnabled(false);
        for (CAreaFaderSoft* fader : m_faders)
            fader->SetLevel(0.0f);
    }
    // There is no bank safe state to switch.
    m_buttons[kBankSafe]->SetEnabled(false);
    m_runButtons[kRight]->SetEnabled(true);
    m_runButtons[kLeft]->SetEnabled(true);
    UpdateCuelist();
}

// Levels are read from the dashboard, not the playback, so nothing is shown without one.
void CWindowPlayback::ShowLevel(EFader fader)
{
    if (!m_dashboard)
        return;
    switch (fader) {
    // Maps the stored 0 to 1 onto -1 to 1: a stored 0.75 shows as 0.5, and 0.5 shows as the
    // centre, 0. OnControl holds the inverse, so change both together.
    case kSpeed: m_faders[kSpeed]->SetLevel((m_dashboard->GetLevel(1) - 0.5f) * 2.0f); break;
    case kAttack: m_faders[kAttack]->SetLevel(m_dashboard->GetLevel(2)); break;
    case kFxRate: m_faders[kFxRate]->SetLevel(m_dashboard->GetLevel(3)); break;
    default: break;
    }
}

// The cuelist is looked up by the dashboard's label, which is why a label notification leads here.
// When no cuelist matches, the preview is emptied and Clear and Edit Cuelist are disabled.
void CWindowPlayback::UpdateCuelist()
{
    if (!m_dashboard) {
        m_preview->SetCuelist(nullptr);
        m_buttons[kClear]->SetEnabled(false);
        m_buttons[kEditCuelist]->SetEnabled(false);
        return;
    }
    CPrxCuelist* cuelist = m_cueManager ? m_cueManager->FindCuelist(m_dashboard->GetLabel()) : nullptr;
    m_preview->SetCuelist(cuelist);
    m_buttons[kClear]->SetEnabled(cuelist != nullptr);
    m_buttons[kEditCuelist]->SetEnabled(cuelist != nullptr);
}

// Sorts by sender first, since the same notification number can call for different work from
// different subjects. Each branch returns, so a sender is handled once.
void CWindowPlayback::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_playback && subject == static_cast<CSubject*>(m_playback)) {
        OnPlaybackNotify(notification);
        return;
    }
    if (m_dashboard && subject == static_cast<CSubject*>(m_dashboard)) {
        OnDashboardNotify(notification);
        return;
    }
    if (m_display && subject == static_cast<CSubject*>(m_display)) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_SELECTION)
            Follow();
        return;
    }
    if (m_options && subject == static_cast<CSubject*>(m_options)) {
        if (notification == NOTIFY_UNKNOWN || notification == kNotifyLanguage)
            SetCaptions();
        return;
    }
    if (m_manager && subject == static_cast<CSubject*>(m_manager)) {
        // The banks changed under the window: the chosen place may hold
        // another playback now.
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST)
            Follow();
        return;
    }
    // The banks need no null test of their own: subject is known to be non-null here, so a null
    // bank cannot match. A new bank index puts another playback at the selected position, hence
    // Follow.
    if (subject == static_cast<CSubject*>(m_faderBank) || subject == static_cast<CSubject*>(m_buttonBank)) {
        if (notification == NOTIFY_UNKNOWN || notification == kNotifyBank)
            Follow();
    }
}

void CWindowPlayback::OnPlaybackNotify(std::uint32_t notification)
{
    switch (notification) {
    case NOTIFY_RELEASE:
        DropPlayback();
        break;
    // Levels and label are shown from the dashboard, which sends its own notifications for them,
    // so these need no redraw here.
    case kNotifySpeed:
    case kNotifyAttack:
    case kNotifyFxRate:
    case NOTIFY_INTENSITY:
    case NOTIFY_LABEL:
        break;
    case kNotifyBundle:
        m_grid->InvalidateRow(0);
        break;
    case kNotifyBackground:
        m_grid->InvalidateRow(1);
        break;
    case kNotifyFaderStart:
        m_grid->InvalidateRow(2);
        break;
    // The functions fill two rows, 3 and 4, so the whole grid is redrawn rather than one row.
    case NOTIFY_FUNCTION:
        m_grid->Invalidate();
        break;
    // Anything not listed, including NOTIFY_UNKNOWN from ShowPlayback, refreshes everything. A new
    // notification is thus handled correctly, if not cheaply, until it gets its own case.
    default:
        Refresh();
        m_grid->Invalidate();
        break;
    }
}

void CWindowPlayback::OnDashboardNotify(std::uint32_t notification)
{
    if (!m_dashboard)
        return;
    switch (notification) {
    case kNotifyCueNumber:
    case kNotifyLevel:
        break;
    case kNotifyHeld + 1:
    case kNotifyHeld + 2:
    case kNotifyHeld + 3: {
        // Turns the range back into a button number: 702 gives button 2, which is m_runButtons[1].
        const std::int32_t button = std::int32_t(notification - kNotifyHeld);
        m_runButtons[std::size_t(button - 1)]->SetPressed(m_dashboard->IsPressed(button));
        break;
    }
    case kNotifyLevel + 1:
        ShowLevel(kSpeed);
        break;
    case kNotifyLevel + 2:
        ShowLevel(kAttack);
        break;
    case kNotifyLevel + 3:
        ShowLevel(kFxRate);
        break;
    case NOTIFY_LABEL:
        UpdateCuelist();
        break;
    default:
        Refresh();
        break;
    }
}

std::string CWindowPlayback::CellText(std::int32_t column, std::int32_t row) const
{
    // Keeps the index into kRowNames within its five entries.
    if (row < 0 || row >= 5)
        return {};
    if (column == 0)
        return CAreaServices::Translate(kRowNames[row]);
    // Row names stay visible without a playback; only the value column goes blank.
    if (column != 1 || !m_playback)
        return {};
    switch (row) {
    case 0: return m_playback->GetBundle() == 0 ? CAreaServices::Translate("None") : std::to_string(m_playback->GetBundle());
    case 1: return YesNo(m_playback->GetBackground());
    case 2: return YesNo(m_playback->GetFaderStart());
    case 3: return PlaybackFunctionName(m_playback->GetFunctionSecondary());
    case 4: return PlaybackFunctionName(m_playback->GetFunctionPrimary());
    default: return {};
    }
}

// Only the first column has a heading; for the second the text is left as the grid passed it.
void CWindowPlayback::GetHeaderText(void*, CAreaGrid*, std::int32_t column, std::string& text)
{
    if (column == 0)
        text = CAreaServices::Translate("Properties", true);
}

void CWindowPlayback::GetCellText(void* owner, CAreaGrid*, std::int32_t column, std::int32_t row, std::string& text,
                                  CColourRgba&, bool&, std::vector<CQuorvixImage>&)
{
    text = static_cast<CWindowPlayback*>(owner)->CellText(column, row);
}

// Only the value column reacts. Background and fader start toggle at once, while the bundle and
// the functions open a dialog whose result is applied in OnDialogClosed.
void CWindowPlayback::OnCellDoubleClick(void* owner, CAreaGrid*, std::int32_t column, std::int32_t row)
{
    auto* self = static_cast<CWindowPlayback*>(owner);
    CPrxPlayback* playback = self->m_playback;
    if (column != 1 || !playback)
        return;
    switch (row) {
    case 0: self->OpenBundleDialog(); break;
    case 1: playback->SetBackground(!playback->GetBackground()); break;
    case 2: playback->SetFaderStart(!playback->GetFaderStart()); break;
    // The row number doubles as the dialog's kind: 3 for secondary, 4 for primary. OnDialogClosed
    // reads it back to choose the setter.
    case 3: self->OpenFunctionDialog(3, playback->GetFunctionSecondary()); break;
    case 4: self->OpenFunctionDialog(4, playback->GetFunctionPrimary()); break;
    default: break;
    }
}

void CWindowPlayback::OnControlClick(void* owner, CAreaButton* button)
{
    static_cast<CWindowPlayback*>(owner)->OnControl(button);
}

void CWindowPlayback::OnFaderChange(void* owner, CAreaFaderSoft* fader)
{
    static_cast<CWindowPlayback*>(owner)->OnControl(fader);
}

// Common handler for the click buttons and the faders, told apart by pointer.
void CWindowPlayback::OnControl(CArea2* control)
{
    // Close is tested before the check below, so the window can be left even when no playback is
    // selected.
    if (control == m_buttons[kClose]) {
        if (m_display)
            m_display->PopPage();
        return;
    }
    if (!m_playback || !m_dashboard)
        return;
    if (control == m_buttons[kClear]) {
        m_playback->Clear();
    } else if (control == m_buttons[kSetBundle]) {
        OpenBundleDialog();
    } else if (control == m_buttons[kAssign]) {
        m_assignmentDialog = CDialogPlaybackAssignment::CreateInto(this, m_hub);
        m_assignmentDialog->SetPlayback(m_playback);
        OpenDialog(m_assignmentDialog, false);
    } else if (control == m_faders[kSpeed]) {
        // Inverse of ShowLevel: a fader at 0.5 is stored as 0.75, and one at -1 as 0.
        m_dashboard->SetLevel(1, m_faders[kSpeed]->GetMaxLevel() * 0.5f + 0.5f);
    } else if (control == m_faders[kAttack]) {
        m_dashboard->SetLevel(2, m_faders[kAttack]->GetMaxLevel());
    } else if (control == m_faders[kFxRate]) {
        m_dashboard->SetLevel(3, m_faders[kFxRate]->GetMaxLevel());
    } else if (control == m_buttons[kEditCuelist]) {
        // The selection is set before the page is pushed, so it is already in place when the page
        // appears. The page is pushed even if no cuelist was found, and the selection then stays
        // as it was.
        CPrxCuelist* cuelist = m_cueManager ? m_cueManager->FindCuelist(m_dashboard->GetLabel()) : nullptr;
        if (cuelist && m_cuelistSelection)
            m_cuelistSelection->Set(cuelist);
        if (m_display)
            m_display->PushPage(kCuelistPage);
    }
}

// Serves both press and release: the button's own state is read and passed on, so the dashboard
// follows for as long as the button is held.
void CWindowPlayback::OnRunButton(void* owner, CAreaButton* button)
{
    auto* self = static_cast<CWindowPlayback*>(owner);
    if (!self->m_dashboard)
        return;
    for (std::size_t i = 0; i < self->m_runButtons.size(); ++i)
        if (button == self->m_runButtons[i])
            self->m_dashboard->SetPressed(std::int32_t(i) + 1, button->IsPressed());
}

// Shared by OnKeyDown and OnKeyUp, so a key's press and release reach the same button. A key
// mapped in only one of them could leave a run button held.
CAreaButton* CWindowPlayback::ButtonOfKey(int key) const
{
    switch (key) {
    case SDLK_BACKSPACE: return m_runButtons[kStop];
    case SDLK_RETURN: return m_buttons[kEditCuelist];
    case SDLK_ESCAPE: return m_buttons[kClose];
    case SDLK_b: return m_buttons[kSetBundle];
    case SDLK_DELETE: return m_buttons[kClear];
    case SDLK_INSERT: return m_buttons[kAssign];
    case SDLK_RIGHT: return m_runButtons[kRight];
    case SDLK_LEFT: return m_runButtons[kLeft];
    default: return nullptr;
    }
}

void CWindowPlayback::OnKeyDown(int key, bool& handled)
{
    // F has no button to simulate: it toggles fader start on the way down, and OnKeyUp only
    // consumes the release. It counts as handled even without a playback.
    if (key == SDLK_f) {
        if (m_playback)
            m_playback->SetFaderStart(!m_playback->GetFaderStart());
        handled = true;
        return;
    }
    CAreaButton* button = ButtonOfKey(key);
    // Unmapped keys leave handled untouched, so other areas can still take them.
    if (!button)
        return;
    button->SimulatePress();
    // Backspace stops the playback and still reaches the areas behind.
    handled = key != SDLK_BACKSPACE;
}

void CWindowPlayback::OnKeyUp(int key, bool& handled)
{
    if (key == SDLK_f) {
        handled = true;
        return;
    }
    CAreaButton* button = ButtonOfKey(key);
    if (!button)
        return;
    button->SimulateRelease();
    handled = key != SDLK_BACKSPACE;
}

// Places from left to right the caption bar, the faders, the grid above the run buttons, the
// preview and the button column. At width 1000 the bar takes 50, so the first fader starts at 54
// and the next at 113; at width 700 they start at 44 and 93.
void CWindowPlayback::Layout()
{
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    const std::int32_t bar = width < 800 ? 40 : 50;
    const std::int32_t faderWidth = width < 800 ? 45 : 55;
    m_captionBar->SetRect(CRect(0, 0, bar, height));
    std::int32_t x = bar + kGap;
    for (CAreaFaderSoft* fader : m_faders) {
        fader->SetRect(CRect(x, 0, faderWidth, height));
        x += faderWidth + kGap;
    }
    // The null entries hold places in a column of five: the grid gets the first and the left run
    // button the last. The grid is then stretched over the empty places between them.
    DistributeAreas({m_grid, nullptr, nullptr, nullptr, m_runButtons[kLeft]}, CRect(x, 0, kColumnWidth, height), kGap,
                    false);
    // A copy of the bottom place is needed, because sharing it among the three run buttons below
    // changes the left button's own rectangle.
    const CRect last = m_runButtons[kLeft]->GetRect();
    // Ends the grid 5 above the run buttons: with the buttons at 400 and the grid at 0, its height
    // is 395. A very low window gives 0 instead of a negative height.
    m_grid->SetHeight(std::max(0, last.GetY() - 5 - m_grid->GetY()));
    DistributeAreas({m_runButtons[kLeft], m_runButtons[kStop], m_runButtons[kRight]}, last, kGap, true);
    DistributeAreas({m_buttons[kAssign], m_buttons[kClear], m_buttons[kSetBundle], m_buttons[kBankSafe],
                     m_buttons[kEditCuelist], m_buttons[kClose]},
                    CRect(width - kButtonColumnWidth, 0, kButtonColumnWidth, height), kGap, false);
    const std::int32_t previewX = m_grid->GetX() + m_grid->GetWidth() + kGap;
    // The preview takes what is left: at width 1000 with previewX 485 that is 1000 - 110 - 4 - 485
    // = 401. In a narrow window it shrinks to 0.
    m_preview->SetRect(CRect(previewX, 0, std::max(0, width - kButtonColumnWidth - kGap - previewX), height));
    m_grid->SetColumnWidth(0, m_grid->GetWidth() / 2);
    m_grid->SetColumnWidth(1, m_grid->GetSpreadColumnWidth(1, 1));
}

void CWindowPlayback::OpenBundleDialog()
{
    if (!m_playback)
        return;
    // The dialog is kept in a member because OnDialogClosed recognises it by pointer and reads its
    // result from there.
    m_bundleDialog = CDialogPlaybackBundle::CreateInto(this, m_hub);
    m_bundleDialog->SetPlayback(m_playback);
    OpenDialog(m_bundleDialog, false);
}

void CWindowPlayback::OpenFunctionDialog(std::uint32_t kind, std::int32_t function)
{
    m_functionDialog = CDialogPlaybackFunction::CreateInto(this, kind);
    m_functionDialog->SetFunction(std::uint32_t(function));
    OpenDialog(m_functionDialog, false);
}

// Applies a result only when the dialog closed with 1 and a playback is still shown; if the
// playback was released or the window hidden in the meantime, the input is dropped. The member is
// cleared either way, so a finished dialog is not used again.
void CWindowPlayback::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    if (!dialog)
        return;
    const bool apply = result == 1 && m_playback;
    if (dialog == m_assignmentDialog) {
        // No cuelist picked assigns none.
        if (apply)
            m_playback->AssignCuelist(m_assignmentDialog->GetCuelist());
        m_assignmentDialog = nullptr;
    } else if (dialog == m_bundleDialog) {
        if (apply)
            m_bundleDialog->ApplyTo(m_playback);
        m_bundleDialog = nullptr;
    } else if (dialog == m_functionDialog) {
        if (apply && m_functionDialog->GetKind() == 3)
            m_playback->SetFunctionSecondary(std::int32_t(m_functionDialog->GetFunction()));
        else if (apply && m_functionDialog->GetKind() == 4)
            m_playback->SetFunctionPrimary(std::int32_t(m_functionDialog->GetFunction()));
        m_functionDialog = nullptr;
    }
}
