#pragma once
#include "gui/Window.h"
#include "gui/widgets/AreaGridSmart.h"
#include "proxy/WatchSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAreaActionColour;
class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaCheckbox;
class CAreaFlank;
class CAreaTriggerType;
class CAreaTriggerValue;
class CArgument;
class CDateAndTime;
class CMidiKey;
class CWeekdayAndTime;
class CDialogActionTriggerType;
class CDialogRename;
template <class Proxy>
class CLabelledProxy;
class CProxyStagorin;
class CPrxAction;
class CPrxActionTask;
class CPrxDashboardDisplay;
class CPrxOptions;
class CPrxSelectionAction;
class CPrxSelectionActionTask;

// The action editor: the first action of the action selection, with its
// trigger (type, value with "Learn", flank), the touch panel's colour and
// confirmation for its button, and its tasks in a grid of six columns;
// below the grid, when the window is high enough, the features and the
// functions the first selected task can take. Which trigger controls show
// follows the actionlist's source. The editor changes nothing itself:
// every edit is one request through the action, task and selection
// proxies, and every row follows their notifications.
//
// User-interface thread only.
class CWindowAction : public CWindow
{
public:
    using TaskGrid = CAreaGridSmart<CPrxActionTask>;

    static constexpr std::uint32_t kMaxTasks = 256;
    // Source kind of an action without actionlist (a cue's).
    static constexpr std::int32_t kSourceNone = 30;

    CWindowAction(CArea2* parent, CProxyStagorin* hub);
    ~CWindowAction() override;

    // Shows the action (none with null): observes it and its tasks.
    void ShowAction(CPrxAction* action);
    CPrxAction* GetShownAction() const { return m_action; }
    // Every control again from the shown action.
    void Refresh();

    // A cell of the task grid as it is drawn; row r is task r.
    void GetCellContent(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                        bool& selected);
    static std::string GetHeaderText(std::int32_t column);
    // The source kind of the shown action's list (30 with no list or no action).
    std::int32_t GetSourceKind() const;

    struct SVisibility
    {
        bool type = false;
        bool value = false;
        bool flank = false;
        bool colour = false;
        bool confirm = false;
    };
    // Which trigger controls an action of the element type with the trigger
    // type, in a list of the source kind, shows.
    static SVisibility VisibilityFor(std::int32_t source, std::int32_t elementType, std::int32_t triggerType);
    const SVisibility& GetVisibility() const { return m_visible; }
    bool AreListsShown() const { return m_showLists; }

    CAreaCaptionBar* GetCaptionBar() const { return m_caption; }
    TaskGrid* GetTaskGrid() const { return m_tasks; }
    CAreaGrid* GetFeatureGrid() const { return m_features; }
    CAreaGrid* GetFunctionGrid() const { return m_functions; }
    const std::vector<std::int32_t>& GetFeatureList() const { return m_featureList; }
    const std::vector<std::int32_t>& GetFunctionList() const { return m_functionList; }
    CAreaTriggerType* GetTriggerTypeGroup() const { return m_triggerType; }
    CAreaTriggerValue* GetTriggerValueGroup() const { return m_triggerValue; }
    CAreaFlank* GetFlankGroup() const { return m_flank; }
    CAreaActionColour* GetColourGroup() const { return m_colour; }
    CAreaCheckbox* GetConfirmBox() const { return m_confirm; }
    CAreaButtonSoft* GetAddButton() const { return m_add; }
    CAreaButtonSoft* GetRemoveButton() const { return m_remove; }
    CAreaButtonSoft* GetChangeButton() const { return m_change; }
    CAreaButtonSoft* GetExecuteButton() const { return m_execute; }
    CAreaButtonSoft* GetCloseButton() const { return m_close; }
    CAreaButtonSoft* GetUpButton() const { return m_up; }
    CAreaButtonSoft* GetDownButton() const { return m_down; }
    CAreaButtonSoft* GetPreviousButton() const { return m_previous; }
    CAreaButtonSoft* GetNextButton() const { return m_next; }
    // What the open editor dialog edits.
    enum class EEdit
    {
        None,
        TaskType,
        Feature,
        Function,
        // A value for the selected cells (ApplyValueToSelection).
        CellNumber,
        CellText,
        CellTime,
        CellFloat,
        CellAddress,
        // A controller chosen for the address cells.
        CellController,
        CellColour,
        CellMidi,
        CellDmxAddress,
        CellActionlist,
        CellAction,
        CellProgram,
        // The action itself.
        ActionColour,
        TriggerMidi,
        TriggerTimecode,
        TriggerText,
        TriggerDashboard,
        TriggerNumber,
        TriggerWeekday,
        TriggerDate,
    };

    // A double click on a task cell: opens its column's editor for the row.
    void OnTaskDoubleClick(std::int32_t column, std::int32_t row);
    // "Change": the editor of the top cell of a one-column selection.
    void ChangeSelectedCell();
    void EditIdentifier(CPrxActionTask* task);
    void EditParameter(CPrxActionTask* task, std::int32_t which);
    void EditTriggerValue();
    // Writes the value into the identifier and parameter cells of the
    // selected rows whose kinds take it.
    void ApplyValueToSelection(const CArgument& value);
    void CopySelection();
    void PasteClipboard();

    CArea2* GetEditor() const { return m_editor; }
    EEdit GetEditing() const { return m_editing; }
    CDialogActionTriggerType* GetTriggerTypeDialog() const { return m_triggerTypeDialog; }
    CDialogRename* GetRenameDialog() const { return m_renameDialog; }
    const CWatchSet& GetTaskWatch() const { return m_taskWatch; }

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
    static void OnExecutePress(void* owner, CAreaButton* button);
    static void OnExecuteRelease(void* owner, CAreaButton* button);
    void OnControl(CArea2* control);
    void Execute(float value);
    void OnCellSelection();
    void OnListPress(CAreaGrid* grid, std::int32_t row);
    void OpenRename();
    void OpenEditor(CArea2* dialog, EEdit editing);
    void OpenMidiEditor(const CMidiKey& key, EEdit editing);
    void OpenTimecodeEditor(const CArgument& value, std::int32_t type);
    void OpenWeekdayEditor(const CWeekdayAndTime& value);
    void OpenDateEditor(const CDateAndTime& value);
    // An existing regular file this user may run.
    static bool IsRunnableProgram(const std::string& path);
    void ApplyEditor(CArea2* dialog);
    void ApplyToCell(CPrxActionTask* task, std::int32_t column, const CArgument& value);

    void SetCaptions();
    void RefillTasks();
    void RedrawTask(CPrxActionTask* task);
    void ApplyVisibility();
    void ScrollListsToTask();
    std::vector<CPrxActionTask*> SelectedTasks() const;
    // The task in the top row of the cell rectangle, or null.
    CPrxActionTask* TopCellTask() const;
    CAreaButtonSoft* KeyButton(int key, bool needsAction) const;

    CProxyStagorin* m_hub;
    CPrxOptions* m_options;
    CPrxSelectionAction* m_actionSelection;
    CPrxSelectionActionTask* m_taskSelection;
    CPrxDashboardDisplay* m_display;
    CPrxAction* m_action = nullptr;
    CWatchSet m_taskWatch{CWatchSet::kDefaultLimit};

    CAreaCaptionBar* m_caption = nullptr;
    TaskGrid* m_tasks = nullptr;
    CAreaGrid* m_features = nullptr;
    CAreaGrid* m_functions = nullptr;
    std::vector<std::int32_t> m_featureList;
    std::vector<std::int32_t> m_functionList;
    CAreaButtonSoft* m_add = nullptr;
    CAreaButtonSoft* m_close = nullptr;
    CAreaButtonSoft* m_change = nullptr;
    CAreaButtonSoft* m_execute = nullptr;
    CAreaButtonSoft* m_remove = nullptr;
    CAreaButtonSoft* m_up = nullptr;
    CAreaButtonSoft* m_down = nullptr;
    CAreaButtonSoft* m_previous = nullptr;
    CAreaButtonSoft* m_next = nullptr;
    CAreaFlank* m_flank = nullptr;
    CAreaActionColour* m_colour = nullptr;
    CAreaTriggerType* m_triggerType = nullptr;
    CAreaTriggerValue* m_triggerValue = nullptr;
    CAreaCheckbox* m_confirm = nullptr;
    SVisibility m_visible;
    bool m_showLists = false;

    CDialogActionTriggerType* m_triggerTypeDialog = nullptr;
    CDialogRename* m_renameDialog = nullptr;
    CArea2* m_editor = nullptr;
    EEdit m_editing = EEdit::None;
    // The text a time editor was preset with: an unchanged one sends nothing.
    std::string m_presetText;
    std::unique_ptr<CLabelledProxy<CPrxAction>> m_renamed;
};
