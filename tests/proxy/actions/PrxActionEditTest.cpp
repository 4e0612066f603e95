// The edits of the show-control proxies as the batches they send: each one
// undo step with the macros that reverse it, nothing for a value already
// held, removals by position whatever the order given, and restore macros
// that bring back page labels and confirm flags.
#include "ActionProxyRig.h"

#include "utils/colour/ColourRgba.h"
#include "utils/net/IpAddress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace actionproxytest;

namespace {

// Each test mirrors a few lists, actions and tasks through the rig, performs one edit and compares
// the macros that reach the engine with expected text lines. The fixture's Edit drives most of
// them: it runs the edit, collects what was posted, then undoes the step and collects the
// reversing macros. The engine here never applies an edit, so the mirrored values stay as the
// test's answers left them, before and after every edit and undo. Expectations can therefore be
// worked out from the mirrored state alone, and several edits in one test start from the same
// state.
constexpr std::int32_t kManager = EObjectType::ActionManager;
constexpr std::int32_t kList = EObjectType::Actionlist;
constexpr std::int32_t kAction = EObjectType::Action;
constexpr std::int32_t kTask = EObjectType::ActionTask;
// The address of the manager itself: no list, action or task index is given, so a position, where
// one is needed, travels in the macro's value instead.
constexpr std::array<std::int32_t, 5> kNone = {-1, -1, -1, -1, -1};

// The kind of a value is part of the compared text, so F(1) and U(1) give different lines although
// both are one. Expected values must be built with the same kind the proxy sends.
CArgument F(float value)
{
    return CArgument::CArgumentOfFloat(value);
}

CArgument B(bool value)
{
    return CArgument::CArgumentOfBool(value);
}

// The test framework builds a new fixture for each test, so the mirror and the undo history start
// empty every time and nothing carries over from one test to the next.
class PrxActionEditTest : public ::testing::Test
{
protected:
    // Sends the edit and returns what went forward; undo is then sent and
    // what it posted kept in undone.
    Lines Edit(const std::function<void()>& edit)
    {
        // The size of the undo history tells whether the edit recorded a step. Comparing it with
        // the size beforehand, not with zero, keeps the answer right when earlier edits in the
        // same test have left steps behind.
        const size_t before = rig.hub.GetUndoCount();
        edit();
        // Posted must run before the undo count is read again. A removal may wait for a mark, and
        // Posted answers marks, so the removal and its undo step can come into being only during
        // this call.
        Lines forward = rig.Posted();
        undoable = rig.hub.GetUndoCount() > before;
        undone.clear();
        // Without a new step, an undo could take back an older one and its macros would be
        // mistaken for this edit's. In that case undone stays empty.
        if (undoable) {
            rig.hub.Undo();
            undone = rig.Posted();
        }
        return forward;
    }

    // A task's settings as the engine would report them.
    void FillTask(std::int32_t list, std::int32_t action, std::int32_t task, std::uint32_t kind,
                  const CArgument& identifier, std::uint32_t feature, std::uint32_t function, const CArgument& one,
                  const CArgument& two)
    {
        // The first three indexes are list, action and task. The answers go straight to the
        // manager's proxy, so only the mirror changes and nothing is posted on behalf of the
        // engine.
        const std::array<std::int32_t, 5> at = {list, action, task, -1, -1};
        rig.Answer(kTask, ECommand::ccGetType, at, U(kind));
        rig.Answer(kTask, ECommand::ccGetIdentifier, at, identifier);
        rig.Answer(kTask, ECommand::ccGetFeature, at, U(feature));
        rig.Answer(kTask, ECommand::GetFunction, at, U(function));
        rig.Answer(kTask, ECommand::ccGetArgument1, at, one);
        rig.Answer(kTask, ECommand::ccGetArgument2, at, two);
    }

    ActionProxyRig rig;
    // Both results describe the latest Edit only. A test has to read them before it calls Edit
    // again.
    bool undoable = false;
    Lines undone;
};

// Checks every setter in the table against a mirror that holds nothing but defaults: one list with
// one action with one task, created by counts alone.
TEST_F(PrxActionEditTest, ASetterWithThePresentValueSendsNothingAndAnotherValueIsOneUndoStep)
{
    rig.Mirror({{1}});
    CPrxActionlist& list = rig.List(0);
    CPrxAction& action = rig.Action(0, 0);
    CPrxActionTask& task = *action.GetTask(0);
    const std::array<std::int32_t, 5> atList = {0, -1, -1, -1, -1};
    const std::array<std::int32_t, 5> atAction = {0, 0, -1, -1, -1};
    const std::array<std::int32_t, 5> atTask = {0, 0, 0, -1, -1};
    // The mirrored action has received no colour, so it holds the default one. That makes grey the
    // value that must send nothing and also the value the undo has to bring back.
    const CColourRgba grey = CBaseAction::DefaultColour();
    const CColourRgba blue = CColourRgba::CColourRgbaOfRgba(0, 0, 255, 255);
    // One row for each setter: same repeats the mirrored value, other changes it, and forward and
    // reverse are the single macros expected from the change and from its undo.
    struct Case
    {
        const char* what;
        std::function<void()> same;
        std::function<void()> other;
        std::string forward;
        std::string reverse;
    };
    // The rows show the defaults of a fresh mirror: empty labels, an enabled list, flank 1,
    // trigger type 0, identifiers of unsigned 0 and arguments without a value. The reverse macro
    // carries that default, for example flank 1 after a change to 2.
    const Case cases[] = {
        {"list label", [&] { list.SetLabel(""); }, [&] { list.SetLabel("A"); },
         T(kList, ECommand::SetLabel, atList, S("A")), T(kList, ECommand::SetLabel, atList, S(""))},
        {"list enabled", [&] { list.SetEnabled(true); }, [&] { list.SetEnabled(false); },
         T(kList, ECommand::ccSetEnabled, atList, B(false)), T(kList, ECommand::ccSetEnabled, atList, B(true))},
        {"list identifier", [&] { list.SetIdentifier(U(0)); }, [&] { list.SetIdentifier(U(3)); },
         T(kList, ECommand::ccSetIdentifier, atList, U(3)), T(kList, ECommand::ccSetIdentifier, atList, U(0))},
        {"action label", [&] { action.SetLabel(""); }, [&] { action.SetLabel("Go"); },
         T(kAction, ECommand::SetLabel, atAction, S("Go")), T(kAction, ECommand::SetLabel, atAction, S(""))},
        {"action colour", [&] { action.SetColour(grey); }, [&] { action.SetColour(blue); },
         T(kAction, ECommand::SetColour, atAction, CArgument::CArgumentOfColourRgba(blue)),
         T(kAction, ECommand::SetColour, atAction, CArgument::CArgumentOfColourRgba(grey))},
        {"trigger type", [&] { action.SetTriggerType(0); }, [&] { action.SetTriggerType(9); },
         T(kAction, ECommand::ccSetTriggerType, atAction, U(9)), T(kAction, ECommand::ccSetTriggerType, atAction, U(0))},
        {"flank", [&] { action.SetFlank(1); }, [&] { action.SetFlank(2); },
         T(kAction, ECommand::ccSetFlank, atAction, U(2)), T(kAction, ECommand::ccSetFlank, atAction, U(1))},
        {"trigger value", [&] { action.SetTriggerValue(CArgument()); }, [&] { action.SetTriggerValue(S("GO")); },
         T(kAction, ECommand::SetValue, atAction, S("GO")), T(kAction, ECommand::SetValue, atAction, CArgument())},
        {"learn", [&] { action.SetLearn(false); }, [&] { action.SetLearn(true); },
         T(kAction, ECommand::ccSetLearn, atAction, B(true)), T(kAction, ECommand::ccSetLearn, atAction, B(false))},
        {"confirm", [&] { action.SetConfirm(false); }, [&] { action.SetConfirm(true); },
         T(kAction, ECommand::ccSetConfirm, atAction, B(true)), T(kAction, ECommand::ccSetConfirm, atAction, B(false))},
        {"task identifier", [&] { task.SetIdentifier(U(0)); }, [&] { task.SetIdentifier(U(1)); },
         T(kTask, ECommand::ccSetIdentifier, atTask, U(1)), T(kTask, ECommand::ccSetIdentifier, atTask, U(0))},
        {"task feature", [&] { task.SetFeature(0); }, [&] { task.SetFeature(2); },
         T(kTask, ECommand::ccSetFeature, atTask, U(2)), T(kTask, ECommand::ccSetFeature, atTask, U(0))},
        {"task function", [&] { task.SetFunction(0); }, [&] { task.SetFunction(1); },
         T(kTask, ECommand::SetFunction, atTask, U(1)), T(kTask, ECommand::SetFunction, atTask, U(0))},
        {"argument 1", [&] { task.SetArgument1(CArgument()); }, [&] { task.SetArgument1(U(5)); },
         T(kTask, ECommand::ccSetArgument1, atTask, U(5)), T(kTask, ECommand::ccSetArgument1, atTask, CArgument())},
        {"argument 2", [&] { task.SetArgument2(CArgument()); }, [&] { task.SetArgument2(F(0.5f)); },
         T(kTask, ECommand::ccSetArgument2, atTask, F(0.5f)), T(kTask, ECommand::ccSetArgument2, atTask, CArgument())},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since all rows share the same assertions.
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Edit(c.same).empty());
        EXPECT_FALSE(undoable);
        // Comparing with a list of exactly one line also proves that no second macro was sent
        // beside the expected one.
        EXPECT_EQ(Edit(c.other), Lines{c.forward});
        EXPECT_TRUE(undoable);
        EXPECT_EQ(undone, Lines{c.reverse});
    }
    // The proxies never change their own copies: they wait for the engine.
    EXPECT_EQ(list.GetLabel(), "");
    // The feature was set to 2 by its row and reset by the undo, but no answer confirmed either.
    // The getter still gives 0 because only an engine answer changes the mirror.
    EXPECT_EQ(task.GetFeature(), 0);
}

// The check for an unchanged label compares letter case too. Were it to ignore case, changing Show
// to SHOW would be dropped as a value already held.
TEST_F(PrxActionEditTest, ALabelInAnotherLetterCaseIsSent)
{
    rig.Mirror({{}});
    rig.Answer(kList, ECommand::GetLabel, {0, -1, -1, -1, -1}, S("Show"));
    EXPECT_EQ(Edit([&] { rig.List(0).SetLabel("SHOW"); }),
              Lines{T(kList, ECommand::SetLabel, {0, -1, -1, -1, -1}, S("SHOW"))});
}

// These macros go out like any edit but record no step. Edit therefore performs no undo after
// them, and a user's next undo reaches the edit made before.
TEST_F(PrxActionEditTest, FireAndTemplatesAreNoUndoSteps)
{
    rig.Mirror({{1}});
    EXPECT_EQ(Edit([&] { rig.Action(0, 0).Fire(0.75f); }),
              Lines{T(kAction, ECommand::ccFire, {0, 0, -1, -1, -1}, F(0.75f))});
    EXPECT_FALSE(undoable);
    EXPECT_EQ(Edit([&] { rig.Action(0, 0).GetTask(0)->Fire(1.0f); }),
              Lines{T(kTask, ECommand::ccFire, {0, 0, 0, -1, -1}, F(1.0f))});
    EXPECT_FALSE(undoable);
    EXPECT_EQ(Edit([&] { rig.manager.AddTemplate(2); }),
              Lines{T(kManager, ECommand::ccAddTemplate, {-1, -1, -1, -1, -1}, U(2))});
    EXPECT_FALSE(undoable);
}

// The undo of an addition must name the position where the object ends up, which is not always the
// position that was asked for. The mirrored counts before the addition decide it.
TEST_F(PrxActionEditTest, AddedObjectsAreRemovedWhereTheyLand)
{
    rig.Mirror({{0, 0, 0, 0, 0}, {}});
    // Gives the first action two tasks, so that an appended task lands at 2. The requests of the
    // new task mirrors are drained next to keep them out of the first row's result.
    rig.Answer(kAction, ECommand::GetCount, {0, 0, -1, -1, -1}, U(2));
    rig.Posted();
    struct Case
    {
        const char* what;
        std::function<void()> edit;
        std::string forward;
        std::string reverse;
    };
    // With five actions, an append lands at 5. An action asked for at 9 is sent with 9 unchanged,
    // yet its undo removes at 5, because the list ends there. Removing a task names the position
    // twice, in the third index and in the value, while removing an action, list or page names it
    // in the value alone.
    const Case cases[] = {
        {"action appended", [&] { rig.List(0).AddAction(3, -1); },
         T(kList, ECommand::Add, {0, -1, -1, -1, -1}, U(3)), T(kList, ECommand::Remove, {0, -1, -1, -1, -1}, U(5))},
        {"action at 2", [&] { rig.List(0).AddAction(3, 2); },
         T(kList, ECommand::Add, {0, 2, -1, -1, -1}, U(3)), T(kList, ECommand::Remove, {0, -1, -1, -1, -1}, U(2))},
        {"action beyond the end", [&] { rig.List(0).AddAction(3, 9); },
         T(kList, ECommand::Add, {0, 9, -1, -1, -1}, U(3)), T(kList, ECommand::Remove, {0, -1, -1, -1, -1}, U(5))},
        {"task appended", [&] { rig.Action(0, 0).AddTask(19, -1); },
         T(kAction, ECommand::Add, {0, 0, -1, -1, -1}, U(19)), T(kAction, ECommand::Remove, {0, 0, 2, -1, -1}, U(2))},
        {"task at 0", [&] { rig.Action(0, 0).AddTask(19, 0); },
         T(kAction, ECommand::Add, {0, 0, 0, -1, -1}, U(19)), T(kAction, ECommand::Remove, {0, 0, 0, -1, -1}, U(0))},
        {"list", [&] { rig.manager.AddActionlist(7); },
         T(kManager, ECommand::Add, {-1, -1, -1, -1, -1}, U(7)), T(kManager, ECommand::Remove, kNone, U(2))},
        {"page", [&] { rig.List(0).AddPage("Two"); },
         T(kList, ECommand::ccAddPage, {0, -1, -1, -1, -1}, S("Two")),
         T(kList, ECommand::ccRemovePage, {0, -1, -1, -1, -1}, U(0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Edit(c.edit), Lines{c.forward});
        EXPECT_EQ(undone, Lines{c.reverse});
    }
}

// A move macro addresses the object where it stands and carries the signed distance as a float.
// Its undo addresses the place it moved to and carries the opposite distance.
TEST_F(PrxActionEditTest, MovesAreReversedAndOutOfRangeOrNullMovesSendNothing)
{
    rig.Mirror({{2, 0}, {}});
    EXPECT_EQ(Edit([&] { rig.List(0).MoveAction(&rig.Action(0, 0), 1); }),
              Lines{T(kList, ECommand::Move, {0, 0, -1, -1, -1}, F(1))});
    // Moving from 0 by 1 puts the action at 1, so the way back starts at 1 with -1. Addressing 0
    // again would move the neighbour that took its place.
    EXPECT_EQ(undone, Lines{T(kList, ECommand::Move, {0, 1, -1, -1, -1}, F(-1))});
    EXPECT_EQ(Edit([&] { rig.Action(0, 0).MoveTask(rig.Action(0, 0).GetTask(1), -1); }),
              Lines{T(kAction, ECommand::Move, {0, 0, 1, -1, -1}, F(-1))});
    EXPECT_EQ(undone, Lines{T(kAction, ECommand::Move, {0, 0, 0, -1, -1}, F(1))});
    EXPECT_EQ(Edit([&] { rig.manager.MoveActionlist(&rig.List(1), -1); }),
              Lines{T(kManager, ECommand::Move, {1, -1, -1, -1, -1}, F(-1))});
    EXPECT_EQ(undone, Lines{T(kManager, ECommand::Move, {0, -1, -1, -1, -1}, F(1))});

    EXPECT_TRUE(Edit([&] { rig.List(0).MoveAction(nullptr, 1); }).empty());
    // The second of two actions would go to position 2, one past the last. The next line tries the
    // other end, where the first list would go to -1.
    EXPECT_TRUE(Edit([&] { rig.List(0).MoveAction(&rig.Action(0, 1), 1); }).empty());
    EXPECT_TRUE(Edit([&] { rig.manager.MoveActionlist(&rig.List(0), -1); }).empty());
}

// Each removal shifts the objects behind it down by one. Going from the highest position keeps the
// remaining positions valid: removing 1 first would turn the action at 3 into the one at 2, and
// the next removal would hit the wrong one.
TEST_F(PrxActionEditTest, RemovedActionsGoFromTheHighestPositionAndComeBackFromTheLowestInEitherGivenOrder)
{
    rig.Mirror({{0, 0, 0, 0, 0}});
    for (int i = 0; i < 5; ++i)
        rig.Answer(kAction, ECommand::ccGetType, {0, i, -1, -1, -1}, U(static_cast<std::uint32_t>(i)));
    // The second order is reversed and has a null in the middle, which must be skipped without
    // spoiling the rest. The pointers stay good for both rounds because no count answer changes
    // the mirror in between.
    const std::vector<std::vector<CPrxAction*>> orders = {{&rig.Action(0, 1), &rig.Action(0, 3)},
                                                          {&rig.Action(0, 3), nullptr, &rig.Action(0, 1)}};
    for (const auto& given : orders) {
        const Lines forward = Edit([&] { rig.List(0).RemoveActions(given); });
        EXPECT_EQ(forward, (Lines{T(kList, ECommand::Remove, {0, -1, -1, -1, -1}, U(3)),
                                  T(kList, ECommand::Remove, {0, -1, -1, -1, -1}, U(1))}));
        // Each re-add is followed by its content; the two re-adds come in
        // ascending order.
        Lines readds;
        // 129 is the list's object type and 20 the add command, as the expected lines below
        // confirm. The trailing space keeps longer command numbers that begin with 20 from
        // matching.
        for (const std::string& line : undone)
            if (line.rfind("129 20 ", 0) == 0)
                readds.push_back(line);
        // The lower position has to be filled first. After both removals three actions are left,
        // and adding at 1 makes four, so position 3 again means the place the second action had.
        // The type answered above comes back as the value.
        EXPECT_EQ(readds, (Lines{T(kList, ECommand::Add, {0, 1, -1, -1, -1}, U(1)),
                                 T(kList, ECommand::Add, {0, 3, -1, -1, -1}, U(3))}));
        ASSERT_FALSE(undone.empty());
        // The undo must open with an add, since content sent earlier would be addressed to
        // whichever action stands at that position.
        EXPECT_EQ(undone.front(), readds.front());
    }
    // A selection that is empty, or holds nothing but null, must leave neither a macro nor an undo
    // step.
    EXPECT_TRUE(Edit([&] { rig.List(0).RemoveActions({}); }).empty());
    EXPECT_TRUE(Edit([&] { rig.List(0).RemoveActions({nullptr}); }).empty());
}

// A mirror that has not yet received its values (a list brought back by
// undo, say) must not give its blanks to the undo of a removal: the removal
// waits until the engine has answered everything asked before it.
TEST_F(PrxActionEditTest, ARemovalWaitsForTheMirrorsValuesBeforeItsUndoIsBuilt)
{
    const std::array<std::int32_t, 5> atList = {0, -1, -1, -1, -1};
    const std::array<std::int32_t, 5> second = {0, 1, -1, -1, -1};
    // What reached the engine, marks and all, without answering any.
    auto raw = [&] {
        // Posted cannot be used in this test, because it answers marks on its own and would end
        // the very wait that is being examined.
        rig.engine.DrainInbox();
        return rig.actions->Take();
    };
    // A mark is a request for the number of lists with a number in the second index. The engine
    // answers in order, so its reply shows that everything asked earlier has been answered too.
    auto mark = [](int number) { return T(kManager, ECommand::GetCount, {-1, number, -1, -1, -1}); };
    // The value is 1 because one list is mirrored, so the answer ends the wait without changing
    // the number of lists.
    auto answerMark = [&](int number) { rig.Answer(kManager, ECommand::GetCount, {-1, number, -1, -1, -1}, U(1)); };
    // Keeps the lines that begin with the prefix, in their order. An empty prefix keeps all of
    // them, which a later check uses to ask whether anything was posted at all.
    auto removes = [](const Lines& lines, const std::string& prefix) {
        Lines found;
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        return found;
    };
    const std::string listRemove = std::to_string(kList) + " " + std::to_string(ECommand::Remove) + " ";

    rig.Mirror({{0}});
    // The list grows to two actions: the new mirror asks for its values.
    rig.Answer(kList, ECommand::GetCount, atList, U(2));
    const size_t undoBefore = rig.hub.GetUndoCount();
    rig.List(0).RemoveActions({rig.List(0).GetAction(1)});
    Lines sent = raw();
    EXPECT_TRUE(removes(sent, listRemove).empty()) << "nothing removed before the values came";
    ASSERT_FALSE(sent.empty());
    // The mark must come last, behind the requests for the second action's values. If it went out
    // ahead of them, its answer would arrive while the mirror was still blank.
    EXPECT_EQ(sent.back(), mark(1));
    // The engine answers in order: the values, then the mark.
    rig.Answer(kAction, ECommand::ccGetType, second, U(16));
    rig.Answer(kAction, ECommand::GetLabel, second, S("Late"));
    rig.Answer(kAction, ECommand::ccGetTriggerType, second, U(9));
    rig.Answer(kAction, ECommand::GetValue, second, S("GO"));
    // The values alone do not release the removal, and no undo step may exist yet. Only the answer
    // to the mark does that.
    EXPECT_EQ(rig.hub.GetUndoCount(), undoBefore);
    answerMark(1);
    sent = raw();
    EXPECT_EQ(removes(sent, listRemove), Lines{T(kList, ECommand::Remove, atList, U(1))});
    ASSERT_EQ(rig.hub.GetUndoCount(), undoBefore + 1);
    rig.hub.Undo();
    const Lines undone = raw();
    // Only the presence of the late values is checked here, so the default settings restored
    // beside them do not matter.
    auto holds = [&](const std::string& line) { return std::find(undone.begin(), undone.end(), line) != undone.end(); };
    EXPECT_TRUE(holds(T(kList, ECommand::Add, second, U(16))));
    EXPECT_TRUE(holds(T(kAction, ECommand::SetLabel, second, S("Late"))));
    EXPECT_TRUE(holds(T(kAction, ECommand::ccSetTriggerType, second, U(9))));
    EXPECT_TRUE(holds(T(kAction, ECommand::SetValue, second, S("GO"))));

    // Asked again while waiting, the mirror waits for the newest mark; a
    // removal whose list changed its count meanwhile sends nothing, and the
    // removal of every list after it still goes.
    rig.Answer(kManager, ECommand::GetCount, kNone, U(1));
    // Drops whatever the undo and the count answer led to, so that the next reading begins with
    // the two clears.
    raw();
    rig.List(0).ClearActions();
    rig.manager.Clear();
    sent = raw();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), mark(2));
    // The list had two actions when its clearing was asked for and now has three. Clearing it
    // would take away an action the caller had not seen, so that request has to lapse.
    rig.Answer(kList, ECommand::GetCount, atList, U(3));
    EXPECT_FALSE(removes(raw(), "").empty()) << "the third action asks for its values";
    answerMark(2);
    sent = raw();
    // The third action's values were requested after mark 2, so the answer to mark 2 says nothing
    // about them. The wait goes on with mark 3, and no removal is sent yet.
    EXPECT_EQ(sent, Lines{mark(3)}) << "asked after the mark: another";
    answerMark(3);
    // Just one macro is left: the clearing of the list lapsed with its changed count, while the
    // clearing of the manager went through.
    EXPECT_EQ(raw(), Lines{T(kManager, ECommand::Clear)});
}

// Steps nest. Edits made between BeginStep and the matching outermost EndStep are gathered, even
// when they concern different tasks, and leave as one batch with one undo.
TEST_F(PrxActionEditTest, EditsInsideAStepAreOneBatchUndoneFromTheLast)
{
    rig.Mirror({{2}});
    const std::array<std::int32_t, 5> first = {0, 0, 0, -1, -1};
    const std::array<std::int32_t, 5> second = {0, 0, 1, -1, -1};
    const size_t before = rig.hub.GetUndoCount();
    const Lines forward = Edit([&] {
        rig.Action(0, 0).BeginStep();
        rig.Action(0, 0).GetTask(0)->SetArgument1(U(3));
        rig.Action(0, 0).BeginStep();
        rig.Action(0, 0).GetTask(1)->SetArgument1(U(4));
        rig.Action(0, 0).EndStep();
        // The inner EndStep has just run while the outer step is still open, so nothing may have
        // gone out yet. An edit made after this point must still join the same batch.
        EXPECT_TRUE(rig.Posted().empty()) << "the outermost step sends";
        rig.Action(0, 0).GetTask(1)->SetArgument2(S("x"));
        rig.Action(0, 0).EndStep();
    });
    EXPECT_EQ(forward, (Lines{T(kTask, ECommand::ccSetArgument1, first, U(3)),
                              T(kTask, ECommand::ccSetArgument1, second, U(4)),
                              T(kTask, ECommand::ccSetArgument2, second, S("x"))}));
    // Edit has already undone the step, which moved it to the redo side. The sum of both counts
    // shows how many steps were recorded.
    EXPECT_EQ(rig.hub.GetUndoCount() + rig.hub.GetRedoCount(), before + 1) << "one step";
    const CArgument none = rig.Action(0, 0).GetTask(1)->GetArgument2();
    // The reversing macros run backwards through the edits: the last argument set is the first one
    // restored. The getters supply the expected values because the mirror still holds what it held
    // before the step.
    EXPECT_EQ(undone, (Lines{T(kTask, ECommand::ccSetArgument2, second, none),
                             T(kTask, ECommand::ccSetArgument1, second, rig.Action(0, 0).GetTask(1)->GetArgument1()),
                             T(kTask, ECommand::ccSetArgument1, first, rig.Action(0, 0).GetTask(0)->GetArgument1())}));
    // A step that sent nothing sends nothing.
    EXPECT_TRUE(Edit([&] {
                    rig.Action(0, 0).BeginStep();
                    rig.Action(0, 0).EndStep();
                    // This EndStep has no BeginStep to match. It must be harmless and leave
                    // neither a macro nor an undo step.
                    rig.Action(0, 0).EndStep();
                }).empty());
    // A cue's action gathers the same way and sends through its cue.
    CTestCue cue(&rig.hub, 1, 4);
    // The cue's action is no child of the manager's proxy, so its count is handed to it directly.
    // Two tasks appear, and their requests are dropped before the step begins.
    cue.action.Receive(Macro(EObjectType::CueAction, ECommand::GetCount, {1, 4, -1, -1, -1}, U(2)));
    rig.PostedToCues();
    // Edit reads only what reaches the action manager, while this action's macros go to the cue
    // manager. The steps are therefore counted by hand, and nothing is undone.
    const size_t steps = rig.hub.GetUndoCount();
    cue.action.BeginStep();
    cue.action.GetTask(0)->SetArgument1(U(3));
    cue.action.GetTask(1)->SetArgument1(U(4));
    cue.action.EndStep();
    EXPECT_EQ(rig.PostedToCues(),
              (Lines{T(EObjectType::CueActionTask, ECommand::ccSetArgument1, {1, 4, 0, -1, -1}, U(3)),
                     T(EObjectType::CueActionTask, ECommand::ccSetArgument1, {1, 4, 1, -1, -1}, U(4))}));
    EXPECT_EQ(rig.hub.GetUndoCount(), steps + 1);
}

// All three labels are equal, so a search by label could not tell the lists apart. The sources 6,
// 7 and 8 identify them in the undo.
TEST_F(PrxActionEditTest, ListsOfEqualLabelsAreRemovedByPosition)
{
    rig.Mirror({{}, {}, {}});
    for (int i = 0; i < 3; ++i) {
        rig.Answer(kList, ECommand::GetLabel, {i, -1, -1, -1, -1}, S("Same"));
        rig.Answer(kList, ECommand::ccGetSource, {i, -1, -1, -1, -1}, U(static_cast<std::uint32_t>(6 + i)));
    }
    const Lines forward = Edit([&] { rig.manager.RemoveActionlists({&rig.List(2), &rig.List(0)}); });
    // The order given was 2 then 0, and the macros also go from high to low. The undo below adds
    // back at 0 with source 6 and then at 2 with source 8.
    EXPECT_EQ(forward, (Lines{T(kManager, ECommand::Remove, kNone, U(2)), T(kManager, ECommand::Remove, kNone, U(0))}));
    Lines readds;
    for (const std::string& line : undone)
        if (line.rfind("128 20 ", 0) == 0)
            readds.push_back(line);
    EXPECT_EQ(readds, (Lines{T(kManager, ECommand::Add, {0, -1, -1, -1, -1}, U(6)),
                             T(kManager, ECommand::Add, {2, -1, -1, -1, -1}, U(8))}));
}

// Undoing a clear has to rebuild a whole list from macros alone, and this test fixes their
// complete sequence. Non-default values are mirrored first so that a forgotten setting would show.
TEST_F(PrxActionEditTest, RestoreMacrosBringBackPageLabelsConfirmFlagsAndTasksInOrder)
{
    rig.Mirror({{1}});
    const std::array<std::int32_t, 5> atList = {0, -1, -1, -1, -1};
    const std::array<std::int32_t, 5> atAction = {0, 0, -1, -1, -1};
    const std::array<std::int32_t, 5> atTask = {0, 0, 0, -1, -1};
    rig.Answer(kList, ECommand::GetLabel, atList, S("Panel"));
    rig.Answer(kList, ECommand::ccGetSource, atList, U(7));
    rig.Answer(kList, ECommand::ccGetEnabled, atList, B(false));
    rig.Answer(kList, ECommand::ccGetPageCount, atList, U(2));
    rig.Answer(kList, ECommand::ccGetPageLabel, {0, 0, -1, -1, -1}, S("Main"));
    rig.Answer(kList, ECommand::ccGetPageLabel, {0, 1, -1, -1, -1}, S("Spare"));
    rig.Answer(kAction, ECommand::ccGetType, atAction, U(2));
    rig.Answer(kAction, ECommand::GetLabel, atAction, S("Go"));
    rig.Answer(kAction, ECommand::ccGetConfirm, atAction, B(true));
    rig.Answer(kAction, ECommand::ccGetTriggerType, atAction, U(9));
    rig.Answer(kAction, ECommand::GetValue, atAction, S("GO"));
    FillTask(0, 0, 0, 19, U(0), 2, 0, U(0), U(0));
    rig.Posted();

    Edit([&] { rig.manager.Clear(); });
    const CColourRgba grey = CBaseAction::DefaultColour();
    // Every object is added before its own settings, and a parent before its children. The action
    // and the task are added without a position, which appends them to a parent that is still
    // empty, so they land at 0 where the following macros address them. Default values such as the
    // colour and flank are sent as well, and the pages return in their old order.
    EXPECT_EQ(undone, (Lines{
                          T(kManager, ECommand::Add, {0, -1, -1, -1, -1}, U(7)),
                          T(kList, ECommand::SetLabel, atList, S("Panel")),
                          T(kList, ECommand::ccSetIdentifier, atList, U(0)),
                          T(kList, ECommand::ccSetEnabled, atList, B(false)),
                          T(kList, ECommand::ccAddPage, atList, S("Main")),
                          T(kList, ECommand::ccAddPage, atList, S("Spare")),
                          T(kList, ECommand::Add, atList, U(2)),
                          T(kAction, ECommand::SetColour, atAction, CArgument::CArgumentOfColourRgba(grey)),
                          T(kAction, ECommand::SetLabel, atAction, S("Go")),
                          T(kAction, ECommand::ccSetFlank, atAction, U(1)),
                          T(kAction, ECommand::ccSetTriggerType, atAction, U(9)),
                          T(kAction, ECommand::SetValue, atAction, S("GO")),
                          T(kAction, ECommand::ccSetConfirm, atAction, B(true)),
                          T(kAction, ECommand::Add, atAction, U(19)),
                          T(kTask, ECommand::ccSetType, atTask, U(19)),
                          T(kTask, ECommand::ccSetIdentifier, atTask, U(0)),
                          T(kTask, ECommand::ccSetFeature, atTask, U(2)),
                          T(kTask, ECommand::SetFunction, atTask, U(0)),
                          T(kTask, ECommand::ccSetArgument1, atTask, U(0)),
                          T(kTask, ECommand::ccSetArgument2, atTask, U(0)),
                      }));
}

// The task in the middle is chosen so that an undo which merely appended would put it at 2 instead
// of 1 and be caught.
TEST_F(PrxActionEditTest, RemovingTheSecondOfThreeTasksIsUndoneAtItsPositionWithItsSettings)
{
    rig.Mirror({{3}});
    const CArgument address = CArgument::CArgumentOfIpAddress(IpOf(0x0A000009u));
    // The identifier, the text and the fraction are values of three different kinds, so the undo
    // must keep the kind of each value along with its content.
    FillTask(0, 0, 1, 4, address, 7, 1, S("/go"), F(0.5f));
    const Lines forward = Edit([&] { rig.Action(0, 0).RemoveTasks({rig.Action(0, 0).GetTask(1)}); });
    const std::array<std::int32_t, 5> at = {0, 0, 1, -1, -1};
    EXPECT_EQ(forward, Lines{T(kAction, ECommand::Remove, {0, 0, 1, -1, -1}, U(1))});
    EXPECT_EQ(undone, (Lines{T(kAction, ECommand::Add, {0, 0, 1, -1, -1}, U(4)), T(kTask, ECommand::ccSetType, at, U(4)),
                             T(kTask, ECommand::ccSetIdentifier, at, address),
                             T(kTask, ECommand::ccSetFeature, at, U(7)), T(kTask, ECommand::SetFunction, at, U(1)),
                             T(kTask, ECommand::ccSetArgument1, at, S("/go")),
                             T(kTask, ECommand::ccSetArgument2, at, F(0.5f))}));
}

// Two task copies with an item of another kind between them are pasted in front of three existing
// tasks. Tasks take consecutive positions, and the foreign item must neither be pasted nor use up
// a position.
TEST_F(PrxActionEditTest, PastedTasksLandFromThePositionAndAreRemovedThereAgain)
{
    rig.Mirror({{3}});
    FillTask(0, 0, 0, 19, U(0), 2, 0, U(1), U(0));
    FillTask(0, 0, 2, 4, U(0), 7, 1, S("/a"), F(0.5f));
    CTestClipboard clipboard;
    CPrxClipActionTask copy;
    // The clipboard stores its own copy on Add, so the same local object can be filled again for
    // the next task.
    copy.CopyFrom(*rig.Action(0, 0).GetTask(0));
    clipboard.Add(copy);
    clipboard.AddOther(3);
    copy.CopyFrom(*rig.Action(0, 0).GetTask(2));
    clipboard.Add(copy);

    const Lines forward = Edit([&] { rig.Action(0, 0).PasteTasks(clipboard, 0); });
    // Six macros for each of the two tasks: the add, then identifier, feature, function and both
    // arguments. The second task thus begins at entry 6, and its first argument is entry 10.
    ASSERT_EQ(forward.size(), 12u);
    EXPECT_EQ(forward[0], T(kAction, ECommand::Add, {0, 0, 0, -1, -1}, U(19)));
    EXPECT_EQ(forward[1], T(kTask, ECommand::ccSetIdentifier, {0, 0, 0, -1, -1}, U(0)));
    // The second task lands right after the first, whatever lies between
    // them on the clipboard.
    EXPECT_EQ(forward[6], T(kAction, ECommand::Add, {0, 0, 1, -1, -1}, U(4)));
    EXPECT_EQ(forward[10], T(kTask, ECommand::ccSetArgument1, {0, 0, 1, -1, -1}, S("/a")));
    // Both removals name position 0. Once the first pasted task is gone, the second moves up into
    // its place.
    EXPECT_EQ(undone, (Lines{T(kAction, ECommand::Remove, {0, 0, 0, -1, -1}, U(0)),
                             T(kAction, ECommand::Remove, {0, 0, 0, -1, -1}, U(0))}));
    // A task copy has no place in an action without owner.
    CPrxAction orphan(static_cast<CPrxActionlist*>(nullptr));
    EXPECT_TRUE(Edit([&] { orphan.PasteTasks(clipboard, 0); }).empty());
}

// Pastes behind the first four of six actions, so the copies take positions 4, 5 and 6 and push
// the last two actions back.
TEST_F(PrxActionEditTest, PastingThreeActionsAtFourIsUndoneByRemovingAtFourThreeTimes)
{
    rig.Mirror({{0, 0, 0, 0, 0, 0}});
    CTestClipboard clipboard;
    for (int i = 0; i < 3; ++i) {
        rig.Answer(kAction, ECommand::GetLabel, {0, i, -1, -1, -1}, S("A" + std::to_string(i)));
        CPrxClipAction copy;
        copy.CopyFrom(rig.Action(0, i));
        clipboard.Add(copy);
    }
    const Lines forward = Edit([&] { rig.List(0).PasteActions(clipboard, 4); });
    Lines adds;
    for (const std::string& line : forward)
        if (line.rfind("129 20 ", 0) == 0)
            adds.push_back(line);
    // The mirrored actions never received a type, so each add carries the default, 16. The
    // positions rise with every copy, which keeps the clipboard's order in the list.
    EXPECT_EQ(adds, (Lines{T(kList, ECommand::Add, {0, 4, -1, -1, -1}, U(16)),
                           T(kList, ECommand::Add, {0, 5, -1, -1, -1}, U(16)),
                           T(kList, ECommand::Add, {0, 6, -1, -1, -1}, U(16))}));
    EXPECT_NE(std::find(forward.begin(), forward.end(), T(kAction, ECommand::SetLabel, {0, 6, -1, -1, -1}, S("A2"))),
              forward.end());
    const std::string remove = T(kList, ECommand::Remove, {0, -1, -1, -1, -1}, U(4));
    // The macro is the same three times because each removal brings the next pasted action down to
    // 4. Removing at 4, 5 and 6 instead would skip pasted actions and hit older ones.
    EXPECT_EQ(undone, (Lines{remove, remove, remove}));
    // Nothing on the clipboard to paste: nothing sent.
    CTestClipboard empty;
    EXPECT_TRUE(Edit([&] { rig.List(0).PasteActions(empty, 0); }).empty());
}

// Examines the macros of a copy directly, without hub or engine, so the target position need not
// exist in the mirror.
TEST_F(PrxActionEditTest, TheCopiesSetFeatureAndFunctionBeforeTheArgumentsAndNeverTheSpecifier)
{
    rig.Mirror({{1}});
    const std::array<std::int32_t, 5> atAction = {0, 0, -1, -1, -1};
    rig.Answer(kAction, ECommand::ccGetType, atAction, U(5));
    rig.Answer(kAction, ECommand::GetLabel, atAction, S("Go"));
    rig.Answer(kAction, ECommand::ccGetTriggerType, atAction, U(9));
    rig.Answer(kAction, ECommand::ccGetFlank, atAction, U(2));
    rig.Answer(kAction, ECommand::GetValue, atAction, S("GO"));
    FillTask(0, 0, 0, 4, U(1), 7, 1, S("/b"), F(0.25f));
    CPrxClipAction copy;
    copy.CopyFrom(rig.Action(0, 0));
    ASSERT_EQ(copy.GetTasks().size(), 1u);

    CMacroBatch batch;
    // The target is list 3, action 8, although the copy was taken from list 0, action 0. None of
    // the macros may still carry the source's position.
    copy.AddPasteMacros(batch, 3, 8);
    Lines sent;
    for (std::uint32_t i = 0; i < batch.GetCount(); ++i)
        sent.push_back(Text(batch.Get(i)));
    const std::array<std::int32_t, 5> at = {3, 8, -1, -1, -1};
    const std::array<std::int32_t, 5> task = {3, 8, 0, -1, -1};
    const CColourRgba grey = CBaseAction::DefaultColour();
    // The batch begins with the type, not with an add for the action, so the caller must have
    // added the action before. Unlike the undo of a removal, a paste sets the label before the
    // colour and the trigger type before the flank, and it sends no separate type for the task,
    // whose add already carries it.
    EXPECT_EQ(sent, (Lines{T(kAction, ECommand::ccSetType, at, U(5)), T(kAction, ECommand::SetLabel, at, S("Go")),
                           T(kAction, ECommand::SetColour, at, CArgument::CArgumentOfColourRgba(grey)),
                           T(kAction, ECommand::ccSetTriggerType, at, U(9)), T(kAction, ECommand::ccSetFlank, at, U(2)),
                           T(kAction, ECommand::SetValue, at, S("GO")), T(kAction, ECommand::Add, at, U(4)),
                           T(kTask, ECommand::ccSetIdentifier, task, U(1)), T(kTask, ECommand::ccSetFeature, task, U(7)),
                           T(kTask, ECommand::SetFunction, task, U(1)), T(kTask, ECommand::ccSetArgument1, task, S("/b")),
                           T(kTask, ECommand::ccSetArgument2, task, F(0.25f))}));
    EXPECT_EQ(batch.Get(0).GetValue().GetKind(), ArgumentKind::Unsigned);

    // A cue copy's action: only the tasks, addressed to the cue's action.
    CMacroBatch cue;
    copy.AddCueTaskMacros(cue, 2, 5);
    // One add and five settings for the single task. The action's own label, colour and trigger
    // are left out.
    ASSERT_EQ(cue.GetCount(), 6u);
    EXPECT_EQ(Text(cue.Get(0)), T(EObjectType::CueAction, ECommand::Add, {2, 5, -1, -1, -1}, U(4)));
    EXPECT_EQ(Text(cue.Get(5)), T(EObjectType::CueActionTask, ECommand::ccSetArgument2, {2, 5, 0, -1, -1}, F(0.25f)));

    // Copies are values: a copy of the copy keeps every field.
    CPrxClipAction second;
    second = copy;
    // Reads through the assigned copy down to a task's argument, which shows that assignment
    // carries the nested tasks along with the action's own fields.
    EXPECT_EQ(second.GetTasks().at(0).GetArgument1().GetString(), "/b");
    EXPECT_EQ(second.GetTrigger().GetType(), 9);
    CPrxClipActionTask fresh;
    EXPECT_EQ(fresh.GetKind(), kActionTaskKindUnknown);
}

// An action owned by a cue is pasted into with the same call but sends through its owner. Its
// macros carry the cue's object types, with cuelist 1 and cue 4 as the first two indexes.
TEST_F(PrxActionEditTest, ACuesActionTakesThePastedTasksThroughTheCue)
{
    CTestCue cue(&rig.hub, 1, 4);
    CTestClipboard clipboard;
    CPrxClipActionTask task;
    clipboard.Add(task);
    // The cue's action is type 147: what it sends reaches the cue manager.
    cue.action.PasteTasks(clipboard, -1);
    const Lines posted = rig.PostedToCues();
    // Even a task copy that was never filled gives the full six macros, with its defaults as
    // values.
    ASSERT_EQ(posted.size(), 6u);
    // The position -1 asks for an append. The action has no tasks yet, so the macro names the
    // resulting position 0 outright, and the settings after it can address the same place.
    EXPECT_EQ(posted[0], T(EObjectType::CueAction, ECommand::Add, {1, 4, 0, -1, -1}, U(kActionTaskKindUnknown)));
    EXPECT_EQ(posted[1], T(EObjectType::CueActionTask, ECommand::ccSetIdentifier, {1, 4, 0, -1, -1}, U(0)));
}

} // namespace
