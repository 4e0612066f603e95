// The group proxies and the group selection's mirror on their own: what they
// mirror of the engine's reports and what their edits send, forward and undo
// lists compared macro by macro. What they send is read back from parts in
// the engine's group-manager and group-selection slots; the undo list is
// read by undoing the step.
#include "../ProxyTestSupport.h"

#include "engine/vocabulary/Notification.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/groups/PrxGroup.h"
#include "proxy/groups/PrxGroupManager.h"
#include "proxy/groups/PrxGroupMember.h"
#include "proxy/groups/PrxSelectionGroup.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace proxytest;

namespace {

// "type/command@index0.index1 value"; an index 1 of -1 and an empty value left out.
std::string Line(const CMacro& macro)
{
    std::string line = std::to_string(macro.GetObjectType()) + "/" + std::to_string(macro.GetCommand()) + "@" +
                       std::to_string(macro.GetIndex0());
    // Index 0 is printed even when it is -1, so a macro to the selection as a whole reads
    // "146/1@-1".
    if (macro.GetIndex1() != -1)
        line += "." + std::to_string(macro.GetIndex1());
    const CArgument value = macro.GetValue();
    // Other kinds, the empty value among them, add nothing to the line. A macro with a float value
    // would read like one without a value, so a test on such values needs a case here first.
    switch (value.GetKind()) {
    case ArgumentKind::String:
        line += " \"" + value.GetString() + "\"";
        break;
    case ArgumentKind::Bool:
        line += value.GetBool() ? " true" : " false";
        break;
    case ArgumentKind::Unsigned:
        line += " " + std::to_string(value.GetUnsigned());
        break;
    default:
        break;
    }
    return line;
}

// Writes down the macros it receives and answers none. The list belongs to the fixture and is
// shared by the parts of both slots, so it shows the order in which macros arrived across the two.
class CKeepingPart : public CEnginePart
{
public:
    CKeepingPart(CEnginePart* parent, std::vector<std::string>& kept, int32_t type)
        : CEnginePart(parent, type), m_kept(kept)
    {
    }
    void OnMacro(const CMacro& macro) override { m_kept.push_back(Line(macro)); }

private:
    std::vector<std::string>& m_kept;
};

// A fixture proxy that shows the label it is given.
class CLabelledFixture : public CPrxFixtureSub
{
public:
    explicit CLabelledFixture(std::string label) : CPrxFixtureSub(nullptr, nullptr), m_label(std::move(label)) {}
    std::string GetLabel() const override { return m_label; }

private:
    std::string m_label;
};

CMacro FromEngineMacro(int32_t type, int32_t command, int32_t index0, int32_t index1, const CArgument& value)
{
    CMacro macro = MakeMacro(type, command, index0);
    macro.SetIndex1(index1);
    macro.SetValue(value);
    return macro;
}

CArgument Number(uint32_t number) { return CArgument::CArgumentOfUnsigned(number); }
CArgument Text(const std::string& text) { return CArgument::CArgumentOfString(text); }

// Takes the engine's place on both sides. FromEngine() plays its reports to the hub, and Posted()
// reads what the hub sent to it. The engine has no thread and its parts never answer, so a mirror
// changes just when a test plays a report.
class PrxGroupTest : public ::testing::Test
{
protected:
    PrxGroupTest()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  if (slot == EPartSlot::GroupManager)
                      made.part = new CKeepingPart(&owner, kept, EObjectType::GroupManager);
                  else if (slot == EPartSlot::SelectionGroup)
                      made.part = new CKeepingPart(&owner, kept, EObjectType::SelectionGroup);
                  else
                      return made;
                  // The destroy call captures this local copy by value, as made itself is gone
                  // once the factory has returned.
                  CEnginePart* part = made.part;
                  made.object = part;
                  made.destroy = [part] { delete part; };
                  return made;
              },
              false)
        , hub(&engine, ProxyFactory())
        , groups(*hub.GetGroupManager())
        , selection(*hub.GetSelectionGroup())
    {
    }

    void FromEngine(const CMacro& macro) { hub.Receive(BatchOf({macro})); }
    std::vector<std::string> Posted()
    {
        // Nothing reaches the parts before the inbox is drained. The exchange then leaves kept
        // empty, so the next call starts from there.
        engine.DrainInbox();
        return std::exchange(kept, {});
    }
    // The group mirrors the members given, as the engine reports them.
    void Members(int32_t group, const std::vector<std::string>& labels)
    {
        // The count has to come first: it makes the members that the labels are then written to by
        // position. A label for a position that does not exist yet would be ignored.
        FromEngine(FromEngineMacro(EObjectType::Group, ECommand::GetCount, group, -1,
                                   Number(static_cast<uint32_t>(labels.size()))));
        for (size_t position = 0; position < labels.size(); ++position)
            FromEngine(FromEngineMacro(EObjectType::GroupMember, ECommand::GetLabel, group,
                                       static_cast<int32_t>(position), Text(labels[position])));
        // Throws away the label requests that the count set off, so they do not turn up in the
        // lists a test compares.
        Posted();
    }
    std::vector<std::string> MemberLabels(int32_t group) const
    {
        std::vector<std::string> labels;
        CPrxGroup* g = groups.GetGroup(group);
        for (uint32_t position = 0; position < g->GetCount(); ++position)
            labels.push_back(g->GetMember(static_cast<int32_t>(position))->GetLabel());
        return labels;
    }
    // Returns what the operation sent and what undoing it sends. It uses up the undo step in doing
    // so, and the undo list stays empty if the operation recorded none.
    std::pair<std::vector<std::string>, std::vector<std::string>> Step(const std::function<void()>& operation)
    {
        const size_t steps = hub.GetUndoCount();
        operation();
        // Read before the undo, or both lists would run together in kept.
        std::vector<std::string> forward = Posted();
        std::vector<std::string> undo;
        // Without this check, an operation that records no step would make Undo() take back an
        // older one, and its macros would pass for this operation's.
        if (hub.GetUndoCount() > steps) {
            hub.Undo();
            undo = Posted();
        }
        return {forward, undo};
    }

    // Declared before engine because the engine's parts hold a reference to it: it is built before
    // them and destroyed after them.
    std::vector<std::string> kept;
    TestEngine engine;
    TestHub hub;
    CPrxGroupManager& groups;
    CPrxSelectionGroup& selection;
};

// ---------------------------------------------------------------------------
// Builders

struct BuilderCase
{
    const char* name;
    std::vector<std::string> members; // of group 5 before the edit
    // Gets group 5 and four fixtures by position: 0 is "Spot 1", 1 is "Spot 2", 2 is "Wash" and 3
    // is "SPOT 1", the same as 0 except for case.
    std::function<void(CPrxGroup&, const std::vector<CPrxFixtureSub*>&)> edit;
    std::vector<std::string> forward;
    // Left empty where the edit is expected to record no undo step.
    std::vector<std::string> undo;
};

class GroupBuilderTest : public PrxGroupTest, public ::testing::WithParamInterface<BuilderCase>
{
};

TEST_P(GroupBuilderTest, SendsTheForwardAndUndoLists)
{
    const BuilderCase& c = GetParam();
    Members(5, c.members);
    // Gives the group a known label, since the undo of SetLabel sends back the one the proxy held
    // before the edit.
    FromEngine(FromEngineMacro(EObjectType::Group, ECommand::GetLabel, 5, -1, Text("Fronts")));
    CLabelledFixture spot1("Spot 1"), spot2("Spot 2"), wash("Wash"), spotUpper("SPOT 1");
    // The cases pick fixtures by position, so a change of order here changes what they send.
    const std::vector<CPrxFixtureSub*> fixtures{&spot1, &spot2, &wash, &spotUpper};
    CPrxGroup& group = *groups.GetGroup(5);
    const auto [forward, undo] = Step([&] { c.edit(group, fixtures); });
    EXPECT_EQ(forward, c.forward);
    EXPECT_EQ(undo, c.undo);
}

using Fixtures = std::vector<CPrxFixtureSub*>;

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupBuilderTest,
    ::testing::Values(
        BuilderCase{"SetLabel", {}, [](CPrxGroup& g, const Fixtures&) { g.SetLabel("Backs"); },
                    {"42/16@5 \"Backs\""}, {"42/16@5 \"Fronts\""}},
        BuilderCase{"SetLabelUnchangedIsStillSent", {}, [](CPrxGroup& g, const Fixtures&) { g.SetLabel("Fronts"); },
                    {"42/16@5 \"Fronts\""}, {"42/16@5 \"Fronts\""}},
        BuilderCase{"AddFixtures", {},
                    [](CPrxGroup& g, const Fixtures& f) { g.AddFixtures({f[0], nullptr, f[2]}); },
                    {"42/20@5 \"Spot 1\"", "42/20@5 \"Wash\""},
                    {"42/28@5 \"Spot 1\"", "42/28@5 \"Wash\""}},
        // A member already there (in any case) and a label named twice are
        // added again, but the undo does not take them out.
        BuilderCase{"AddFixturesUndoesOnlyWhatItAdded", {"spot 1", "Wash"},
                    [](CPrxGroup& g, const Fixtures& f) { g.AddFixtures({f[0], f[1], f[2], f[1], f[3]}); },
                    {"42/20@5 \"Spot 1\"", "42/20@5 \"Spot 2\"", "42/20@5 \"Wash\"", "42/20@5 \"Spot 2\"",
                     "42/20@5 \"SPOT 1\""},
                    {"42/28@5 \"Spot 2\""}},
        BuilderCase{"AddFixturesOfMembersOnlyIsNoUndoStep", {"Wash"},
                    [](CPrxGroup& g, const Fixtures& f) { g.AddFixtures({f[2]}); }, {"42/20@5 \"Wash\""}, {}},
        BuilderCase{"AddFixturesOfNothing", {}, [](CPrxGroup& g, const Fixtures&) { g.AddFixtures({nullptr}); },
                    {}, {}},
        BuilderCase{"AddFixturesOfClass", {}, [](CPrxGroup& g, const Fixtures&) { g.AddFixturesOfClass(7); },
                    {"42/599@5 7"}, {}},
        BuilderCase{"RemoveMembers", {"A", "B", "C"},
                    [](CPrxGroup& g, const Fixtures&) { g.RemoveMembers({g.GetMember(0), g.GetMember(2)}); },
                    {"42/28@5.0 \"A\"", "42/28@5.2 \"C\""}, {"42/20@5.0 \"A\"", "42/20@5.2 \"C\""}},
        BuilderCase{"RemoveNoMembers", {"A"}, [](CPrxGroup& g, const Fixtures&) { g.RemoveMembers({}); }, {}, {}},
        BuilderCase{"Clear", {"A", "B"}, [](CPrxGroup& g, const Fixtures&) { g.Clear(); }, {"42/12@5"},
                    {"42/20@5.0 \"A\"", "42/20@5.1 \"B\""}},
        // Sent, but with nothing to undo it is no undo step.
        BuilderCase{"ClearOfEmptyGroup", {}, [](CPrxGroup& g, const Fixtures&) { g.Clear(); }, {"42/12@5"}, {}},
        BuilderCase{"SetSelected", {}, [](CPrxGroup& g, const Fixtures&) { g.SetSelected(true); },
                    {"42/181@5 true"}, {}},
        BuilderCase{"SetSelectedAsHeldSendsNothing", {}, [](CPrxGroup& g, const Fixtures&) { g.SetSelected(false); },
                    {}, {}}),
    [](const ::testing::TestParamInfo<BuilderCase>& info) { return std::string(info.param.name); });

// The mark and the class edit are sent without undo macros. Clear has member A to bring back and
// makes the one step counted; on an empty group the count would stay 0.
TEST_F(PrxGroupTest, UndoStepsAreKeptOnlyForEditsWithUndoMacros)
{
    Members(5, {"A"});
    CPrxGroup& group = *groups.GetGroup(5);
    group.SetSelected(true);
    group.AddFixturesOfClass(2);
    group.Clear();
    EXPECT_EQ(hub.GetUndoCount(), 1u);
}

// ---------------------------------------------------------------------------
// Mirroring

TEST_F(PrxGroupTest, HoldsTheWholeTableFromTheStart)
{
    EXPECT_EQ(groups.GetCount(), 256u);
    EXPECT_EQ(groups.GetGroup(255)->GetIndex(), 255);
    // Valid indexes run from 0 to 255. One past the end and -1 both give null, so code that takes
    // an index from outside has to check the result.
    EXPECT_EQ(groups.GetGroup(256), nullptr);
    EXPECT_EQ(groups.GetGroup(-1), nullptr);
    EXPECT_EQ(groups.IndexOf(groups.GetGroup(17)), 17);
    EXPECT_TRUE(groups.GetGroup(0)->GetLabel().empty());
}

struct NotifyCase
{
    uint32_t number;
    // The requests in the order they are sent; empty means the notice is dropped without asking
    // the engine.
    std::vector<std::string> requests;
};

class GroupNotifyTest : public PrxGroupTest, public ::testing::WithParamInterface<NotifyCase>
{
};

TEST_P(GroupNotifyTest, AsksForWhatTheNotificationNames)
{
    FromEngine(FromEngineMacro(EObjectType::Group, ECommand::Notify, 5, -1, Number(GetParam().number)));
    EXPECT_EQ(Posted(), GetParam().requests);
}

// Label is asked with 15, count with 1 and selection with 256. NOTIFY_ENABLED has no request of
// its own and asks for the same three as NOTIFY_UNKNOWN, whereas modified and release ask for
// nothing.
INSTANTIATE_TEST_SUITE_P(Numbers, GroupNotifyTest,
                         ::testing::Values(NotifyCase{NOTIFY_UNKNOWN, {"42/15@5", "42/1@5", "42/256@5"}},
                                           NotifyCase{NOTIFY_LIST, {"42/1@5"}},
                                           NotifyCase{NOTIFY_MODIFIED, {}}, NotifyCase{NOTIFY_RELEASE, {}},
                                           NotifyCase{NOTIFY_SELECTION, {"42/256@5"}},
                                           NotifyCase{NOTIFY_LABEL, {"42/15@5"}},
                                           NotifyCase{NOTIFY_ENABLED, {"42/15@5", "42/1@5", "42/256@5"}}));

TEST_F(PrxGroupTest, TheRequestsOfOneNotificationTravelInOneBatch)
{
    CountingObserver engineSide;
    FromEngine(FromEngineMacro(EObjectType::Group, ECommand::Notify, 5, -1, Number(NOTIFY_UNKNOWN)));
    // Not recorded as an undo step, and all three in one posted batch.
    EXPECT_EQ(hub.GetUndoCount(), 0u);
    EXPECT_EQ(Posted().size(), 3u);
}

// Going from three members to two drops 3 - 2 = 1 object from the front. The object that showed A
// is released, and those of B and C move to positions 0 and 1.
TEST_F(PrxGroupTest, AShrinkingCountTakesMembersFromTheFront)
{
    Members(3, {"A", "B", "C"});
    CPrxGroup& group = *groups.GetGroup(3);
    // Taken before the count arrives, so the checks can tell which objects survive whatever labels
    // they show.
    CPrxGroupMember* first = group.GetMember(0);
    CPrxGroupMember* second = group.GetMember(1);
    CPrxGroupMember* third = group.GetMember(2);
    CountingObserver onGroup, onFirst, onSecond;
    onGroup.Observe(&group);
    onFirst.Observe(first);
    onSecond.Observe(second);

    FromEngine(FromEngineMacro(EObjectType::Group, ECommand::GetCount, 3, -1, Number(2)));
    EXPECT_EQ(onFirst.heard, std::vector<uint32_t>{NOTIFY_RELEASE});
    EXPECT_TRUE(onSecond.heard.empty());
    ASSERT_EQ(group.GetCount(), 2u);
    EXPECT_EQ(group.GetMember(0), second);
    EXPECT_EQ(group.GetMember(1), third);
    EXPECT_EQ(onGroup.heard, std::vector<uint32_t>{NOTIFY_LIST});
    // The count does not say who left, so the remaining labels are asked again. Had the engine
    // dropped C, the mirror would show B and C until the answers A and B came.
    EXPECT_EQ(Posted(), (std::vector<std::string>{"43/15@3.0", "43/15@3.1"}));

    // The engine's answers bring the copies in line.
    FromEngine(FromEngineMacro(EObjectType::GroupMember, ECommand::GetLabel, 3, 0, Text("B")));
    FromEngine(FromEngineMacro(EObjectType::GroupMember, ECommand::GetLabel, 3, 1, Text("C")));
    EXPECT_EQ(MemberLabels(3), (std::vector<std::string>{"B", "C"}));
}

// The same count can hide a change, such as one member leaving and another joining, so the labels
// are asked again. The list itself has not changed in length, and its observers hear nothing.
TEST_F(PrxGroupTest, AnEqualCountAsksEveryLabelWithoutListNotice)
{
    Members(3, {"A", "B"});
    CountingObserver onGroup;
    onGroup.Observe(groups.GetGroup(3));
    FromEngine(FromEngineMacro(EObjectType::Group, ECommand::GetCount, 3, -1, Number(2)));
    EXPECT_EQ(Posted(), (std::vector<std::string>{"43/15@3.0", "43/15@3.1"}));
    EXPECT_TRUE(onGroup.heard.empty());
    EXPECT_EQ(hub.GetUndoCount(), 0u);
}

// Five answers give three notices. "Wash" replaces the empty label and is told, its repeat is not,
// and "wash" is told because the comparison heeds case. A false mark matches the initial state and
// stays silent; true is told.
TEST_F(PrxGroupTest, CopiesLabelAndMarkOnlyWhenTheyDiffer)
{
    CPrxGroup& group = *groups.GetGroup(9);
    CountingObserver observer;
    observer.Observe(&group);
    FromEngine(FromEngineMacro(EObjectType::Group, ECommand::GetLabel, 9, -1, Text("Wash")));
    FromEngine(FromEngineMacro(EObjectType::Group, ECommand::GetLabel, 9, -1, Text("Wash")));
    FromEngine(FromEngineMacro(EObjectType::Group, ECommand::GetLabel, 9, -1, Text("wash")));
    FromEngine(FromEngineMacro(EObjectType::Group, ECommand::ccGetSelection, 9, -1, CArgument::CArgumentOfBool(false)));
    FromEngine(FromEngineMacro(EObjectType::Group, ECommand::ccGetSelection, 9, -1, CArgument::CArgumentOfBool(true)));
    EXPECT_EQ(group.GetLabel(), "wash");
    EXPECT_TRUE(group.IsSelected());
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_LABEL, NOTIFY_LABEL, NOTIFY_SELECTION}));
    EXPECT_EQ(groups.FindByLabel("WASH"), &group);
    // The lookup ignores case but needs the whole label: "WASH" finds the group, the beginning
    // "Was" does not.
    EXPECT_EQ(groups.FindByLabel("Was"), nullptr);
}

TEST_F(PrxGroupTest, MemberNotificationsAskForTheLabelOrPassTheRelease)
{
    Members(4, {"A", "B"});
    CPrxGroupMember* member = groups.GetGroup(4)->GetMember(1);
    CountingObserver observer;
    observer.Observe(member);
    // Of these four notices two lead to a label request, and the release alone reaches the
    // observer.
    for (uint32_t number : {NOTIFY_UNKNOWN, NOTIFY_MODIFIED, NOTIFY_LABEL, NOTIFY_RELEASE})
        FromEngine(FromEngineMacro(EObjectType::GroupMember, ECommand::Notify, 4, 1, Number(number)));
    EXPECT_EQ(Posted(), (std::vector<std::string>{"43/15@4.1", "43/15@4.1"}));
    EXPECT_EQ(observer.heard, std::vector<uint32_t>{NOTIFY_RELEASE});
    EXPECT_EQ(member->GetIndex(), 1);
}

// Group 256 is one past the end and -1 lies before the start; group 4 has one member, so member 1
// and member -1 do not exist either. The notice to the group manager names no group. None of the
// five may post a request or change the label A.
TEST_F(PrxGroupTest, MacrosNamingNoGroupOrMemberAreIgnored)
{
    Members(4, {"A"});
    FromEngine(FromEngineMacro(EObjectType::Group, ECommand::GetLabel, 256, -1, Text("X")));
    FromEngine(FromEngineMacro(EObjectType::Group, ECommand::Notify, -1, -1, Number(0)));
    FromEngine(FromEngineMacro(EObjectType::GroupMember, ECommand::GetLabel, 4, 1, Text("X")));
    FromEngine(FromEngineMacro(EObjectType::GroupMember, ECommand::Notify, 4, -1, Number(0)));
    FromEngine(FromEngineMacro(EObjectType::GroupManager, ECommand::Notify, -1, -1, Number(0)));
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(MemberLabels(4), std::vector<std::string>{"A"});
}

// ---------------------------------------------------------------------------
// The group selection's mirror

TEST_F(PrxGroupTest, SelectionMirrorFollowsCountsAndIndexes)
{
    CountingObserver observer;
    observer.Observe(&selection);
    // The mirror fills in three rounds: the notice asks for the count, the count asks for the
    // index at positions 0 and 1, and the answers to those name the groups.
    FromEngine(FromEngineMacro(EObjectType::SelectionGroup, ECommand::Notify, -1, -1, Number(NOTIFY_LIST)));
    EXPECT_EQ(Posted(), std::vector<std::string>{"146/1@-1"});
    FromEngine(FromEngineMacro(EObjectType::SelectionGroup, ECommand::GetCount, -1, -1, Number(2)));
    EXPECT_EQ(Posted(), (std::vector<std::string>{"146/186@0", "146/186@1"}));
    // In this answer index 0 is the position in the selection and index 1 the number of the group,
    // while the value stays empty: position 0 now holds group 7.
    FromEngine(FromEngineMacro(EObjectType::SelectionGroup, ECommand::ccGetIndex, 0, 7, CArgument()));
    FromEngine(FromEngineMacro(EObjectType::SelectionGroup, ECommand::ccGetIndex, 1, 255, CArgument()));
    // Repeats the answer before it, so no third NOTIFY_UNKNOWN is heard.
    FromEngine(FromEngineMacro(EObjectType::SelectionGroup, ECommand::ccGetIndex, 1, 255, CArgument()));
    ASSERT_EQ(selection.GetCount(), 2u);
    EXPECT_EQ(selection.GetItem(0), groups.GetGroup(7));
    EXPECT_EQ(selection.GetItem(1), groups.GetGroup(255));
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_LIST, NOTIFY_UNKNOWN, NOTIFY_UNKNOWN}));
}

// Groups are sent by their index in the table, not by their label. The engine side answers nothing
// here, so the test covers what is sent and not what the mirror would hold afterwards.
TEST_F(PrxGroupTest, SelectionMirrorNamesGroupsByIndexWithoutUndoSteps)
{
    CPrxGroup* g3 = groups.GetGroup(3);
    CPrxGroup* g200 = groups.GetGroup(200);
    selection.Add(g3);
    selection.Toggle(g200);
    selection.Remove(g3);
    selection.Set(g200);
    // Null names no group and sends nothing, so five calls give four macros.
    selection.Add(nullptr);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"146/20@3", "146/184@200", "146/28@3", "146/181@200"}));
    // A list of one goes out as a single set command, 181, with no clear before it.
    selection.SetList({g3});
    EXPECT_EQ(Posted(), std::vector<std::string>{"146/181@3"});
    // An empty list becomes a plain clear, 12, with index -1 because it names no group.
    selection.SetList({});
    EXPECT_EQ(Posted(), std::vector<std::string>{"146/12@-1"});
    // A longer list is a clear followed by one add for each group in the order given, with the
    // null left out. The clear must come first, or it would remove the groups just added.
    selection.SetList({g3, nullptr, g200});
    EXPECT_EQ(Posted(), (std::vector<std::string>{"146/12@-1", "146/20@3", "146/20@200"}));
    // Toggling sends no clear, since groups outside the list are to keep their state.
    selection.ToggleList({g200, g3});
    EXPECT_EQ(Posted(), (std::vector<std::string>{"146/184@200", "146/184@3"}));
    EXPECT_EQ(hub.GetUndoCount(), 0u);
}

} // namespace
