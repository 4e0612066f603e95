/*
 * Shows and edits the actions of one actionlist against the running timecode: a column of buttons,
 * a timeline with a strip that moves it, and an action editor in the lower half. The list shown is
 * the first one in the actionlist selection, and SetActionlist moves both the observation and the
 * timeline to it. Buttons and keys send requests to the proxies; the notifications that come back
 * enter through OnNotify, and those that affect the display end in Refresh, where enabled states,
 * cursor and strip are set together. The shared proxies are observed only while the window is
 * visible, whereas the shown list stays observed until it is replaced, released or the window is
 * destroyed.
 */
#include "gui/windows/actions/WindowActionTimecode.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/SubjectLists.h"
#include "gui/dialogs/DialogNotification.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/SelectionCalls.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/actions/AreaBirdsEye.h"
#include "gui/windows/actions/AreaGroupTimecode.h"
#include "gui/windows/actions/AreaTimeline.h"
#include "gui/windows/actions/WindowAction.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxActionlist.h"
#include "proxy/actions/PrxSelectionAction.h"
#include "proxy/actions/PrxSelectionActionlist.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/timecode/PrxTimecodeManager.h"

#include <SDL.h>

#include <algorithm>

namespace {

// The type given to AddAction for an action made with the Add button.
constexpr std::int32_t kNewActionType = 16;
// Wide enough for the box and "Track Cursor" whole.
constexpr std::int32_t kTrackWidth = 150;

} // namespace

// Without a hub all the proxy pointers stay null and the window still builds, so code using them
// has to test them. Nothing is observed yet; that starts when the window becomes visible.
CWindowActionTimecode::CWindowActionTimecode(CArea2* parent, CProxyStagorin* hub)
    : CWindow(parent, 400, 300)
    , m_hub(hub)
    , m_options(hub ? hub->GetOptions() : nullptr)
    , m_timecode(hub ? hub->GetTimecodeManager() : nullptr)
    , m_listSelection(hub ? hub->GetSelectionActionlist() : nullptr)
    , m_actionSelection(hub ? hub->GetSelectionAction() : nullptr)
{
    SetName("CWindowActionTimecode");
    SetBackgroundColour(CColourRgba(0, 0, 0, 255));
    m_editor = new CWindowAction(this, hub);
    AddChild(m_editor);
    m_add = soft_buttons::Add(this, "Add", true, "Add", &CWindowActionTimecode::OnButton);
    m_remove = soft_buttons::Add(this, "Remove", true, "Remove", &CWindowActionTimecode::OnButton);
    // A short press removes the selected actions, a long press asks before clearing the whole
    // list. The m_confirm test keeps a second dialog from opening over the first; the answer
    // arrives in OnDialogClosed.
    m_remove->SetOnLongPress(this, [](void* owner, CAreaButton*) {
        auto* window = static_cast<CWindowActionTimecode*>(owner);
        if (!window->m_list || window->m_confirm)
            return;
        // Ends the press before the dialog opens, since the real release may come only when the
        // dialog already covers the button.
        window->m_remove->SimulateRelease();
        window->m_confirm = new CDialogNotification(window);
        window->m_confirm->SetButtons(true);
        window->m_confirm->SetCaption("Remove all", true);
        window->m_confirm->SetMessage("Removing all actions...", true);
        window->m_confirm->SetDetail("Are you sure?", true);
        window->m_confirm->GetMessageLabel()->SetTextColour(CColourRgba(255, 255, 0, 255));
        window->m_confirm->GetDetailLabel()->SetTextColour(CColourRgba(255, 255, 0, 255));
        window->OpenDialog(window->m_confirm, false);
    });
    // Has no click handler: pressing fires the selected actions with 1 and letting go fires them
    // with 0, so OnControl has no branch for this button.
    m_execute = soft_buttons::Add(this, "Execute", true, "Execute", nullptr);
    m_execute->SetOnPress(this, [](void* owner, CAreaButton*) {
        static_cast<CWindowActionTimecode*>(owner)->Execute(1.0f);
    });
    m_execute->SetOnRelease(this, [](void* owner, CAreaButton*) {
        static_cast<CWindowActionTimecode*>(owner)->Execute(0.0f);
    });
    m_track = new CAreaCheckbox(this, true);
    m_track->SetName("Track Cursor");
    m_track->SetText("Track Cursor", true);
    // Writes the option only when it differs from the box. When OnNotify sets the box from the
    // option the two are already equal, so no request goes back.
    m_track->SetOnChange(this, [](void* owner, CAreaCheckbox* box) {
        auto* window = static_cast<CWindowActionTimecode*>(owner);
        if (window->m_options && window->m_options->GetTrackCursor() != box->IsChecked())
            window->m_options->SetTrackCursor(box->IsChecked());
    });
    AddChild(m_track);
    m_zoomIn = soft_buttons::Add(this, nullptr, false, "zoom in", &CWindowActionTimecode::OnButton);
    m_zoomOut = soft_buttons::Add(this, nullptr, false, "zoom out", &CWindowActionTimecode::OnButton);
    m_play = soft_buttons::Add(this, nullptr, false, "play pause", &CWindowActionTimecode::OnButton);
    m_stop = soft_buttons::Add(this, nullptr, false, "stop", &CWindowActionTimecode::OnButton);
    m_pageForward = soft_buttons::Add(this, nullptr, false, "page forward", &CWindowActionTimecode::OnButton);
    m_pageBack = soft_buttons::Add(this, nullptr, false, "page back", &CWindowActionTimecode::OnButton);
    // Without a glyph manager these six buttons simply stay without an icon.
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager()) {
        const std::pair<CAreaButtonSoft*, const char*> icons[] = {
            {m_stop, "stop"}, {m_play, "play_pause"}, {m_zoomIn, "plus"},
            {m_zoomOut, "minus"}, {m_pageForward, "right"}, {m_pageBack, "left"}};
        for (const auto& [button, icon] : icons)
            button->SetIcon(glyphs->GetImage("display", icon, 32));
    }
    m_group = new CAreaGroupTimecode(this);
    m_group->SetTitle("Current Timecode", true);
    AddChild(m_group);
    m_timeline = new CAreaTimeline(this, hub);
    m_timeline->SetCallback(this, [](void* owner, CAreaTimeline*) {
        static_cast<CWindowActionTimecode*>(owner)->Refresh();
    });
    AddChild(m_timeline);
    m_overview = new CAreaBirdsEye(this);
    // A move of the strip sets the timeline's start here. The other direction runs through
    // Refresh, which copies the timeline's start and section length to the strip.
    m_overview->SetCallback(this, [](void* owner, CAreaBirdsEye* overview) {
        static_cast<CWindowActionTimecode*>(owner)->m_timeline->SetStart(overview->GetStart());
    });
    AddChild(m_overview);
    // Has to come last, because Refresh uses the child areas without testing them for null.
    Refresh();
}

// Hiding the window drops the observed actions but keeps the list observed, so the list has to be
// let go here.
CWindowActionTimecode::~CWindowActionTimecode()
{
    m_actions.Clear(this);
    if (m_list)
        Unobserve(m_list);
}

std::vector<CPrxAction*> CWindowActionTimecode::SelectedActions() const
{
    return selection_calls::Items(m_actionSelection);
}

// Null is allowed and leaves Add, Remove and Execute disabled. The old list and its actions are
// let go before m_list changes, as the old pointer is needed for that. Passing the current list
// does nothing at all, not even observing its actions again; callers that need this do it
// themselves.
void CWindowActionTimecode::SetActionlist(CPrxActionlist* list)
{
    if (list == m_list)
        return;
    if (m_list)
        Unobserve(m_list);
    m_actions.Clear(this);
    m_list = list;
    m_timeline->SetActionlist(list);
    if (m_list) {
        Observe(m_list);
        m_list->ObserveActions(this, &m_actions);
    }
    Refresh();
}

void CWindowActionTimecode::Refresh()
{
    const std::uint32_t count = m_list ? m_list->GetActionCount() : 0;
    m_add->SetEnabled(m_list && count < kMaxActions);
    // Goes by the list's count and not by the selection, because a long press can clear the list
    // with nothing selected.
    m_remove->SetEnabled(m_list && count > 0);
    m_execute->SetEnabled(m_list && m_actionSelection && m_actionSelection->GetCount() > 0);
    const CTimecode now = m_timecode ? m_timecode->GetTimecode() : CTimecode();
    m_group->SetTimecode(now);
    // Set before the zoom, page and strip values are read below, so that they reflect whatever a
    // tracked cursor does to the view.
    m_timeline->SetCursor(now, m_options && m_options->GetTrackCursor());
    m_zoomIn->SetEnabled(m_timeline->CanZoomIn());
    m_zoomOut->SetEnabled(m_timeline->CanZoomOut());
    m_pageForward->SetEnabled(m_timeline->CanPageForward());
    m_pageBack->SetEnabled(m_timeline->CanPageBack());
    // Every field counts: a zero timecode of another rate can be stopped.
    m_stop->SetEnabled(m_timecode && now.Differs(CTimecode()));
    m_play->SetEnabled(m_timecode != nullptr);
    m_overview->SetStart(m_timeline->GetStart());
    m_overview->SetLength(m_timeline->GetSectionLength());
}

void CWindowActionTimecode::OnButton(void* owner, CAreaButton* button)
{
    static_cast<CWindowActionTimecode*>(owner)->OnControl(button);
}

// Finds the command by comparing button pointers. No branch refreshes the window itself; that is
// left to the timeline's callback and to OnNotify.
void CWindowActionTimecode::OnControl(CAreaButton* button)
{
    if (button == m_play) {
        if (m_timecode)
            m_timecode->StartPause();
    } else if (button == m_stop) {
        if (m_timecode)
            m_timecode->Stop();
    } else if (button == m_zoomIn) {
        m_timeline->ZoomIn();
    } else if (button == m_zoomOut) {
        m_timeline->ZoomOut();
    } else if (button == m_pageForward) {
        m_timeline->PageForward();
    } else if (button == m_pageBack) {
        m_timeline->PageBack();
    } else if (button == m_add) {
        // The limit is tested again because the button's enabled state dates from the last
        // Refresh.
        if (m_list && m_list->GetActionCount() < kMaxActions)
            m_list->AddAction(kNewActionType, -1);
    } else if (button == m_remove) {
        // Only this list's actions: the selection may still hold another's.
        std::vector<CPrxAction*> actions;
        for (CPrxAction* action : SelectedActions())
            if (action && m_list && action->GetActionlist() == m_list)
                actions.push_back(action);
        // Actions are collected only when m_list is set, so a filled vector means the list is
        // there.
        if (!actions.empty())
            m_list->RemoveActions(actions);
    }
}

void CWindowActionTimecode::Execute(float value)
{
    if (!m_list)
        return;
    for (CPrxAction* action : SelectedActions())
        if (action)
            action->Fire(value);
}

// Result 1 is the consent. The list may have been released or emptied while the dialog was open,
// so both are tested again. m_confirm is reset whatever the answer, otherwise no later long press
// could open the dialog.
void CWindowActionTimecode::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    if (dialog == m_confirm) {
        if (result == 1 && m_list && m_list->GetActionCount() > 0)
            m_list->ClearActions();
        m_confirm = nullptr;
    }
}

// The subject decides the branch, and the first match ends the call. NOTIFY_UNKNOWN is handled
// like NOTIFY_LIST wherever the latter counts.
void CWindowActionTimecode::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_list && subject == m_list) {
        if (notification == NOTIFY_RELEASE) {
            // Resets m_list, so that no later call reaches the released list.
            SetActionlist(nullptr);
        } else if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            // The set of actions may have changed, so the watch is brought up to date before the
            // display.
            m_list->ObserveActions(this, &m_actions);
            Refresh();
        }
        return;
    }
    if (m_timecode && subject == m_timecode) {
        if (notification != NOTIFY_RELEASE)
            Refresh();
        return;
    }
    // A change within an action needs no Refresh here; only its release matters, to take it out of
    // the watch.
    if (m_actions.Contains(subject)) {
        if (notification == NOTIFY_RELEASE)
            m_actions.Remove(this, subject);
        return;
    }
    if (m_listSelection && subject == m_listSelection) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST)
            SetActionlist(m_listSelection->GetCount() > 0 ? m_listSelection->GetItem(0) : nullptr);
        return;
    }
    if ((m_actionSelection && subject == m_actionSelection) || (m_options && subject == m_options)) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            if (m_options && m_track->IsChecked() != m_options->GetTrackCursor())
                m_track->SetChecked(m_options->GetTrackCursor());
            Refresh();
        }
    }
}

// Null means that the window has no use for the key; KeyDown and KeyUp rely on this to decide
// whether to take it.
CAreaButtonSoft* CWindowActionTimecode::KeyButton(int key) const
{
    switch (key) {
    case SDLK_BACKSPACE:
        return m_stop;
    case SDLK_SPACE:
        return m_play;
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
        return m_zoomIn;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        return m_zoomOut;
    case SDLK_DELETE:
        return m_remove;
    case SDLK_INSERT:
        return m_add;
    case SDLK_PAGEUP:
        return m_pageForward;
    case SDLK_PAGEDOWN:
        return m_pageBack;
    default:
        return nullptr;
    }
}

// Takes the window's own keys before CWindow can pass them on. With a dialog open here or in the
// editor this must not happen: Backspace typed there would otherwise stop the timecode.
void CWindowActionTimecode::KeyDown(int key, bool& handled)
{
    if (IsVisible() && !GetModalChild() && !m_editor->GetModalChild() && KeyButton(key)) {
        OnKeyDown(key, handled);
        return;
    }
    CWindow::KeyDown(key, handled);
}

// Uses the same conditions as KeyDown, so that a key's release normally reaches the button that
// its press went to.
void CWindowActionTimecode::KeyUp(int key, bool& handled)
{
    if (IsVisible() && !GetModalChild() && !m_editor->GetModalChild() && KeyButton(key)) {
        OnKeyUp(key, handled);
        return;
    }
    CWindow::KeyUp(key, handled);
}

void CWindowActionTimecode::OnKeyDown(int key, bool& handled)
{
    if (CAreaButtonSoft* button = KeyButton(key))
        soft_buttons::WorkByKey(button, true, handled);
}

void CWindowActionTimecode::OnKeyUp(int key, bool& handled)
{
    if (CAreaButtonSoft* button = KeyButton(key))
        soft_buttons::WorkByKey(button, false, handled);
}

// m_observing keeps Observe and Unobserve paired even if this is called twice with the same
// visibility. Changes to the shared proxies go unnoticed while hidden, so showing the window reads
// list, checkbox and button states afresh.
void CWindowActionTimecode::OnVisibilityChanged()
{
    if (IsVisible()) {
        if (!m_observing) {
            subject_lists::Observe(*this, m_timecode, m_listSelection, m_actionSelection, m_options);
            m_observing = true;
        }
        SetActionlist(m_listSelection && m_listSelection->GetCount() > 0 ? m_listSelection->GetItem(0) : nullptr);
        // Needed when the list is still the same: SetActionlist then returns early, yet hiding has
        // cleared the watched actions.
        if (m_list)
            m_list->ObserveActions(this, &m_actions);
        m_track->SetText("Track Cursor", true);
        m_add->SetText("Add", true);
        m_remove->SetText("Remove", true);
        m_execute->SetText("Execute", true);
        m_group->SetTitle("Current Timecode", true);
        m_track->SetChecked(m_options && m_options->GetTrackCursor());
        Refresh();
    } else {
        if (m_observing) {
            subject_lists::Unobserve(*this, m_timecode, m_listSelection, m_actionSelection, m_options);
            m_observing = false;
        }
        // The list itself stays observed, so its release still resets m_list while the window is
        // hidden.
        m_actions.Clear(this);
    }
}

// The button column takes 100 pixels of the upper half, and gaps are 4 pixels. With a width of
// 1000 the checkbox starts at 850, the strip runs from 308 to 846 and the timeline from 138 to
// 966, with the forward button at 970. At 400 the strip's width would be -62 and is held at 0.
void CWindowActionTimecode::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    const std::int32_t half = h / 2;
    // Stop and zoom out each stand for a row of two; they first get the full width and are then
    // split by pair.
    CArea2* rows[] = {m_stop, m_zoomOut, m_add, m_remove, m_execute};
    DistributeAreas({rows[0], rows[1], rows[2], rows[3], rows[4]}, CRect(0, 0, 100, half), 4, false);
    // Splits a slot of 100 into 48 + 4 + 48. The slot is copied first, since resizing the left
    // button changes the rectangle the right one is placed by.
    const auto pair = [](CAreaButtonSoft* left, CAreaButtonSoft* right) {
        const CRect slot = left->GetRect();
        left->SetRect(CRect(slot.GetX(), slot.GetY(), 48, slot.GetHeight()));
        right->SetRect(CRect(slot.GetX() + 52, slot.GetY(), 48, slot.GetHeight()));
    };
    pair(m_stop, m_play);
    pair(m_zoomOut, m_zoomIn);
    m_editor->SetRect(CRect(0, h - half, w, half));
    m_group->SetRect(CRect(104, 0, 200, 50));
    m_track->SetRect(CRect(std::max(w - kTrackWidth, 0), 0, kTrackWidth, 50));
    m_overview->SetRect(CRect(308, 0, std::max(w - kTrackWidth - 4 - 308, 0), 50));
    // Lines the timeline's lower edge up with the Execute button, so it can be read only after the
    // column has been distributed.
    const std::int32_t bottom = m_execute->GetRect().GetY() + m_execute->GetRect().GetHeight();
    const std::int32_t height = std::max(bottom - 54, 0);
    m_pageBack->SetRect(CRect(104, 54, 30, height));
    m_pageForward->SetRect(CRect(std::max(w - 30, 0), 54, 30, height));
    m_timeline->SetRect(CRect(138, 54, std::max(w - 30 - 4 - 138, 0), height));
}
