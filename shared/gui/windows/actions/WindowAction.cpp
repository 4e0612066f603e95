/*
 * Edits one action: its tasks in a six-column grid, and beside it the controls for its trigger,
 * colour and confirmation. The action comes from the action selection through OnNotify or
 * OnVisibilityChanged to ShowAction, and Refresh pulls its state into the widgets. Buttons, keys
 * and double clicks open a dialog through OpenEditor; OnDialogClosed hands an accepted result to
 * ApplyEditor, which writes to the proxies, and their notifications update the display. Two
 * selections are in play: values go to the grid's cell rectangle, while removing, moving, firing,
 * features and functions follow the shared task selection.
 */
#include "gui/windows/actions/WindowAction.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/SubjectLists.h"
#include "gui/dialogs/DialogFloat.h"
#include "gui/dialogs/DialogIp.h"
#include "gui/dialogs/DialogRename.h"
#include "gui/dialogs/DialogString.h"
#include "gui/dialogs/DialogUnsigned.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/SelectionCalls.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/actions/AreaActionColour.h"
#include "gui/windows/actions/AreaFlank.h"
#include "gui/windows/actions/AreaTriggerType.h"
#include "gui/windows/actions/AreaTriggerValue.h"
#include "gui/windows/actions/DialogAction.h"
#include "gui/windows/actions/DialogActionTaskType.h"
#include "gui/windows/actions/DialogActionTriggerType.h"
#include "gui/windows/actions/DialogDateAndTime.h"
#include "gui/windows/actions/DialogMidi.h"
#include "gui/windows/actions/DialogTimecode.h"
#include "gui/windows/actions/DialogWeekdayAndTime.h"
#include "gui/windows/actions/DialogFeature.h"
#include "gui/windows/actions/DialogFunction.h"
#include "gui/windows/actions/PlaybackPairText.h"
#include "gui/windows/files/DialogFile.h"
#include "gui/windows/patch/DialogDmxAddress.h"
#include "gui/windows/programmer/DialogProgrammerColour.h"
#include "gui/windows/vessa/DialogSelectVessa.h"
#include "gui/windows/actions/LabelledProxy.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxActionTask.h"
#include "proxy/actions/PrxActionlist.h"
#include "proxy/actions/PrxSelectionAction.h"
#include "proxy/actions/PrxSelectionActionTask.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "utils/actions/ActionNames.h"
#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/log/LogMessage.h"
#include "utils/net/IpAddress.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace {

constexpr std::int32_t kButtonColumn = 100;
constexpr std::int32_t kTriggerColumn = 200;
constexpr std::int32_t kGroupHeight = 80;
// Together with a gap of 4 this leaves the task grid 147 high in a window of 401, the smallest
// height that shows the lists.
constexpr std::int32_t kListsHeight = 250;
// Taller than this, the window shows the feature and function grids.
constexpr std::int32_t kListsFrom = 400;

// Titles by column index; the constants below name the same positions. The column count set in the
// constructor and the full-width test in CopySelection also rely on six entries, so a new column
// has to be added in all these places.
constexpr const char* kTitles[] = {"Type", "Identifier", "Feature", "Function", "Parameter 1", "Parameter 2"};
constexpr std::int32_t kColumnIdentifier = 1;
constexpr std::int32_t kColumnFeature = 2;
constexpr std::int32_t kColumnFunction = 3;
constexpr std::int32_t kColumnParameter1 = 4;
constexpr std::int32_t kColumnParameter2 = 5;

// Task kinds with special treatment in this window. They are compared with a task's GetKind(), so
// they have to match the numbers the proxies report.
constexpr std::int32_t kTaskDmx = 1;
constexpr std::int32_t kTaskOsc = 3;
constexpr std::int32_t kTaskUdp = 4;
constexpr std::int32_t kTaskLed = 14;
constexpr std::int32_t kTaskPalette = 16;
constexpr std::int32_t kTaskBankFader = 26;
constexpr std::int32_t kTaskBankButton = 27;
constexpr std::int32_t kTaskDashboardProgrammer = 31;

// Trigger source kinds, compared with GetSourceKind(). They carry the same numbers as the two bank
// task kinds above but belong to a separate numbering, so the two sets must not be mixed.
constexpr std::int32_t kSourcePlaybackFader = 26;
constexpr std::int32_t kSourcePlaybackButton = 27;

// Codes that OnCommand reacts to; other codes pass through it unhandled.
constexpr int kCommandCut = 4;
constexpr int kCommandCopy = 5;
constexpr int kCommandPaste = 6;
constexpr int kCommandSelectAll = 10;
// Features for which GetCellContent shows parameter 1 of a dashboard programmer task one higher
// than it is stored.
constexpr std::int32_t kFeatureWheel = 36;
constexpr std::int32_t kFeatureWheelOffset = 37;

// In the grid red marks an identifier or parameter that the task reports as not valid, orange an
// address that is still unset, and green the tasks of an action that is active.
const CColourRgba kRed(255, 0, 0, 255);
const CColourRgba kOrange(255, 128, 0, 255);
const CColourRgba kGreen(0, 255, 0, 255);

// The top byte of the host number comes first, so 0x01020304 prints its parts in the order 1, 2,
// 3, 4. Four parts of three digits and a five-digit port make 21 characters, well inside the
// buffer.
std::string AddressText(const CIpAddress& address, bool withPort)
{
    const std::uint32_t host = address.GetHostOrder();
    char text[40];
    if (withPort)
        std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", host >> 24, (host >> 16) & 0xFF, (host >> 8) & 0xFF,
                      host & 0xFF, unsigned(address.GetPort()));
    else
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", host >> 24, (host >> 16) & 0xFF, (host >> 8) & 0xFF,
                      host & 0xFF);
    return text;
}

std::string Decimal(std::uint32_t number)
{
    return std::to_string(number);
}

// Everything the edits of its lifetime send through the action (its own and
// its tasks') is one undo step, however many tasks they change.
class CUndoStep
{
public:
    // The step is opened and closed by scope, so an early return from an editing loop cannot leave
    // it open. With a null action both calls drop out.
    explicit CUndoStep(CPrxAction* action)
        : m_action(action)
    {
        if (m_action)
            m_action->BeginStep();
    }
    ~CUndoStep()
    {
        if (m_action)
            m_action->EndStep();
    }
    // A copy would call EndStep a second time for a single BeginStep.
    CUndoStep(const CUndoStep&) = delete;
    CUndoStep& operator=(const CUndoStep&) = delete;

private:
    // Not owned. The action has to outlive the step, because the destructor calls it.
    CPrxAction* m_action;
};

} // namespace

// Takes the shared proxies from the hub, which stay null without one, and builds the widgets.
// Their callbacks are plain functions that get this window back as the owner pointer. Nothing is
// observed here; that starts in OnVisibilityChanged when the window is shown.
CWindowAction::CWindowAction(CArea2* parent, CProxyStagorin* hub)
    : CWindow(parent, 400, 300)
    , m_hub(hub)
    , m_options(hub ? hub->GetOptions() : nullptr)
    , m_actionSelection(hub ? hub->GetSelectionAction() : nullptr)
    , m_taskSelection(hub ? hub->GetSelectionActionTask() : nullptr)
    , m_display(hub ? hub->GetDashboardDisplay() : nullptr)
{
    SetName("CWindowAction");
    SetBackgroundColour(CColourRgba(0, 0, 0, 255));

    m_caption = new CAreaCaptionBar(this, false);
    m_caption->SetName("caption");
    AddChild(m_caption);
    m_caption->SetTextColour(kRed);

    m_tasks = new TaskGrid(this, true);
    m_tasks->SetName("tasks grid");
    m_tasks->SetColumnCount(6);
    m_tasks->SetHeaderCallback(this, [](void*, CAreaGrid*, std::int32_t column, std::string& text) {
        text = CWindowAction::GetHeaderText(column);
    });
    m_tasks->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                      std::string& text, CColourRgba& colour, bool& selected,
                                      std::vector<CQuorvixImage>&) {
        static_cast<CWindowAction*>(owner)->GetCellContent(column, row, text, colour, selected);
    });
    // The grid asks for its row count and the task of a row through these two callbacks. Both read
    // m_action at the moment of the call, so they answer 0 and null as soon as no action is shown.
    m_tasks->m_countOwner = this;
    m_tasks->m_count = [](void* owner, TaskGrid*) -> std::int32_t {
        const CPrxAction* action = static_cast<CWindowAction*>(owner)->m_action;
        return action ? std::int32_t(action->GetTaskCount()) : 0;
    };
    m_tasks->m_itemOwner = this;
    m_tasks->m_item = [](void* owner, TaskGrid*, std::int32_t row) -> CPrxActionTask* {
        const CPrxAction* action = static_cast<CWindowAction*>(owner)->m_action;
        return action ? action->GetTask(row) : nullptr;
    };
    // The item requests of Shift and Control presses are not taken: the
    // cell rectangle alone makes the task selection.
    m_tasks->SetOnSelectionChange(this, [](void* owner, CAreaGrid*) {
        static_cast<CWindowAction*>(owner)->OnCellSelection();
    });
    m_tasks->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row) {
        static_cast<CWindowAction*>(owner)->OnTaskDoubleClick(column, row);
    });
    AddChild(m_tasks);

    // Builds both one-column lists with the same callbacks. These tell the grids apart by
    // comparing the pointer with m_features, so the members below have to be set before the first
    // header or cell is asked for.
    const auto makeList = [this](const char* name) {
        auto* grid = new CAreaGrid(this, false);
        grid->SetName(name);
        grid->SetColumnCount(1);
        grid->SetHeaderCallback(this, [](void* owner, CAreaGrid* area, std::int32_t, std::string& text) {
            const bool features = area == static_cast<CWindowAction*>(owner)->m_features;
            text = CAreaServices::Translate(features ? "Features" : "Functions", true);
        });
        grid->SetCellCallback(this, [](void* owner, CAreaGrid* area, std::int32_t, std::int32_t row, std::string& text,
                                       CColourRgba& colour, bool& selected, std::vector<CQuorvixImage>&) {
            auto* window = static_cast<CWindowAction*>(owner);
            const bool features = area == window->m_features;
            const std::vector<std::int32_t>& list = features ? window->m_featureList : window->m_functionList;
            colour = window->GetTextColour();
            selected = false;
            // Refresh clears the lists before it sets the new row counts, so a row that has no
            // entry any more must be left blank and not read.
            if (row < 0 || row >= std::int32_t(list.size()))
                return;
            const std::int32_t entry = list[std::size_t(row)];
            text = features ? ActionTaskFeatureName(entry) : ActionTaskFunctionName(entry);
            // With several tasks selected, the list marks the entry of the first one, which is
            // also the task Refresh fills the lists from.
            const std::vector<CPrxActionTask*> tasks = window->SelectedTasks();
            if (!tasks.empty() && tasks.front())
                selected = entry == (features ? tasks.front()->GetFeature() : tasks.front()->GetFunction());
            if (selected)
                colour = window->GetBackgroundColour();
        });
        grid->SetOnCellPress(this, [](void* owner, CAreaGrid* area, std::int32_t, std::int32_t row) {
            static_cast<CWindowAction*>(owner)->OnListPress(area, row);
        });
        AddChild(grid);
        return grid;
    };
    m_features = makeList("features grid");
    m_functions = makeList("functions grid");

    // Buttons share OnButton, which forwards to OnControl; there they are told apart by pointer,
    // so a new button needs a branch in OnControl.
    m_add = soft_buttons::Add(this, "Add", true, "Add", &CWindowAction::OnButton);
    m_close = soft_buttons::Add(this, "Close", true, "Close", &CWindowAction::OnButton);
    m_change = soft_buttons::Add(this, "Change", true, "Change", &CWindowAction::OnButton);
    // Gets no click handler: press and release act separately, so the tasks receive 1 when the
    // button goes down and 0 when it comes up.
    m_execute = soft_buttons::Add(this, "Execute", true, "Execute", nullptr);
    m_execute->SetOnPress(this, &CWindowAction::OnExecutePress);
    m_execute->SetOnRelease(this, &CWindowAction::OnExecuteRelease);
    m_remove = soft_buttons::Add(this, "Remove", true, "Remove", &CWindowAction::OnButton);
    // The long press clears the whole action, while the handler above removes the selected tasks.
    m_remove->SetOnLongPress(this, &CWindowAction::OnRemoveLongPress);
    m_up = soft_buttons::Add(this, nullptr, false, "task up", &CWindowAction::OnButton);
    m_down = soft_buttons::Add(this, nullptr, false, "task down", &CWindowAction::OnButton);
    soft_buttons::SetArrowIcons(m_up, m_down);
    m_previous = soft_buttons::Add(this, nullptr, false, "previous action", &CWindowAction::OnButton);
    m_next = soft_buttons::Add(this, nullptr, false, "next action", &CWindowAction::OnButton);
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager()) {
        m_previous->SetIcon(glyphs->GetImage("display", "left", 32));
        m_next->SetIcon(glyphs->GetImage("display", "right", 32));
    }

    // The control groups pass themselves to OnControl in the same way as the buttons, so one
    // method decides what an operation does to the action.
    m_flank = new CAreaFlank(this);
    m_flank->SetCallback(this, [](void* owner, CAreaFlank* group) {
        static_cast<CWindowAction*>(owner)->OnControl(group);
    });
    AddChild(m_flank);
    m_colour = new CAreaActionColour(this);
    m_colour->SetCallback(this, [](void* owner, CAreaActionColour* group) {
        static_cast<CWindowAction*>(owner)->OnControl(group);
    });
    AddChild(m_colour);
    m_triggerType = new CAreaTriggerType(this);
    m_triggerType->SetCallback(this, [](void* owner, CAreaTriggerType* group) {
        static_cast<CWindowAction*>(owner)->OnControl(group);
    });
    AddChild(m_triggerType);
    m_triggerValue = new CAreaTriggerValue(this);
    m_triggerValue->SetTitle("Trigger", true);
    m_triggerValue->SetCallback(this, [](void* owner, CAreaTriggerValue* group) {
        static_cast<CWindowAction*>(owner)->OnControl(group);
    });
    AddChild(m_triggerValue);
    m_confirm = new CAreaCheckbox(this, true);
    m_confirm->SetName("Confirmation");
    m_confirm->SetText("Confirmation", true);
    m_confirm->SetOnChange(this, [](void* owner, CAreaCheckbox* box) {
        static_cast<CWindowAction*>(owner)->OnControl(box);
    });
    AddChild(m_confirm);
    // Has to come last, because it writes to the widgets created above.
    Refresh();
}

CWindowAction::~CWindowAction()
{
    // Ends the observation of the tasks, so that none of them notifies a window that no longer
    // exists.
    m_taskWatch.Clear(this);
}

// The title is translated at each request. After a language change it is therefore enough that
// SetCaptions invalidates the grid. A column out of range gives an empty text.
std::string CWindowAction::GetHeaderText(std::int32_t column)
{
    if (column < 0 || column >= std::int32_t(std::size(kTitles)))
        return std::string();
    return CAreaServices::Translate(kTitles[column], true);
}

// Runs when the window is shown and on a language change. The texts are the same keys as in the
// constructor, set again so that they are translated anew; a new caption there needs its line here
// too. The three grids translate their headers on request and just need a redraw.
void CWindowAction::SetCaptions()
{
    m_add->SetText("Add", true);
    m_remove->SetText("Remove", true);
    m_close->SetText("Close", true);
    m_execute->SetText("Execute", true);
    m_change->SetText("Change", true);
    m_colour->SetTitle("Colour", true);
    m_triggerValue->SetTitle("Trigger", true);
    m_triggerType->SetTitle("Type", true);
    m_confirm->SetText("Confirmation", true);
    m_tasks->Invalidate();
    m_features->Invalidate();
    m_functions->Invalidate();
}

// The source belongs to the actionlist, so the actions of one list share it. Without an action or
// a list the answer is kSourceNone, for which VisibilityFor shows no control.
std::int32_t CWindowAction::GetSourceKind() const
{
    const CPrxActionlist* list = m_action ? m_action->GetActionlist() : nullptr;
    return list ? list->GetSourceKind() : kSourceNone;
}

// Reads the task selection shared through the hub, not the grid's cell rectangle. OnCellSelection
// copies the rows of the rectangle into it.
std::vector<CPrxActionTask*> CWindowAction::SelectedTasks() const
{
    return selection_calls::Items(m_taskSelection);
}

// The task in the top row of the cell rectangle, or null when no cell is marked. Refresh enables
// Execute and Change by it.
CPrxActionTask* CWindowAction::TopCellTask() const
{
    const CRect cells = m_tasks->GetSelection();
    if (!m_action || cells.GetWidth() <= 0 || cells.GetHeight() <= 0)
        return nullptr;
    return m_action->GetTask(cells.GetY());
}

// Decides by the source first and then, where it matters, by the trigger type or the element type.
// The result depends on the three arguments alone. Source 4 with a WeekdayAndTime trigger, for
// example, shows type and value but no flank.
CWindowAction::SVisibility CWindowAction::VisibilityFor(std::int32_t source, std::int32_t elementType,
                                                        std::int32_t triggerType)
{
    SVisibility shown;
    switch (source) {
    case 0: {
        // Element types 0 to 2 get a flank and a confirmation; for the others the colour is the
        // one thing left to set.
        const bool button = elementType >= 0 && elementType <= 2;
        shown.flank = button;
        shown.colour = true;
        shown.confirm = button;
        break;
    }
    case 2:
        shown.type = true;
        shown.value = triggerType != TriggerType::Receiving;
        shown.flank = true;
        break;
    case 4:
        shown.type = true;
        shown.value = triggerType == TriggerType::WeekdayAndTime || triggerType == TriggerType::DateAndTime;
        break;
    case 5:
        shown.type = true;
        break;
    case 6:
        shown.type = true;
        shown.value = true;
        shown.flank = triggerType != TriggerType::ShortDown && triggerType != TriggerType::LongDown &&
                      triggerType != TriggerType::Binary;
        break;
    case 7:
    case 8:
    case 9:
    case 10:
        shown.value = true;
        break;
    case 11:
        shown.type = true;
        shown.flank = true;
        break;
    case 26:
    case 27: {
        shown.type = true;
        shown.value = true;
        // Intensity, Speed, Attack, Go+, Go- and Release act on any change.
        constexpr std::int32_t kLevelTypes[] = {103, 104, 105, 107, 108, 37};
        shown.flank = std::find(std::begin(kLevelTypes), std::end(kLevelTypes), triggerType) == std::end(kLevelTypes);
        break;
    }
    case kSourceNone:
        break;
    // A source kind without a case of its own still gets the type, value and flank controls.
    default:
        shown.type = true;
        shown.value = true;
        shown.flank = true;
        break;
    }
    return shown;
}

// Pulls the state of the shown action into the widgets: lists, trigger groups, button states, then
// visibility. It has to run after a change of the action, of the task selection or of the cell
// rectangle, because the button states are derived from all three.
void CWindowAction::Refresh()
{
    m_featureList.clear();
    m_functionList.clear();
    if (!m_action) {
        m_caption->SetCaption(std::string(), false, false);
        m_tasks->SetRowCount(0);
        m_features->SetRowCount(0);
        m_functions->SetRowCount(0);
        // Close is left out, because OnControl answers it before it looks for an action.
        for (CAreaButtonSoft* button : {m_add, m_remove, m_change, m_execute, m_up, m_down})
            button->SetEnabled(false);
        m_triggerType->SetType(kActionTriggerTypeUnknown);
        m_flank->SetFlank(kActionTriggerFlankUnknown);
        m_triggerValue->SetSourceKind(kSourceNone);
        m_triggerValue->SetValue(CArgument());
        m_triggerValue->SetTriggerType(kActionTriggerTypeUnknown);
        m_triggerValue->SetLearning(false);
        m_triggerValue->SetValid(true);
        m_confirm->SetChecked(false);
        m_visible = SVisibility{};
        ApplyVisibility();
        return;
    }
    const std::int32_t source = GetSourceKind();
    const std::uint32_t count = m_action->GetTaskCount();
    m_caption->SetCaption(m_action->GetLabel(), false, false);
    m_tasks->SetRowCount(count);
    const std::vector<CPrxActionTask*> tasks = SelectedTasks();
    // A task of another action (the selection may still hold one while the
    // editor changes actions) offers nothing here.
    CPrxActionTask* first = tasks.empty() || !tasks.front() || tasks.front()->GetOwner() != m_action ? nullptr
                                                                                                      : tasks.front();
    // The lists offer what the first selected task can take. Features follow from its kind,
    // functions from its kind and feature together, so a changed feature calls for a new function
    // list.
    if (first) {
        for (std::int32_t feature : ActionTaskFeaturesOfKind(first->GetKind()))
            m_featureList.push_back(feature);
        for (std::int32_t function : ActionTaskFunctionsOf(first->GetKind(), first->GetFeature()))
            m_functionList.push_back(function);
    }
    m_features->SetRowCount(std::uint32_t(m_featureList.size()));
    m_functions->SetRowCount(std::uint32_t(m_functionList.size()));

    const std::int32_t triggerType = m_action->GetTriggerType();
    m_triggerType->SetType(triggerType);
    m_triggerValue->SetSourceKind(source);
    m_triggerValue->SetValue(m_action->GetTriggerValue());
    m_triggerValue->SetTriggerType(triggerType);
    m_triggerValue->SetLearning(m_action->GetLearn());
    m_triggerValue->SetValid(m_action->IsTriggerValid());
    m_flank->SetFlank(m_action->GetTriggerFlank());
    m_colour->SetColour(m_action->GetColour());
    m_confirm->SetChecked(m_action->GetConfirm());

    m_add->SetEnabled(count < kMaxTasks);
    // Depends on the task count and not on the selection, because a long press clears the tasks
    // even when none is selected.
    m_remove->SetEnabled(count > 0);
    // One task is moved at a time, so with none or several selected the index is -1 and both
    // arrows are off. Of three tasks, index 0 enables Down alone, index 1 both and index 2 Up
    // alone.
    const std::int32_t index = tasks.size() == 1 && first ? first->GetIndex() : -1;
    m_up->SetEnabled(index > 0);
    m_down->SetEnabled(index >= 0 && index < std::int32_t(count) - 1);
    CPrxActionTask* top = TopCellTask();
    m_execute->SetEnabled(top != nullptr);
    const CRect cells = m_tasks->GetSelection();
    bool change = false;
    // Change edits one column, so a wider rectangle turns it off, while several rows are fine. The
    // Type column has no editor, and an identifier can be edited if its kind is known.
    if (top && cells.GetWidth() == 1) {
        const std::int32_t column = cells.GetX();
        change = column == kColumnFeature || column == kColumnFunction || column == kColumnParameter1 ||
                 column == kColumnParameter2 ||
                 (column == kColumnIdentifier &&
                  ActionTaskIdentifierKind(top->GetKind(), top->GetIdentifier()) != ArgumentKind::Unknown);
    }
    m_change->SetEnabled(change);

    // Kept in a member because ApplyVisibility and Layout need it again when the window is shown,
    // hidden or resized without a refresh.
    m_visible = VisibilityFor(source, m_action->GetType(), triggerType);
    ApplyVisibility();
}

// Combines the stored choice with the window's own visibility, so a control does not stay shown in
// a hidden window. It ends in Layout because the groups move up when the trigger type is hidden.
void CWindowAction::ApplyVisibility()
{
    const bool shown = IsVisible();
    m_triggerType->SetVisible(shown && m_visible.type);
    m_triggerValue->SetVisible(shown && m_visible.value);
    m_flank->SetVisible(shown && m_visible.flank);
    m_colour->SetVisible(shown && m_visible.colour);
    m_confirm->SetVisible(shown && m_visible.confirm);
    Layout();
}

// Fills the text by column and then settles the colour by rank: plain text colour, above it the
// background colour for a selected row, above that red or orange for a marked cell, and green over
// all of them while the action is active. A row without a task leaves the text as it came.
void CWindowAction::GetCellContent(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                                   bool& selected)
{
    colour = GetTextColour();
    selected = false;
    CPrxActionTask* task = m_action ? m_action->GetTask(row) : nullptr;
    if (!task)
        return;
    selected = m_taskSelection && m_taskSelection->Contains(task);
    bool marked = false;
    const std::int32_t kind = task->GetKind();
    switch (column) {
    case 0:
        text = ActionTaskKindName(kind);
        break;
    case kColumnIdentifier: {
        const CArgument& identifier = task->GetIdentifier();
        const bool oscOrUdp = kind == kTaskOsc || kind == kTaskUdp;
        switch (ActionTaskIdentifierKind(kind, identifier)) {
        case ArgumentKind::IpAddress:
            text = AddressText(identifier.GetIpAddress(), oscOrUdp);
            break;
        case ArgumentKind::String:
            text = identifier.ToText();
            break;
        case ArgumentKind::Unsigned:
            // Stored counted from 0 and shown from 1: a stored 4 reads "5".
            text = Decimal(identifier.GetUnsigned() + 1);
            break;
        default:
            text = "-";
            break;
        }
        // Host and port both zero count as not yet set. This is tested first, so such a cell turns
        // orange and not red even when the task calls its identifier not valid.
        if (oscOrUdp && identifier.GetKind() == ArgumentKind::IpAddress &&
            identifier.GetIpAddress().GetHostOrder() == 0 && identifier.GetIpAddress().GetPort() == 0) {
            colour = kOrange;
            marked = true;
        } else if (!task->IsIdentifierValid()) {
            colour = kRed;
            marked = true;
        }
        break;
    }
    case kColumnFeature:
        text = ActionTaskFeatureName(task->GetFeature());
        break;
    case kColumnFunction:
        text = ActionTaskFunctionName(task->GetFunction());
        break;
    case kColumnParameter1:
        if (kind == kTaskDashboardProgrammer &&
            (task->GetFeature() == kFeatureWheel || task->GetFeature() == kFeatureWheelOffset))
            text = Decimal(task->GetArgument1().GetUnsigned() + 1);
        else
            text = task->GetArgument1().ToDisplayText();
        if (!task->IsArgument1Valid()) {
            colour = kRed;
            marked = true;
        }
        break;
    case kColumnParameter2:
        text = task->GetArgument2().ToDisplayText();
        break;
    default:
        break;
    }
    if (selected && !marked)
        colour = GetBackgroundColour();
    if (m_action->GetActive())
        colour = kGreen;
}

// Carries the cell rectangle over to the shared task selection: the tasks of its rows become the
// selected ones, whichever columns it covers.
void CWindowAction::OnCellSelection()
{
    if (!m_action || !m_taskSelection)
        return;
    const CRect cells = m_tasks->GetSelection();
    std::vector<CPrxActionTask*> tasks;
    // A rectangle without width gives no rows, so an emptied rectangle clears the task selection
    // below.
    for (std::int32_t row = cells.GetY(); cells.GetWidth() > 0 && row < cells.GetY() + cells.GetHeight(); ++row)
        if (CPrxActionTask* task = m_action->GetTask(row))
            tasks.push_back(task);
    if (tasks.empty())
        m_taskSelection->ClearAll();
    else
        m_taskSelection->SetList(tasks);
    // Needed even when the same tasks stay selected: moving to another column alone changes
    // whether the Change button is enabled.
    Refresh();
}

// Gives the pressed feature or function to the selected tasks as one undo step. A row that has no
// entry sets the value back to unknown. Nothing is redrawn here; that follows when the tasks
// notify their change.
void CWindowAction::OnListPress(CAreaGrid* grid, std::int32_t row)
{
    if (!m_action)
        return;
    const bool features = grid == m_features;
    const std::vector<std::int32_t>& list = features ? m_featureList : m_functionList;
    const std::int32_t entry = row >= 0 && row < std::int32_t(list.size())
                                   ? list[std::size_t(row)]
                                   : (features ? kActionTaskFeatureUnknown : kActionTaskFunctionUnknown);
    const CUndoStep step(m_action);
    for (CPrxActionTask* task : SelectedTasks()) {
        if (!task)
            continue;
        if (features)
            task->SetFeature(entry);
        else
            task->SetFunction(entry);
    }
}

void CWindowAction::OnButton(void* owner, CAreaButton* button)
{
    static_cast<CWindowAction*>(owner)->OnControl(button);
}

// Ignores the selection and drops all tasks of the action.
void CWindowAction::OnRemoveLongPress(void* owner, CAreaButton*)
{
    auto* window = static_cast<CWindowAction*>(owner);
    if (window->m_action && window->m_action->GetTaskCount() > 0)
        window->m_action->ClearTasks();
}

void CWindowAction::OnExecutePress(void* owner, CAreaButton*)
{
    static_cast<CWindowAction*>(owner)->Execute(1.0f);
}

void CWindowAction::OnExecuteRelease(void* owner, CAreaButton*)
{
    static_cast<CWindowAction*>(owner)->Execute(0.0f);
}

// Fires the tasks of the shared selection, not the cells of the rectangle. The value is 1 from the
// press and 0 from the release of the Execute button.
void CWindowAction::Execute(float value)
{
    if (!m_action)
        return;
    for (CPrxActionTask* task : SelectedTasks())
        if (task)
            task->Fire(value);
}

// The one place where buttons and control groups take effect. Close comes first, as it has to work
// without an action. The rest stops while a dialog is open, because opening a second one would
// replace m_editor or m_triggerTypeDialog while the first result is still awaited.
void CWindowAction::OnControl(CArea2* control)
{
    if (control == m_close) {
        // The window does not close itself; the display takes its page away.
        if (m_display)
            m_display->PopPage();
        return;
    }
    if (!m_action || GetModalChild())
        return;
    if (control == m_remove) {
        const std::vector<CPrxActionTask*> tasks = SelectedTasks();
        if (!tasks.empty())
            m_action->RemoveTasks(tasks);
    } else if (control == m_up || control == m_down) {
        const std::vector<CPrxActionTask*> tasks = SelectedTasks();
        if (tasks.size() == 1 && tasks.front())
            m_action->MoveTask(tasks.front(), control == m_up ? -1 : 1);
    } else if (control == m_previous || control == m_next) {
        if (m_actionSelection) {
            if (control == m_next)
                m_actionSelection->Next();
            else
                m_actionSelection->Previous();
        }
    } else if (control == m_triggerType) {
        // Kept in a member of its own and not opened through OpenEditor, so OnDialogClosed treats
        // it in a separate branch. The source kind is passed along so the dialog can suit its
        // choice to it.
        m_triggerTypeDialog = new CDialogActionTriggerType(this, GetSourceKind());
        m_triggerTypeDialog->SetChosen(m_action->GetTriggerType());
        OpenDialog(m_triggerTypeDialog, false);
    } else if (control == m_add) {
        auto* dialog = new CDialogActionTaskType(this, m_hub);
        OpenEditor(dialog, EEdit::TaskType);
    } else if (control == m_change) {
        ChangeSelectedCell();
    } else if (control == m_flank) {
        // Sends a real difference only. Should the group report back a flank that Refresh has just
        // set from the action, nothing is written. The confirmation below is guarded in the same
        // way.
        if (m_flank->GetFlank() != m_action->GetTriggerFlank())
            m_action->SetFlank(m_flank->GetFlank());
    } else if (control == m_triggerValue) {
        // The value group reports two operations through one callback. Its command text tells a
        // press on learn, which turns learning over, from a wish to edit the value.
        if (m_triggerValue->GetCommand() == "learn")
            m_action->SetLearn(!m_action->GetLearn());
        else
            EditTriggerValue();
    } else if (control == m_colour) {
        auto* dialog = new CDialogProgrammerColour(this, m_hub);
        // The action holds RGBA and the dialog a colour value; ApplyEditor converts back when the
        // dialog is accepted.
        dialog->SetColour(CColourValue::CColourValueOfRgba(m_action->GetColour()));
        OpenEditor(dialog, EEdit::ActionColour);
    } else if (control == m_confirm) {
        if (m_confirm->IsChecked() != m_action->GetConfirm())
            m_action->SetConfirm(m_confirm->IsChecked());
    }
}

// Records the dialog and what it edits before it is opened. OnDialogClosed recognises the dialog
// by this pointer, and ApplyEditor picks its cast by m_editing, so the EEdit value must fit the
// class of the dialog passed in.
void CWindowAction::OpenEditor(CArea2* dialog, EEdit editing)
{
    m_editor = dialog;
    m_editing = editing;
    OpenDialog(dialog, false);
}

// Opens the editor that suits the column; the Type column has none. The task supplies the preset,
// but the result goes to the selected tasks or the cell rectangle as they stand when the dialog
// closes, not to this one task.
void CWindowAction::OnTaskDoubleClick(std::int32_t column, std::int32_t row)
{
    if (!m_action || GetModalChild())
        return;
    CPrxActionTask* task = m_action->GetTask(row);
    if (!task)
        return;
    switch (column) {
    case kColumnIdentifier:
        EditIdentifier(task);
        break;
    case kColumnFeature:
        OpenEditor(new CDialogFeature(this, task->GetKind(), task->GetFeature()), EEdit::Feature);
        break;
    case kColumnFunction:
        OpenEditor(new CDialogFunction(this, task->GetKind(), task->GetFeature(), task->GetFunction()),
                   EEdit::Function);
        break;
    case kColumnParameter1:
        EditParameter(task, 1);
        break;
    case kColumnParameter2:
        EditParameter(task, 2);
        break;
    default:
        break;
    }
}

// Serves the Change button: treats the top cell of a one-column rectangle as if it had been
// double-clicked.
void CWindowAction::ChangeSelectedCell()
{
    const CRect cells = m_tasks->GetSelection();
    if (!m_action || cells.GetWidth() != 1 || cells.GetHeight() <= 0 || !m_action->GetTask(cells.GetY()))
        return;
    OnTaskDoubleClick(cells.GetX(), cells.GetY());
}

// The dialog follows from the kind of identifier the task takes, and an unknown kind opens none.
// An address is typed when no controller has the task's feature.
void CWindowAction::EditIdentifier(CPrxActionTask* task)
{
    if (!m_action || !task)
        return;
    const std::int32_t kind = task->GetKind();
    const CArgument& identifier = task->GetIdentifier();
    switch (ActionTaskIdentifierKind(kind, identifier)) {
    case ArgumentKind::IpAddress: {
        CPrxVessaManager* controllers = m_hub ? m_hub->GetVessaManager() : nullptr;
        if (controllers && controllers->CountWithTaskFeature(kind) > 0) {
            // A known controller can do the task: it is chosen, not typed.
            auto* chooser = new CDialogSelectVessa(this, m_hub, CPrxVessaManager::kAnyModel);
            chooser->SetTaskFilter(kind);
            chooser->Select(controllers->FindByAddress(identifier.GetIpAddress()), 'A');
            OpenEditor(chooser, EEdit::CellController);
            break;
        }
        auto* dialog = new CDialogIp(this, kind == kTaskOsc || kind == kTaskUdp);
        dialog->AllowUnspecified();
        dialog->SetAddress(identifier.GetIpAddress());
        OpenEditor(dialog, EEdit::CellAddress);
        break;
    }
    case ArgumentKind::String: {
        auto* dialog = new CDialogString(this);
        dialog->SetCaption("Set Identifier");
        dialog->SetText(identifier.GetString());
        OpenEditor(dialog, EEdit::CellText);
        break;
    }
    case ArgumentKind::Unsigned: {
        auto* dialog = new CDialogUnsigned(this);
        dialog->SetCaption("Set Identifier");
        // The number is stored counted from 0 and shown from 1: 0 cannot be entered.
        dialog->SetMinimum(1);
        // Entries 1 to 256 end up as stored numbers 0 to 255.
        if (kind == kTaskPalette)
            dialog->SetMaximum(256);
        // A stored 4 is offered as 5; ApplyToCell takes the one off again when the dialog is
        // accepted.
        dialog->SetValue(identifier.GetUnsigned() + 1);
        OpenEditor(dialog, EEdit::CellNumber);
        break;
    }
    default:
        break;
    }
}

// Chooses the dialog by the kind of value the parameter holds now. The task kind matters just for
// the caption and range of a number. A value kind without a case cannot be edited here.
void CWindowAction::EditParameter(CPrxActionTask* task, std::int32_t which)
{
    if (!m_action || !task)
        return;
    const CArgument value = which == 1 ? task->GetArgument1() : task->GetArgument2();
    const std::int32_t kind = task->GetKind();
    switch (value.GetKind()) {
    // Both kinds share the float dialog, and ApplyToCell accepts its float for a cell that holds a
    // percentage.
    case ArgumentKind::Float:
    case ArgumentKind::Percentage: {
        auto* dialog = new CDialogFloat(this);
        dialog->SetValue(value.GetFloat());
        OpenEditor(dialog, EEdit::CellFloat);
        break;
    }
    case ArgumentKind::Unsigned: {
        auto* dialog = new CDialogUnsigned(this);
        // Parameter 1 of this task kind is stored counted from 0 and entered from 1, so the range
        // 1 to 15 below becomes 0 to 14. LED and bank numbers are stored as typed.
        const bool fromOne = kind == kTaskDashboardProgrammer;
        switch (kind) {
        case kTaskDmx:
            dialog->SetCaption("DMX Value");
            // A DMX value is one byte, hence 0 to 255.
            dialog->SetMinimum(0);
            dialog->SetMaximum(255);
            break;
        case kTaskLed:
            dialog->SetCaption("LED Number");
            dialog->SetMinimum(1);
            dialog->SetMaximum(6);
            break;
        case kTaskBankFader:
        case kTaskBankButton:
            dialog->SetCaption("Bank Number");
            dialog->SetMinimum(1);
            dialog->SetMaximum(32);
            break;
        case kTaskDashboardProgrammer:
            dialog->SetCaption("Wheel Index");
            dialog->SetMinimum(1);
            dialog->SetMaximum(15);
            break;
        default:
            break;
        }
        dialog->SetValue(fromOne ? value.GetUnsigned() + 1 : value.GetUnsigned());
        OpenEditor(dialog, EEdit::CellNumber);
        break;
    }
    case ArgumentKind::String: {
        auto* dialog = new CDialogString(this);
        dialog->SetForbiddenCharacters(std::string());
        dialog->SetText(value.GetString());
        OpenEditor(dialog, EEdit::CellText);
        break;
    }
    case ArgumentKind::Colour: {
        auto* dialog = new CDialogProgrammerColour(this, m_hub);
        dialog->SetColour(value.GetColour());
        OpenEditor(dialog, EEdit::CellColour);
        break;
    }
    case ArgumentKind::Bool:
        // No dialog: the edited task's flag turned over, on every selected row.
        ApplyValueToSelection(CArgument::CArgumentOfBool(!value.GetBool()));
        break;
    case ArgumentKind::Time: {
        // The whole time with its seconds and hundredths, read back whole.
        auto* dialog = new CDialogString(this);
        // Remembered so that ApplyEditor can tell an untouched text from an edited one.
        m_presetText = value.GetTime().ToText(true, true, true);
        dialog->SetText(m_presetText);
        // ApplyEditor parses with the same function, so a text that passes here can also be
        // stored.
        dialog->SetValueCheck([](const std::string& text) {
            CTime time;
            return time.ParseUserText(text);
        });
        OpenEditor(dialog, EEdit::CellTime);
        break;
    }
    case ArgumentKind::MidiAddress:
        OpenMidiEditor(value.GetMidiAddress(), EEdit::CellMidi);
        break;
    case ArgumentKind::Action: {
        auto* dialog = new CDialogAction(this, m_hub);
        dialog->SetChosenText(value.GetString());
        OpenEditor(dialog, EEdit::CellAction);
        break;
    }
    case ArgumentKind::Actionlist: {
        auto* dialog = new CDialogActionlist(this, m_hub);
        dialog->SetChosenLabel(value.GetString());
        OpenEditor(dialog, EEdit::CellActionlist);
        break;
    }
    case ArgumentKind::IpAddress: {
        auto* dialog = new CDialogIp(this, true);
        dialog->SetAddress(value.GetIpAddress());
        OpenEditor(dialog, EEdit::CellAddress);
        break;
    }
    case ArgumentKind::DmxAddress: {
        auto* dialog = new CDialogDmxAddress(this, true);
        dialog->SetAddress(value.GetDmxAddress());
        OpenEditor(dialog, EEdit::CellDmxAddress);
        break;
    }
    case ArgumentKind::Path: {
        auto* dialog = new CDialogFile(this, m_hub, "Select Program");
        if (!value.GetPath().empty())
            dialog->SetPath(value.GetPath());
        OpenEditor(dialog, EEdit::CellProgram);
        break;
    }
    default:
        break;
    }
}

// Opens the editor that suits the source of the actionlist. For source 4 the trigger type picks
// the weekday or the date dialog, and for source 10 it picks the preset. A source without a case
// has no value to edit.
void CWindowAction::EditTriggerValue()
{
    if (!m_action || GetModalChild())
        return;
    const std::int32_t source = GetSourceKind();
    const CArgument value = m_action->GetTriggerValue();
    const std::int32_t type = m_action->GetTriggerType();
    // Shared opener for the numeric sources. A null caption sets none, and a maximum of 0 leaves
    // the upper end alone, as the dashboard sources below ask for.
    const auto number = [&](const char* caption, std::int32_t minimum, std::int32_t maximum, std::uint32_t preset,
                            EEdit editing) {
        auto* dialog = new CDialogUnsigned(this);
        if (caption)
            dialog->SetCaption(caption);
        dialog->SetMinimum(minimum);
        if (maximum > 0)
            dialog->SetMaximum(maximum);
        dialog->SetValue(preset);
        OpenEditor(dialog, editing);
    };
    const auto text = [&](const char* caption, const std::string& preset, const std::string* forbidden) {
        auto* dialog = new CDialogString(this);
        dialog->SetCaption(caption);
        if (forbidden)
            dialog->SetForbiddenCharacters(*forbidden);
        // For the playback sources the text has to read as a pair such as "3.2". ApplyEditor uses
        // the same reader, so the dialog and the storing agree on what a pair is.
        if (source == kSourcePlaybackFader || source == kSourcePlaybackButton)
            dialog->SetValueCheck([](const std::string& typed) {
                CCueNumber pair;
                return ReadPlaybackPair(typed, pair);
            });
        dialog->SetText(preset);
        OpenEditor(dialog, EEdit::TriggerText);
    };
    switch (source) {
    case 1:
    case 2:
        // Channels are stored as typed, 1 to 512, the size of one DMX universe, without the shift
        // by one of the dashboard sources further down.
        number("Set DMX Channel", 1, 512, value.GetUnsigned(), EEdit::TriggerNumber);
        break;
    case 3:
        OpenMidiEditor(value.GetMidiAddress(), EEdit::TriggerMidi);
        break;
    case 4:
        if (type == TriggerType::WeekdayAndTime)
            OpenWeekdayEditor(value.GetWeekdayAndTime());
        else if (type == TriggerType::DateAndTime)
            OpenDateEditor(value.GetDateAndTime());
        break;
    case 6:
        number(nullptr, 1, 8, value.GetUnsigned(), EEdit::TriggerNumber);
        break;
    case 7:
    case 9:
        text("Set Trigger", value.GetString(), nullptr);
        break;
    case 8: {
        // The dialog's own set without the slash, which every address holds.
        const std::string forbidden = "\\\"?*:<>|";
        text("Set URI", value.GetString(), &forbidden);
        break;
    }
    case 10:
        OpenTimecodeEditor(value, type);
        break;
    case 14:
    case 18:
    case 19:
    case 20:
    case 21: {
        const char* caption = source == 18 || source == 19 ? "Set Fader" : source == 14 ? nullptr : "Set Button";
        // Stored counted from 0, entered from 1.
        number(caption, 1, 0, value.GetUnsigned() + 1, EEdit::TriggerDashboard);
        break;
    }
    case kSourcePlaybackFader:
    case kSourcePlaybackButton:
        // A value that is not a cue number yet is offered as its plain text, which the value check
        // then holds against the pair form.
        text(source == kSourcePlaybackFader ? "Set Fader" : "Set Button",
             value.GetKind() == ArgumentKind::CueNumber ? PlaybackPairText(value.GetCueNumber()) : value.GetString(),
             nullptr);
        break;
    default:
        break;
    }
}

// Result 1 means the dialog was accepted; other results change nothing on the action. The dialog
// is matched by pointer against the three members that can hold an open one.
void CWindowAction::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    if (dialog && dialog == m_editor) {
        // The action is checked again, since it may have been released while the dialog was open.
        // Applying comes before the members are cleared because ApplyEditor still reads m_editing
        // and m_presetText.
        if (result == 1 && m_action)
            ApplyEditor(dialog);
        m_editor = nullptr;
        m_editing = EEdit::None;
        m_presetText.clear();
        return;
    }
    if (dialog == m_triggerTypeDialog) {
        const std::int32_t type = m_triggerTypeDialog->GetChosen();
        // Values from the unknown type upward are not stored, so a dialog accepted without a
        // proper choice keeps the old trigger type.
        if (result == 1 && m_action && type < kActionTriggerTypeUnknown)
            m_action->SetTriggerType(type);
        m_triggerTypeDialog = nullptr;
    } else if (dialog == m_renameDialog) {
        m_renameDialog = nullptr;
        // The dialog was given a bare pointer to this object, so it is freed here, once the dialog
        // has closed, and not earlier.
        m_renamed.reset();
    }
}

// Turns the result of an accepted dialog into proxy calls. The casts rely on m_editing, which
// OpenEditor stored together with the dialog. Cell values go through ApplyValueToSelection,
// features and functions to the shared task selection, and trigger values and colour straight to
// the action. It uses m_action without a check; OnDialogClosed has made it.
void CWindowAction::ApplyEditor(CArea2* dialog)
{
    switch (m_editing) {
    case EEdit::TaskType: {
        const std::int32_t kind = static_cast<CDialogActionTaskType*>(dialog)->GetChosen();
        // From kRowCount upward the number names no task kind, so nothing is added.
        if (kind >= CDialogActionTaskType::kRowCount)
            return;
        // The new task follows the selected rows.
        const CRect cells = m_tasks->GetSelection();
        // With rows 2 and 3 marked this is 2 + 2 = 4, right below them, held to the task count in
        // case the rectangle reaches past the last task. With no cell marked the new task goes to
        // the top.
        const std::int32_t position = cells.GetWidth() > 0 && cells.GetHeight() > 0
                                          ? std::min<std::int32_t>(cells.GetY() + cells.GetHeight(),
                                                                   std::int32_t(m_action->GetTaskCount()))
                                          : 0;
        m_action->AddTask(kind, position);
        return;
    }
    case EEdit::Feature:
    case EEdit::Function: {
        const bool feature = m_editing == EEdit::Feature;
        const std::int32_t chosen = feature ? static_cast<CDialogFeature*>(dialog)->GetChosen()
                                            : static_cast<CDialogFunction*>(dialog)->GetChosen();
        const CUndoStep step(m_action);
        for (CPrxActionTask* task : SelectedTasks()) {
            // The selection may still hold tasks of an action shown before. They must not change
            // within this action's undo step.
            if (!task || task->GetOwner() != m_action)
                continue;
            if (feature)
                task->SetFeature(chosen);
            else
                task->SetFunction(chosen);
        }
        return;
    }
    case EEdit::CellNumber:
        // Passed on as typed; ApplyToCell takes one off where the cell counts from 0.
        ApplyValueToSelection(CArgument::CArgumentOfUnsigned(static_cast<CDialogUnsigned*>(dialog)->GetValue()));
        return;
    case EEdit::CellText:
        ApplyValueToSelection(CArgument::CArgumentOfString(static_cast<CDialogString*>(dialog)->GetText()));
        return;
    case EEdit::CellTime: {
        const std::string text = static_cast<CDialogString*>(dialog)->GetText();
        CTime time;
        // An untouched text writes nothing, so accepting the dialog with several rows marked does
        // not spread the first row's time over the others.
        if (text != m_presetText && time.ParseUserText(text))
            ApplyValueToSelection(CArgument::CArgumentOfTime(time));
        return;
    }
    case EEdit::CellFloat:
        ApplyValueToSelection(CArgument::CArgumentOfFloat(static_cast<CDialogFloat*>(dialog)->GetValue()));
        return;
    case EEdit::CellAddress:
        ApplyValueToSelection(CArgument::CArgumentOfIpAddress(static_cast<CDialogIp*>(dialog)->GetAddress()));
        return;
    case EEdit::CellController:
        ApplyValueToSelection(
            CArgument::CArgumentOfIpAddress(static_cast<CDialogSelectVessa*>(dialog)->GetSelectedAddress()));
        return;
    case EEdit::CellColour:
        ApplyValueToSelection(
            CArgument::CArgumentOfColour(static_cast<CDialogProgrammerColour*>(dialog)->GetColour()));
        return;
    case EEdit::CellMidi:
        ApplyValueToSelection(CArgument::CArgumentOfMidiAddress(static_cast<CDialogMidi*>(dialog)->GetKey()));
        return;
    case EEdit::CellDmxAddress:
        ApplyValueToSelection(
            CArgument::CArgumentOfDmxAddress(static_cast<CDialogDmxAddress*>(dialog)->GetAddress()));
        return;
    case EEdit::CellActionlist:
        // The label travels as a string. ApplyToCell puts it into the reference the cell holds, so
        // the cell keeps its Actionlist kind; the action below works the same way.
        ApplyValueToSelection(
            CArgument::CArgumentOfString(static_cast<CDialogActionlist*>(dialog)->GetChosenLabel()));
        return;
    case EEdit::CellAction:
        ApplyValueToSelection(CArgument::CArgumentOfString(static_cast<CDialogAction*>(dialog)->GetChosenText()));
        return;
    case EEdit::CellProgram: {
        const std::string path = static_cast<CDialogFile*>(dialog)->GetPath();
        // The path may name a directory or a file without execute permission. The cells then keep
        // their old value and the log tells why.
        if (!IsRunnableProgram(path)) {
            LogMessage("Actions", "Not a program the desk can run, left out: " + path, 2);
            return;
        }
        ApplyValueToSelection(CArgument::CArgumentOfPath(path));
        return;
    }
    case EEdit::ActionColour:
        m_action->SetColour(
            CColourRgba::CColourRgbaOfColourValue(static_cast<CDialogProgrammerColour*>(dialog)->GetColour()));
        return;
    case EEdit::TriggerMidi:
        m_action->SetTriggerValue(CArgument::CArgumentOfMidiAddress(static_cast<CDialogMidi*>(dialog)->GetKey()));
        return;
    case EEdit::TriggerTimecode:
        m_action->SetTriggerValue(
            CArgument::CArgumentOfTimecode(static_cast<CDialogTimecode*>(dialog)->GetTimecode()));
        return;
    case EEdit::TriggerText: {
        const std::string text = static_cast<CDialogString*>(dialog)->GetText();
        const std::int32_t source = GetSourceKind();
        if (source == kSourcePlaybackFader || source == kSourcePlaybackButton) {
            CCueNumber pair;
            // A text that does not read as a pair leaves the trigger value as it was.
            if (ReadPlaybackPair(text, pair))
                m_action->SetTriggerValue(CArgument::CArgumentOfCueNumber(pair));
        } else {
            m_action->SetTriggerValue(CArgument::CArgumentOfString(text));
        }
        return;
    }
    case EEdit::TriggerDashboard: {
        const std::uint32_t number = static_cast<CDialogUnsigned*>(dialog)->GetValue();
        // A typed 1 is stored as 0. For 0 the subtraction would wrap to the largest unsigned
        // number, so it is dropped.
        if (number >= 1)
            m_action->SetTriggerValue(CArgument::CArgumentOfUnsigned(number - 1));
        return;
    }
    case EEdit::TriggerNumber:
        m_action->SetTriggerValue(CArgument::CArgumentOfUnsigned(static_cast<CDialogUnsigned*>(dialog)->GetValue()));
        return;
    case EEdit::TriggerWeekday:
        m_action->SetTriggerValue(
            CArgument::CArgumentOfWeekdayAndTime(static_cast<CDialogWeekdayAndTime*>(dialog)->GetValue()));
        return;
    case EEdit::TriggerDate:
        m_action->SetTriggerValue(
            CArgument::CArgumentOfDateAndTime(static_cast<CDialogDateAndTime*>(dialog)->GetValue()));
        return;
    case EEdit::None:
        return;
    }
}

// Serves both the parameter cells and the trigger; the EEdit value decides where ApplyEditor sends
// the key.
void CWindowAction::OpenMidiEditor(const CMidiKey& key, EEdit editing)
{
    auto* dialog = new CDialogMidi(this);
    dialog->SetKey(key);
    OpenEditor(dialog, editing);
}

// Presets the dialog by trigger type. The value of a Timecode trigger is read as a clock time and
// converted, a TC trigger that holds a timecode already is taken as it is, and everything else
// starts from a default timecode.
void CWindowAction::OpenTimecodeEditor(const CArgument& value, std::int32_t type)
{
    auto* dialog = new CDialogTimecode(this);
    if (type == TriggerType::Timecode)
        dialog->SetTimecode(CTimecode(value.GetClockTime()));
    else if (type == TriggerType::TC && value.GetKind() == ArgumentKind::Timecode)
        dialog->SetTimecode(value.GetTimecode());
    else
        dialog->SetTimecode(CTimecode());
    OpenEditor(dialog, EEdit::TriggerTimecode);
}

void CWindowAction::OpenWeekdayEditor(const CWeekdayAndTime& value)
{
    auto* dialog = new CDialogWeekdayAndTime(this);
    dialog->SetValue(value);
    OpenEditor(dialog, EEdit::TriggerWeekday);
}

void CWindowAction::OpenDateEditor(const CDateAndTime& value)
{
    auto* dialog = new CDialogDateAndTime(this);
    dialog->SetValue(value);
    OpenEditor(dialog, EEdit::TriggerDate);
}

// False for an empty path, a missing file, a directory, or a file this process may not execute.
// The overload with an error code answers false for a missing file where the other one could
// throw. Both calls follow symbolic links, so a link to a program counts as one.
bool CWindowAction::IsRunnableProgram(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// Writes a value into one cell if the kinds agree and leaves the cell alone otherwise, so a value
// spread over mixed rows lands where it fits. Numbers arrive as entered: an identifier typed as 5
// is stored as 4, and so is parameter 1 of a dashboard programmer task. The task must not be null.
// A column that is neither the identifier nor parameter 1 is taken as parameter 2, so callers have
// to filter the columns.
void CWindowAction::ApplyToCell(CPrxActionTask* task, std::int32_t column, const CArgument& value)
{
    const std::int32_t kind = value.GetKind();
    if (column == kColumnIdentifier) {
        const CArgument& identifier = task->GetIdentifier();
        const std::int32_t cell = ActionTaskIdentifierKind(task->GetKind(), identifier);
        if (cell != kind)
            return;
        if (kind == ArgumentKind::Unsigned) {
            // Entered counted from 1; 0 would wrap.
            if (value.GetUnsigned() >= 1)
                task->SetIdentifier(CArgument::CArgumentOfUnsigned(value.GetUnsigned() - 1));
        } else {
            task->SetIdentifier(value);
        }
        return;
    }
    const bool first = column == kColumnParameter1;
    const CArgument present = first ? task->GetArgument1() : task->GetArgument2();
    const std::int32_t cell = present.GetKind();
    CArgument taken;
    if (kind == ArgumentKind::String && (cell == ArgumentKind::Action || cell == ArgumentKind::Actionlist)) {
        // The reference keeps its kind and takes the text.
        taken = present;
        taken.SetString(value.GetString());
    } else if (kind == cell || (kind == ArgumentKind::Float && cell == ArgumentKind::Percentage)) {
        taken = value;
        if (first && task->GetKind() == kTaskDashboardProgrammer && kind == ArgumentKind::Unsigned) {
            if (value.GetUnsigned() < 1)
                return;
            taken = CArgument::CArgumentOfUnsigned(value.GetUnsigned() - 1);
        }
    } else {
        return;
    }
    if (first)
        task->SetArgument1(taken);
    else
        task->SetArgument2(taken);
}

// Offers one value to each parameter and identifier cell in the rectangle, as one undo step. The
// type, feature and function columns take no such value and are passed over. It works from the
// rectangle, not from the shared task selection.
void CWindowAction::ApplyValueToSelection(const CArgument& value)
{
    if (!m_action)
        return;
    const CRect cells = m_tasks->GetSelection();
    if (cells.GetWidth() <= 0 || cells.GetHeight() <= 0)
        return;
    // The end is exclusive: with X 4 and width 2 it holds for columns 4 and 5, the two parameters.
    const auto holds = [&](std::int32_t column) {
        return column >= cells.GetX() && column < cells.GetX() + cells.GetWidth();
    };
    const CUndoStep step(m_action);
    for (std::int32_t row = cells.GetY(); row < cells.GetY() + cells.GetHeight(); ++row) {
        CPrxActionTask* task = m_action->GetTask(row);
        if (!task)
            continue;
        for (std::int32_t column : {kColumnParameter1, kColumnParameter2, kColumnIdentifier})
            if (holds(column))
                ApplyToCell(task, column, value);
    }
}

// Cut, copy, paste and select-all for the tasks. While the window is hidden, has no action or has
// a dialog open, the command stays unhandled, so something else can still take it.
void CWindowAction::OnCommand(int code, bool& handled)
{
    if (!IsVisible() || !m_action || GetModalChild())
        return;
    if (code != kCommandCut && code != kCommandCopy && code != kCommandPaste && code != kCommandSelectAll)
        return;
    // Set before the clipboard is checked, so a command of this window counts as taken even when
    // there is no clipboard.
    handled = true;
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    if (code == kCommandSelectAll) {
        if (m_taskSelection)
            m_taskSelection->All();
        return;
    }
    if (!clipboard)
        return;
    if (code == kCommandCopy) {
        CopySelection();
    } else if (code == kCommandPaste) {
        PasteClipboard();
    } else {
        // Cut takes whole tasks, whichever columns are marked, while CopySelection can also take
        // the values of a single column.
        clipboard->Clear();
        std::vector<CPrxActionTask*> tasks;
        for (CPrxActionTask* task : SelectedTasks()) {
            if (!task || task->GetOwner() != m_action)
                continue;
            // The copies are made first and the tasks removed in one call after the loop, so no
            // task is read after it has been removed.
            CPrxClipActionTask copy;
            copy.CopyFrom(*task);
            CClipboardItem item;
            item.SetActionTask(copy);
            clipboard->Add(item);
            tasks.push_back(task);
        }
        if (!tasks.empty())
            m_action->RemoveTasks(tasks);
    }
}

// Puts either whole tasks or the values of one column on the clipboard, replacing what was there.
// A rectangle of two to five columns adds nothing.
void CWindowAction::CopySelection()
{
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    if (!clipboard || !m_action)
        return;
    clipboard->Clear();
    const CRect cells = m_tasks->GetSelection();
    if (cells.GetHeight() <= 0)
        return;
    // Six columns make a full row. The Type column alone also stands for the whole task, since
    // PasteClipboard has no way to set a kind by itself.
    const bool whole = cells.GetWidth() == 6 || (cells.GetWidth() == 1 && cells.GetX() == 0);
    if (whole) {
        for (CPrxActionTask* task : SelectedTasks()) {
            if (!task || task->GetOwner() != m_action)
                continue;
            CPrxClipActionTask copy;
            copy.CopyFrom(*task);
            CClipboardItem item;
            item.SetActionTask(copy);
            clipboard->Add(item);
        }
        return;
    }
    if (cells.GetWidth() != 1)
        return;
    const std::int32_t column = cells.GetX();
    // Values go in row order. Rows whose value kind is not covered below are skipped, so the
    // clipboard may hold fewer values than there are rows.
    for (std::int32_t row = cells.GetY(); row < cells.GetY() + cells.GetHeight(); ++row) {
        CPrxActionTask* task = m_action->GetTask(row);
        if (!task)
            continue;
        CClipboardItem item;
        if (column == kColumnIdentifier) {
            const CArgument& identifier = task->GetIdentifier();
            const std::int32_t kind = ActionTaskIdentifierKind(task->GetKind(), identifier);
            // Copied as stored, without the shift by one that the dialogs use; PasteClipboard
            // writes it back the same way.
            if (kind == ArgumentKind::Unsigned)
                item.SetUnsigned(identifier.GetUnsigned());
            else if (kind == ArgumentKind::IpAddress)
                item.SetIpAddress(identifier.GetIpAddress());
            else
                continue;
        } else if (column == kColumnParameter1 || column == kColumnParameter2) {
            const CArgument value = column == kColumnParameter1 ? task->GetArgument1() : task->GetArgument2();
            switch (value.GetKind()) {
            case ArgumentKind::Float:
                item.SetFloat(value.GetFloat());
                break;
            case ArgumentKind::Unsigned:
                item.SetUnsigned(value.GetUnsigned());
                break;
            case ArgumentKind::Action:
                item.SetText(value.GetString());
                break;
            case ArgumentKind::IpAddress:
                item.SetIpAddress(value.GetIpAddress());
                break;
            default:
                continue;
            }
        } else {
            return;
        }
        clipboard->Add(item);
    }
}

// The first item decides: if it is a task, the clipboard is pasted as new tasks, otherwise value
// by value into the marked cells. Values are dealt out row by row and from left to right. A cell
// that does not take its value stays as it is but still uses up that item.
void CWindowAction::PasteClipboard()
{
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    if (!clipboard || !m_action || clipboard->GetCount() == 0)
        return;
    const CClipboardItem* first = clipboard->PeekItem(0);
    if (first && first->GetKind() == ClipboardKind::ActionTask) {
        std::int32_t position = std::int32_t(m_action->GetTaskCount());
        // The tasks go in below the lowest selected one: with rows 1 and 3 selected the position
        // is 4. Without a selected task of this action they go to the end.
        std::int32_t last = -1;
        for (CPrxActionTask* task : SelectedTasks())
            if (task && task->GetOwner() == m_action)
                last = std::max(last, m_action->IndexOfTask(task));
        if (last >= 0)
            position = last + 1;
        m_action->PasteTasks(clipboard->GetActionClipboard(), position);
        return;
    }
    const CRect cells = m_tasks->GetSelection();
    const std::uint32_t count = clipboard->GetCount();
    std::uint32_t next = 0;
    const CUndoStep step(m_action);
    for (std::int32_t row = cells.GetY(); row < cells.GetY() + cells.GetHeight(); ++row) {
        for (std::int32_t column = cells.GetX(); column < cells.GetX() + cells.GetWidth(); ++column) {
            // Starts again from the first item when they run out: two items over five cells give
            // 0, 1, 0, 1, 0. The count is not 0 here, as the return at the top has seen to that.
            const CClipboardItem* item = clipboard->PeekItem(next % count);
            ++next;
            CPrxActionTask* task = m_action->GetTask(row);
            if (!task || !item)
                continue;
            // Stored values go back as they are: an identifier's number is
            // not counted from 1 here.
            switch (item->GetKind()) {
            case ClipboardKind::Unsigned: {
                const CArgument value = CArgument::CArgumentOfUnsigned(item->GetUnsigned());
                if (column == kColumnIdentifier &&
                    ActionTaskIdentifierKind(task->GetKind(), task->GetIdentifier()) == ArgumentKind::Unsigned)
                    task->SetIdentifier(value);
                else if (column == kColumnParameter1 && task->GetArgument1().GetKind() == ArgumentKind::Unsigned)
                    task->SetArgument1(value);
                else if (column == kColumnParameter2 && task->GetArgument2().GetKind() == ArgumentKind::Unsigned)
                    task->SetArgument2(value);
                break;
            }
            case ClipboardKind::IpAddress: {
                const CArgument value = CArgument::CArgumentOfIpAddress(item->GetIpAddress());
                // The identifier needs its kind checked here, while ApplyToCell checks the kind of
                // a parameter itself.
                if (column == kColumnIdentifier &&
                    ActionTaskIdentifierKind(task->GetKind(), task->GetIdentifier()) == ArgumentKind::IpAddress)
                    task->SetIdentifier(value);
                else if (column == kColumnParameter1 || column == kColumnParameter2)
                    ApplyToCell(task, column, value);
                break;
            }
            case ClipboardKind::Float: {
                const CArgument value = CArgument::CArgumentOfFloat(item->GetFloat());
                // The -1 stands for a column that holds no parameter and so takes no float.
                const std::int32_t cell = column == kColumnParameter1   ? task->GetArgument1().GetKind()
                                          : column == kColumnParameter2 ? task->GetArgument2().GetKind()
                                                                        : -1;
                if (cell == ArgumentKind::Float || (column == kColumnParameter2 && cell == ArgumentKind::Percentage)) {
                    if (column == kColumnParameter1)
                        task->SetArgument1(value);
                    else
                        task->SetArgument2(value);
                }
                break;
            }
            case ClipboardKind::Text: {
                const bool firstColumn = column == kColumnParameter1;
                if (!firstColumn && column != kColumnParameter2)
                    break;
                // Starts from a copy of the present argument, so the reference keeps its Action
                // kind and just its text is exchanged.
                CArgument value = firstColumn ? task->GetArgument1() : task->GetArgument2();
                if (value.GetKind() != ArgumentKind::Action)
                    break;
                value.SetString(item->GetText());
                if (firstColumn)
                    task->SetArgument1(value);
                else
                    task->SetArgument2(value);
                break;
            }
            default:
                break;
            }
        }
    }
}

// Started by the display's text "action" in OnNotify, not by a button of this window. The rename
// dialog works on labelled objects, so the action is wrapped in one that m_renamed owns until
// OnDialogClosed.
void CWindowAction::OpenRename()
{
    if (!m_action)
        return;
    if (GetModalChild()) {
        // Opening another dialog would close the one the operator works in.
        LogMessage("Actions", "Rename request for the action ignored while a dialog is open", 1);
        return;
    }
    m_renamed = std::make_unique<CLabelledProxy<CPrxAction>>(m_action);
    m_renameDialog = new CDialogRename(this, nullptr);
    m_renameDialog->SetActions({m_renamed.get()});
    OpenDialog(m_renameDialog, false);
}

// Maps a key to the button it works. Escape and the arrows are mapped with or without an action;
// the editing keys give null without one if needsAction is set. OnKeyUp passes false to find the
// button a press may have gone to before the action went away.
CAreaButtonSoft* CWindowAction::KeyButton(int key, bool needsAction) const
{
    switch (key) {
    case SDLK_ESCAPE:
        return m_close;
    case SDLK_RIGHT:
        return m_next;
    case SDLK_LEFT:
        return m_previous;
    case SDLK_DOWN:
        return m_down;
    case SDLK_UP:
        return m_up;
    default:
        break;
    }
    if (needsAction && !m_action)
        return nullptr;
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return m_change;
    case SDLK_SPACE:
        return m_execute;
    case SDLK_DELETE:
        return m_remove;
    case SDLK_INSERT:
        return m_add;
    default:
        return nullptr;
    }
}

void CWindowAction::OnKeyDown(int key, bool& handled)
{
    if (handled)
        return;
    // Works the button itself instead of calling OnControl, so Space can give Execute its press
    // here and its release in OnKeyUp.
    if (CAreaButtonSoft* button = KeyButton(key, true))
        soft_buttons::WorkByKey(button, true, handled);
}

void CWindowAction::OnKeyUp(int key, bool& handled)
{
    if (handled)
        return;
    // The release goes to the button its press went to, even when the
    // press took the shown action away.
    CAreaButtonSoft* button = KeyButton(key, false);
    // With an action shown the second test holds. Without one, Return, Space, Delete and Insert
    // reach their button just while it is still pressed, so that it can come up again.
    if (button && (button->IsPressed() || KeyButton(key, true) == button))
        soft_buttons::WorkByKey(button, false, handled);
}

// Switches the window to another action, or to none with null. The old action and its tasks are
// let go before m_action changes, and the new ones are observed before the widgets are filled.
// Asking for the action already shown returns at once, which keeps the marked cells.
void CWindowAction::ShowAction(CPrxAction* action)
{
    if (action == m_action)
        return;
    if (m_action)
        Unobserve(m_action);
    m_taskWatch.Clear(this);
    m_action = action;
    if (m_action) {
        Observe(m_action);
        RefillTasks();
    }
    // The rectangle's row numbers belonged to the tasks of the previous action.
    m_tasks->SetSelection(CRect(0, 0, 0, 0));
    Refresh();
    m_tasks->Invalidate();
}

// Attaches this window to the present tasks of the action, with m_taskWatch as the record of them.
// It has to run again after a change of the task list, or added tasks would go unobserved.
void CWindowAction::RefillTasks()
{
    if (m_action)
        m_action->ObserveTasks(this, &m_taskWatch);
    else
        m_taskWatch.Clear(this);
}

// Redraws one row and not the whole grid. For a null task, or one the action gives no index for,
// nothing happens.
void CWindowAction::RedrawTask(CPrxActionTask* task)
{
    const std::int32_t row = task && m_action ? m_action->IndexOfTask(task) : -1;
    if (row >= 0)
        m_tasks->InvalidateRow(row);
}

// Brings the feature and function of the first selected task into view. It looks them up in the
// lists Refresh has filled, so it has to run after Refresh. Without a task, or for a value not in
// its list, -1 is passed on.
void CWindowAction::ScrollListsToTask()
{
    const std::vector<CPrxActionTask*> tasks = SelectedTasks();
    const CPrxActionTask* first = tasks.empty() ? nullptr : tasks.front();
    const auto rowOf = [](const std::vector<std::int32_t>& list, std::int32_t value) {
        const auto found = std::find(list.begin(), list.end(), value);
        return found == list.end() ? -1 : std::int32_t(found - list.begin());
    };
    m_features->ScrollToRow(first ? rowOf(m_featureList, first->GetFeature()) : -1, false);
    m_functions->ScrollToRow(first ? rowOf(m_functionList, first->GetFunction()) : -1, false);
}

// Sorts notifications by their subject: the shown action, the two selections, the display, the
// options and last the watched tasks. Edits made in this window come back here too, which is how
// the widgets learn of them.
void CWindowAction::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_action && subject == m_action) {
        switch (notification) {
        case NOTIFY_RELEASE:
            // The action is going away: nothing of it may be read again.
            Unobserve(m_action);
            m_taskWatch.Clear(this);
            // Has to be null before Refresh, which then takes its branch without an action and
            // does not touch the released one.
            m_action = nullptr;
            Refresh();
            m_tasks->Invalidate();
            return;
        case NOTIFY_UNKNOWN:
        case NOTIFY_LIST:
            RefillTasks();
            Refresh();
            m_tasks->Invalidate();
            return;
        // The active state changes nothing but the colour of the cells, so a redraw is enough.
        case NOTIFY_ACTIVE:
            m_tasks->Invalidate();
            return;
        case NOTIFY_TYPE:
            // Which touch-panel controls show follows the element type.
        case NOTIFY_VALUE:
        case NOTIFY_FLANK:
        case NOTIFY_LEARN:
        case NOTIFY_TRIGGER_TYPE:
        case NOTIFY_COLOUR1:
        case NOTIFY_LABEL:
            Refresh();
            return;
        default:
            return;
        }
    }
    if (m_taskSelection && subject == m_taskSelection) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            m_tasks->Invalidate();
            m_features->Invalidate();
            Refresh();
            ScrollListsToTask();
        }
        return;
    }
    if (m_actionSelection && subject == m_actionSelection) {
        // A selection that is going away is not asked for its items any more. Otherwise its first
        // item becomes the shown action, or none if it is empty.
        if (notification == NOTIFY_RELEASE)
            ShowAction(nullptr);
        else
            ShowAction(m_actionSelection->GetCount() > 0 ? m_actionSelection->GetItem(0) : nullptr);
        return;
    }
    if (m_display && subject == m_display) {
        if (notification == CPrxDashboardDisplay::kNotifyText && m_display->GetText() == "action")
            OpenRename();
        return;
    }
    if (m_options && subject == m_options) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LANGUAGE)
            SetCaptions();
        return;
    }
    // Membership in the watch decides, so a late notification from a task of an earlier action is
    // ignored.
    if (m_taskWatch.Contains(subject)) {
        auto* task = dynamic_cast<CPrxActionTask*>(subject);
        switch (notification) {
        case NOTIFY_RELEASE:
            // Uses the subject and not the cast pointer, because the cast can give null for an
            // object already being destroyed.
            m_taskWatch.Remove(this, subject);
            return;
        case NOTIFY_TYPE:
        case NOTIFY_ARGUMENT1:
        case NOTIFY_ARGUMENT2:
        case NOTIFY_IDENTIFIER:
            RedrawTask(task);
            return;
        case NOTIFY_FUNCTION:
            RedrawTask(task);
            m_functions->Invalidate();
            return;
        // Unlike a changed function, a changed feature needs a Refresh, as the functions on offer
        // depend on it.
        case NOTIFY_FEATURE:
            RedrawTask(task);
            Refresh();
            m_features->Invalidate();
            return;
        default:
            return;
        }
    }
}

// The shared proxies are observed just while the window is visible. A hidden window hears of no
// changes, so on its return it sets the captions again and reads the current action anew. Hiding
// also lets go of the action and its tasks.
void CWindowAction::OnVisibilityChanged()
{
    if (IsVisible()) {
        subject_lists::Observe(*this, m_actionSelection, m_taskSelection, m_display, m_options);
        SetCaptions();
        ShowAction(m_actionSelection && m_actionSelection->GetCount() > 0 ? m_actionSelection->GetItem(0) : nullptr);
        // ShowAction returns early when there is still no action, so the widgets are filled and
        // the controls made visible here in any case.
        Refresh();
    } else {
        subject_lists::Unobserve(*this, m_actionSelection, m_taskSelection, m_display, m_options);
        ShowAction(nullptr);
        // Needed for the same reason: without an action before, ShowAction does nothing and the
        // controls would stay visible.
        ApplyVisibility();
    }
}

// Places, from left to right, the caption bar, the trigger column, the task grid and the buttons,
// with gaps of 4. Below the task grid come the two lists if the window is high enough.
void CWindowAction::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_caption->SetRect(CRect(0, 0, m_caption->GetWidth(), h));
    const std::int32_t column = m_caption->GetWidth() + 4;
    std::int32_t y = 0;
    // The type group is the only one whose absence closes the gap: with it the value stands at 84
    // and the flank at 168, without it at 0 and 84. The places of the other groups are kept even
    // when they are hidden.
    if (m_visible.type) {
        m_triggerType->SetRect(CRect(column, 0, kTriggerColumn, kGroupHeight));
        y = kGroupHeight + 4;
    }
    m_triggerValue->SetRect(CRect(column, y, kTriggerColumn, kGroupHeight));
    m_flank->SetRect(CRect(column, y + kGroupHeight + 4, kTriggerColumn, kGroupHeight));
    m_colour->SetRect(CRect(column, y + 2 * (kGroupHeight + 4), kTriggerColumn, kGroupHeight));
    m_confirm->SetRect(CRect(column, y + 3 * (kGroupHeight + 4), kTriggerColumn, m_confirm->GetHeight()));

    const std::int32_t buttons = std::max(w - kButtonColumn, 0);
    DistributeAreas({m_add, m_remove, m_change, m_execute, m_up, m_close}, CRect(buttons, 0, kButtonColumn, h), 4,
                    false);
    // Up and Down share one slot of the button column, so Down is not in the list above. Both are
    // 48 wide and stand at the two edges, which leaves 4 of the 100 between them.
    const CRect slot = m_up->GetRect();
    m_up->SetRect(CRect(slot.GetX(), slot.GetY(), 48, slot.GetHeight()));
    m_down->SetRect(CRect(w - 48, slot.GetY(), 48, slot.GetHeight()));
    // Previous and Next follow the height of Close, with 40 as a stand-by as long as Close has
    // none.
    const std::int32_t stepHeight = m_close->GetHeight() > 0 ? m_close->GetHeight() : 40;
    // (200 - 4) / 2 makes 98 for Previous and for Next, which with the gap fill the trigger
    // column.
    const std::int32_t half = (kTriggerColumn - 4) / 2;
    m_previous->SetRect(CRect(column, h - stepHeight, half, stepHeight));
    m_next->SetRect(CRect(column + half + 4, h - stepHeight, half, stepHeight));

    const std::int32_t middle = column + kTriggerColumn + 4;
    // Held at 0 so that a narrow window gives no negative width.
    const std::int32_t middleWidth = std::max(buttons - 4 - middle, 0);
    m_showLists = h > kListsFrom;
    // The lists are shown or hidden here and not in ApplyVisibility, because the choice depends on
    // the height.
    m_features->SetVisible(IsVisible() && m_showLists);
    m_functions->SetVisible(IsVisible() && m_showLists);
    if (m_showLists) {
        // The 8 covers two gaps, one between the lists and one before the buttons. With the middle
        // at 300 and the buttons at 700 each list is 196 wide, from 300 to 496 and from 500 to
        // 696.
        const std::int32_t each = std::max((buttons - middle - 8) / 2, 0);
        m_features->SetRect(CRect(middle, h - kListsHeight, each, kListsHeight));
        m_functions->SetRect(CRect(middle + each + 4, h - kListsHeight, each, kListsHeight));
        m_tasks->SetRect(CRect(middle, 0, middleWidth, h - kListsHeight - 4));
    } else {
        m_tasks->SetRect(CRect(middle, 0, middleWidth, h));
    }
}
