// The engine's cue selection in the program's engine with its cue manager:
// the count reports every command ends with, stepping forwards and
// backwards through a cuelist, where each selected cue sits, a deleted cue
// leaving the selection and the cuelists renumbering the selected cues.
#include "../PatchedEngineRig.h"
#include "../RecordingParent.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/Cuelist.h"
#include "engine/selection/SelectionCue.h"
#include "utils/cues/CueNumber.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using enginetest::TestEngine;

namespace {

constexpr int32_t kRenumber = 231;

// Each test starts with cuelist 0 holding cues 0 to 3, cuelist 1 holding cues 0 and 1, and nothing
// selected. Commands go through the engine as macros, and the results are compared as short text
// lines.
class SelectionCueEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<TestEngine>(
            enginetest::PatchedPartMaker(patched, {EPartSlot::Options, EPartSlot::CueManager, EPartSlot::SelectionCue}),
            false);
        // The collector is attached before the cuelists are made, so what their creation reports
        // is gathered too and has to be dropped at the end of SetUp.
        engine->SetProxy(&collector);
        cues = engine->GetCueManager();
        selection = engine->GetSelectionCue();
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // these pointers unchecked.
        ASSERT_NE(cues, nullptr);
        ASSERT_NE(selection, nullptr);
        ASSERT_EQ(selection->GetManager(), cues);
        // "A" with four cues, "B" with two.
        for (const auto& [label, count] : {std::pair<const char*, int>{"A", 4}, {"B", 2}}) {
            CCuelist* list = cues->CreateCuelist(label, -1, true);
            for (int i = 0; i < count; ++i)
                list->AddCue(-1, false, true);
        }
        // Throws away the reports of the setup, so the first Send of a test returns its own lines
        // alone.
        Posted();
    }
    // Lets go of the collector before the members are destroyed, so the engine holds no proxy
    // while it shuts down.
    void TearDown() override { engine->SetProxy(nullptr); }

    // Runs one engine tick with the macro and gives what reached the user
    // interface about the cue selection: "count N" and "index P: L.C".
    std::vector<std::string> Send(int32_t command, int32_t index0 = -1, int32_t index1 = -1)
    {
        // What the two indices mean depends on the command: cuelist and cue for Add, Set, Toggle
        // and Remove, the cuelist for All, Next and Previous, and the position in the selection
        // for ccGetIndex.
        CMacro macro(EObjectType::SelectionCue, command);
        macro.SetIndex0(index0);
        macro.SetIndex1(index1);
        enginetest::PostMacro(*engine, macro);
        // The posted macro is handled during the tick, so reading the reports before it would miss
        // the answer.
        engine->RunTick();
        return Posted();
    }

    std::vector<std::string> Posted()
    {
        // Batches reach the collector by this call, so it comes before the loop. The Clear at the
        // end makes each call return just what arrived since the one before.
        engine->DeliverToProxy();
        std::vector<std::string> lines;
        for (const CMacroBatch& batch : collector.Batches())
            for (uint32_t i = 0; i < batch.GetCount(); ++i) {
                const CMacro macro = batch.Get(i);
                // Reports about other objects, such as the cuelists, are passed over, and so are
                // cue selection macros with a command other than the two below.
                if (macro.GetObjectType() != EObjectType::SelectionCue)
                    continue;
                if (macro.GetCommand() == ECommand::GetCount)
                    lines.push_back("count " + std::to_string(macro.GetValue().GetUnsigned()));
                else if (macro.GetCommand() == ECommand::ccGetIndex)
                    lines.push_back("index " + std::to_string(macro.GetIndex0()) + ": " +
                                    std::to_string(macro.GetIndex1()) + "." + std::to_string(macro.GetIndex2()));
            }
        collector.Clear();
        return lines;
    }

    // Resolves the position at the time of the call and checks nothing, so the cuelist must exist.
    // After a removal the same numbers can name a different cue.
    CCue* Cue(int32_t list, uint32_t position) const { return cues->GetCuelist(list)->GetCue(position); }

    // "L.C" for every selected cue, in selection order.
    std::string Selected() const
    {
        // Asks the cues for their present places, so the text can change while the selection does
        // not: a selected cue shown as 0.2 reads 0.1 once an earlier cue of its cuelist is
        // removed.
        std::string text;
        for (uint32_t i = 0; i < selection->GetCount(); ++i) {
            const CCue* cue = selection->GetItem(static_cast<int32_t>(i));
            text += (i ? " " : "") + std::to_string(cue->GetCuelistIndex()) + "." + std::to_string(cue->GetIndex());
        }
        return text;
    }

    void Select(const std::vector<std::pair<int32_t, uint32_t>>& picked)
    {
        // Works on the selection directly rather than through macros, then drops the reports so
        // that they don't mix with those of the command under test.
        selection->Clear();
        for (const auto& [list, position] : picked)
            selection->Add(Cue(list, position), true);
        Posted();
    }

    // Members are destroyed in reverse order, so the parts and the collector handed to the engine
    // must be declared before it to outlive it.
    enginetest::PatchedParts patched;
    enginetest::BatchCollector collector;
    std::unique_ptr<TestEngine> engine;
    CCueManager* cues = nullptr;
    CSelectionCue* selection = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(SelectionCueEngine, EveryChangeEndsWithOneCountReport)
{
    EXPECT_EQ(Send(ECommand::Add, 0, 1), Lines{"count 1"});
    EXPECT_EQ(Send(ECommand::Add, 1, 0), Lines{"count 2"});
    EXPECT_EQ(Send(ECommand::Add, 0, 3), Lines{"count 3"});
    // Already selected: no report, the order kept.
    EXPECT_EQ(Send(ECommand::Add, 1, 0), Lines{});
    // The order is that of adding, not of the cuelists: 1.0 stands between two cues of cuelist 0.
    EXPECT_EQ(Selected(), "0.1 1.0 0.3");
    // Set on three: emptied (0), then the one cue (1).
    EXPECT_EQ(Send(ECommand::Set, 0, 2), (Lines{"count 0", "count 1"}));
    EXPECT_EQ(Selected(), "0.2");
    // Toggling 0.0 adds it beside 0.2, giving two; toggling 0.2 then takes that one out and leaves
    // 0.0.
    EXPECT_EQ(Send(ECommand::Toggle, 0, 0), Lines{"count 2"});
    EXPECT_EQ(Send(ECommand::Toggle, 0, 2), Lines{"count 1"});
    EXPECT_EQ(Send(ECommand::Remove, 0, 0), Lines{"count 0"});
    EXPECT_EQ(Send(ECommand::Remove, 0, 0), Lines{});
    // Set on an empty selection reports only the new count.
    EXPECT_EQ(Send(ECommand::Set, 1, 1), Lines{"count 1"});
    // All replaces the selection: 1.1 was selected and is gone, or the count would be 5. Unlike
    // Set, it reports no 0 on the way.
    EXPECT_EQ(Send(ECommand::All, 0), Lines{"count 4"});
    EXPECT_EQ(Selected(), "0.0 0.1 0.2 0.3");
    // A query answers though nothing has changed, which sets it apart from a repeated Add or
    // Clear.
    EXPECT_EQ(Send(ECommand::GetCount), Lines{"count 4"});
    EXPECT_EQ(Send(ECommand::Clear), Lines{"count 0"});
    EXPECT_EQ(Send(ECommand::Clear), Lines{});
}

TEST_F(SelectionCueEngine, PositionsThatNameNothingDoNothing)
{
    Select({{0, 1}});
    for (int32_t command : {ECommand::Add, ECommand::Remove, ECommand::Set, ECommand::Toggle})
        for (const auto& [list, cue] : {std::pair{0, 4}, {2, 0}, {-1, 0}, {0, -1}})
            EXPECT_EQ(Send(command, list, cue), Lines{}) << command << " " << list << "." << cue;
    for (int32_t command : {ECommand::All, ECommand::Next, ECommand::Previous})
        EXPECT_EQ(Send(command, 7), Lines{}) << command;
    EXPECT_EQ(Selected(), "0.1");
    // Commands this selection does not know.
    EXPECT_EQ(Send(ECommand::GetLabel, 0, 0), Lines{});
    EXPECT_EQ(Selected(), "0.1");
}

TEST_F(SelectionCueEngine, NextAndPreviousFollowTheEnginesRules)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int32_t, uint32_t>> before;
        int32_t command;
        int32_t cuelist;
        const char* after;
    };
    // With two cues selected the step only narrows the selection to one, by selection order and
    // not by place: from 0.2 then 0.1, Next keeps 0.2 and Previous keeps 0.1. A cue of another
    // cuelist counts as no starting point.
    const Case cases[] = {
        {"next of the last wraps to the first", {{0, 3}}, ECommand::Next, 0, "0.0"},
        {"next of a middle cue", {{0, 1}}, ECommand::Next, 0, "0.2"},
        {"previous of the first wraps to the last", {{0, 0}}, ECommand::Previous, 0, "0.3"},
        {"previous of a middle cue", {{0, 2}}, ECommand::Previous, 0, "0.1"},
        {"next of two keeps the first of them", {{0, 2}, {0, 1}}, ECommand::Next, 0, "0.2"},
        {"previous of two keeps the last of them", {{0, 2}, {0, 1}}, ECommand::Previous, 0, "0.1"},
        {"next of none is the first", {}, ECommand::Next, 0, "0.0"},
        {"previous of none is the last", {}, ECommand::Previous, 0, "0.3"},
        {"next of another cuelist's cue is the first", {{1, 1}}, ECommand::Next, 0, "0.0"},
        {"previous of another cuelist's cue is the last", {{1, 0}}, ECommand::Previous, 0, "0.3"},
    };
    for (const Case& c : cases) {
        Select(c.before);
        const Lines reports = Send(c.command, c.cuelist);
        EXPECT_EQ(Selected(), c.after) << c.name;
        // Only the last line is compared, as the selection may be emptied on the way to the new
        // cue. The assertion comes first because back() on an empty vector is undefined.
        ASSERT_FALSE(reports.empty()) << c.name;
        EXPECT_EQ(reports.back(), "count 1") << c.name;
    }
    // An empty cuelist gives no cue: nothing changes.
    cues->CreateCuelist("Empty", -1, true);
    // The new cuelist stands at position 2, after "A" and "B". Select also drops whatever its
    // creation reported.
    Select({{0, 1}});
    EXPECT_EQ(Send(ECommand::Next, 2), Lines{});
    EXPECT_EQ(Send(ECommand::Previous, 2), Lines{});
    EXPECT_EQ(Selected(), "0.1");
}

TEST_F(SelectionCueEngine, TellsWhereEachSelectedCueSits)
{
    Select({{1, 1}, {0, 2}});
    EXPECT_EQ(Send(ECommand::ccGetIndex, 0), Lines{"index 0: 1.1"});
    EXPECT_EQ(Send(ECommand::ccGetIndex, 1), Lines{"index 1: 0.2"});
    EXPECT_EQ(Send(ECommand::ccGetIndex, 2), Lines{});
    EXPECT_EQ(Send(ECommand::ccGetIndex, -1), Lines{});
    // A cuelist moved in front of the others moves the answer with it.
    cues->CreateCuelist("Front", 1, true);
    // The new cuelist takes position 1 and pushes "B" to 2, so the same selected cue now answers
    // 2.1.
    EXPECT_EQ(Send(ECommand::ccGetIndex, 0), Lines{"index 0: 2.1"});
}

TEST_F(SelectionCueEngine, DeletedCuesLeaveTheSelection)
{
    Select({{0, 1}, {1, 0}, {0, 3}, {1, 1}});
    cues->GetCuelist(0)->RemoveCue(Cue(0, 1));
    EXPECT_EQ(Posted(), Lines{"count 3"});
    // The former 0.3 now reads 0.2, because the removed cue stood before it in the cuelist.
    EXPECT_EQ(Selected(), "1.0 0.2 1.1");
    // A removed cuelist takes its selected cues with it, one report each.
    cues->RemoveCuelist(cues->GetCuelist(1));
    // Both cues of "B" were selected, so the count falls from 3 through 2 to 1.
    EXPECT_EQ(Posted(), (Lines{"count 2", "count 1"}));
    EXPECT_EQ(Selected(), "0.2");
    // An unselected cue changes nothing.
    cues->GetCuelist(0)->RemoveCue(Cue(0, 0));
    EXPECT_EQ(Posted(), Lines{});
    // The selected cue moved up from 0.2 when cue 0.0 went, and that shift alone sends no report.
    EXPECT_EQ(Selected(), "0.1");
}

TEST_F(SelectionCueEngine, RenumbersTheSelectedCuesFromTheStartNumber)
{
    struct Case
    {
        CCueNumber start;
        const char* numbers;
    };
    // The start decides the step: 5.0 counts on in whole numbers to 6.0 and 7.0, while 5.1 counts
    // on in the part after the point to 5.2 and 5.3. The unselected fourth cue keeps 4.0 and sorts
    // to the front.
    const Case cases[] = {
        {CCueNumber(5, 0), "4.0 5.0 6.0 7.0"},
        {CCueNumber(5, 1), "4.0 5.1 5.2 5.3"},
    };
    for (const Case& c : cases) {
        CCuelist* list = cues->GetCuelist(0);
        // Puts the numbers back to 1.0 to 4.0, since the case before left the cuelist renumbered
        // and sorted anew.
        for (uint32_t i = 0; i < list->GetCount(); ++i)
            list->GetCue(i)->SetNumber(CCueNumber(static_cast<uint16_t>(i + 1), 0));
        // Selected out of order: numbered in selection order, then sorted.
        Select({{0, 2}, {0, 0}, {0, 1}});
        // Held by pointer because sorting changes the positions, after which Cue(0, 2) would name
        // another cue.
        const CCue* third = Cue(0, 2);
        const CCue* first = Cue(0, 0);
        CMacro renumber(EObjectType::CueList, kRenumber);
        renumber.SetIndex0(0);
        renumber.SetValue(CArgument::CArgumentOfCueNumber(c.start));
        enginetest::PostMacro(*engine, renumber);
        engine->RunTick();
        std::string numbers;
        for (uint32_t i = 0; i < list->GetCount(); ++i)
            numbers += (i ? " " : "") + list->GetCue(i)->GetNumber().ToText();
        EXPECT_EQ(numbers, c.numbers) << c.start.ToText();
        // The cue selected first takes the start number although it stood third; the former first
        // cue was picked second and gets 6.0 or 5.2.
        EXPECT_EQ(third->GetNumber().ToText(), c.start.ToText());
        EXPECT_EQ(list->GetCue(0)->GetNumber().ToText(), "4.0");
        EXPECT_NE(first->GetNumber().ToText(), "1.0");
    }
}

// With no cue manager bound, positions 0 and 0 lead to no cue, so the commands must neither select
// nor report, and must not crash. The macros go straight to OnMacro, without an engine tick.
TEST(SelectionCue, UnboundItNamesNoCue)
{
    enginetest::RecordingParent parent;
    CSelectionCue selection(&parent);
    for (int32_t command : {ECommand::Add, ECommand::Set, ECommand::Toggle, ECommand::All, ECommand::Next,
                            ECommand::Previous}) {
        CMacro macro(EObjectType::SelectionCue, command);
        macro.SetIndex0(0);
        macro.SetIndex1(0);
        selection.OnMacro(macro);
    }
    EXPECT_EQ(selection.GetCount(), 0u);
    EXPECT_TRUE(parent.batches.empty());
}

} // namespace
