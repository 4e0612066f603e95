// The editing half of the action editor over the program's action manager,
// its selections and options on the real engine thread: the task choosers,
// the cell editors by argument and task kind, the trigger editors by
// source, the value written into the selected cells, and the task and
// value clipboard. Each Ok is checked against what the engine holds, the
// macros its batch brought the engine and those its undo brought.
#include "ActionWindowsRig.h"

#include "gui/AreaServices.h"
#include "gui/dialogs/DialogFloat.h"
#include "gui/dialogs/DialogIp.h"
#include "gui/dialogs/DialogString.h"
#include "gui/dialogs/DialogUnsigned.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/AreaUpDownDual.h"
#include "gui/windows/actions/AreaTriggerValue.h"
#include "gui/windows/actions/DialogAction.h"
#include "gui/windows/actions/DialogActionTaskType.h"
#include "gui/windows/actions/DialogFeature.h"
#include "gui/windows/actions/DialogFunction.h"
#include "gui/windows/actions/DialogMidi.h"
#include "gui/windows/actions/DialogTimecode.h"
#include "gui/windows/actions/DialogWeekdayAndTime.h"
#include "gui/windows/actions/WindowAction.h"
#include "proxy/actions/PrxActionTask.h"
#include "proxy/actions/PrxSelectionActionTask.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/options/PrxOptions.h"
#include "utils/actions/ActionNames.h"
#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/cues/CueNumber.h"
#include "utils/time/Time.h"

#include <SDL.h>

namespace {

using action_windows_test::ActionWindowsRig;
using actionproxytest::Lines;
using actionproxytest::T;
using actionproxytest::U;

// The first argument of T: which type of object a macro is addressed to, the action itself or one
// of its tasks.
constexpr std::int32_t kAction = EObjectType::Action;
constexpr std::int32_t kTask = EObjectType::ActionTask;

// The address of task t of action 0 of list l, or of that action (t < 0).
std::array<std::int32_t, 5> At(std::int32_t l, std::int32_t t = -1)
{
    // At(2) gives {2, 0, -1, -1, -1} and At(0, 3) gives {0, 0, 3, -1, -1}. The action index is
    // fixed at 0, which fits because Shown puts a single action into each list it adds.
    return {l, 0, t, -1, -1};
}

// Trigger sources, as Shown takes them. They share numbers with the task kinds below: 1 is DMX
// input here and the DMX task there.
constexpr std::int32_t kDmxInput = 1;
constexpr std::int32_t kUdp = 7;
constexpr std::int32_t kOsc = 8;
constexpr std::int32_t kPlaybackFaderSource = 26;

// Task kinds, as AddTasks takes them. In the task type chooser the kind is also the row, so
// PressRow(kTaskProgrammer) presses row 19.
constexpr std::int32_t kTaskGpo = 0;
constexpr std::int32_t kTaskDmx = 1;
constexpr std::int32_t kTaskOsc = 3;
constexpr std::int32_t kTaskAction = 9;
constexpr std::int32_t kTaskActionlist = 10;
constexpr std::int32_t kTaskPalette = 16;
constexpr std::int32_t kTaskProgrammer = 19;
constexpr std::int32_t kTaskDashboardProgrammer = 31;
constexpr std::int32_t kFeatureWheel = 36;

// The caption a dialog shows in its caption bar.
std::string CaptionOf(const CArea2* dialog)
{
    // Looks at the direct children only and takes the first caption bar. A null dialog or one
    // without a bar gives an empty string, so the caption check fails with a readable difference
    // instead of crashing.
    for (int i = 0; dialog && i < dialog->GetChildCount(); ++i)
        if (auto* bar = dynamic_cast<CAreaCaptionBar*>(dialog->GetChild(i)))
            return bar->GetCaption();
    return std::string();
}

class ActionEditingTest : public ::testing::Test
{
protected:
    ActionEditingTest()
    {
        window = new CWindowAction(&o.root, &o.rig.hub);
        o.root.AddChild(window);
        window->SetRect(CRect(0, 0, 1180, 600));
        o.root.SetVisible(true);
    }

    // Press and release fall on the same point, which makes them one click. A disabled button ends
    // only this helper, so tests check afterwards that the editor they expected is there.
    void Click(CAreaButtonSoft* button)
    {
        ASSERT_TRUE(button->IsEnabled()) << button->GetName();
        bool handled = false;
        button->OnPointerDown(CPoint(2, 2), 1, handled);
        button->OnPointerUp(CPoint(2, 2), handled);
    }

    // Adds a list of this source with one action behind the lists already there, selects both and
    // returns the action once the window shows it. Any step that fails gives null, which callers
    // assert on before they go on.
    CPrxAction* Shown(std::int32_t source)
    {
        // The count before the add is the index of the new list. The first call in a test works on
        // list 0, the next on list 1, so tests that call this in a loop ask the action for its
        // list's index instead of assuming 0.
        const std::int32_t l = std::int32_t(o.manager.GetActionlistCount());
        if (!o.AddLists({source}) || !o.AddActions(l, {16}) || !o.SelectLists({l}) || !o.SelectActions(l, {0}))
            return nullptr;
        CPrxAction* action = o.Action(l, 0);
        if (!o.Until([&] { return window->GetShownAction() == action; }))
            return nullptr;
        return action;
    }

    bool AddTasks(CPrxAction* action, const std::vector<std::int32_t>& kinds)
    {
        // The expected count is taken before anything is sent, because the tasks arrive later from
        // the engine thread. An action with no tasks and three kinds waits for 0 + 3 in both the
        // action and the grid. Arguments are not waited for; a test that needs them does so
        // itself.
        const std::uint32_t expected = action->GetTaskCount() + std::uint32_t(kinds.size());
        for (std::int32_t kind : kinds)
            action->AddTask(kind, -1);
        return o.Until([&] {
            return action->GetTaskCount() == expected && window->GetTaskGrid()->GetRowCount() == expected;
        });
    }

    // The cell rectangle, as a drag over the grid makes it, and the task
    // selection the window makes of it.
    bool SelectCells(CPrxAction* action, std::int32_t column, std::int32_t row, std::int32_t width,
                     std::int32_t height)
    {
        // The rectangle is column, row, width, height: (5, 2, 1, 2) is column 5 of rows 2 and 3,
        // and the wait ends when exactly tasks 2 and 3 are selected, in that order.
        window->GetTaskGrid()->SetSelection(CRect(column, row, width, height));
        CPrxSelectionActionTask& tasks = *o.hub.GetSelectionActionTask();
        return o.Until([&] {
            if (tasks.GetCount() != std::uint32_t(std::max(height, 0)))
                return false;
            // The count alone would not do. Moving from one selected row to another leaves it at
            // 1, and an editor opened then would still act on the old task.
            for (std::int32_t i = 0; i < height; ++i)
                if (tasks.GetItem(std::size_t(i)) != action->GetTask(row + i))
                    return false;
            return true;
        });
    }

    // Ends the open editor with the result and waits for it to close.
    bool End(std::int32_t result)
    {
        // The tests pass 1 for Ok and 2 to leave without it. Without an open editor this returns
        // false at once, so a dialog that failed to open is reported here and not as a timeout.
        CArea2* editor = window->GetEditor();
        if (!editor)
            return false;
        editor->SetDialogResult(result);
        return o.Until([&] { return window->GetEditor() == nullptr; });
    }

    // Ends with Ok, waits for the check, and tells whether it made one undo step.
    bool Confirm(const std::function<bool()>& done)
    {
        // The history is emptied first, so the single undo step counted at the end can only come
        // from this edit. The count is read last, after the check has seen the change arrive.
        o.hub.ClearHistory();
        return End(1) && o.Until(done) && o.hub.GetUndoCount() == 1u;
    }

    // What one edit sent, macro by macro as the engine handled them, and
    // what its undo sent.
    struct Sent
    {
        Lines forward, undone;
    };
    // Ends the open editor with Ok (or runs the edit), checks that it made
    // one undo step that the check sees done, undoes it and checks that the
    // section is back as it was.
    Sent OkAndUndo(const std::function<bool()>& done, const std::function<void()>& edit = nullptr)
    {
        // These two lines set the ground: the section's state to compare with after the undo, and
        // an emptied record of macros. Edits hands out what has gathered since it was last called,
        // so calling it here and dropping the result keeps earlier setup out of forward.
        Sent sent;
        const std::string before = o.Section();
        o.Edits();
        // An edit is passed when no End is wanted: the change needs no dialog, as with a Bool or a
        // paste, or the action closes the dialog itself, as a double click does. Confirm clears
        // the history on the other path, so this one has to do it here.
        if (edit) {
            o.hub.ClearHistory();
            edit();
            // These are EXPECTs because the method returns a value, and GoogleTest's ASSERT macros
            // work only in functions returning void. After a failure the method runs on, so the
            // undo is tried in any case.
            EXPECT_TRUE(o.Until(done));
            EXPECT_EQ(o.hub.GetUndoCount(), 1u);
        } else {
            EXPECT_TRUE(Confirm(done));
        }
        sent.forward = o.Edits();
        o.hub.Undo();
        // This waits for the engine's section, not for the window's objects, which may follow a
        // little later. A test that goes on reading them has to wait for them itself.
        EXPECT_TRUE(o.Until([&] { return o.Section() == before; }));
        sent.undone = o.Edits();
        return sent;
    }

    ActionWindowsRig o;
    CWindowAction* window = nullptr;
};

TEST_F(ActionEditingTest, TheTaskTypeChooserOffersFortyTwoRowsAndRemembersItsChoice)
{
    CPrxOptions& options = *o.hub.GetOptions();
    // Kinds run from 0 to 41, so 42 is the first number that is no row. The options are changed by
    // way of the engine too, hence the wait before the chooser reads them.
    options.SetActionTaskType(42);
    ASSERT_TRUE(o.Until([&] { return options.GetActionTaskType() == 42u; }));
    CPrxAction* action = Shown(kUdp);
    ASSERT_NE(action, nullptr);

    Click(window->GetAddButton());
    auto* chooser = dynamic_cast<CDialogActionTaskType*>(window->GetEditor());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->GetGrid()->GetRowCount(), 42u);
    EXPECT_EQ(chooser->GetChosen(), 42) << "an option of 42 chooses none";
    EXPECT_FALSE(chooser->GetOkButton()->IsEnabled());
    // Rows 37 to 41 exist but have no text. Pressing them must leave the choice at 42, or Ok could
    // add a task of a kind without a name.
    for (std::int32_t row = 37; row < 42; ++row) {
        EXPECT_EQ(chooser->GetRowText(row), "") << row;
        chooser->PressRow(row);
        EXPECT_EQ(chooser->GetChosen(), 42) << "kind " << row << " has no name and cannot be chosen";
        EXPECT_FALSE(chooser->GetOkButton()->IsEnabled());
    }
    chooser->PressRow(kTaskProgrammer);
    EXPECT_EQ(chooser->GetRowText(kTaskProgrammer), "Programmer");
    EXPECT_TRUE(chooser->GetOkButton()->IsEnabled());
    // Emptied just before Ok, so the step and the macro counted below belong to the add alone.
    o.hub.ClearHistory();
    o.Edits();
    // Uses the dialog's own button where the other tests set the result through End, so the way
    // from the button to the stored task is covered once.
    Click(chooser->GetOkButton());
    ASSERT_TRUE(o.Until([&] {
        return window->GetEditor() == nullptr && action->GetTaskCount() == 1u &&
               action->GetTask(0)->GetKind() == kTaskProgrammer;
    }));
    EXPECT_EQ(o.hub.GetUndoCount(), 1u);
    // The action had no tasks, so the new one goes to index 0. The macro is addressed to the
    // action type although the address names the task's place, and its value is the kind, 19.
    EXPECT_EQ(o.Edits(), Lines{T(kAction, ECommand::Add, At(0, 0), U(kTaskProgrammer))});
    // The remembered kind reaches the options on its own, so it is waited for before the next
    // chooser opens and presets from it.
    ASSERT_TRUE(o.Until([&] { return options.GetActionTaskType() == std::uint32_t(kTaskProgrammer); }));

    // The next chooser starts on it; a press below the rows chooses none.
    Click(window->GetAddButton());
    chooser = dynamic_cast<CDialogActionTaskType*>(window->GetEditor());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->GetChosen(), kTaskProgrammer);
    // The rows end at 41, so row 42 is the first place below them. The press takes back the preset
    // choice and turns Ok off.
    chooser->PressRow(42);
    EXPECT_EQ(chooser->GetChosen(), 42);
    EXPECT_FALSE(chooser->GetOkButton()->IsEnabled());
    ASSERT_TRUE(End(2));
}

TEST_F(ActionEditingTest, AddPutsTheNewTaskAfterTheSelectedRows)
{
    CPrxAction* action = Shown(kUdp);
    ASSERT_NE(action, nullptr);
    // Four tasks of another kind, so the place of the one Programmer task shows in the list of
    // kinds.
    ASSERT_TRUE(AddTasks(action, {kTaskOsc, kTaskOsc, kTaskOsc, kTaskOsc}));
    // The chooser presets this kind and enables Ok by it, so the loop below can confirm without
    // pressing a row.
    o.hub.GetOptions()->SetActionTaskType(kTaskProgrammer);
    ASSERT_TRUE(o.Until([&] { return o.hub.GetOptions()->GetActionTaskType() == std::uint32_t(kTaskProgrammer); }));

    const auto kinds = [&] {
        std::vector<std::int32_t> found;
        for (std::uint32_t i = 0; i < action->GetTaskCount(); ++i)
            found.push_back(action->GetTask(std::int32_t(i))->GetKind());
        return found;
    };
    struct Case
    {
        const char* what;
        CRect cells;
        std::size_t at;
    };
    // The last number is where the new task must land. Rows 2 and 3 are selected by row 2 and
    // height 2, so it goes to 2 + 2 = 4, which is the end of the four. With nothing selected it
    // goes to the front, 0.
    const Case cases[] = {
        {"nothing selected", CRect(0, 0, 0, 0), 0},
        {"rows 2 and 3", CRect(0, 2, 6, 2), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->GetTaskGrid()->SetSelection(c.cells);
        // SelectCells is not used here, since one case selects nothing; two frames give the
        // selection time to come through before the button is pressed.
        o.Frames(2);
        Click(window->GetAddButton());
        ASSERT_NE(window->GetEditor(), nullptr);
        const std::uint32_t count = action->GetTaskCount();
        std::vector<std::int32_t> expected(count, kTaskOsc);
        const auto at = std::int32_t(c.at);
        expected.insert(expected.begin() + at, kTaskProgrammer);
        // OkAndUndo takes the task out again, so the second case starts from the same four OSC
        // tasks as the first.
        const Sent sent = OkAndUndo([&] { return kinds() == expected; });
        EXPECT_EQ(sent.forward, Lines{T(kAction, ECommand::Add, At(0, at), U(kTaskProgrammer))});
        // The undo of an add is a Remove that carries the index twice, in the address and as its
        // value.
        EXPECT_EQ(sent.undone, Lines{T(kAction, ECommand::Remove, At(0, at), U(std::uint32_t(at)))});
    }
}

TEST_F(ActionEditingTest, TheFeatureAndFunctionChoosersApplyToEverySelectedTask)
{
    CPrxAction* action = Shown(kUdp);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(AddTasks(action, {kTaskDmx, kTaskDmx, kTaskDmx}));
    CPrxActionTask* first = action->GetTask(0);

    // Below the last feature row: none, and Ok off.
    ASSERT_TRUE(SelectCells(action, 2, 0, 1, 1));
    window->ChangeSelectedCell();
    auto* features = dynamic_cast<CDialogFeature*>(window->GetEditor());
    ASSERT_NE(features, nullptr);
    // Rows count from 0, so the number of features is also the first row below them. Pressing it
    // gives the unknown feature and not the last one.
    const std::int32_t rows = std::int32_t(features->GetFeatures().size());
    ASSERT_GT(rows, 1);
    EXPECT_EQ(features->GetChosen(), first->GetFeature());
    features->PressRow(rows);
    EXPECT_EQ(features->GetChosen(), kActionTaskFeatureUnknown);
    EXPECT_FALSE(features->GetOkButton()->IsEnabled());
    ASSERT_TRUE(End(2));

    // A double click on a function takes it for rows 0 to 2.
    const auto functions = ActionTaskFunctionsOf(kTaskDmx, first->GetFeature());
    ASSERT_GE(functions.size(), 2u);
    // Takes the first function that differs from the present one. Choosing the same again would
    // change nothing, and the wait below could not tell whether the choice had been applied.
    const std::int32_t other = functions[0] == first->GetFunction() ? functions[1] : functions[0];
    ASSERT_TRUE(SelectCells(action, 3, 0, 1, 3));
    window->ChangeSelectedCell();
    auto* chooser = dynamic_cast<CDialogFunction*>(window->GetEditor());
    ASSERT_NE(chooser, nullptr);
    // The position in the vocabulary's list is used as the chooser's row, so the dialog must list
    // the functions in the same order.
    const std::int32_t row = std::int32_t(std::find(functions.begin(), functions.end(), other) - functions.begin());
    chooser->PressRow(row);
    std::vector<std::int32_t> were;
    for (std::int32_t t = 0; t < 3; ++t)
        were.push_back(action->GetTask(t)->GetFunction());
    // The double click both chooses and closes the dialog, so it is passed as the edit and the
    // check includes the closed editor. Ending the dialog a second time through End would find
    // none and fail.
    const Sent sent = OkAndUndo(
        [&] {
            return window->GetEditor() == nullptr && action->GetTask(0)->GetFunction() == other &&
                   action->GetTask(1)->GetFunction() == other && action->GetTask(2)->GetFunction() == other;
        },
        [&] { chooser->DoubleClickRow(row); });
    // One undo step, which puts the last task back first.
    Lines forward, undone;
    // The forward macros go from task 0 to task 2. Inserting at the front turns the undo around to
    // 2, 1, 0, each with the function that task had before.
    for (std::int32_t t = 0; t < 3; ++t) {
        forward.push_back(T(kTask, ECommand::SetFunction, At(0, t), U(std::uint32_t(other))));
        undone.insert(undone.begin(),
                      T(kTask, ECommand::SetFunction, At(0, t), U(std::uint32_t(were[std::size_t(t)]))));
    }
    EXPECT_EQ(sent.forward, forward);
    EXPECT_EQ(sent.undone, undone);
}

TEST_F(ActionEditingTest, UnsignedEditorsCountFromOneWhereTheEngineCountsFromZero)
{
    CPrxAction* action = Shown(kUdp);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(AddTasks(action, {kTaskDmx, kTaskDashboardProgrammer, kTaskPalette}));
    CPrxActionTask* dmx = action->GetTask(0);
    CPrxActionTask* wheel = action->GetTask(1);
    CPrxActionTask* palette = action->GetTask(2);
    // The wheel's index and the DMX value need numbers of their own before their editors open. The
    // feature is set first, and the test waits until both arguments report the Unsigned kind,
    // since the kind decides which editor opens.
    wheel->SetFeature(kFeatureWheel);
    wheel->SetArgument1(CArgument::CArgumentOfUnsigned(0));
    dmx->SetArgument2(CArgument::CArgumentOfUnsigned(255));
    const bool settled = o.Until([&] {
        return wheel->GetArgument1().GetKind() == ArgumentKind::Unsigned &&
               dmx->GetArgument2().GetKind() == ArgumentKind::Unsigned;
    });
    ASSERT_TRUE(settled);

    // preset is what the dialog shows at first, entered what is typed and stored what the engine
    // must hold. The wheel index stored as 0 shows 1, and typing 3 stores 2. A DMX value is not
    // shifted: 255 shows as 255 and 0 stays 0, which is why its minimum is 0.
    struct Case
    {
        const char* what;
        std::int32_t column, row;
        const char* caption;
        std::int32_t minimum, maximum;
        std::uint32_t preset, entered, stored;
        std::int32_t command;
        std::function<CArgument()> read;
    };
    const std::vector<Case> cases = {
        {"DMX value", 5, 0, "DMX Value", 0, 255, 255, 0, 0, ECommand::ccSetArgument2, [&] { return dmx->GetArgument2(); }},
        {"wheel index", 4, 1, "Wheel Index", 1, 15, 1, 3, 2, ECommand::ccSetArgument1,
         [&] { return wheel->GetArgument1(); }},
        {"palette number", 1, 2, "Set Identifier", 1, 256, 1, 3, 2, ECommand::ccSetIdentifier,
         [&] { return palette->GetIdentifier(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read anew for each case, because each case edits a different argument and its undo must
        // send back this very value.
        const CArgument was = c.read();
        ASSERT_TRUE(SelectCells(action, c.column, c.row, 1, 1));
        window->OnTaskDoubleClick(c.column, c.row);
        auto* dialog = dynamic_cast<CDialogUnsigned*>(window->GetEditor());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(CaptionOf(dialog), c.caption);
        EXPECT_EQ(dialog->GetSpinner()->GetMinimum(), c.minimum);
        EXPECT_EQ(dialog->GetSpinner()->GetMaximum(), c.maximum);
        EXPECT_EQ(dialog->GetValue(), c.preset);
        dialog->SetValue(c.entered);
        // The check looks at the number alone; that it went out once, with the right command and
        // for the right row, is told by the two lines of macros below.
        const Sent sent = OkAndUndo([&] { return c.read().GetUnsigned() == c.stored; });
        EXPECT_EQ(sent.forward, Lines{T(kTask, c.command, At(0, c.row), U(c.stored))});
        EXPECT_EQ(sent.undone, Lines{T(kTask, c.command, At(0, c.row), was)});
    }
}

TEST_F(ActionEditingTest, TriggerEditorsBySource)
{
    struct Case
    {
        const char* what;
        std::int32_t source;
        const char* caption;
        std::function<void(CArea2*)> enter;
        CArgument stored;
    };
    // A channel runs from 1 to 512 and is stored as typed, 17 as 17, unlike the wheel index, which
    // is stored one lower. The enter functions return nothing so that they can use ASSERT; a
    // failed one leaves only the function, and the wait for the stored value then fails too.
    const std::vector<Case> cases = {
        {"DMX channel", kDmxInput, "Set DMX Channel",
         [](CArea2* dialog) {
             auto* number = dynamic_cast<CDialogUnsigned*>(dialog);
             ASSERT_NE(number, nullptr);
             EXPECT_EQ(number->GetSpinner()->GetMinimum(), 1);
             EXPECT_EQ(number->GetSpinner()->GetMaximum(), 512);
             number->SetValue(17);
         },
         CArgument::CArgumentOfUnsigned(17)},
        {"OSC address", kOsc, "Set URI",
         [](CArea2* dialog) {
             auto* text = dynamic_cast<CDialogString*>(dialog);
             ASSERT_NE(text, nullptr);
             text->SetText("/cue?");
             EXPECT_FALSE(text->GetOkButton()->IsEnabled()) << "a question mark";
             text->SetText("/cue/go");
             EXPECT_TRUE(text->GetOkButton()->IsEnabled()) << "slashes are an address's own";
         },
         CArgument::CArgumentOfString("/cue/go")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPrxAction* action = Shown(c.source);
        ASSERT_NE(action, nullptr);
        // Shown adds a list for each case, so the first case works on list 0 and the second on
        // list 1. The macros' address has to follow.
        const std::int32_t l = action->GetActionlist()->GetIndex();
        const CArgument was = action->GetTriggerValue();
        Click(window->GetTriggerValueGroup()->GetChangeButton());
        ASSERT_NE(window->GetEditor(), nullptr);
        EXPECT_EQ(CaptionOf(window->GetEditor()), c.caption);
        c.enter(window->GetEditor());
        const Sent sent = OkAndUndo([&] { return action->GetTriggerValue() == c.stored; });
        // The trigger value belongs to the action, so the address has no task and the type is the
        // action's.
        EXPECT_EQ(sent.forward, Lines{T(kAction, ECommand::SetValue, At(l), c.stored)});
        EXPECT_EQ(sent.undone, Lines{T(kAction, ECommand::SetValue, At(l), was)});
    }
}

TEST_F(ActionEditingTest, TimeMidiAndWeekdayTriggers)
{
    struct Case
    {
        const char* what;
        std::int32_t source, type;
        std::function<void(CArea2*)> enter;
        std::function<bool(const CArgument&)> stored;
    };
    // A type of -1 leaves the trigger type as the new action has it; the other two cases set the
    // type that their editor belongs to.
    const std::vector<Case> cases = {
        {"timecode", 10, TriggerType::TC,
         [](CArea2* dialog) {
             auto* timecode = dynamic_cast<CDialogTimecode*>(dialog);
             ASSERT_NE(timecode, nullptr);
             // The text is put straight into the field, so the dialog's own check is called by
             // hand before Ok.
             timecode->GetField()->SetText("00:00:02:00", false);
             timecode->Validate();
         },
         [](const CArgument& value) {
             return value.GetKind() == ArgumentKind::Timecode && value.GetTimecode().ToText() == "00:00:02:00";
         }},
        {"MIDI", 3, -1,
         [](CArea2* dialog) {
             auto* midi = dynamic_cast<CDialogMidi*>(dialog);
             ASSERT_NE(midi, nullptr);
             // The rows are not all stored as they are. Event row 3 becomes 11, while channel row
             // 4 and index row 7 stay 4 and 7, and the key is built in the order event, channel,
             // index.
             midi->PressRow(midi->GetChannelGrid(), 4);
             midi->PressRow(midi->GetEventGrid(), 3);
             midi->PressRow(midi->GetIndexGrid(), 7);
         },
         [](const CArgument& value) {
             return value.GetKind() == ArgumentKind::MidiAddress && value.GetMidiAddress().Equals(CMidiKey(11, 4, 7));
         }},
        {"weekday and time", 4, TriggerType::WeekdayAndTime,
         [](CArea2* dialog) {
             auto* weekday = dynamic_cast<CDialogWeekdayAndTime*>(dialog);
             ASSERT_NE(weekday, nullptr);
             weekday->SetValue(CWeekdayAndTime(CTime(6, 45, 0), 65));
         },
         [](const CArgument& value) {
             return value.GetKind() == ArgumentKind::WeekdayAndTime && value.GetWeekdayAndTime().GetDays() == 65 &&
                    value.GetWeekdayAndTime().GetTime().ToText(true, true, false) == "06:45:00";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPrxAction* action = Shown(c.source);
        ASSERT_NE(action, nullptr);
        // The editor is picked by the trigger type, so the type must have arrived before
        // EditTriggerValue is called. Opened earlier, the dialog could be the one for the old
        // type.
        if (c.type >= 0) {
            action->SetTriggerType(c.type);
            ASSERT_TRUE(o.Until([&] { return action->GetTriggerType() == c.type; }));
        }
        const std::int32_t l = action->GetActionlist()->GetIndex();
        const CArgument was = action->GetTriggerValue();
        window->EditTriggerValue();
        ASSERT_NE(window->GetEditor(), nullptr);
        c.enter(window->GetEditor());
        CArgument stored;
        // The check copies the value each time it polls, so after the wait stored holds the one
        // that passed. It is not read again after the undo, and so can still be compared with the
        // macro sent forward.
        const Sent sent = OkAndUndo([&] {
            stored = action->GetTriggerValue();
            return c.stored(stored);
        });
        // One value, the one the engine then reported.
        EXPECT_EQ(sent.forward, Lines{T(kAction, ECommand::SetValue, At(l), stored)});
        EXPECT_EQ(sent.undone, Lines{T(kAction, ECommand::SetValue, At(l), was)});
    }
}

TEST_F(ActionEditingTest, APlaybackTriggerIsTypedAsMajorDotMinorFromOne)
{
    CPrxAction* action = Shown(kPlaybackFaderSource);
    ASSERT_NE(action, nullptr);
    struct Case
    {
        const char* text;
        bool taken;
        std::uint16_t major, minor;
        const char* shown;
    };
    // Both numbers are typed from 1 and stored from 0, so "2.3" is stored as 1 and 2. A missing
    // second part counts as the first one, so "3" is stored as 2 and 0 and shown as 3.1. A 0 in
    // either place has nothing to stand for and is refused, as are three parts and letters.
    const Case cases[] = {
        {"2.3", true, 1, 2, "Fader 2.3"},
        {"3", true, 2, 0, "Fader 3.1"},
        {"0.2", false, 0, 0, ""},
        {"2.0", false, 0, 0, ""},
        {"2.3.4", false, 0, 0, ""},
        {"x", false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Click(window->GetTriggerValueGroup()->GetChangeButton());
        auto* dialog = dynamic_cast<CDialogString*>(window->GetEditor());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(CaptionOf(dialog), "Set Fader");
        dialog->SetText(c.text);
        EXPECT_EQ(dialog->GetOkButton()->IsEnabled(), c.taken);
        // A refused text keeps Ok off, so the dialog is left with 2. It has to close, since the
        // next case opens its own from the same button.
        if (!c.taken) {
            ASSERT_TRUE(End(2));
            continue;
        }
        const CArgument was = action->GetTriggerValue();
        // Checks the stored number and the label together: the label must count from 1 again, the
        // way the text was typed.
        const Sent sent = OkAndUndo([&] {
            const CArgument value = action->GetTriggerValue();
            return value.GetKind() == ArgumentKind::CueNumber && value.GetCueNumber() == CCueNumber(c.major, c.minor) &&
                   window->GetTriggerValueGroup()->GetLabel()->GetText() == c.shown;
        });
        const CArgument cue = CArgument::CArgumentOfCueNumber(CCueNumber(c.major, c.minor));
        // All cases share the one action that Shown made before the loop, so the list is 0
        // throughout.
        EXPECT_EQ(sent.forward, Lines{T(kAction, ECommand::SetValue, At(0), cue)});
        EXPECT_EQ(sent.undone, Lines{T(kAction, ECommand::SetValue, At(0), was)});
        // The engine is back where it was; the window's action follows
        // before the next case reads what it was.
        ASSERT_TRUE(o.Until([&] { return action->GetTriggerValue() == was; }));
    }
}

TEST_F(ActionEditingTest, ABoolTurnsOverOnEverySelectedRow)
{
    CPrxAction* action = Shown(kUdp);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(AddTasks(action, {kTaskActionlist, kTaskActionlist, kTaskActionlist}));
    // The argument becomes a Bool only once the engine has reported the new tasks in full. Reading
    // the value earlier would take it from an argument of another kind.
    ASSERT_TRUE(o.Until([&] {
        for (std::int32_t i = 0; i < 3; ++i)
            if (action->GetTask(i)->GetArgument2().GetKind() != ArgumentKind::Bool)
                return false;
        return true;
    }));
    // The first task's value stands for all three. They are new tasks of one kind, and the macros
    // expected below rely on their starting alike.
    const bool was = action->GetTask(0)->GetArgument2().GetBool();
    ASSERT_TRUE(SelectCells(action, 5, 0, 1, 3));
    // No dialog opens for a Bool, so the change itself is passed as the edit. Ending an editor
    // would fail here for want of one.
    const Sent sent = OkAndUndo(
        [&] {
            for (std::int32_t i = 0; i < 3; ++i)
                if (action->GetTask(i)->GetArgument2().GetBool() == was)
                    return false;
            return true;
        },
        [&] {
            window->ChangeSelectedCell();
            EXPECT_EQ(window->GetEditor(), nullptr) << "no dialog";
        });
    Lines forward, undone;
    for (std::int32_t t = 0; t < 3; ++t) {
        forward.push_back(T(kTask, ECommand::ccSetArgument2, At(0, t), CArgument::CArgumentOfBool(!was)));
        undone.insert(undone.begin(), T(kTask, ECommand::ccSetArgument2, At(0, t), CArgument::CArgumentOfBool(was)));
    }
    EXPECT_EQ(sent.forward, forward);
    EXPECT_EQ(sent.undone, undone);
}

TEST_F(ActionEditingTest, AValueGoesIntoTheSelectedCellsWhoseKindsTakeIt)
{
    CPrxAction* action = Shown(kUdp);
    ASSERT_NE(action, nullptr);
    // A dashboard wheel's index and an OSC message.
    ASSERT_TRUE(AddTasks(action, {kTaskDashboardProgrammer, kTaskOsc}));
    CPrxActionTask* wheel = action->GetTask(0);
    CPrxActionTask* osc = action->GetTask(1);
    wheel->SetFeature(kFeatureWheel);
    // The index must be an Unsigned before a number can be put into it, so the test gives it 0 and
    // waits for the kind.
    wheel->SetArgument1(CArgument::CArgumentOfUnsigned(0));
    ASSERT_TRUE(o.Until([&] { return wheel->GetArgument1().GetKind() == ArgumentKind::Unsigned; }));
    const CArgument oscAddress = osc->GetArgument1();

    // All six columns of both rows: 5 counts from 1 where the engine counts from 0.
    ASSERT_TRUE(SelectCells(action, 0, 0, 6, 2));
    const CArgument wheelWas = wheel->GetArgument1();
    // The wheel's index takes the 5 as 4. A single macro is expected for the twelve selected
    // cells, which also shows that no other cell of either row was written.
    Sent sent = OkAndUndo([&] { return wheel->GetArgument1().GetUnsigned() == 4u; },
                          [&] { window->ApplyValueToSelection(CArgument::CArgumentOfUnsigned(5)); });
    EXPECT_EQ(sent.forward, Lines{T(kTask, ECommand::ccSetArgument1, At(0, 0), U(4))});
    EXPECT_EQ(sent.undone, Lines{T(kTask, ECommand::ccSetArgument1, At(0, 0), wheelWas)});
    EXPECT_TRUE(osc->GetArgument1() == oscAddress) << "a String takes no number";

    // Only column 5: the OSC message's Float value, not column 4's.
    ASSERT_TRUE(SelectCells(action, 5, 0, 1, 2));
    const CArgument oscWas = osc->GetArgument2();
    // The wheel's row is selected too, but only the OSC task may take the Float. 0.25 is exact in
    // binary, so comparing with == is sound.
    sent = OkAndUndo(
        [&] { return osc->GetArgument2().GetKind() == ArgumentKind::Float && osc->GetArgument2().GetFloat() == 0.25f; },
        [&] { window->ApplyValueToSelection(CArgument::CArgumentOfFloat(0.25f)); });
    EXPECT_EQ(sent.forward,
              Lines{T(kTask, ECommand::ccSetArgument2, At(0, 1), CArgument::CArgumentOfFloat(0.25f))});
    EXPECT_EQ(sent.undone, Lines{T(kTask, ECommand::ccSetArgument2, At(0, 1), oscWas)});

    // A number of 0 would wrap: nothing is stored.
    ASSERT_TRUE(SelectCells(action, 4, 0, 1, 1));
    o.hub.ClearHistory();
    o.Edits();
    // One less than 0 is 4294967295 as an unsigned 32-bit number, far outside the wheel's 15, so
    // the value must be dropped before it is sent.
    window->ApplyValueToSelection(CArgument::CArgumentOfUnsigned(0));
    // There is no change to wait for, so a few frames pass to let a wrong one arrive before the
    // three checks.
    o.Frames(4);
    EXPECT_EQ(wheel->GetArgument1(), wheelWas);
    EXPECT_EQ(o.hub.GetUndoCount(), 0u);
    EXPECT_EQ(o.Edits(), Lines{});
}

TEST_F(ActionEditingTest, TheValueClipboard)
{
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    ASSERT_NE(clipboard, nullptr);
    CPrxAction* action = Shown(kUdp);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(AddTasks(action, {kTaskDmx, kTaskDmx, kTaskDmx, kTaskDmx}));
    // Gives the rows 10, 20, 30 and 40. The values are sent in row order, so waiting for the last
    // one covers the others.
    for (std::int32_t i = 0; i < 4; ++i)
        action->GetTask(i)->SetArgument2(CArgument::CArgumentOfUnsigned(std::uint32_t(10 * (i + 1))));
    ASSERT_TRUE(o.Until([&] { return action->GetTask(3)->GetArgument2().GetUnsigned() == 40u; }));
    bool handled = false;

    // Two columns wide: the clipboard ends empty.
    clipboard->AddText("something");
    ASSERT_TRUE(SelectCells(action, 4, 0, 2, 2));
    // In these tests command 5 copies and command 6 pastes.
    window->OnCommand(5, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(clipboard->GetCount(), 0u);

    // Column 5 of rows 0 to 2: three numbers.
    ASSERT_TRUE(SelectCells(action, 5, 0, 1, 3));
    window->OnCommand(5, handled);
    ASSERT_EQ(clipboard->GetCount(), 3u);
    EXPECT_EQ(clipboard->PeekItem(0)->GetKind(), ClipboardKind::Unsigned);
    EXPECT_EQ(clipboard->PeekItem(2)->GetUnsigned(), 30u);

    // Pasted over rows 2 and 3: the first two, unchanged.
    ASSERT_TRUE(SelectCells(action, 5, 2, 1, 2));
    // Three numbers meet two selected rows: row 2 gets 10, row 3 gets 20 and the 30 is left over.
    // The undo goes backwards, so row 3 gets its 40 back before row 2 gets its 30.
    const Sent sent = OkAndUndo(
        [&] {
            return action->GetTask(2)->GetArgument2().GetUnsigned() == 10u &&
                   action->GetTask(3)->GetArgument2().GetUnsigned() == 20u;
        },
        [&] { window->OnCommand(6, handled); });
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping
    // and would split the macro's arguments at the comma between the two lines.
    EXPECT_EQ(sent.forward, (Lines{T(kTask, ECommand::ccSetArgument2, At(0, 2), U(10)),
                                   T(kTask, ECommand::ccSetArgument2, At(0, 3), U(20))}));
    EXPECT_EQ(sent.undone, (Lines{T(kTask, ECommand::ccSetArgument2, At(0, 3), U(40)),
                                  T(kTask, ECommand::ccSetArgument2, At(0, 2), U(30))}));
    EXPECT_EQ(action->GetTask(0)->GetArgument2().GetUnsigned(), 10u);

    // Whole rows copy as tasks and paste after the selection.
    ASSERT_TRUE(SelectCells(action, 0, 0, 6, 1));
    window->OnCommand(5, handled);
    ASSERT_EQ(clipboard->GetCount(), 1u);
    EXPECT_EQ(clipboard->PeekItem(0)->GetKind(), ClipboardKind::ActionTask);
    window->OnCommand(6, handled);
    ASSERT_TRUE(o.Until([&] { return action->GetTaskCount() == 5u; }));
    // The rows held 10, 20, 30 and 40 again after the undo. The copy of row 0 goes in behind it,
    // so row 1 now reads 10 where it read 20.
    EXPECT_EQ(action->GetTask(1)->GetArgument2().GetUnsigned(), 10u);
}

TEST_F(ActionEditingTest, UnsignedIdentifiersCopyUnchanged)
{
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    ASSERT_NE(clipboard, nullptr);
    CPrxAction* action = Shown(kUdp);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(AddTasks(action, {kTaskPalette, kTaskPalette, kTaskPalette, kTaskPalette}));
    // Two different numbers, so that an exchange of the rows would show. The second is sent last
    // and is the one waited for.
    action->GetTask(0)->SetIdentifier(CArgument::CArgumentOfUnsigned(6));
    action->GetTask(1)->SetIdentifier(CArgument::CArgumentOfUnsigned(9));
    ASSERT_TRUE(o.Until([&] { return action->GetTask(1)->GetIdentifier().GetUnsigned() == 9u; }));
    bool handled = false;
    ASSERT_TRUE(SelectCells(action, 1, 0, 1, 2));
    window->OnCommand(5, handled);
    ASSERT_EQ(clipboard->GetCount(), 2u);
    ASSERT_TRUE(SelectCells(action, 1, 2, 1, 2));
    // Taken before the paste, because the undo must bring back just these two, the later row
    // first.
    const CArgument were[] = {action->GetTask(2)->GetIdentifier(), action->GetTask(3)->GetIdentifier()};
    // The editor shows a palette's number one higher than it is stored, but the clipboard carries
    // the stored number. A 6 must arrive as 6; shifting it on the way in or out would give 5 or 7.
    const Sent sent = OkAndUndo(
        [&] {
            return action->GetTask(2)->GetIdentifier().GetUnsigned() == 6u &&
                   action->GetTask(3)->GetIdentifier().GetUnsigned() == 9u;
        },
        [&] { window->OnCommand(6, handled); });
    EXPECT_EQ(sent.forward, (Lines{T(kTask, ECommand::ccSetIdentifier, At(0, 2), U(6)),
                                   T(kTask, ECommand::ccSetIdentifier, At(0, 3), U(9))}));
    EXPECT_EQ(sent.undone, (Lines{T(kTask, ECommand::ccSetIdentifier, At(0, 3), were[1]),
                                  T(kTask, ECommand::ccSetIdentifier, At(0, 2), were[0])}));
}

TEST_F(ActionEditingTest, ATimeIsShownWholeAndOkWithoutTypingKeepsIt)
{
    CPrxAction* action = Shown(kUdp);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(AddTasks(action, {kTaskGpo}));
    CPrxActionTask* gpo = action->GetTask(0);
    // The port's pulse takes a length of time.
    constexpr std::int32_t kFeaturePort = 44;
    const auto features = ActionTaskFeaturesOfKind(kTaskGpo);
    std::int32_t pulse = -1;
    // Searches the kind's features for the first function named "Pulse" and sets the feature that
    // holds it on the way. The test on pulse keeps later features with the same name from
    // replacing the first.
    for (std::int32_t feature : features)
        for (std::int32_t function : ActionTaskFunctionsOf(kTaskGpo, feature))
            if (ActionTaskFunctionName(function) == "Pulse" && pulse < 0) {
                gpo->SetFeature(feature);
                pulse = function;
            }
    (void)kFeaturePort;
    ASSERT_GE(pulse, 0);
    ASSERT_TRUE(o.Until([&] { return !ActionTaskFunctionsOf(kTaskGpo, gpo->GetFeature()).empty(); }));
    // The function comes after its feature, and the time after both: the second argument turns
    // into a Time only once the function has arrived, which the next line waits for.
    gpo->SetFunction(pulse);
    ASSERT_TRUE(o.Until([&] { return gpo->GetArgument2().GetKind() == ArgumentKind::Time; }));
    // 1 hour, 2 minutes and 3 seconds are 3600 + 120 + 3 = 3723 seconds, or 3723000 milliseconds.
    // With all three parts set, the dialog's text shows whether one is dropped.
    gpo->SetArgument2(CArgument::CArgumentOfTime(CTime(1, 2, 3)));
    ASSERT_TRUE(o.Until([&] { return gpo->GetArgument2().GetClockTime().GetTotalMilliseconds() == 3723000; }));

    ASSERT_TRUE(SelectCells(action, 5, 0, 1, 1));
    window->ChangeSelectedCell();
    auto* dialog = dynamic_cast<CDialogString*>(window->GetEditor());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetText(), "01:02:03.00");
    o.hub.ClearHistory();
    o.Edits();
    // Ok without typing. The text is read back into the same time, so nothing may be sent. As
    // there is no change to wait for, frames are run before the counts are checked.
    ASSERT_TRUE(End(1));
    o.Frames(4);
    EXPECT_EQ(o.hub.GetUndoCount(), 0u) << "an unchanged time sends nothing";
    EXPECT_EQ(o.Edits(), Lines{});
    EXPECT_EQ(gpo->GetArgument2().GetClockTime().GetTotalMilliseconds(), 3723000);

    // The cell is still selected, so the editor can be opened again without selecting. The dialog
    // pointer is fetched anew, because the first dialog has closed.
    window->ChangeSelectedCell();
    dialog = dynamic_cast<CDialogString*>(window->GetEditor());
    ASSERT_NE(dialog, nullptr);
    dialog->SetText("1:2:3x");
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    // One and a half seconds more than before: 3723000 + 1500 = 3724500 milliseconds, so the part
    // behind the point has to be read too.
    dialog->SetText("01:02:04.50");
    const CArgument was = gpo->GetArgument2();
    CArgument stored;
    const Sent sent = OkAndUndo([&] {
        stored = gpo->GetArgument2();
        return stored.GetClockTime().GetTotalMilliseconds() == 3724500;
    });
    EXPECT_EQ(stored.GetKind(), ArgumentKind::Time);
    EXPECT_EQ(sent.forward, Lines{T(kTask, ECommand::ccSetArgument2, At(0, 0), stored)});
    EXPECT_EQ(sent.undone, Lines{T(kTask, ECommand::ccSetArgument2, At(0, 0), was)});
}

TEST_F(ActionEditingTest, TheActionChooserFindsAnActionByItsListAndLabel)
{
    ASSERT_TRUE(o.AddLists({kUdp}));
    // Two actions, with the label on the second, so that finding the right one cannot be mistaken
    // for taking the first.
    ASSERT_TRUE(o.AddActions(0, {16, 16}));
    o.List(0)->SetLabel("Stage-Left");
    o.Action(0, 1)->SetLabel("Go");
    ASSERT_TRUE(o.Until([&] { return o.List(0)->GetLabel() == "Stage-Left" && o.Action(0, 1)->GetLabel() == "Go"; }));
    auto* dialog = new CDialogAction(&o.root, &o.rig.hub);
    // This dialog is not added to a parent's children as the window is, so the test owns it. It
    // goes at the end of the test body, before the fixture's root and hub.
    std::unique_ptr<CDialogAction> owned(dialog);
    // The list's label holds a hyphen itself, so the text must be split at the hyphen with spaces
    // around it. Splitting at the first bare one would look for a list named "Stage".
    dialog->SetChosenText("Stage-Left - Go");
    EXPECT_EQ(dialog->GetChosenList(), o.List(0));
    EXPECT_EQ(dialog->GetChosenAction(), o.Action(0, 1));
    EXPECT_EQ(dialog->GetChosenText(), "Stage-Left - Go");
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    // Without the separator the text names no pair, so neither the list nor the action is chosen,
    // and the earlier choice does not stay.
    dialog->SetChosenText("Stage-Left");
    EXPECT_EQ(dialog->GetChosenAction(), nullptr);
    EXPECT_EQ(dialog->GetChosenList(), nullptr);
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    // Written in small letters the list is still found, so the case does not matter. An unknown
    // action leaves the list chosen alone.
    dialog->SetChosenText("stage-left - nothing");
    EXPECT_EQ(dialog->GetChosenList(), o.List(0)) << "the list alone";
    EXPECT_EQ(dialog->GetChosenAction(), nullptr);
}

TEST_F(ActionEditingTest, EscapeInTheActionChooserLeavesTheArgument)
{
    CPrxAction* action = Shown(kUdp);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(AddTasks(action, {kTaskAction}));
    const std::string before = o.Section();
    ASSERT_TRUE(SelectCells(action, 4, 0, 1, 1));
    window->ChangeSelectedCell();
    auto* dialog = dynamic_cast<CDialogAction*>(window->GetEditor());
    ASSERT_NE(dialog, nullptr);
    // A list and one of its actions are chosen until Ok is enabled. Only then does Escape have
    // something to throw away that Ok would have stored.
    dialog->PressRow(dialog->GetListGrid(), 0);
    dialog->PressRow(dialog->GetActionGrid(), 0);
    ASSERT_TRUE(dialog->GetOkButton()->IsEnabled());
    o.hub.ClearHistory();
    o.Edits();
    bool handled = false;
    // Sends the key's press and its release, as a keyboard does, and then waits for the window to
    // let go of the editor.
    dialog->OnKeyDown(SDLK_ESCAPE, handled);
    dialog->OnKeyUp(SDLK_ESCAPE, handled);
    ASSERT_TRUE(o.Until([&] { return window->GetEditor() == nullptr; }));
    // Gives a wrongly sent argument time to reach the engine before the history, the section and
    // the macros are checked to be untouched.
    o.Frames(4);
    EXPECT_EQ(o.hub.GetUndoCount(), 0u);
    EXPECT_EQ(o.Section(), before);
    EXPECT_EQ(o.Edits(), Lines{});
}

} // namespace
