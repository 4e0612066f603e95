#pragma once
#include "gui/Window.h"
#include "proxy/WatchSet.h"

#include <cstdint>
#include <vector>

class CAreaBirdsEye;
class CAreaButton;
class CAreaButtonSoft;
class CAreaCheckbox;
class CAreaGroupTimecode;
class CAreaTimeline;
class CDialogNotification;
class CProxyStagorin;
class CPrxAction;
class CPrxActionlist;
class CPrxOptions;
class CPrxSelectionAction;
class CPrxSelectionActionlist;
class CPrxTimecodeManager;
class CWindowAction;

// The timecode page: the first selected actionlist's actions on a 24-hour
// timeline by the time or timecode their triggers wait for, the internal
// timecode played, paused, stopped and jumped, the view zoomed and paged,
// actions added, selected, executed and removed, and the selected action
// edited below in the action editor.
//
// User-interface thread only.
class CWindowActionTimecode : public CWindow
{
public:
    static constexpr std::uint32_t kMaxActions = 512;

    CWindowActionTimecode(CArea2* parent, CProxyStagorin* hub);
    ~CWindowActionTimecode() override;

    void SetActionlist(CPrxActionlist* list);
    CPrxActionlist* GetActionlist() const { return m_list; }
    void Refresh();

    CWindowAction* GetEditor() const { return m_editor; }
    CAreaTimeline* GetTimeline() const { return m_timeline; }
    CAreaBirdsEye* GetOverview() const { return m_overview; }
    CAreaGroupTimecode* GetTimecodeGroup() const { return m_group; }
    CAreaCheckbox* GetTrackBox() const { return m_track; }
    CAreaButtonSoft* GetStopButton() const { return m_stop; }
    CAreaButtonSoft* GetPlayButton() const { return m_play; }
    CAreaButtonSoft* GetZoomInButton() const { return m_zoomIn; }
    CAreaButtonSoft* GetZoomOutButton() const { return m_zoomOut; }
    CAreaButtonSoft* GetAddButton() const { return m_add; }
    CAreaButtonSoft* GetRemoveButton() const { return m_remove; }
    CAreaButtonSoft* GetExecuteButton() const { return m_execute; }
    CAreaButtonSoft* GetPageForwardButton() const { return m_pageForward; }
    CAreaButtonSoft* GetPageBackButton() const { return m_pageBack; }
    CDialogNotification* GetConfirmDialog() const { return m_confirm; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    // The window's own keys come before the embedded editor's, which keeps
    // Return, Escape and the arrows; an open dialog takes every key.
    void KeyDown(int key, bool& handled) override;
    void KeyUp(int key, bool& handled) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void OnVisibilityChanged() override;
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    void OnControl(CAreaButton* button);
    void Execute(float value);
    std::vector<CPrxAction*> SelectedActions() const;
    CAreaButtonSoft* KeyButton(int key) const;

    CProxyStagorin* m_hub;
    CPrxOptions* m_options;
    CPrxTimecodeManager* m_timecode;
    CPrxActionlist* m_list = nullptr;
    CPrxSelectionActionlist* m_listSelection;
    CPrxSelectionAction* m_actionSelection;
    CWatchSet m_actions{CWatchSet::kDefaultLimit};
    CWindowAction* m_editor = nullptr;
    CAreaButtonSoft* m_stop = nullptr;
    CAreaButtonSoft* m_play = nullptr;
    CAreaButtonSoft* m_zoomIn = nullptr;
    CAreaButtonSoft* m_zoomOut = nullptr;
    CAreaButtonSoft* m_add = nullptr;
    CAreaButtonSoft* m_remove = nullptr;
    CAreaButtonSoft* m_execute = nullptr;
    CAreaButtonSoft* m_pageForward = nullptr;
    CAreaButtonSoft* m_pageBack = nullptr;
    CAreaGroupTimecode* m_group = nullptr;
    CAreaTimeline* m_timeline = nullptr;
    CAreaBirdsEye* m_overview = nullptr;
    CAreaCheckbox* m_track = nullptr;
    CDialogNotification* m_confirm = nullptr;
    bool m_observing = false;
};
