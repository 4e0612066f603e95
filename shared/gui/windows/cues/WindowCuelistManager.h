#pragma once
#include "gui/Window.h"
#include "gui/widgets/AreaGridSmart.h"
#include "proxy/WatchSet.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CDialogCueListGenerator;
class CDialogRename;
class CProxyStagorin;
class CPrxCueManager;
class CPrxCuelist;
class CPrxDashboardDisplay;
class CPrxFixtureManager;
class CPrxOptions;
class CPrxSelectionCuelist;

// The list of every cuelist of the show, one row each with its label, the
// number of its cues, the attributes and targets it uses, its loop mode and
// its release time. The operator adds, removes, renames, reorders, copies
// and pastes cuelists, sets a release time, starts the cuelist generator
// and opens the selected cuelist in the cuelist window. The rows the
// operator selects are the cuelist selection. Every edit is one request to
// the engine; the grid follows the mirrors' notifications.
//
// User-interface thread only.
class CWindowCuelistManager : public CWindow
{
public:
    using CuelistGrid = CAreaGridSmart<CPrxCuelist>;

    static constexpr std::int32_t kMaxCuelists = 256;
    // The close code of Escape.
    static constexpr std::int32_t kCloseCode = 13;

    CWindowCuelistManager(CArea2* parent, CProxyStagorin* hub);
    ~CWindowCuelistManager() override;

    CuelistGrid* GetGrid() const { return m_grid; }
    CAreaButtonSoft* GetAddButton() const { return m_add; }
    CAreaButtonSoft* GetRemoveButton() const { return m_remove; }
    CAreaButtonSoft* GetRenameButton() const { return m_rename; }
    CAreaButtonSoft* GetEditButton() const { return m_edit; }
    CAreaButtonSoft* GetWizardButton() const { return m_wizard; }
    CAreaButtonSoft* GetUpButton() const { return m_up; }
    CAreaButtonSoft* GetDownButton() const { return m_down; }
    CDialogRename* GetRenameDialog() const { return m_renameDialog; }
    CArea2* GetDurationDialog() const { return m_durationDialog; }
    CDialogCueListGenerator* GetGeneratorDialog() const { return m_generatorDialog; }
    const CWatchSet& GetCuelistWatch() const { return m_cuelistWatch; }
    const CWatchSet& GetTargetWatch() const { return m_targetWatch; }

    // A cell as it is drawn (row r = cuelist r).
    void GetCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour, bool& selected,
                 std::vector<CQuorvixImage>& icons);
    // Row count and the enabled states of the buttons.
    void RefreshControls();
    // Index of the first selected cuelist + 1, or -1 when none is selected.
    std::int32_t InsertPosition() const;

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;
    void OnVisibilityChanged() override;
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;
    void OnCommand(int code, bool& handled) override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    static void OnRemoveLongPress(void* owner, CAreaButton* button);
    void Click(CAreaButton* button);
    void OnChosen(std::int32_t reason);
    void OnDoubleClick(std::int32_t column, std::int32_t row);
    void SetCaptions();
    void RefillWatches();
    void RedrawRowOf(CPrxCuelist* cuelist);
    void ScrollToFirstSelected(bool middle);
    std::vector<CPrxCuelist*> SelectedCuelists() const;
    CPrxCuelist* FirstSelected() const;
    void OpenDuration(CPrxCuelist* cuelist);
    void CloseGenerator();

    CProxyStagorin* m_hub;
    CPrxCueManager* m_cues;
    CPrxFixtureManager* m_fixtures;
    CPrxSelectionCuelist* m_selection;
    CPrxDashboardDisplay* m_display;
    CPrxOptions* m_options;
    CuelistGrid* m_grid = nullptr;
    CAreaButtonSoft* m_add = nullptr;
    CAreaButtonSoft* m_remove = nullptr;
    CAreaButtonSoft* m_rename = nullptr;
    CAreaButtonSoft* m_edit = nullptr;
    CAreaButtonSoft* m_wizard = nullptr;
    CAreaButtonSoft* m_up = nullptr;
    CAreaButtonSoft* m_down = nullptr;
    CDialogRename* m_renameDialog = nullptr;
    CArea2* m_durationDialog = nullptr;
    CDialogCueListGenerator* m_generatorDialog = nullptr;
    // Set by Down and Up: the grid scrolls when the engine has answered.
    bool m_scrollPending = false;
    // The first selected cuelist when the key was pressed.
    const CPrxCuelist* m_scrollFrom = nullptr;
    CWatchSet m_cuelistWatch{CWatchSet::kDefaultLimit};
    CWatchSet m_targetWatch{CWatchSet::kDefaultLimit};
};
