// The cue selection's mirror against an engine the test plays, with a small
// cue source standing where the cue-manager proxy will: the count report
// and the questions after it, the answers naming cue proxies, the requests
// of each operation (none an undo step) and stepping with the Up and Down
// keys from the first selected cue.
#include "../palettes/PaletteProxyRig.h"

#include "CueTableSource.h"
#include "proxy/selection/PrxSelectionCue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace palettetest;
using cueselectiontest::CCueTable;

namespace {

using Lines = std::vector<std::string>;

class CueSelectionRig : public KeepingRig
{
public:
    CueSelectionRig()
        : KeepingRig({{EPartSlot::SelectionCue, EObjectType::SelectionCue}}, Line)
        , selection(*hub.GetSelectionCue())
    {
        // The mirror needs a source to name a cue in a request and to resolve an answer, so every
        // test starts with one.
        selection.SetSource(&cues);
    }

    // The engine reports the count and answers where each selected cue sits.
    void Selected(const std::vector<std::pair<int32_t, int32_t>>& picked)
    {
        // The count has to go first, because an answer for a position past the mirror's count is
        // dropped.
        FromEngine(Reply(EObjectType::SelectionCue, ECommand::GetCount, {},
                         Number(static_cast<uint32_t>(picked.size()))));
        for (size_t at = 0; at < picked.size(); ++at)
            FromEngine(Reply(EObjectType::SelectionCue, ECommand::ccGetIndex,
                             {static_cast<int32_t>(at), picked[at].first, picked[at].second}, CArgument()));
        // Throws away the questions the count has raised, so that a test's next Posted() shows
        // only what its own operation sent.
        Posted();
    }

    // Cuelist 0 has cues 0 to 3 and cuelist 1 has cues 0 and 1; the wrap-around cases below depend
    // on these sizes.
    CCueTable cues{{4, 2}};
    CPrxSelectionCue& selection;
};

TEST(PrxSelectionCue, FollowsTheCountAndThenEachEntry)
{
    CueSelectionRig rig;
    CountingObserver heard;
    heard.Observe(&rig.selection);
    // The notification carrying 3 makes the mirror post a single question; the one carrying 4
    // posts nothing.
    rig.FromEngine(Reply(EObjectType::SelectionCue, ECommand::Notify, {}, Number(3)));
    EXPECT_EQ(rig.Posted(), Lines{"154/1"});
    rig.FromEngine(Reply(EObjectType::SelectionCue, ECommand::Notify, {}, Number(4)));
    EXPECT_EQ(rig.Posted(), Lines{});

    // The count creates three entries at once and raises one question for each position, 0 to 2.
    // Until its answer comes an entry reads as null, and observers hear a single NOTIFY_LIST for
    // the whole change.
    rig.FromEngine(Reply(EObjectType::SelectionCue, ECommand::GetCount, {}, Number(3)));
    EXPECT_EQ(rig.Posted(), (Lines{"154/186@0", "154/186@1", "154/186@2"}));
    EXPECT_EQ(rig.selection.GetCount(), 3u);
    EXPECT_EQ(rig.selection.GetItem(0), nullptr);
    EXPECT_EQ(heard.heard, std::vector<uint32_t>{NOTIFY_LIST});
    // An answer holds the position in the selection, the cuelist index and the cue index: {1, 0,
    // 3} puts cue 0.3 into entry 1. Each answer that changes an entry is announced on its own.
    for (const auto& [at, list, cue] : {std::tuple{0, 1, 1}, {1, 0, 3}, {2, 0, 0}})
        rig.FromEngine(Reply(EObjectType::SelectionCue, ECommand::ccGetIndex, {at, list, cue}, CArgument()));
    EXPECT_EQ(rig.selection.GetItem(0), rig.cues.Cue(1, 1));
    EXPECT_EQ(rig.selection.GetItem(1), rig.cues.Cue(0, 3));
    EXPECT_EQ(rig.selection.GetItem(2), rig.cues.Cue(0, 0));
    EXPECT_EQ(heard.heard, (std::vector<uint32_t>{NOTIFY_LIST, 0, 0, 0}));
    // The same answer again, one past the count, and one naming no cue
    // proxy change nothing.
    rig.FromEngine(Reply(EObjectType::SelectionCue, ECommand::ccGetIndex, {0, 1, 1}, CArgument()));
    rig.FromEngine(Reply(EObjectType::SelectionCue, ECommand::ccGetIndex, {3, 0, 1}, CArgument()));
    // Cuelist 5 is not in the table, so FindCue gives null; entry 2 keeps cue 0.0 instead of being
    // emptied.
    rig.FromEngine(Reply(EObjectType::SelectionCue, ECommand::ccGetIndex, {2, 5, 0}, CArgument()));
    EXPECT_EQ(rig.selection.GetItem(2), rig.cues.Cue(0, 0));
    EXPECT_EQ(heard.heard.size(), 4u);

    // A deleted selected cue: the engine reports one fewer; the list shrinks
    // from the end and every position is asked again.
    rig.FromEngine(Reply(EObjectType::SelectionCue, ECommand::GetCount, {}, Number(2)));
    EXPECT_EQ(rig.Posted(), (Lines{"154/186@0", "154/186@1"}));
    // The remaining entries keep their old cues until the new answers arrive, so they do not read
    // as null in between.
    EXPECT_EQ(rig.selection.GetItem(1), rig.cues.Cue(0, 3));
    EXPECT_EQ(rig.selection.GetItem(2), nullptr);
    // A count of 0 empties the list and asks nothing.
    rig.FromEngine(Reply(EObjectType::SelectionCue, ECommand::GetCount, {}, Number(0)));
    EXPECT_EQ(rig.Posted(), Lines{});
    EXPECT_EQ(rig.selection.GetCount(), 0u);
}

TEST(PrxSelectionCue, AReleasedCueProxyEmptiesItsEntry)
{
    CueSelectionRig rig;
    rig.Selected({{0, 1}, {0, 2}});
    // The engine reports nothing here. Entry 0 turns null only because the subject behind its cue
    // is destroyed, and the entry after it still has its cue.
    rig.cues.Delete(0, 1);
    EXPECT_EQ(rig.selection.GetItem(0), nullptr);
    EXPECT_NE(rig.selection.GetItem(1), nullptr);
}

TEST(PrxSelectionCue, EachOperationSendsOneBatchAndNoUndoStep)
{
    // The selected pairs are {cuelist, cue} and are what the mirror holds before the operation
    // runs; the requests are all it may post, in order.
    struct Case
    {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> selected;
        std::function<void(CueSelectionRig&)> operation;
        Lines requests;
    };
    // Looks the cue up when the operation runs, because every case gets its own rig and table and
    // a pointer taken earlier would belong to another one.
    auto cue = [](CueSelectionRig& rig, int32_t list, int32_t position) { return rig.cues.Cue(list, position); };
    // The two numbers after the @ are the cuelist and cue index, so cue 1.1 ends in "@1.1".
    // SetList posts the clearing request only if the mirror holds something: none on the empty
    // mirror, one ahead of the two adds when 1.1 is selected. SelectAll with no cuelist still
    // clears and then has nothing to add.
    const Case cases[] = {
        {"add", {}, [&](CueSelectionRig& r) { r.selection.Add(cue(r, 1, 1)); }, {"154/20@1.1"}},
        {"add nothing", {}, [](CueSelectionRig& r) { r.selection.Add(nullptr); }, {}},
        {"remove", {}, [&](CueSelectionRig& r) { r.selection.Remove(cue(r, 0, 2)); }, {"154/28@0.2"}},
        {"set", {{0, 0}}, [&](CueSelectionRig& r) { r.selection.Set(cue(r, 0, 3)); }, {"154/181@0.3"}},
        {"add a list, empty entries skipped", {},
         [&](CueSelectionRig& r) { r.selection.AddList({cue(r, 0, 1), nullptr, cue(r, 1, 0)}); },
         {"154/20@0.1", "154/20@1.0"}},
        {"set a list on an empty mirror", {},
         [&](CueSelectionRig& r) { r.selection.SetList({cue(r, 0, 1)}); }, {"154/20@0.1"}},
        {"set a list: cleared first", {{1, 1}},
         [&](CueSelectionRig& r) { r.selection.SetList({cue(r, 0, 1), cue(r, 0, 2)}); },
         {"154/12", "154/20@0.1", "154/20@0.2"}},
        {"toggle a list", {},
         [&](CueSelectionRig& r) { r.selection.ToggleList({cue(r, 0, 0), cue(r, 1, 1)}); },
         {"154/184@0.0", "154/184@1.1"}},
        {"select all of a cuelist", {{0, 0}},
         [](CueSelectionRig& r) { r.selection.SelectAll(r.cues.List(1)); }, {"154/12", "154/20@1.0", "154/20@1.1"}},
        {"select all of no cuelist", {{0, 0}}, [](CueSelectionRig& r) { r.selection.SelectAll(nullptr); },
         {"154/12"}},
        {"clear", {{0, 0}}, [](CueSelectionRig& r) { r.selection.ClearAll(); }, {"154/12"}},
    };
    for (const Case& c : cases) {
        // A fresh rig for each case keeps one operation's requests and undo count out of the next.
        CueSelectionRig rig;
        rig.Selected(c.selected);
        c.operation(rig);
        EXPECT_EQ(rig.Posted(), c.requests) << c.name;
        EXPECT_EQ(rig.hub.GetUndoCount(), 0u) << c.name;
    }
    // Clearing empties the mirror at once; the others wait for the engine.
    CueSelectionRig rig;
    rig.Selected({{0, 0}, {0, 1}});
    rig.selection.Add(rig.cues.Cue(1, 0));
    EXPECT_EQ(rig.selection.GetCount(), 2u);
    rig.selection.ClearAll();
    EXPECT_EQ(rig.selection.GetCount(), 0u);
}

TEST(PrxSelectionCue, UpAndDownStepFromTheFirstSelectedCue)
{
    // A cuelist of -1 stands for a null cuelist.
    struct Case
    {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> selected;
        bool down;
        int32_t cuelist;
        Lines requests;
    };
    // The step starts at the first entry in selection order, not at the lowest cue: with 0.2 and
    // 0.0 selected, Down goes to 0.3, not 0.1. Steps wrap within the four cues, so Down from 3
    // gives 0 and Up from 0 gives 3. A selected cue of another cuelist counts as none selected,
    // which makes Down start at cue 0 and Up at cue 3.
    const Case cases[] = {
        {"down from a middle cue", {{0, 1}}, true, 0, {"154/181@0.2"}},
        {"down from the last wraps", {{0, 3}}, true, 0, {"154/181@0.0"}},
        {"down with none selected", {}, true, 0, {"154/181@0.0"}},
        {"down from two: after the first of them", {{0, 2}, {0, 0}}, true, 0, {"154/181@0.3"}},
        {"down from another cuelist's cue", {{1, 1}}, true, 0, {"154/181@0.0"}},
        {"up from a middle cue", {{0, 2}}, false, 0, {"154/181@0.1"}},
        {"up from the first wraps", {{0, 0}}, false, 0, {"154/181@0.3"}},
        {"up with none selected", {}, false, 0, {"154/181@0.3"}},
        {"up from two: before the first of them", {{0, 2}, {0, 3}}, false, 0, {"154/181@0.1"}},
        {"up from another cuelist's cue", {{1, 1}}, false, 0, {"154/181@0.3"}},
        {"no cuelist", {{0, 1}}, true, -1, {}},
    };
    for (const Case& c : cases) {
        CueSelectionRig rig;
        rig.Selected(c.selected);
        // List does not check its index, so -1 has to become null before the call.
        const CPrxCuelist* cuelist = c.cuelist < 0 ? nullptr : rig.cues.List(c.cuelist);
        if (c.down)
            rig.selection.SelectNext(cuelist);
        else
            rig.selection.SelectPrevious(cuelist);
        EXPECT_EQ(rig.Posted(), c.requests) << c.name;
    }
}

TEST(PrxSelectionCue, WithoutASourceNothingIsNamedOrResolved)
{
    CueSelectionRig rig;
    rig.selection.SetSource(nullptr);
    // These pointers are valid and not null, so only the absent source can keep Add and SelectNext
    // from posting a request.
    CCueTable other({1});
    rig.selection.Add(other.Cue(0, 0));
    rig.selection.SelectNext(other.List(0));
    EXPECT_EQ(rig.Posted(), Lines{});
    rig.FromEngine(Reply(EObjectType::SelectionCue, ECommand::GetCount, {}, Number(1)));
    // The answer names cue 0.0, which does exist in the rig's table; the entry stays null because
    // the mirror has no source to look it up in.
    rig.FromEngine(Reply(EObjectType::SelectionCue, ECommand::ccGetIndex, {0, 0, 0}, CArgument()));
    EXPECT_EQ(rig.selection.GetItem(0), nullptr);
}

} // namespace
