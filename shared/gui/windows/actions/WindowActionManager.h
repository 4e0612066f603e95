#pragma once
#include "gui/Window.h"
#include "gui/widgets/AreaGridSmart.h"
#include "gui/windows/actions/LabelledProxy.h"
#include "proxy/WatchSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CActionlistLabels;
class CAreaButton;
class CAreaButtonSoft;
class CArgument;
class CDialogActionSource;
class CDialogActionTemplate;
class CDialogActionTouchScreenType;
class CDialogPageLabels;
class CDialogSelectMidi;
class CDialogSelectVessa;
class CDialogRename;
class CDialogUnsigned;
class CProxyStagorin;
class CPrxAction;
class CPrxActionManager;
class CPrxActionlist;
class CPrxDashboardDisplay;
class CPrxOptions;
class CPrxSelectionAction;
class CPrxSelectionActionlist;

// The show-control page: every actionlist of the show on the left (label
// with its source's icon, identifier, enabled), the actions of the selected
// list on the right (label, trigger), and a column of buttons at each
// edge. The operator adds lists from a source or a template, removes,
// renames, moves and enables them and sets their identifiers; adds,
// removes, renames, moves, learns and executes actions, copies and pastes
// them, and opens the selected action in its editor. Every edit is one
// request through the show-control proxies; rows follow their notifications.
//
// User-interface thread only.
class CWindowActionManager : public CWindow
{
public:
    using ListGrid = CAreaGridSmart<CPrxActionlist>;
    using ActionGrid = CAreaGridSmart<CPrxAction>;

    // The engine adds no actionlist beyond this many.
    static constexpr std::uint32_t kMaxActionlists = 64;
    static constexpr std::uint32_t kMaxActions = 512;
    // The display pages "Edit" shows.
    static constexpr std::int32_t kPageTimecode = 11;
    static constexpr std::int32_t kPageAction = 12;

    CWindowActionManager(CArea2* parent, CProxyStagorin* hub);
    ~CWindowActionManager() override;

    ListGrid* GetListGrid() const { return m_lists; }
    ActionGrid* GetActionGrid() const { return m_actions; }
    CAreaButtonSoft* GetAddListButton() const { return m_addList; }
    CAreaButtonSoft* GetAddTemplateButton() const { return m_addTemplate; }
    CAreaButtonSoft* GetRemoveListButton() const { return m_removeList; }
    CAreaButtonSoft* GetRenameListButton() const { return m_renameList; }
    CAreaButtonSoft* GetIdentifierButton() const { return m_identifier; }
    CAreaButtonSoft* GetPageLabelsButton() const { return m_pageLabels; }
    CAreaButtonSoft* GetListUpButton() const { return m_listUp; }
    CAreaButtonSoft* GetListDownButton() const { return m_listDown; }
    CAreaButtonSoft* GetAddActionButton() const { return m_addAction; }
    CAreaButtonSoft* GetRemoveActionButton() const { return m_removeAction; }
    CAreaButtonSoft* GetRenameActionButton() const { return m_renameAction; }
    CAreaButtonSoft* GetEditButton() const { return m_edit; }
    CAreaButtonSoft* GetLearnButton() const { return m_learn; }
    CAreaButtonSoft* GetExecuteButton() const { return m_execute; }
    CAreaButtonSoft* GetActionUpButton() const { return m_actionUp; }
    CAreaButtonSoft* GetActionDownButton() const { return m_actionDown; }
    CDialogActionSource* GetSourceDialog() const { return m_sourceDialog; }
    CDialogActionTemplate* GetTemplateDialog() const { return m_templateDialog; }
    CDialogRename* GetRenameDialog() const { return m_renameDialog; }
    CDialogUnsigned* GetUniverseDialog() const { return m_universeDialog; }
    CDialogSelectMidi* GetMidiDialog() const { return m_midiDialog; }
    CDialogSelectVessa* GetVessaDialog() const { return m_vessaDialog; }
    CDialogPageLabels* GetPageLabelsDialog() const { return m_pageLabelsDialog; }
    CDialogActionTouchScreenType* GetTouchTypeDialog() const { return m_touchTypeDialog; }
    const CWatchSet& GetListWatch() const { return m_listWatch; }
    const CWatchSet& GetActionWatch() const { return m_actionWatch; }

    // A cell as it is drawn: the list grid's (row r = actionlist r) or the
    // action grid's (row r = action r of the first selected list).
    void GetListCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour, bool& selected,
                     std::vector<CQuorvixImage>& icons);
    void GetActionCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                       bool& selected, std::vector<CQuorvixImage>& icons);
    // Row counts and the enabled states of the buttons.
    void UpdateControls();
    // The first selected action's index + 1, or -1 (append) with none.
    std::int32_t InsertPosition() const;

    // The identifier as the list grid shows it, by the list's source kind.
    static std::string IdentifierText(std::int32_t sourceKind, const CArgument& identifier);
    // The trigger value as the action grid shows it, by the list's source
    // kind and the trigger type.
    static std::string TriggerText(std::int32_t sourceKind, std::int32_t triggerType, const CArgument& value);
    // A playback's number: "%u" one-based, or both halves of a cue number
    // one-based as "%u.%u".
    static std::string FormatPlaybackNumber(const CArgument& value);

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;
    void OnVisibilityChanged() override;
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;
    void OnCommand(int code, bool& handled) override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    static void OnButtonLongPress(void* owner, CAreaButton* button);
    static void OnExecutePress(void* owner, CAreaButton* button);
    static void OnExecuteRelease(void* owner, CAreaButton* button);
    void Click(CAreaButton* button);
    void Execute(float value);
    void OnListChosen(std::int32_t reason);
    void OnActionChosen(std::int32_t reason);
    template <class Selection, class Item>
    static void ApplyChoice(Selection& selection, std::int32_t reason, const std::vector<Item*>& chosen);
    void OnListDoubleClick(std::int32_t column, std::int32_t row);
    void OnActionDoubleClick(std::int32_t column, std::int32_t row);
    void OpenIdentifierDialog(CPrxActionlist* list);
    // One rename dialog over the lists, or over the actions when no list is given.
    void OpenRename(const std::vector<CPrxActionlist*>& lists, const std::vector<CPrxAction*>& actions);
    void SetCaptions();
    void RefillLists();
    void RefillActions();
    void RedrawListRow(CPrxActionlist* list);
    void RedrawActionRow(CPrxAction* action);
    std::vector<CPrxActionlist*> SelectedLists() const;
    std::vector<CPrxAction*> SelectedActions() const;
    CPrxActionlist* FirstList() const;
    // The first list when it is the only one selected: the action grid
    // shows its actions only then.
    CPrxActionlist* OnlyList() const;
    void SelectAction(std::int32_t index);

    CProxyStagorin* m_hub;
    CPrxActionManager* m_manager;
    CPrxSelectionActionlist* m_listSelection;
    CPrxSelectionAction* m_actionSelection;
    CPrxDashboardDisplay* m_display;
    CPrxOptions* m_options;
    ListGrid* m_lists = nullptr;
    ActionGrid* m_actions = nullptr;
    CAreaButtonSoft* m_addList = nullptr;
    CAreaButtonSoft* m_addTemplate = nullptr;
    CAreaButtonSoft* m_removeList = nullptr;
    CAreaButtonSoft* m_renameList = nullptr;
    CAreaButtonSoft* m_identifier = nullptr;
    CAreaButtonSoft* m_pageLabels = nullptr;
    CAreaButtonSoft* m_listUp = nullptr;
    CAreaButtonSoft* m_listDown = nullptr;
    CAreaButtonSoft* m_addAction = nullptr;
    CAreaButtonSoft* m_removeAction = nullptr;
    CAreaButtonSoft* m_renameAction = nullptr;
    CAreaButtonSoft* m_edit = nullptr;
    CAreaButtonSoft* m_learn = nullptr;
    CAreaButtonSoft* m_execute = nullptr;
    CAreaButtonSoft* m_actionUp = nullptr;
    CAreaButtonSoft* m_actionDown = nullptr;
    CDialogActionSource* m_sourceDialog = nullptr;
    CDialogActionTemplate* m_templateDialog = nullptr;
    CDialogRename* m_renameDialog = nullptr;
    CDialogUnsigned* m_universeDialog = nullptr;
    CDialogSelectMidi* m_midiDialog = nullptr;
    CDialogSelectVessa* m_vessaDialog = nullptr;
    CDialogPageLabels* m_pageLabelsDialog = nullptr;
    CDialogActionTouchScreenType* m_touchTypeDialog = nullptr;
    // What the open rename dialog renames, and the list labels it checks.
    std::vector<std::unique_ptr<CLabelledProxy<CPrxActionlist>>> m_renamedLists;
    std::vector<std::unique_ptr<CLabelledProxy<CPrxAction>>> m_renamedActions;
    std::unique_ptr<CActionlistLabels> m_listLabels;
    CWatchSet m_listWatch{CWatchSet::kDefaultLimit};
    CWatchSet m_actionWatch{CWatchSet::kDefaultLimit};
};
