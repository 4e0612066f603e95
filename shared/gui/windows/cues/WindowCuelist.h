#pragma once
#include "gui/Area2.h"
#include "gui/widgets/AreaGridSmart.h"
#include "proxy/WatchSet.h"
#include "utils/cues/CueNumber.h"
#include "utils/time/Time.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaCheckbox;
class CAreaGroup;
class CAreaLabel;
class CAreaRadio;
class CDialogCueNumber;
class CDialogDuration;
class CDialogRename;
class CDialogSelectFixture;
class CProxyStagorin;
class CPrxCue;
class CPrxCueTarget;
class CPrxCuelist;
class CPrxDashboardDisplay;
class CPrxFixtureManager;
class CPrxOptions;
class CPrxSelectionAction;
class CPrxSelectionCue;
class CPrxSelectionCueTarget;
class CPrxSelectionCuelist;
class CPrxSelectionFixture;

// The cuelist window (display page 7): the cues of the first selected
// cuelist with their numbers, run positions, labels, conditions, times,
// task counts and links, or its targets, and the cuelist's precedence, loop
// mode, chase flag and release time. Every edit goes to the engine through
// the cue mirrors; the window keeps no copy of the cuelist and redraws when
// the mirrors report the engine's answers. "Edit" shows the cue window
// through the display dashboard, the Tasks column the action window.
//
// User-interface thread only.
class CWindowCuelist : public CArea2
{
public:
    using CueGrid = CAreaGridSmart<CPrxCue>;
    using TargetGrid = CAreaGridSmart<CPrxCueTarget>;

    static constexpr std::int32_t kModeCues = 0;
    static constexpr std::int32_t kModeTargets = 1;
    static constexpr std::uint32_t kMaximumItems = 256;
    static constexpr std::int32_t kActionPage = 12;

    CWindowCuelist(CArea2* parent, CProxyStagorin* hub);
    ~CWindowCuelist() override;

    // Shows the cuelist (none for null).
    void ShowCuelist(CPrxCuelist* cuelist);
    CPrxCuelist* GetCuelist() const { return m_cuelist; }
    void SetMode(std::int32_t mode);
    std::int32_t GetMode() const { return m_mode; }
    void RefreshControls();
    // The cue grid's column widths from its width, titles and cues.
    void FitCueColumns();

    // The cells as the grids draw them.
    void GetCueCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour, bool& highlighted,
                    float& progress) const;
    void GetTargetCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                       bool& highlighted, std::vector<CQuorvixImage>& icons) const;
    // Whether "Change" acts on the cue grid's selection rectangle.
    bool ChangeAllowed() const;

    CueGrid* GetCueGrid() const { return m_cueGrid; }
    TargetGrid* GetTargetGrid() const { return m_targetGrid; }
    CAreaCaptionBar* GetCaptionBar() const { return m_caption; }
    CAreaButtonSoft* GetAddButton() const { return m_add; }
    CAreaButtonSoft* GetRemoveButton() const { return m_remove; }
    CAreaButtonSoft* GetEditButton() const { return m_edit; }
    CAreaButtonSoft* GetChangeButton() const { return m_change; }
    CAreaButtonSoft* GetCloseButton() const { return m_close; }
    CAreaGroup* GetReleaseGroup() const { return m_releaseGroup; }
    CAreaLabel* GetReleaseLabel() const { return m_releaseLabel; }
    CAreaRadio* GetPrecedenceRadio() const { return m_precedence; }
    CAreaRadio* GetViewRadio() const { return m_view; }
    CAreaRadio* GetLoopRadio() const { return m_loop; }
    CAreaCheckbox* GetChaseCheckbox() const { return m_chase; }
    const std::string& GetCaption() const { return m_captionText; }
    const CWatchSet& GetCueWatch() const { return m_cueWatch; }
    const CWatchSet& GetTargetWatch() const { return m_targetWatch; }
    // The open dialog of each kind, null when none is open.
    CDialogDuration* GetDurationDialog() const { return m_cueDuration; }
    CDialogDuration* GetReleaseDialog() const { return m_releaseDuration; }
    CDialogCueNumber* GetLinkDialog() const { return m_linkDialog; }
    CDialogCueNumber* GetNumberDialog() const { return m_numberDialog; }
    CDialogRename* GetRenameDialog() const { return m_renameDialog; }
    CDialogSelectFixture* GetNewTargetDialog() const { return m_newTargetDialog; }
    CDialogSelectFixture* GetRenameTargetsDialog() const { return m_renameTargetsDialog; }

    // A double click on a cell of the cue grid, as the grid reports it.
    void DoubleClickCue(std::int32_t column, std::int32_t row);
    void DoubleClickTarget();
    void Change();
    void OpenReleaseDialog();

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;
    void OnVisibilityChanged() override;
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;
    void OnCommand(int code, bool& handled) override;

private:
    static void OnButtonClick(void* owner, CAreaButton* button);
    static void OnRemoveLongPress(void* owner, CAreaButton* button);
    void Click(CAreaButton* button);
    void SetCaptions();
    void RebuildWatches();
    void CueChosen(std::int32_t reason);
    void TargetChosen(std::int32_t reason);
    void MirrorTargetSelection();
    void ScrollToFirstCue();
    void ScrollToFirstTarget();
    CPrxCue* CueAt(std::int32_t row) const;
    std::vector<CPrxCue*> SelectedCues() const;
    bool HasCueSelection() const;
    void OpenCueDuration(const CTime& time);
    void OpenNumberDialog(CDialogCueNumber*& slot, const char* caption, const CCueNumber& number);

    CProxyStagorin* m_hub;
    CPrxFixtureManager* m_fixtures;
    CPrxSelectionFixture* m_fixtureSelection;
    CPrxSelectionCuelist* m_cuelistSelection;
    CPrxSelectionCueTarget* m_targetSelection;
    CPrxSelectionCue* m_cueSelection;
    CPrxSelectionAction* m_actionSelection;
    CPrxOptions* m_options;
    CPrxDashboardDisplay* m_display;
    CPrxCuelist* m_cuelist = nullptr;
    std::int32_t m_mode = kModeCues;

    CAreaCaptionBar* m_caption = nullptr;
    TargetGrid* m_targetGrid = nullptr;
    CueGrid* m_cueGrid = nullptr;
    CAreaButtonSoft* m_add = nullptr;
    CAreaButtonSoft* m_remove = nullptr;
    CAreaButtonSoft* m_edit = nullptr;
    CAreaButtonSoft* m_change = nullptr;
    CAreaButtonSoft* m_close = nullptr;
    CAreaGroup* m_releaseGroup = nullptr;
    CAreaLabel* m_releaseLabel = nullptr;
    CAreaRadio* m_precedence = nullptr;
    CAreaRadio* m_view = nullptr;
    CAreaRadio* m_loop = nullptr;
    CAreaCheckbox* m_chase = nullptr;
    CWatchSet m_targetWatch{8192};
    CWatchSet m_cueWatch{8192};

    CDialogSelectFixture* m_newTargetDialog = nullptr;
    CDialogSelectFixture* m_renameTargetsDialog = nullptr;
    CDialogRename* m_renameDialog = nullptr;
    CDialogDuration* m_cueDuration = nullptr;
    CDialogDuration* m_releaseDuration = nullptr;
    CDialogCueNumber* m_linkDialog = nullptr;
    CDialogCueNumber* m_numberDialog = nullptr;

    std::string m_captionText;
    // Down or Up asked the engine for another cue: the grid scrolls when
    // the selection reports a first cue other than the one before.
    bool m_scrollOnAnswer = false;
    const CPrxCue* m_scrollFrom = nullptr;
};
