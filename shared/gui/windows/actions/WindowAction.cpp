#include "gui/windows/actions/WindowAction.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/SubjectLists.h"
#include "gui/dialogs/DialogRename.h"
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
#include "gui/windows/actions/DialogActionTriggerType.h"
#include "gui/windows/actions/LabelledProxy.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxActionTask.h"
#include "proxy/actions/PrxActionlist.h"
#include "proxy/actions/PrxSelectionAction.h"
#include "proxy/actions/PrxSelectionActionTask.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/options/PrxOptions.h"
#include "utils/actions/ActionNames.h"
#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/log/LogMessage.h"
#include "utils/net/IpAddress.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::int32_t kButtonColumn = 100;
constexpr std::int32_t kTriggerColumn = 200;
constexpr std::int32_t kGroupHeight = 80;
constexpr std::int32_t kListsHeight = 250;
// Taller than this, the window shows the feature and function grids.
constexpr std::int32_t kListsFrom = 400;

constexpr const char* kTitles[] = {"Type", "Identifier", "Feature", "Function", "Parameter 1", "Parameter 2"};
constexpr std::int32_t kColumnIdentifier = 1;
constexpr std::int32_t kColumnFeature = 2;
constexpr std::int32_t kColumnFunction = 3;
constexpr std::int32_t kColumnParameter1 = 4;
constexpr std::int32_t kColumnParameter2 = 5;

constexpr std::int32_t kTaskOsc = 3;
constexpr std::int32_t kTaskUdp = 4;
constexpr std::int32_t kTaskDashboardProgrammer = 31;
constexpr std::int32_t kFeatureWheel = 36;
constexpr std::int32_t kFeatureWheelOffset = 37;

const CColourRgba kRed(255, 0, 0, 255);
const CColourRgba kOrange(255, 128, 0, 255);
const CColourRgba kGreen(0, 255, 0, 255);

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

} // namespace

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
    AddChild(m_tasks);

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
            if (row < 0 || row >= std::int32_t(list.size()))
                return;
            const std::int32_t entry = list[std::size_t(row)];
            text = features ? ActionTaskFeatureName(entry) : ActionTaskFunctionName(entry);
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

    m_add = soft_buttons::Add(this, "Add", true, "Add", &CWindowAction::OnButton);
    m_close = soft_buttons::Add(this, "Close", true, "Close", &CWindowAction::OnButton);
    m_change = soft_buttons::Add(this, "Change", true, "Change", &CWindowAction::OnButton);
    m_execute = soft_buttons::Add(this, "Execute", true, "Execute", nullptr);
    m_execute->SetOnPress(this, &CWindowAction::OnExecutePress);
    m_execute->SetOnRelease(this, &CWindowAction::OnExecuteRelease);
    m_remove = soft_buttons::Add(this, "Remove", true, "Remove", &CWindowAction::OnButton);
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
    Refresh();
}

CWindowAction::~CWindowAction()
{
    m_taskWatch.Clear(this);
}

std::string CWindowAction::GetHeaderText(std::int32_t column)
{
    if (column < 0 || column >= std::int32_t(std::size(kTitles)))
        return std::string();
    return CAreaServices::Translate(kTitles[column], true);
}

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

std::int32_t CWindowAction::GetSourceKind() const
{
    const CPrxActionlist* list = m_action ? m_action->GetActionlist() : nullptr;
    return list ? list->GetSourceKind() : kSourceNone;
}

std::vector<CPrxActionTask*> CWindowAction::SelectedTasks() const
{
    return selection_calls::Items(m_taskSelection);
}

CPrxActionTask* CWindowAction::TopCellTask() const
{
    const CRect cells = m_tasks->GetSelection();
    if (!m_action || cells.GetWidth() <= 0 || cells.GetHeight() <= 0)
        return nullptr;
    return m_action->GetTask(cells.GetY());
}

CWindowAction::SVisibility CWindowAction::VisibilityFor(std::int32_t source, std::int32_t elementType,
                                                        std::int32_t triggerType)
{
    SVisibility shown;
    switch (source) {
    case 0: {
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
    default:
        shown.type = true;
        shown.value = true;
        shown.flank = true;
        break;
    }
    return shown;
}

void CWindowAction::Refresh()
{
    m_featureList.clear();
    m_functionList.clear();
    if (!m_action) {
        m_caption->SetCaption(std::string(), false, false);
        m_tasks->SetRowCount(0);
        m_features->SetRowCount(0);
        m_functions->SetRowCount(0);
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
    m_remove->SetEnabled(count > 0);
    const std::int32_t index = tasks.size() == 1 && first ? first->GetIndex() : -1;
    m_up->SetEnabled(index > 0);
    m_down->SetEnabled(index >= 0 && index < std::int32_t(count) - 1);
    CPrxActionTask* top = TopCellTask();
    m_execute->SetEnabled(top != nullptr);
    const CRect cells = m_tasks->GetSelection();
    bool change = false;
    if (top && cells.GetWidth() == 1) {
        const std::int32_t column = cells.GetX();
        change = column == kColumnFeature || column == kColumnFunction || column == kColumnParameter1 ||
                 column == kColumnParameter2 ||
                 (column == kColumnIdentifier &&
                  ActionTaskIdentifierKind(top->GetKind(), top->GetIdentifier()) != ArgumentKind::Unknown);
    }
    m_change->SetEnabled(change);

    m_visible = VisibilityFor(source, m_action->GetType(), triggerType);
    ApplyVisibility();
}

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
            text = Decimal(identifier.GetUnsigned() + 1);
            break;
        default:
            text = "-";
            break;
        }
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

void CWindowAction::OnCellSelection()
{
    if (!m_action || !m_taskSelection)
        return;
    const CRect cells = m_tasks->GetSelection();
    std::vector<CPrxActionTask*> tasks;
    for (std::int32_t row = cells.GetY(); cells.GetWidth() > 0 && row < cells.GetY() + cells.GetHeight(); ++row)
        if (CPrxActionTask* task = m_action->GetTask(row))
            tasks.push_back(task);
    if (tasks.empty())
        m_taskSelection->ClearAll();
    else
        m_taskSelection->SetList(tasks);
    Refresh();
}

void CWindowAction::OnListPress(CAreaGrid* grid, std::int32_t row)
{
    if (!m_action)
        return;
    const bool features = grid == m_features;
    const std::vector<std::int32_t>& list = features ? m_featureList : m_functionList;
    const std::int32_t entry = row >= 0 && row < std::int32_t(list.size())
                                   ? list[std::size_t(row)]
                                   : (features ? kActionTaskFeatureUnknown : kActionTaskFunctionUnknown);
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

void CWindowAction::Execute(float value)
{
    if (!m_action)
        return;
    for (CPrxActionTask* task : SelectedTasks())
        if (task)
            task->Fire(value);
}

void CWindowAction::OnControl(CArea2* control)
{
    if (control == m_close) {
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
        m_triggerTypeDialog = new CDialogActionTriggerType(this, GetSourceKind());
        m_triggerTypeDialog->SetChosen(m_action->GetTriggerType());
        OpenDialog(m_triggerTypeDialog, false);
    }
    // "Add", "Change", the trigger value's buttons, the flank, the colour
    // and the confirmation open their editors with the editing half of the
    // window, which is not part of the desk yet.
}

void CWindowAction::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    if (dialog == m_triggerTypeDialog) {
        const std::int32_t type = m_triggerTypeDialog->GetChosen();
        if (result == 1 && m_action && type < kActionTriggerTypeUnknown)
            m_action->SetTriggerType(type);
        m_triggerTypeDialog = nullptr;
    } else if (dialog == m_renameDialog) {
        m_renameDialog = nullptr;
        m_renamed.reset();
    }
}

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
    if (button && (button->IsPressed() || KeyButton(key, true) == button))
        soft_buttons::WorkByKey(button, false, handled);
}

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
    m_tasks->SetSelection(CRect(0, 0, 0, 0));
    Refresh();
    m_tasks->Invalidate();
}

void CWindowAction::RefillTasks()
{
    if (m_action)
        m_action->ObserveTasks(this, &m_taskWatch);
    else
        m_taskWatch.Clear(this);
}

void CWindowAction::RedrawTask(CPrxActionTask* task)
{
    const std::int32_t row = task && m_action ? m_action->IndexOfTask(task) : -1;
    if (row >= 0)
        m_tasks->InvalidateRow(row);
}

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
    if (m_taskWatch.Contains(subject)) {
        auto* task = dynamic_cast<CPrxActionTask*>(subject);
        switch (notification) {
        case NOTIFY_RELEASE:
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

void CWindowAction::OnVisibilityChanged()
{
    if (IsVisible()) {
        subject_lists::Observe(*this, m_actionSelection, m_taskSelection, m_display, m_options);
        SetCaptions();
        ShowAction(m_actionSelection && m_actionSelection->GetCount() > 0 ? m_actionSelection->GetItem(0) : nullptr);
        Refresh();
    } else {
        subject_lists::Unobserve(*this, m_actionSelection, m_taskSelection, m_display, m_options);
        ShowAction(nullptr);
        ApplyVisibility();
    }
}

void CWindowAction::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_caption->SetRect(CRect(0, 0, m_caption->GetWidth(), h));
    const std::int32_t column = m_caption->GetWidth() + 4;
    std::int32_t y = 0;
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
    const CRect slot = m_up->GetRect();
    m_up->SetRect(CRect(slot.GetX(), slot.GetY(), 48, slot.GetHeight()));
    m_down->SetRect(CRect(w - 48, slot.GetY(), 48, slot.GetHeight()));
    const std::int32_t stepHeight = m_close->GetHeight() > 0 ? m_close->GetHeight() : 40;
    const std::int32_t half = (kTriggerColumn - 4) / 2;
    m_previous->SetRect(CRect(column, h - stepHeight, half, stepHeight));
    m_next->SetRect(CRect(column + half + 4, h - stepHeight, half, stepHeight));

    const std::int32_t middle = column + kTriggerColumn + 4;
    const std::int32_t middleWidth = std::max(buttons - 4 - middle, 0);
    m_showLists = h > kListsFrom;
    m_features->SetVisible(IsVisible() && m_showLists);
    m_functions->SetVisible(IsVisible() && m_showLists);
    if (m_showLists) {
        const std::int32_t each = std::max((buttons - middle - 8) / 2, 0);
        m_features->SetRect(CRect(middle, h - kListsHeight, each, kListsHeight));
        m_functions->SetRect(CRect(middle + each + 4, h - kListsHeight, each, kListsHeight));
        m_tasks->SetRect(CRect(middle, 0, middleWidth, h - kListsHeight - 4));
    } else {
        m_tasks->SetRect(CRect(middle, 0, middleWidth, h));
    }
}
