// The action editor over the program's action manager and its action and
// task selections on the real engine thread: which trigger controls each
// source shows, the feature and function grids from 401 pixels up, the task
// cells with their orange, red and green, the cell rectangle that makes the
// task selection (Shift and Control presses leave it), what each direct
// button and key sends, the trigger-type chooser, and "Close".
#include "ActionWindowsRig.h"

#include "gui/AreaServices.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/dialogs/DialogRename.h"
#include "gui/windows/actions/AreaActionColour.h"
#include "gui/windows/actions/AreaFlank.h"
#include "gui/windows/actions/AreaTriggerType.h"
#include "gui/windows/actions/AreaTriggerValue.h"
#include "gui/windows/actions/DialogActionTriggerType.h"
#include "gui/windows/actions/WindowAction.h"
#include "proxy/actions/PrxActionTask.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/actions/PrxSelectionActionTask.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "utils/actions/ActionNames.h"
#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/net/IpAddress.h"

#include <SDL.h>

#include <algorithm>

namespace {

using action_windows_test::ActionWindowsRig;

constexpr std::int32_t kPlinthe = 0;
constexpr std::int32_t kGpi = 6;
constexpr std::int32_t kUdp = 7;
constexpr std::int32_t kPlaybackFader = 26;

constexpr std::int32_t kTaskOsc = 3;
constexpr std::int32_t kTaskActionlist = 10;
constexpr std::int32_t kTaskProgrammer = 19;
constexpr std::int32_t kTaskDashboardProgrammer = 31;

const CColourRgba kRed(255, 0, 0, 255);
const CColourRgba kOrange(255, 128, 0, 255);
const CColourRgba kGreen(0, 255, 0, 255);

CArgument Address(std::uint32_t host, std::uint16_t port)
{
    CIpAddress address;
    address.SetHostOrder(host);
    address.SetPort(port);
    return CArgument::CArgumentOfIpAddress(address);
}

class WindowActionTest : public ::testing::Test
{
protected:
    WindowActionTest()
    {
        window = new CWindowAction(&o.root, &o.rig.hub);
        o.root.AddChild(window);
        window->SetRect(CRect(0, 0, 1180, 600));
        o.root.SetVisible(true);
    }
    ~WindowActionTest() override { CAreaServices::SetModifierQuery(nullptr, nullptr); }

    void Press(CAreaButtonSoft* button)
    {
        ASSERT_TRUE(button->IsEnabled()) << button->GetName();
        bool handled = false;
        button->OnPointerDown(CPoint(2, 2), 1, handled);
    }
    void Release(CAreaButtonSoft* button)
    {
        bool handled = false;
        button->OnPointerUp(CPoint(2, 2), handled);
    }
    void Click(CAreaButtonSoft* button)
    {
        Press(button);
        Release(button);
    }
    bool Key(int key, bool down)
    {
        bool handled = false;
        if (down)
            window->OnKeyDown(key, handled);
        else
            window->OnKeyUp(key, handled);
        return handled;
    }

    // A list of the source with one action of the element type, that
    // action shown in the editor.
    CPrxAction* Shown(std::int32_t source, std::int32_t type)
    {
        const std::int32_t l = std::int32_t(o.manager.GetActionlistCount());
        if (!o.AddLists({source}) || !o.AddActions(l, {type}) || !o.SelectLists({l}) || !o.SelectActions(l, {0}))
            return nullptr;
        CPrxAction* action = o.Action(l, 0);
        if (!o.Until([&] { return window->GetShownAction() == action; }))
            return nullptr;
        return action;
    }

    // Appends tasks of these kinds to the action and waits for their mirrors.
    bool AddTasks(CPrxAction* action, const std::vector<std::int32_t>& kinds)
    {
        const std::uint32_t expected = action->GetTaskCount() + std::uint32_t(kinds.size());
        for (std::int32_t kind : kinds)
            action->AddTask(kind, -1);
        return o.Until([&] {
            if (action->GetTaskCount() != expected)
                return false;
            for (std::uint32_t i = 0; i < expected; ++i)
                if (action->GetTask(std::int32_t(i))->GetKind() != kinds[i + kinds.size() - expected])
                    return i < expected - kinds.size();
            return window->GetTaskGrid()->GetRowCount() == expected;
        });
    }

    // A press (and release) in the middle of a task grid cell.
    void PressCell(std::int32_t column, std::int32_t row)
    {
        CAreaGrid* grid = window->GetTaskGrid();
        const CRect rect = grid->GetColumnRect(std::uint32_t(column));
        const CPoint point(rect.GetX() + rect.GetWidth() / 2,
                           grid->GetHeaderHeight() + row * grid->GetRowHeight() + grid->GetRowHeight() / 2);
        std::int32_t c = -1;
        std::int32_t r = -1;
        grid->CellAtPoint(point, c, r);
        ASSERT_EQ(c, column);
        ASSERT_EQ(r, row);
        bool handled = false;
        grid->OnPointerDown(point, 1, handled);
        grid->OnPointerUp(point, handled);
    }

    bool TasksSelected(CPrxAction* action, const std::vector<std::int32_t>& rows)
    {
        CPrxSelectionActionTask& tasks = *o.hub.GetSelectionActionTask();
        return o.Until([&] {
            if (tasks.GetCount() != rows.size())
                return false;
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (tasks.GetItem(i) != action->GetTask(rows[i]))
                    return false;
            return true;
        });
    }

    struct Cell
    {
        std::string text;
        CColourRgba colour;
        bool selected = false;
    };
    Cell TaskCell(std::int32_t column, std::int32_t row)
    {
        Cell cell;
        window->GetCellContent(column, row, cell.text, cell.colour, cell.selected);
        return cell;
    }

    ActionWindowsRig o;
    CWindowAction* window = nullptr;
};

TEST(WindowActionVisibility, TriggerControlsBySourceElementAndTriggerType)
{
    struct Case
    {
        const char* what;
        std::int32_t source, element, trigger;
        bool type, value, flank, colour, confirm;
    };
    const Case cases[] = {
        {"Plinthe button", 0, 0, 113, false, false, true, true, true},
        {"Plinthe button L", 0, 2, 113, false, false, true, true, true},
        {"Plinthe fader", 0, 3, 113, false, false, false, true, false},
        {"Art-Net channel", 2, 16, 31, true, true, true, false, false},
        {"Art-Net receiving", 2, 16, 11, true, false, true, false, false},
        {"scheduler weekday", 4, 16, 2, true, true, false, false, false},
        {"scheduler date", 4, 16, 3, true, true, false, false, false},
        {"scheduler sunrise", 4, 16, 4, true, false, false, false, false},
        {"system", 5, 16, 33, true, false, false, false, false},
        {"GPI channel", 6, 16, 31, true, true, true, false, false},
        {"GPI binary", 6, 16, 32, true, true, false, false, false},
        {"GPI short down", 6, 16, 109, true, true, false, false, false},
        {"GPI long down", 6, 16, 110, true, true, false, false, false},
        {"UDP", 7, 16, 10, false, true, false, false, false},
        {"OSC", 8, 16, 10, false, true, false, false, false},
        {"serial", 9, 16, 113, false, true, false, false, false},
        {"timecode", 10, 16, 6, false, true, false, false, false},
        {"dashboard master", 11, 16, 23, true, false, true, false, false},
        {"playback fader intensity", 26, 16, 103, true, true, false, false, false},
        {"playback fader release", 26, 16, 37, true, true, false, false, false},
        {"playback fader flash", 26, 16, 106, true, true, true, false, false},
        {"playback button state", 27, 16, 1, true, true, true, false, false},
        {"playback button go+", 27, 16, 107, true, true, false, false, false},
        {"a cue's action", 30, 16, 113, false, false, false, false, false},
        {"Dmx Input", 1, 16, 31, true, true, true, false, false},
        {"MIDI", 3, 16, 10, true, true, true, false, false},
        {"dashboard fader", 18, 16, 23, true, true, true, false, false},
        {"dashboard palette", 25, 16, 112, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        const CWindowAction::SVisibility shown = CWindowAction::VisibilityFor(c.source, c.element, c.trigger);
        EXPECT_EQ(shown.type, c.type) << c.what;
        EXPECT_EQ(shown.value, c.value) << c.what;
        EXPECT_EQ(shown.flank, c.flank) << c.what;
        EXPECT_EQ(shown.colour, c.colour) << c.what;
        EXPECT_EQ(shown.confirm, c.confirm) << c.what;
    }
}

TEST_F(WindowActionTest, ShowsTheSelectedActionsControlsAndNothingWithoutOne)
{
    o.rig.RunFrames(5);
    EXPECT_EQ(window->GetShownAction(), nullptr);
    for (CAreaButtonSoft* button : {window->GetAddButton(), window->GetRemoveButton(), window->GetChangeButton(),
                                    window->GetExecuteButton(), window->GetUpButton(), window->GetDownButton()})
        EXPECT_FALSE(button->IsEnabled()) << button->GetName();
    EXPECT_TRUE(window->GetCloseButton()->IsEnabled());
    EXPECT_FALSE(window->GetTriggerTypeGroup()->IsVisible());
    EXPECT_FALSE(window->GetTriggerValueGroup()->IsVisible());
    EXPECT_FALSE(Key(SDLK_RETURN, true)) << "Return is not the editor's without an action";
    EXPECT_FALSE(Key(SDLK_SPACE, true));
    EXPECT_FALSE(Key(SDLK_DELETE, true));
    EXPECT_FALSE(Key(SDLK_INSERT, true));

    // A touch-panel fader: colour only; a touch-panel button: flank, colour
    // and confirmation.
    CPrxAction* fader = Shown(kPlinthe, 3);
    ASSERT_NE(fader, nullptr);
    EXPECT_FALSE(window->GetTriggerTypeGroup()->IsVisible());
    EXPECT_FALSE(window->GetTriggerValueGroup()->IsVisible());
    EXPECT_FALSE(window->GetFlankGroup()->IsVisible());
    EXPECT_TRUE(window->GetColourGroup()->IsVisible());
    EXPECT_FALSE(window->GetConfirmBox()->IsVisible());
    EXPECT_EQ(window->GetFlankGroup()->GetFlank(), fader->GetTriggerFlank());
    ASSERT_TRUE(o.AddActions(0, {0}));
    ASSERT_TRUE(o.SelectActions(0, {1}));
    ASSERT_TRUE(o.Until([&] { return window->GetShownAction() == o.Action(0, 1); }));
    ASSERT_EQ(o.Action(0, 1)->GetType(), 0);
    EXPECT_TRUE(window->GetFlankGroup()->IsVisible());
    EXPECT_TRUE(window->GetColourGroup()->IsVisible());
    EXPECT_TRUE(window->GetConfirmBox()->IsVisible());
    EXPECT_TRUE(window->GetAddButton()->IsEnabled());
    EXPECT_FALSE(window->GetRemoveButton()->IsEnabled()) << "no task yet";

    // A GPI action: type, value and flank; its trigger type moves the groups.
    CPrxAction* gpi = Shown(kGpi, 16);
    ASSERT_NE(gpi, nullptr);
    EXPECT_TRUE(window->GetTriggerTypeGroup()->IsVisible());
    EXPECT_TRUE(window->GetTriggerValueGroup()->IsVisible());
    EXPECT_FALSE(window->GetColourGroup()->IsVisible());
    EXPECT_EQ(window->GetTriggerTypeGroup()->GetY(), 0);
    EXPECT_EQ(window->GetTriggerValueGroup()->GetY(), 84);
    EXPECT_EQ(window->GetCaptionBar()->GetCaption(), gpi->GetLabel());

    // A UDP action: the value only, in the type group's place.
    CPrxAction* udp = Shown(kUdp, 16);
    ASSERT_NE(udp, nullptr);
    EXPECT_FALSE(window->GetTriggerTypeGroup()->IsVisible());
    EXPECT_TRUE(window->GetTriggerValueGroup()->IsVisible());
    EXPECT_FALSE(window->GetFlankGroup()->IsVisible());
    EXPECT_EQ(window->GetTriggerValueGroup()->GetY(), 0);

    // Hidden, the editor lets the action go.
    window->SetVisible(false);
    EXPECT_EQ(window->GetShownAction(), nullptr);
    EXPECT_EQ(window->GetTaskWatch().GetCount(), 0u);
    window->SetVisible(true);
    EXPECT_EQ(window->GetShownAction(), udp);
}

TEST_F(WindowActionTest, FeatureAndFunctionGridsFrom401PixelsHigh)
{
    window->SetRect(CRect(0, 0, 1180, 400));
    EXPECT_FALSE(window->AreListsShown());
    EXPECT_FALSE(window->GetFeatureGrid()->IsVisible());
    EXPECT_EQ(window->GetTaskGrid()->GetHeight(), 400);
    window->SetRect(CRect(0, 0, 1180, 401));
    EXPECT_TRUE(window->AreListsShown());
    EXPECT_TRUE(window->GetFeatureGrid()->IsVisible());
    EXPECT_TRUE(window->GetFunctionGrid()->IsVisible());
    EXPECT_EQ(window->GetFeatureGrid()->GetHeight(), 250);
    EXPECT_EQ(window->GetFeatureGrid()->GetY(), 151);
    EXPECT_EQ(window->GetTaskGrid()->GetHeight(), 401 - 254);
    EXPECT_EQ(window->GetFunctionGrid()->GetX(),
              window->GetFeatureGrid()->GetX() + window->GetFeatureGrid()->GetWidth() + 4);
}

TEST_F(WindowActionTest, TaskCellsAndTheirColours)
{
    CPrxAction* action = Shown(kUdp, 16);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(AddTasks(action, {kTaskOsc, kTaskOsc, kTaskDashboardProgrammer, kTaskProgrammer}));
    CPrxActionTask* unset = action->GetTask(0);
    CPrxActionTask* wrong = action->GetTask(1);
    CPrxActionTask* wheel = action->GetTask(2);
    unset->SetIdentifier(Address(0, 0));
    wrong->SetIdentifier(Address(0x00010203, 5));
    wheel->SetFeature(36);
    wheel->SetArgument1(CArgument::CArgumentOfUnsigned(0));
    ASSERT_TRUE(o.Until([&] {
        return wrong->GetIdentifier().GetIpAddress().GetPort() == 5 && wheel->GetFeature() == 36 &&
               wheel->GetArgument1().GetKind() == ArgumentKind::Unsigned;
    }));
    EXPECT_EQ(TaskCell(0, 0).text, "OSC");
    EXPECT_EQ(TaskCell(1, 0).text, "0.0.0.0:0");
    EXPECT_EQ(TaskCell(1, 0).colour, kOrange);
    EXPECT_EQ(TaskCell(1, 1).text, "0.1.2.3:5");
    EXPECT_EQ(TaskCell(1, 1).colour, kRed);
    EXPECT_EQ(TaskCell(2, 2).text, "Wheel");
    EXPECT_EQ(TaskCell(4, 2).text, "1") << "a wheel is counted from 1";
    EXPECT_EQ(TaskCell(0, 3).text, "Programmer");
    EXPECT_EQ(TaskCell(1, 3).text, "-");
    EXPECT_EQ(TaskCell(2, 3).text, ActionTaskFeatureName(action->GetTask(3)->GetFeature()));
    EXPECT_EQ(TaskCell(3, 3).text, ActionTaskFunctionName(action->GetTask(3)->GetFunction()));
    EXPECT_NE(TaskCell(0, 3).colour, kGreen);

    // While the action runs every cell is green, the red one too.
    action->Fire(1.0f);
    ASSERT_TRUE(o.Until([&] { return action->GetActive(); }));
    for (std::int32_t column = 0; column < 6; ++column)
        for (std::int32_t row = 0; row < 4; ++row)
            EXPECT_EQ(TaskCell(column, row).colour, kGreen) << column << "," << row;
    action->Fire(0.0f);
}

TEST_F(WindowActionTest, TheCellRectangleMakesTheTaskSelectionAndShiftOrControlLeaveIt)
{
    CPrxAction* action = Shown(kUdp, 16);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(AddTasks(action, {kTaskProgrammer, kTaskOsc, kTaskDashboardProgrammer}));

    PressCell(2, 1);
    ASSERT_TRUE(TasksSelected(action, {1}));
    EXPECT_EQ(window->GetTaskGrid()->GetSelection(), CRect(2, 1, 1, 1));
    EXPECT_TRUE(TaskCell(0, 1).selected);
    EXPECT_TRUE(window->GetChangeButton()->IsEnabled()) << "a feature cell";
    EXPECT_TRUE(window->GetExecuteButton()->IsEnabled());
    EXPECT_TRUE(window->GetUpButton()->IsEnabled());
    EXPECT_TRUE(window->GetDownButton()->IsEnabled());
    // The feature grid offers the OSC task's features, its own one marked.
    ASSERT_FALSE(window->GetFeatureList().empty());
    EXPECT_EQ(window->GetFeatureList().front(), ActionTaskFeaturesOfKind(kTaskOsc).front());

    // The identifier of a Programmer task cannot be changed; an OSC task's can.
    PressCell(1, 0);
    ASSERT_TRUE(TasksSelected(action, {0}));
    EXPECT_FALSE(window->GetChangeButton()->IsEnabled());
    EXPECT_FALSE(window->GetUpButton()->IsEnabled()) << "the first task";
    PressCell(1, 1);
    ASSERT_TRUE(TasksSelected(action, {1}));
    EXPECT_TRUE(window->GetChangeButton()->IsEnabled());

    // Dragging spans rows and columns: two columns wide, no Change.
    {
        CAreaGrid* grid = window->GetTaskGrid();
        const CRect from = grid->GetColumnRect(4);
        const CRect to = grid->GetColumnRect(5);
        const std::int32_t rowHeight = grid->GetRowHeight();
        bool handled = false;
        grid->OnPointerDown(CPoint(from.GetX() + 5, grid->GetHeaderHeight() + rowHeight / 2), 1, handled);
        grid->OnPointerMove(CPoint(to.GetX() + 5, grid->GetHeaderHeight() + 2 * rowHeight + rowHeight / 2));
        grid->OnPointerUp(CPoint(to.GetX() + 5, grid->GetHeaderHeight() + 2 * rowHeight + rowHeight / 2), handled);
    }
    ASSERT_TRUE(TasksSelected(action, {0, 1, 2}));
    EXPECT_EQ(window->GetTaskGrid()->GetSelection(), CRect(4, 0, 2, 3));
    EXPECT_FALSE(window->GetChangeButton()->IsEnabled());
    EXPECT_FALSE(window->GetUpButton()->IsEnabled()) << "three tasks";
    EXPECT_FALSE(window->GetDownButton()->IsEnabled());
    o.hub.ClearHistory();
    EXPECT_TRUE(Key(SDLK_UP, true));
    Key(SDLK_UP, false);
    o.Frames(3);
    EXPECT_EQ(o.hub.GetUndoCount(), 0u) << "Up with three tasks moves nothing";

    // Shift and Control presses leave the rectangle and the selection.
    bool shift = true;
    bool control = false;
    CAreaServices::SetModifierQuery([&] { return shift; }, [&] { return control; });
    PressCell(0, 2);
    shift = false;
    control = true;
    PressCell(3, 1);
    o.Frames(3);
    EXPECT_EQ(window->GetTaskGrid()->GetSelection(), CRect(4, 0, 2, 3));
    EXPECT_TRUE(TasksSelected(action, {0, 1, 2}));
    control = false;

    // A press below the last row empties the selection.
    {
        CAreaGrid* grid = window->GetTaskGrid();
        bool handled = false;
        const CPoint below(grid->GetColumnRect(0).GetX() + 5, grid->GetHeaderHeight() + 3 * grid->GetRowHeight() + 5);
        grid->OnPointerDown(below, 1, handled);
        grid->OnPointerUp(below, handled);
    }
    EXPECT_TRUE(TasksSelected(action, {}));
    EXPECT_FALSE(window->GetExecuteButton()->IsEnabled());
}

TEST_F(WindowActionTest, ExecuteRunsEverySelectedTaskOnPressAndOnRelease)
{
    // Each task toggles one of three GPI lists; the first two are selected.
    ASSERT_TRUE(o.AddLists({kGpi, kGpi, kGpi}));
    ASSERT_TRUE(o.Until([&] { return !o.List(2)->GetLabel().empty(); }));
    CPrxAction* action = Shown(kUdp, 16);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(AddTasks(action, {kTaskActionlist, kTaskActionlist, kTaskActionlist}));
    for (std::int32_t i : {0, 1, 2}) {
        CArgument named = CArgument::CArgumentOfKind(ArgumentKind::Actionlist);
        named.AssignString(o.List(i)->GetLabel());
        action->GetTask(i)->SetFunction(TaskFunction::Toggle);
        action->GetTask(i)->SetArgument1(named);
    }
    ASSERT_TRUE(o.Until([&] {
        for (std::int32_t i : {0, 1, 2})
            if (action->GetTask(i)->GetFunction() != TaskFunction::Toggle ||
                action->GetTask(i)->GetArgument1().ToText() != o.List(i)->GetLabel())
                return false;
        return true;
    }));
    {
        CAreaGrid* grid = window->GetTaskGrid();
        const CRect column = grid->GetColumnRect(0);
        const std::int32_t rowHeight = grid->GetRowHeight();
        bool handled = false;
        grid->OnPointerDown(CPoint(column.GetX() + 5, grid->GetHeaderHeight() + rowHeight / 2), 1, handled);
        grid->OnPointerMove(CPoint(column.GetX() + 5, grid->GetHeaderHeight() + rowHeight + rowHeight / 2));
        grid->OnPointerUp(CPoint(column.GetX() + 5, grid->GetHeaderHeight() + rowHeight + rowHeight / 2), handled);
    }
    ASSERT_TRUE(TasksSelected(action, {0, 1}));
    const auto enabled = [&] {
        return std::vector<bool>{o.List(0)->GetEnabled(), o.List(1)->GetEnabled(), o.List(2)->GetEnabled()};
    };
    ASSERT_EQ(enabled(), (std::vector<bool>{true, true, true}));
    o.hub.ClearHistory();
    Press(window->GetExecuteButton());
    EXPECT_TRUE(o.Until([&] { return enabled() == std::vector<bool>{false, false, true}; })) << "the press";
    Release(window->GetExecuteButton());
    EXPECT_TRUE(o.Until([&] { return enabled() == std::vector<bool>{true, true, true}; })) << "the release";
    // Space works the same.
    EXPECT_TRUE(Key(SDLK_SPACE, true));
    EXPECT_TRUE(o.Until([&] { return enabled() == std::vector<bool>{false, false, true}; }));
    EXPECT_TRUE(Key(SDLK_SPACE, false));
    EXPECT_TRUE(o.Until([&] { return enabled() == std::vector<bool>{true, true, true}; }));
    o.Frames(2);
    EXPECT_EQ(o.hub.GetUndoCount(), 0u) << "Execute is no edit";
}

TEST_F(WindowActionTest, RemoveShortAndLongMoveAndUndo)
{
    CPrxAction* action = Shown(kUdp, 16);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(AddTasks(action, {kTaskProgrammer, kTaskOsc, kTaskDashboardProgrammer}));
    const std::string before = o.Section();

    PressCell(0, 0);
    ASSERT_TRUE(TasksSelected(action, {0}));
    o.hub.ClearHistory();
    Click(window->GetDownButton());
    ASSERT_TRUE(o.Until([&] { return action->GetTask(1)->GetKind() == kTaskProgrammer; }));
    EXPECT_EQ(o.hub.GetUndoCount(), 1u);
    o.hub.Undo();
    ASSERT_TRUE(o.Until([&] { return o.Section() == before; }));

    PressCell(0, 1);
    ASSERT_TRUE(TasksSelected(action, {1}));
    o.hub.ClearHistory();
    EXPECT_TRUE(Key(SDLK_DELETE, true));
    Key(SDLK_DELETE, false);
    ASSERT_TRUE(o.Until([&] { return action->GetTaskCount() == 2; }));
    EXPECT_EQ(action->GetTask(1)->GetKind(), kTaskDashboardProgrammer) << "only the selected one";
    EXPECT_EQ(o.hub.GetUndoCount(), 1u);
    o.hub.Undo();
    ASSERT_TRUE(o.Until([&] { return o.Section() == before && action->GetTaskCount() == 3; }));
    ASSERT_TRUE(o.Until([&] { return action->GetTask(1)->GetKind() == kTaskOsc; }));

    o.hub.ClearHistory();
    Press(window->GetRemoveButton());
    o.Frames(20);
    Release(window->GetRemoveButton());
    ASSERT_TRUE(o.Until([&] { return action->GetTaskCount() == 0; }));
    EXPECT_FALSE(window->GetRemoveButton()->IsEnabled());
    EXPECT_EQ(o.hub.GetUndoCount(), 1u) << "the long press alone; no click follows";
    o.hub.Undo();
    std::string now;
    EXPECT_TRUE(o.Until([&] {
        now = o.Section();
        return now == before;
    })) << now << "\nwas\n" << before;
}

TEST_F(WindowActionTest, LeftAndRightStepThroughTheListsActions)
{
    ASSERT_TRUE(o.AddLists({kUdp}));
    ASSERT_TRUE(o.AddActions(0, {16, 16, 16}));
    ASSERT_TRUE(o.SelectLists({0}));
    ASSERT_TRUE(o.SelectActions(0, {0}));
    ASSERT_TRUE(o.Until([&] { return window->GetShownAction() == o.Action(0, 0); }));
    o.hub.ClearHistory();
    EXPECT_TRUE(Key(SDLK_RIGHT, true));
    Key(SDLK_RIGHT, false);
    ASSERT_TRUE(o.Until([&] { return window->GetShownAction() == o.Action(0, 1); }));
    EXPECT_EQ(window->GetCaptionBar()->GetCaption(), o.Action(0, 1)->GetLabel());
    Click(window->GetNextButton());
    ASSERT_TRUE(o.Until([&] { return window->GetShownAction() == o.Action(0, 2); }));
    EXPECT_TRUE(Key(SDLK_LEFT, true));
    Key(SDLK_LEFT, false);
    ASSERT_TRUE(o.Until([&] { return window->GetShownAction() == o.Action(0, 1); }));
    EXPECT_EQ(o.hub.GetUndoCount(), 0u) << "stepping is no edit";

    // The shown action removed from its list: the editor lets it go and
    // follows the selection.
    o.List(0)->RemoveActions({o.Action(0, 1)});
    ASSERT_TRUE(o.Until([&] { return o.List(0)->GetActionCount() == 2; }));
    EXPECT_TRUE(o.Until([&] {
        CPrxAction* shown = window->GetShownAction();
        return shown == nullptr || shown == o.Action(0, 0) || shown == o.Action(0, 1);
    }));
    o.Frames(3);
    window->Refresh();
}

TEST_F(WindowActionTest, TheTriggerTypeChooserSetsTheTypeAsOneUndoStep)
{
    CPrxAction* action = Shown(kPlaybackFader, 16);
    ASSERT_NE(action, nullptr);
    const std::string before = o.Section();
    const std::int32_t was = action->GetTriggerType();
    EXPECT_EQ(window->GetTriggerTypeGroup()->GetType(), was);
    Click(window->GetTriggerTypeGroup()->GetChangeButton());
    CDialogActionTriggerType* dialog = window->GetTriggerTypeDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetGrid()->GetRowCount(), 8u);
    const auto types = dialog->GetTypes();
    const bool offered = std::find(types.begin(), types.end(), was) != types.end();
    EXPECT_EQ(dialog->GetChosen(), offered ? was : 113) << "preset with the action's type";
    dialog->PressRow(3);
    ASSERT_EQ(dialog->GetChosen(), 106);
    o.hub.ClearHistory();
    o.Edits();
    dialog->SetDialogResult(1);
    ASSERT_TRUE(o.Until([&] { return action->GetTriggerType() == 106; }));
    EXPECT_EQ(window->GetTriggerTypeDialog(), nullptr);
    EXPECT_EQ(window->GetTriggerTypeGroup()->GetType(), 106);
    EXPECT_TRUE(window->GetFlankGroup()->IsVisible()) << "Flash acts on a flank";
    EXPECT_EQ(o.hub.GetUndoCount(), 1u);
    const std::array<std::int32_t, 5> at = {0, 0, -1, -1, -1};
    EXPECT_EQ(o.Edits(), actionproxytest::Lines{actionproxytest::T(EObjectType::Action, ECommand::ccSetTriggerType,
                                                                   at, actionproxytest::U(106))});
    o.hub.Undo();
    ASSERT_TRUE(o.Until([&] { return o.Section() == before; }));
    EXPECT_EQ(o.Edits(), actionproxytest::Lines{actionproxytest::T(EObjectType::Action, ECommand::ccSetTriggerType,
                                                                   at, actionproxytest::U(std::uint32_t(was)))});

    // Cancel changes nothing.
    Click(window->GetTriggerTypeGroup()->GetChangeButton());
    ASSERT_NE(window->GetTriggerTypeDialog(), nullptr);
    window->GetTriggerTypeDialog()->PressRow(0);
    o.hub.ClearHistory();
    window->GetTriggerTypeDialog()->SetDialogResult(2);
    o.Frames(4);
    EXPECT_EQ(window->GetTriggerTypeDialog(), nullptr);
    EXPECT_EQ(o.hub.GetUndoCount(), 0u);
    EXPECT_EQ(o.Edits(), actionproxytest::Lines{});
}

TEST_F(WindowActionTest, CloseAndEscapePopThePage)
{
    CPrxDashboardDisplay& display = *o.hub.GetDashboardDisplay();
    ASSERT_TRUE(o.Until([&] { return display.GetPage() >= 0; }));
    const std::int32_t start = display.GetPage();
    display.PushPage(12);
    ASSERT_TRUE(o.Until([&] { return display.GetPage() == 12; }));
    Click(window->GetCloseButton());
    ASSERT_TRUE(o.Until([&] { return display.GetPage() == start; })) << "Close works without an action";
    display.PushPage(12);
    ASSERT_TRUE(o.Until([&] { return display.GetPage() == 12; }));
    EXPECT_TRUE(Key(SDLK_ESCAPE, true));
    EXPECT_TRUE(Key(SDLK_ESCAPE, false));
    ASSERT_TRUE(o.Until([&] { return display.GetPage() == start; }));
}

TEST_F(WindowActionTest, APanelsRenameRequestWaitsForNoDialog)
{
    CPrxAction* action = Shown(kGpi, 16);
    ASSERT_NE(action, nullptr);
    CPrxDashboardDisplay& display = *o.hub.GetDashboardDisplay();
    const auto request = [&](const std::string& text) {
        CMacro macro(EObjectType::DashboardDisplay, 497);
        macro.SetValue(CArgument::CArgumentOfString(text));
        display.OnMacro(macro);
    };
    request("Action");
    EXPECT_EQ(window->GetRenameDialog(), nullptr) << "letter case counts";
    request("action");
    ASSERT_NE(window->GetRenameDialog(), nullptr);
    EXPECT_EQ(window->GetModalChild(), window->GetRenameDialog());
    EXPECT_EQ(window->GetRenameDialog()->GetKind(), CDialogRename::kAction);
    window->GetRenameDialog()->SetNewLabel("Go");
    window->GetRenameDialog()->Apply();
    ASSERT_TRUE(o.Until([&] { return action->GetLabel() == "Go"; }));
    EXPECT_EQ(window->GetRenameDialog(), nullptr);

    // With the trigger-type chooser open the request is not taken: the
    // operator's dialog stays.
    Click(window->GetTriggerTypeGroup()->GetChangeButton());
    CDialogActionTriggerType* chooser = window->GetTriggerTypeDialog();
    ASSERT_NE(chooser, nullptr);
    request("action");
    EXPECT_EQ(window->GetRenameDialog(), nullptr);
    EXPECT_EQ(window->GetModalChild(), chooser);
    EXPECT_EQ(window->GetTriggerTypeDialog(), chooser);
    chooser->SetDialogResult(2);
    o.Frames(2);
    EXPECT_EQ(window->GetModalChild(), nullptr);
}

TEST_F(WindowActionTest, ACuesActionShowsOnlyItsTasks)
{
    proxytest::NotifyLists(o.hub, {EObjectType::CueManager});
    CPrxCueManager& cues = *o.hub.GetCueManager();
    cues.AddCuelist(-1, "Wash");
    ASSERT_TRUE(o.Until([&] { return cues.GetCount() == 1 && cues.GetCuelist(0)->GetLabel() == "Wash"; }));
    CPrxCuelist* cuelist = cues.GetCuelist(0);
    cuelist->AddCue(false);
    ASSERT_TRUE(o.Until([&] { return cuelist->GetCount() == 1 && cuelist->GetCue(0)->GetAction(); }));
    CPrxAction* action = cuelist->GetCue(0)->GetAction();
    o.actions.Set(action);
    ASSERT_TRUE(o.Until([&] { return window->GetShownAction() == action; }));
    EXPECT_EQ(window->GetSourceKind(), CWindowAction::kSourceNone);
    for (CArea2* hidden : std::initializer_list<CArea2*>{window->GetTriggerTypeGroup(), window->GetTriggerValueGroup(),
                                                         window->GetFlankGroup(), window->GetColourGroup(),
                                                         window->GetConfirmBox()})
        EXPECT_FALSE(hidden->IsVisible()) << hidden->GetName();
    EXPECT_TRUE(window->GetTaskGrid()->IsVisible());
    EXPECT_TRUE(window->GetAddButton()->IsEnabled());
    ASSERT_TRUE(AddTasks(action, {kTaskProgrammer}));
    EXPECT_EQ(TaskCell(0, 0).text, "Programmer");
}

} // namespace
