/*
 * Builds the main screen: twelve tabs on a grey band, a logo, and one window per page, all laid
 * over the same area below the band. Tab presses and the function keys switch nothing here; they
 * go to the dashboard mirror as pressed states, and its notifications come back through OnNotify
 * to show a page, refresh the tabs and open or remove dialogs. The progress dialog follows the
 * file manager, and the recording dialog follows the recorder reached through the links. SetLinks
 * has to run before a display is constructed, because the constructor copies that pointer once.
 */
#include "gui/windows/display/AreaDisplay.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/SubjectLists.h"
#include "gui/dialogs/DialogPower.h"
#include "gui/dialogs/DialogProgress.h"
#include "gui/glyphs/SkinManager.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaImage.h"
#include "gui/windows/actions/WindowAction.h"
#include "gui/windows/actions/WindowActionTimecode.h"
#include "gui/windows/actions/WindowActionManager.h"
#include "gui/windows/cues/WindowCue.h"
#include "gui/windows/cues/WindowCuelist.h"
#include "gui/windows/cues/WindowCuelistManager.h"
#include "gui/windows/display/DisplayLinks.h"
#include "gui/windows/groups/WindowGroup.h"
#include "gui/windows/groups/WindowGroupManager.h"
#include "gui/windows/matrixlayout/ViewLayout.h"
#include "gui/windows/monitor/ViewMonitorGpioMain.h"
#include "gui/windows/monitor/ViewMonitorNetwork.h"
#include "gui/windows/monitor/ViewMonitorSerial.h"
#include "gui/windows/monitor/WindowMonitorOutput.h"
#include "gui/windows/operator/ViewFixture.h"
#include "gui/windows/options/ViewOptionsGeneral.h"
#include "gui/windows/options/WindowOptionsAbout.h"
#include "gui/windows/options/WindowOptionsComm.h"
#include "gui/windows/options/WindowOptionsFile.h"
#include "gui/windows/operator/ViewOperator.h"
#include "gui/windows/palettes/WindowPalette.h"
#include "gui/windows/palettes/WindowPaletteManager.h"
#include "gui/windows/patch/ViewPatch.h"
#include "gui/windows/patterns/ViewMatrix.h"
#include "gui/windows/patterns/WindowLayer.h"
#include "gui/windows/patterns/WindowPattern.h"
#include "gui/windows/patterns/WindowPatternManager.h"
#include "gui/windows/playbacks/WindowBank.h"
#include "gui/windows/playbacks/ViewPlaybackRun.h"
#include "gui/windows/playbacks/WindowPlayback.h"
#include "gui/windows/playbacks/WindowPlaybackGridEdit.h"
#include "gui/windows/universes/WindowUniverse.h"
#include "gui/windows/vessa/WindowVessaManager.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/files/PrxFileManager.h"
#include "proxy/options/PrxOptions.h"
#include "utils/log/LogMessage.h"
#include "utils/system/FreedMemory.h"

#include <SDL.h>

#include <vector>

namespace {

constexpr const char* kLogSource = "Display";
const CColourRgba kBand(48, 48, 48, 255);
constexpr std::int32_t kTabHeight = 43;
constexpr std::int32_t kTabY = 4;
constexpr std::int32_t kTabWidth = 80;
// The file manager's load progress changed.
constexpr std::uint32_t kNotifyProgress = 71;

// Caption i belongs to tab 4 + i, so "Status" is tab 4 and "Options" is tab 11. Reordering these
// changes the captions only, since no table here ties a tab to a page.
constexpr const char* kPageCaptions[] = {"Status", "Playback", "Matrix", "Memories",
                                         "Monitor", "Network", "Patch", "Options"};

// Held as a plain pointer and not deleted here, so the object has to outlive the displays that
// copied it.
CDisplayLinks* g_links = nullptr;

} // namespace

// A later call changes what GetLinks returns, but a display that already exists keeps the links it
// was built with. With null links a display opens no rename or recording dialog.
void CAreaDisplay::SetLinks(CDisplayLinks* links)
{
    g_links = links;
}

CDisplayLinks* CAreaDisplay::GetLinks()
{
    return g_links;
}

// The order of the body matters: the tabs must exist before SetCaptions and the first OnNotify
// write to them, and the windows before ShowPage looks for them. Without a hub the mirror pointers
// are null, which is why later code tests them.
CAreaDisplay::CAreaDisplay(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false)
    , m_hub(hub)
    , m_dashboard(hub ? hub->GetDashboardDisplay() : nullptr)
    , m_fileManager(hub ? hub->GetFileManager() : nullptr)
    , m_links(g_links)
    // Created in this order; a place stays empty until its window is part
    // of the program.
    , m_windows{{{"CWindowCuelistManager", 6, nullptr},
                 {"CWindowCuelist", 7, nullptr},
                 {"CWindowCue", 8, nullptr},
                 {"CViewPatch", 23, nullptr},
                 {"CWindowGroupManager", 1, nullptr},
                 {"CWindowGroup", 2, nullptr},
                 {"CWindowVessaManager", 9, nullptr},
                 {"CWindowActionManager", 10, nullptr},
                 {"CWindowAction", 12, nullptr},
                 {"CWindowActionTimecode", 11, nullptr},
                 {"CWindowOptionsFile", 27, nullptr},
                 {"CWindowPlaybackGridEdit", 15, nullptr},
                 {"CWindowPlayback", 17, nullptr},
                 {"CViewPlaybackRun", 16, nullptr},
                 {"CWindowBank", 14, nullptr},
                 {"CViewFixture", 13, nullptr},
                 {"CViewLayout", 24, nullptr},
                 {"CViewMatrix", 18, nullptr},
                 {"CWindowPatternManager", 20, nullptr},
                 {"CWindowPattern", 21, nullptr},
                 {"CWindowPaletteManager", 3, nullptr},
                 {"CWindowPalette", 4, nullptr},
                 {"CWindowLayer", 19, nullptr},
                 {"CWindowUniverse", 22, nullptr},
                 {"CWindowOptionsAbout", 28, nullptr},
                 {"CWindowMonitorOutput", 29, nullptr},
                 {"CWindowOptionsComm", 26, nullptr},
                 {"CViewMonitorGpioMain", 30, nullptr},
                 {"CViewMonitorSerial", 31, nullptr},
                 {"CViewMonitorNetwork", 32, nullptr},
                 {"CViewOperator", 0, nullptr},
                 {"CViewOptionsGeneral", 25, nullptr}}}
{
    SetName("CAreaDisplay");
    SetBackgroundColour(CColourRgba(0, 0, 0, 255));
    // The page buttons first (tabs 4 to 11), then the user buttons (0 to 3).
    std::vector<int> order;
    // The order sets only how the buttons are added as children. Each one is stored in m_tabs
    // under its own tab number, so lookups by index do not depend on it.
    for (int tab = 4; tab < kTabCount; ++tab)
        order.push_back(tab);
    for (int tab = 0; tab < 4; ++tab)
        order.push_back(tab);
    for (int tab : order) {
        auto* button = new CAreaButtonLed(this, false, true);
        // The tabs stand on the band, not on the black of the windows: their
        // rounded corners show the band's grey.
        button->SetBackgroundColour(kBand);
        // Press and release both end in OnTabButton, which reads the state from the button itself.
        button->SetOnPress(this, &CAreaDisplay::OnTabPress);
        button->SetOnRelease(this, &CAreaDisplay::OnTabRelease);
        AddChild(button);
        m_tabs[std::size_t(tab)] = button;
    }
    // Each place is filled by the one test that matches its name; a name without a test leaves the
    // window null, and the later loops skip it. A new window therefore needs three things: an
    // entry in the table with its page, a test here, and its name in the order list of ShowPage,
    // without which it would not be shown or hidden.
    for (SWindowPlace& place : m_windows) {
        const std::string name = place.name;
        if (name == "CViewPatch")
            place.window = new CViewPatch(this, hub);
        if (name == "CViewLayout")
            place.window = new CViewLayout(this, hub);
        if (name == "CWindowUniverse")
            place.window = new CWindowUniverse(this, hub);
        if (name == "CWindowBank")
            place.window = new CWindowBank(this, hub);
        if (name == "CWindowCuelistManager") {
            auto* window = new CWindowCuelistManager(this, hub);
            window->SetOnClose(this, &CAreaDisplay::OnWindowClosed);
            place.window = window;
        }
        if (name == "CWindowActionManager")
            place.window = new CWindowActionManager(this, hub);
        if (name == "CWindowAction")
            place.window = new CWindowAction(this, hub);
        if (name == "CWindowActionTimecode")
            place.window = new CWindowActionTimecode(this, hub);
        if (name == "CWindowPlaybackGridEdit")
            place.window = new CWindowPlaybackGridEdit(this, hub);
        if (name == "CWindowPatternManager")
            place.window = new CWindowPatternManager(this, hub);
        if (name == "CWindowPattern")
            place.window = new CWindowPattern(this, hub);
        if (name == "CViewMatrix")
            place.window = new CViewMatrix(this, hub);
        if (name == "CWindowLayer")
            place.window = new CWindowLayer(this, hub);
        if (name == "CViewPlaybackRun")
            place.window = new CViewPlaybackRun(this, hub);
        if (name == "CWindowPlayback")
            place.window = new CWindowPlayback(this, hub);
        if (name == "CViewOperator")
            place.window = new CViewOperator(this, hub);
        if (name == "CWindowGroup")
            place.window = new CWindowGroup(this, hub);
        if (name == "CWindowCue")
            place.window = new CWindowCue(this, hub);
        if (name == "CWindowCuelist")
            place.window = new CWindowCuelist(this, hub);
        // The standalone group grid (page 1) and fixture view (page 13) are
        // shown only when the engine pushes their pages, which nothing does
        // yet; the operator view holds the ones in use. Their blocks come
        // from a virtual operation, so they are made here, as the operator
        // view makes its own.
        if (name == "CWindowGroupManager") {
            auto* window = new CWindowGroupManager(this, hub);
            window->CreateChildren();
            place.window = window;
        }
        if (name == "CViewFixture") {
            auto* window = new CViewFixture(this, hub);
            window->CreateChildren();
            place.window = window;
        }
        if (name == "CWindowPaletteManager") {
            auto* window = new CWindowPaletteManager(this, hub);
            window->CreateChildren();
            place.window = window;
        }
        if (name == "CWindowPalette")
            place.window = new CWindowPalette(this, hub);
        if (name == "CWindowOptionsFile")
            place.window = new CWindowOptionsFile(this, hub);
        if (name == "CWindowOptionsAbout")
            place.window = new CWindowOptionsAbout(this);
        if (name == "CViewOptionsGeneral")
            place.window = new CViewOptionsGeneral(this, hub);
        if (name == "CWindowOptionsComm")
            place.window = new CWindowOptionsComm(this, hub);
        if (name == "CWindowMonitorOutput")
            place.window = new CWindowMonitorOutput(this, hub);
        if (name == "CViewMonitorGpioMain")
            place.window = new CViewMonitorGpioMain(this, hub);
        if (name == "CViewMonitorSerial")
            place.window = new CViewMonitorSerial(this, hub);
        if (name == "CViewMonitorNetwork")
            place.window = new CViewMonitorNetwork(this, hub);
        if (name == "CWindowVessaManager")
            place.window = CWindowVessaManager::CreateInto(this, hub);
        if (place.window)
            AddChild(place.window, true);
    }
    CQuorvixImage logo;
    // Without a skin manager the picture stays empty, but the logo area is created all the same,
    // because Layout uses m_logo without a null test.
    if (const CSkinManager* skin = CAreaServices::GetSkinManager())
        skin->GetImageInto(logo, "logo", 32);
    m_logo = CAreaImage::CAreaImageOfImage(this, logo, 1);
    AddChild(m_logo);
    SetCaptions();
    subject_lists::Observe(*this, m_hub, m_fileManager, m_dashboard);
    // A new language relabels the tabs.
    if (CPrxOptions* options = m_hub ? m_hub->GetOptions() : nullptr)
        Observe(options);
    if (m_links && m_links->GetRecorder())
        Observe(m_links->GetRecorder());
    // Brings the screen to the present state at once instead of waiting for a first change:
    // NOTIFY_UNKNOWN makes OnDashboard show the current page and refresh the tabs.
    if (m_dashboard)
        OnNotify(m_dashboard, NOTIFY_UNKNOWN);
    // OnNotify does not look at the notification number for the recorder, so a recording that is
    // already running gets its dialog here.
    if (m_links && m_links->GetRecorder())
        OnNotify(m_links->GetRecorder(), NOTIFY_UNKNOWN);
}

// Deletes nothing explicitly: the tabs, the windows and the logo were handed to AddChild, and the
// members are only plain pointers to them.
CAreaDisplay::~CAreaDisplay() = default;

CAreaButtonLed* CAreaDisplay::GetTab(int index) const
{
    return index >= 0 && index < kTabCount ? m_tabs[std::size_t(index)] : nullptr;
}

// User tab k takes its text from the dashboard's sub page k. Without a dashboard, or where there
// is no sub page, the tab is disabled.
void CAreaDisplay::SetCaptions()
{
    for (int i = 0; i < 8; ++i)
        m_tabs[std::size_t(4 + i)]->SetText(kPageCaptions[i], true);
    for (int k = 0; k < 4; ++k) {
        const std::int32_t kind = m_dashboard ? m_dashboard->GetSubPageName(k) : CBaseDashboardDisplay::kNoSubPage;
        m_tabs[std::size_t(k)]->SetText(CBaseDashboardDisplay::SubPageText(kind), true);
        m_tabs[std::size_t(k)]->SetEnabled(kind != CBaseDashboardDisplay::kNoSubPage);
    }
}

void CAreaDisplay::OnTabPress(void* owner, CAreaButtonLed* button, int)
{
    static_cast<CAreaDisplay*>(owner)->OnTabButton(button);
}

void CAreaDisplay::OnTabRelease(void* owner, CAreaButtonLed* button)
{
    static_cast<CAreaDisplay*>(owner)->OnTabButton(button);
}

// Finds the tab number by comparing pointers, then reports the button's current state. The page
// does not change until the dashboard notifies.
void CAreaDisplay::OnTabButton(CAreaButtonLed* button)
{
    for (int tab = 0; tab < kTabCount; ++tab)
        if (m_tabs[std::size_t(tab)] == button && m_dashboard)
            m_dashboard->SetPressed(tab, button->IsPressed());
}

// Relies on SDL giving F1 to F12 consecutive key codes: F1 is tab 0, F5 is tab 4 and F12 is tab
// 11. Other keys give -1.
int CAreaDisplay::TabOfKey(int key)
{
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return key - SDLK_F1;
    return -1;
}

// A function key counts as handled even without a dashboard. For other keys the flag is left as it
// came, so that a caller can pass them on.
void CAreaDisplay::OnKeyDown(int key, bool& handled)
{
    const int tab = TabOfKey(key);
    if (tab < 0)
        return;
    if (m_dashboard)
        m_dashboard->SetPressed(tab, true);
    handled = true;
}

// Must mirror OnKeyDown for the same keys; otherwise the dashboard would keep the tab pressed
// after the key is let go.
void CAreaDisplay::OnKeyUp(int key, bool& handled)
{
    const int tab = TabOfKey(key);
    if (tab < 0)
        return;
    if (m_dashboard)
        m_dashboard->SetPressed(tab, false);
    handled = true;
}

// Sorts by subject first, because the meaning of a notification number depends on who sent it.
// Each helper called from here relies on its pointer having been tested: OnDashboard on
// m_dashboard, UpdateProgressDialog on m_fileManager.
void CAreaDisplay::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_dashboard && subject == m_dashboard) {
        OnDashboard(notification);
        return;
    }
    if (m_hub && subject == m_hub) {
        RefreshButtons();
        return;
    }
    if (m_hub && subject == m_hub->GetOptions()) {
        if (notification == NOTIFY_LANGUAGE)
            SetCaptions();
        return;
    }
    if (m_fileManager && subject == m_fileManager) {
        if (notification == kNotifyProgress)
            UpdateProgressDialog();
        return;
    }
    if (m_links && subject == m_links->GetRecorder())
        UpdateRecordingDialog();
}

// Besides the named notifications, the number itself carries the index in three ranges: 600 to 699
// refresh all the tabs, 700 to 711 report the pressed state of one tab, and 800 to 803 report a
// changed sub page of one user tab.
void CAreaDisplay::OnDashboard(std::uint32_t notification)
{
    if (notification == NOTIFY_UNKNOWN || notification == CPrxDashboardDisplay::kNotifyPage) {
        ShowPage();
        RefreshButtons();
    } else if (notification == CPrxDashboardDisplay::kNotifyText) {
        OnRenameRequest();
    } else if (notification >= 600 && notification < 700) {
        RefreshButtons();
    } else if (notification >= 700 && notification < 712) {
        // For example, 705 is tab 5, "Playback". The state is read back from the dashboard, so
        // presses made by key or elsewhere also show on the button.
        const int tab = int(notification - 700);
        m_tabs[std::size_t(tab)]->SetPressed(m_dashboard->IsPressed(tab));
    } else if (notification == 700 + kPowerTab) {
        UpdatePowerDialog();
    } else if (notification >= 800 && notification < 804) {
        // For example, 802 is user tab 2. Text and enabled state change together, so a tab without
        // a sub page cannot be pressed.
        const int k = int(notification - 800);
        const std::int32_t kind = m_dashboard->GetSubPageName(k);
        m_tabs[std::size_t(k)]->SetEnabled(kind != CBaseDashboardDisplay::kNoSubPage);
        m_tabs[std::size_t(k)]->SetText(CBaseDashboardDisplay::SubPageText(kind), true);
    }
}

// The display does not hide the window itself. It asks the dashboard to pop the page, and the page
// notification that follows lets ShowPage do the hiding. Other close codes leave the page as it
// is.
void CAreaDisplay::OnWindowClosed(void* owner, CWindow* window)
{
    // A window closed with Escape's code goes back one page.
    auto* display = static_cast<CAreaDisplay*>(owner);
    if (window && window->GetCloseResult() == kBackCode && display->m_dashboard)
        display->m_dashboard->PopPage();
}

// Gives every existing window its visibility from one comparison, its place's page against the
// current one. As the pages in the table are all different, at most one window is visible.
void CAreaDisplay::ShowPage()
{
    // A hidden display, or one without a dashboard, counts as being on no page.
    const std::int32_t page = m_dashboard && IsVisible() ? m_dashboard->GetPage() : kNoPage;
    m_shownPage = page;
    // Shown and hidden in this order.
    static constexpr const char* kOrder[] = {
        "CViewOperator",          "CViewFixture",         "CWindowCuelistManager", "CWindowCuelist",
        "CWindowCue",             "CWindowGroupManager",  "CWindowGroup",          "CWindowPaletteManager",
        "CWindowPalette",         "CWindowVessaManager",  "CWindowPatternManager", "CWindowPattern",
        "CWindowActionManager",   "CWindowAction",        "CWindowActionTimecode", "CViewOptionsGeneral",
        "CWindowOptionsAbout",    "CWindowOptionsFile",   "CWindowOptionsComm",    "CWindowMonitorOutput",
        "CViewMonitorSerial",     "CViewMonitorNetwork",  "CViewMonitorGpioMain",  "CWindowUniverse",
        "CViewPatch",             "CViewLayout",          "CViewMatrix",           "CWindowLayer",
        "CWindowPlaybackGridEdit", "CViewPlaybackRun",    "CWindowPlayback",       "CWindowBank"};
    bool hidden = false;
    for (const char* name : kOrder)
        for (SWindowPlace& place : m_windows)
            if (place.window && std::string(place.name) == name) {
                // The old visibility has to be read before SetVisible overwrites it; only a window
                // going from visible to hidden sets the flag.
                const bool shown = place.page == page;
                hidden = hidden || (place.window->IsVisible() && !shown);
                place.window->SetVisible(shown);
            }
    // The pictures a hidden window let go of lie free amid the heap: the
    // allocator keeps them resident until asked to give them back, which is
    // done once the pages have stopped changing.
    if (hidden) {
        // Each page change that hides a window starts the full delay again, so quick paging leads
        // to one memory return at the end and not one per page.
        m_returnMemoryIn = kReturnMemorySeconds;
        WakeTicks();
    }
}

// Runs the countdown started by ShowPage and turns the ticks off again when there is nothing left
// to count. With 0.3 seconds left, a tick of 0.5 brings it to -0.2: the remainder is set to 0, the
// memory is returned and the ticks rest.
void CAreaDisplay::OnTick(double seconds)
{
    if (m_returnMemoryIn <= 0.0) {
        RestFromTicks();
        return;
    }
    m_returnMemoryIn -= seconds;
    if (m_returnMemoryIn <= 0.0) {
        m_returnMemoryIn = 0.0;
        ReturnFreedMemory();
        RestFromTicks();
    }
}

// Reads lamps, texts and enabled states afresh from the dashboard, so it can be called after any
// change. The pressed states are not touched here; they come with notifications 700 to 711.
void CAreaDisplay::RefreshButtons()
{
    if (!m_dashboard)
        return;
    for (int i = 0; i < 8; ++i)
        m_tabs[std::size_t(4 + i)]->SetLed(m_dashboard->IsLit(4 + i));
    for (int k = 0; k < 4; ++k) {
        CAreaButtonLed* button = m_tabs[std::size_t(k)];
        button->SetLed(m_dashboard->IsLit(k));
        const std::int32_t kind = m_dashboard->GetSubPageName(k);
        button->SetEnabled(kind != CBaseDashboardDisplay::kNoSubPage);
        button->SetText(CBaseDashboardDisplay::SubPageText(kind), true);
    }
}

// Called only from OnDashboard, so m_dashboard is not null. It may run repeatedly: the dialog is
// created only when absent and removed only when present.
void CAreaDisplay::UpdatePowerDialog()
{
    // Only this desk's own Power button shuts it down: a press of the power
    // key from anywhere else (a remote panel, a show-control task) shows on
    // the button and goes no further.
    const bool held = m_dashboard->IsPressed(kPowerTab) && m_powerHeld && m_powerHeld();
    if (held && !m_powerDialog) {
        m_powerDialog = new CDialogPower(this);
        CRect rect = GetContentRect();
        rect.Inset(100);
        rect.FitAspect(true, 0.5f);
        m_powerDialog->SetRect(rect);
        AddChild(m_powerDialog);
    } else if (!held && m_powerDialog) {
        CDialogPower* dialog = m_powerDialog;
        // The member is cleared before the deletion, so that nothing called meanwhile finds a
        // pointer to a dialog that is going away.
        m_powerDialog = nullptr;
        DeleteChild(dialog);
    }
}

// One dialog serves the whole load: the first progress value of 0 or more creates it, later values
// only move it, and a negative value removes it.
void CAreaDisplay::UpdateProgressDialog()
{
    const float progress = m_fileManager->GetProgress();
    if (progress < 0.0f) {
        if (m_progressDialog) {
            CDialogProgress* dialog = m_progressDialog;
            m_progressDialog = nullptr;
            DeleteChild(dialog);
        }
        return;
    }
    if (!m_progressDialog) {
        // Nothing can stop a load once it runs: no Cancel button.
        m_progressDialog = new CDialogProgress(this, "Loading showfile", false);
        m_progressDialog->SetRect(CRect(GetWidth() / 4, GetHeight() / 4, GetWidth() / 2, GetHeight() / 2));
        AddChild(m_progressDialog);
    }
    m_progressDialog->SetProgress(progress);
}

// A recorder index of 0 or more means that a recording is running. Repeated notifications during
// it return early, so the open dialog is kept and not built anew.
void CAreaDisplay::UpdateRecordingDialog()
{
    if (!m_links)
        return;
    if (m_links->GetRecorderIndex() >= 0) {
        if (m_recordingDialog)
            return;
        // The links may decline and return null; the next recorder notification then tries again.
        m_recordingDialog = m_links->MakeRecordingDialog(this);
        if (!m_recordingDialog)
            return;
        m_recordingDialog->SetWidth(GetWidth() / 3);
        OpenDialog(m_recordingDialog, false);
    } else if (m_recordingDialog) {
        CArea2* dialog = m_recordingDialog;
        m_recordingDialog = nullptr;
        DeleteChild(dialog);
    }
}

// The dashboard's text names what is to be renamed, and its two indices say which one. Texts other
// than "playback" and "bank" are ignored without a log entry.
void CAreaDisplay::OnRenameRequest()
{
    if (!m_links)
        return;
    const std::string target = m_dashboard->GetText();
    if (target != "playback" && target != "bank")
        return;
    if (m_recordingDialog) {
        // Opening it would close the recording dialog under the recorder.
        LogMessage(kLogSource, "Rename request for \"" + target + "\" ignored while recording", 1);
        return;
    }
    CArea2* dialog =
        m_links->MakeRenameDialog(this, target, m_dashboard->GetTextIndex0(), m_dashboard->GetTextIndex1());
    if (!dialog)
        return;
    // Set before OpenDialog: if opening this dialog closes an earlier one, OnDialogClosed compares
    // the old pointer with the new one and leaves the member alone.
    m_renameDialog = dialog;
    OpenDialog(dialog, false);
}

// Compares pointers only and does not use the dialog. Without this, the update methods would take
// a closed dialog for an open one, or delete it a second time.
void CAreaDisplay::OnDialogClosed(CArea2* dialog, std::int32_t)
{
    // Whatever closed is gone after this call; nothing may keep pointing at it.
    if (dialog == m_renameDialog)
        m_renameDialog = nullptr;
    if (dialog == m_recordingDialog)
        m_recordingDialog = nullptr;
    if (dialog == m_powerDialog)
        m_powerDialog = nullptr;
    if (dialog == m_progressDialog)
        m_progressDialog = nullptr;
}

// The tabs are placed first, because GetWindowRect derives the window area from the bottom of tab
// 0.
void CAreaDisplay::Layout()
{
    const std::int32_t width = GetWidth();
    // Below this width nothing is moved, and every child keeps the rectangle it had.
    if (width < 200)
        return;
    // Without room for it the logo also loses its size: showing the screen
    // makes every child visible again, and a hidden logo kept at its own
    // size would then cover the first tabs.
    m_logo->SetVisible(false);
    m_logo->SetRect(CRect(0, 0, 0, 0));
    const auto tab = [this](int index) { return m_tabs[std::size_t(index)]; };
    if (width < 1300) {
        // The null entries part the same three groups as the wide layout: tabs 0 to 3, 4 to 7 and
        // 8 to 11. The logo stays hidden at this width.
        DistributeAreas({tab(0), tab(1), tab(2), tab(3), nullptr, tab(4), tab(5), tab(6), tab(7), nullptr, tab(8),
                         tab(9), tab(10), tab(11)},
                        CRect(10, kTabY, width - 20, kTabHeight), 0, true);
    } else {
        const bool wide = width >= 1600;
        // Fixed left edges of the three groups. At a width of 1920 they are 388, 739 and 1088;
        // four tabs of 80 make a group 320 wide, so the groups end at 708, 1059 and 1408, which
        // leaves 512 for the logo. From 1300 to 1599 the last group ends at 1220, so at least 80
        // remain.
        const std::int32_t starts[3] = {wide ? 388 : 200, wide ? 739 : 551, wide ? 1088 : 900};
        const int groups[3][2] = {{0, 4}, {4, 8}, {8, 12}};
        for (int g = 0; g < 3; ++g) {
            std::int32_t x = starts[g];
            for (int i = groups[g][0]; i < groups[g][1]; ++i) {
                tab(i)->SetRect(CRect(x, kTabY, kTabWidth, kTabHeight));
                x += kTabWidth;
            }
        }
        // The logo, no larger than its own picture, in the middle of the
        // rest of the row.
        const std::int32_t left = tab(11)->GetRect().GetRight();
        const CRect rest(left, kTabY, width - left, kTabHeight);
        const CQuorvixImage& picture = m_logo->GetImage();
        std::int32_t w = picture.GetWidth();
        std::int32_t h = picture.GetHeight();
        // The picture is only ever shrunk, and the smaller ratio keeps its proportions. A 200 by
        // 86 picture in a rest of 512 by 43 gets min(2.56, 0.5) = 0.5 and becomes 100 by 43. The
        // tests for zero keep an empty picture out of the divisions.
        if (w > 0 && h > 0 && (w > rest.GetWidth() || h > rest.GetHeight())) {
            const float scale = std::min(float(rest.GetWidth()) / float(w), float(rest.GetHeight()) / float(h));
            w = std::int32_t(float(w) * scale);
            h = std::int32_t(float(h) * scale);
        }
        m_logo->SetRect(CRect(rest.GetX() + (rest.GetWidth() - w) / 2, rest.GetY() + (rest.GetHeight() - h) / 2, w, h));
        // Follows the display's own visibility, so that a layout done while the screen is hidden
        // does not show the logo.
        m_logo->SetVisible(IsVisible());
    }
    // Hidden windows are sized too, so a page change needs only SetVisible and no new layout.
    for (SWindowPlace& place : m_windows)
        if (place.window)
            place.window->SetRect(GetWindowRect());
}

// Valid only once tab 0 has its rectangle. With the tab at y 4 and 43 high, its bottom is 47, so
// the windows start at 57; on a screen 1080 high they are 1013 high, with 10 left free below.
CRect CAreaDisplay::GetWindowRect() const
{
    const std::int32_t top = m_tabs[0]->GetBottom() + 10;
    return CRect(0, top, GetWidth(), GetHeight() - top - 10);
}

// The band ends 5 below the tabs while the windows start 10 below them, so a strip of the black
// background stays visible between the two.
void CAreaDisplay::Draw(CBaseImage& view)
{
    const std::int32_t band = m_tabs[0]->GetBottom() + 5;
    view.FillRect(kBand, CRect(0, 0, GetWidth(), band));
}

// A buffered child draws into an image of its own, so the band painted by Draw is not in it.
// Filling that image with the same grey lets the child blend into the band.
void CAreaDisplay::PaintChildBackground(CArea2* child)
{
    if (child && child->IsBuffered())
        child->GetOwnImage().Fill(kBand, false);
}
