// The fixture selection over a patch made in the test: direct items and the
// items marked groups bring, stepping, truncating, sub-fixtures, the limit,
// the highlight and wiggle seen on the fixtures, the commands and digests.
#include "engine/selection/SelectionFixture.h"

#include "../programmer/TestRig.h"
#include "RelayingParent.h"
#include "engine/Macro.h"
#include "engine/groups/Group.h"
#include "engine/groups/GroupManager.h"
#include "engine/selection/SelectionFixtureItem.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/RunCommand.h"
#include "support/TestPersonalities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

// Joins a patch, a group manager and the selection under one recording parent, which also plays
// the engine's part of passing group marks on to the selection. No group is marked at the start of
// a test.
class SelectionTest : public ::testing::Test
{
protected:
    // Fixtures 1..6 ("F1".."F6"); F2 and F5 have two sub-fixtures each.
    SelectionTest() : patch(&engine), groups(&engine, &patch), selection(&engine)
    {
        // Fixtures play attributes 0 and 3 and so have a position and an intensity unit;
        // sub-fixtures play 3 alone and get no position unit.
        for (int i = 1; i <= 6; ++i)
            patch.AddFixture("F" + std::to_string(i), {0, 3}, i == 2 || i == 5 ? 2 : 0, {3});
        groups.Init(nullptr);
        selection.Init(&patch, &groups, nullptr, nullptr);
        // Connected after both Init calls, so group notices sent during them do not reach the
        // selection. The Clear that follows drops what was recorded so far.
        engine.selection = &selection;
        engine.Clear();
    }
    // The selection is destroyed first of the members, so the relay is cut beforehand; a later
    // group notice would otherwise call into a dead object.
    ~SelectionTest() override { engine.selection = nullptr; }

    // Numbers follow the labels and count from 1, while patch.Fixture counts from 0: F(4) is
    // patch.Fixture(3).
    CFixtureSub* F(int number) const { return patch.Fixture(number - 1); }
    // The fixture number counts from 1 but the sub-fixture from 0, so S(2, 1) is "F2 - [02]".
    CFixtureSub* S(int number, int sub) const { return patch.Sub(number - 1, sub); }
    // The selection by labels, direct items first.
    std::vector<std::string> Selected() const
    {
        std::vector<std::string> labels;
        for (CFixtureSub* fixture : selection.GetFixtures())
            labels.push_back(fixture ? fixture->GetLabel() : "null");
        return labels;
    }
    std::vector<uint32_t> Reports() const { return engine.Notifications(EObjectType::SelectionFixture); }
    // Sets the members in the order given but leaves the mark to the caller. The group index
    // counts from 0.
    CGroup* Group(uint32_t index, std::vector<int> members)
    {
        CGroup* group = groups.GetGroup(index);
        std::vector<CFixtureSub*> fixtures;
        for (int number : members)
            fixtures.push_back(F(number));
        group->SetFixtures(fixtures);
        return group;
    }

    // The order matters: the others take the address of the engine, and the groups and the
    // selection point at fixtures the patch owns, so both must be destroyed before it.
    RelayingParent engine;
    RigPatch patch;
    CGroupManager groups;
    CSelectionFixture selection;
};

using Labels = std::vector<std::string>;

TEST_F(SelectionTest, MarkedGroupsBringTheirMembersAndTakeThemFromTheDirectItems)
{
    selection.AddList({F(1), F(2), F(6)});
    CGroup* g = Group(4, {2, 3, 1});
    g->SetSelected(true);
    // F1 and F2 are members of the group and lose their direct places, leaving F6. The members
    // follow in the group's own order 2, 3, 1, which makes one direct item and four in all.
    EXPECT_EQ(Selected(), (Labels{"F6", "F2", "F3", "F1"}));
    EXPECT_EQ(selection.GetDirectCount(), 1u);
    EXPECT_EQ(selection.GetCount(), 4u);
    EXPECT_TRUE(selection.Contains(F(3)));

    // Adding clears every mark: the group's members leave.
    selection.Add(F(5));
    EXPECT_FALSE(g->IsSelected());
    EXPECT_EQ(Selected(), (Labels{"F6", "F5"}));
    EXPECT_FALSE(selection.Contains(F(3)));
}

TEST_F(SelectionTest, RemovingAGroupsFixtureSplitsTheFirstMarkedGroupThatHoldsIt)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<int>> groups;  // all marked, in index order
        int removed;
        Labels selected;
    };
    // The first marked group holding the fixture gives its other members back as direct items, and
    // the remaining marks are simply cleared. With {4, 5} and {5, 6}, removing 5 keeps F4 from the
    // first group but loses F6. If no group holds the fixture, nothing comes back.
    const Case cases[] = {
        {"one group", {{1, 2, 3}}, 2, {"F1", "F3"}},
        {"two groups sharing it", {{4, 5}, {5, 6}}, 5, {"F4"}},
        {"a group before the one that holds it", {{1}, {3, 4}}, 4, {"F3"}},
        {"no group holds it", {{1, 2}, {3}}, 6, {}},
        {"the only member", {{4}}, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases share the fixture, so the selection and the groups are emptied first; a group left
        // from a longer case would otherwise still have its members.
        selection.Clear();
        groups.ResetAll();
        for (size_t i = 0; i < c.groups.size(); ++i)
            Group(static_cast<uint32_t>(i), c.groups[i])->SetSelected(true);
        engine.Clear();
        selection.Remove(F(c.removed));
        EXPECT_EQ(Selected(), c.selected);
        for (size_t i = 0; i < c.groups.size(); ++i)
            EXPECT_FALSE(groups.GetGroup(static_cast<uint32_t>(i))->IsSelected());
    }

    // Each member given back as a direct item is reported as appended.
    selection.Clear();
    groups.ResetAll();
    Group(0, {1, 2, 3})->SetSelected(true);
    engine.Clear();
    selection.Remove(F(2));
    const std::vector<uint32_t> reports = Reports();
    // Removing F2 from {1, 2, 3} gives back F1 and F3, hence two reports.
    EXPECT_EQ(std::count(reports.begin(), reports.end(), CSelectionFixture::kNotifyAppended), 2);
}

TEST_F(SelectionTest, AFixtureOnlyAMarkedGroupBringsIsDeleted)
{
    CGroup* a = Group(0, {1, 2});
    CGroup* b = Group(1, {3});
    a->SetSelected(true);
    b->SetSelected(true);
    selection.Add(F(4));
    // Both marks have to be set again, because adding F4 as a direct item has just cleared them.
    a->SetSelected(true);
    b->SetSelected(true);
    ASSERT_EQ(Selected(), (Labels{"F4", "F1", "F2", "F3"}));
    // The groups let the fixture go first, then the selection.
    groups.ForgetFixture(F(2));
    // The group no longer holds F2 at this point, so there is nothing to split: F1 and F3 leave
    // along with the marks instead of becoming direct items, and F4 stays.
    selection.Remove(F(2));
    EXPECT_FALSE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
    EXPECT_EQ(Selected(), (Labels{"F4"}));
}

TEST_F(SelectionTest, RemovingADirectItemLeavesTheMarksAlone)
{
    CGroup* g = Group(0, {1});
    selection.Add(F(3));
    g->SetSelected(true);
    // F3 is found among the direct items, so no group has to be split and the mark with its member
    // F1 survives.
    selection.Remove(F(3));
    EXPECT_TRUE(g->IsSelected());
    EXPECT_EQ(Selected(), (Labels{"F1"}));
}

TEST_F(SelectionTest, StepsThroughTheEntryListAndTheFixtureListWrapping)
{
    struct Case
    {
        const char* name;
        std::vector<CFixtureSub*> before;
        void (CSelectionFixture::*step)();
        Labels after;
    };
    // Next and Previous walk the entry list, where sub-fixtures follow their fixture, so after F2
    // comes "F2 - [01]"; the fixture steps go from F2 to F3. With several items selected, a step
    // keeps one of them by selection order: Next the first, Previous the last. Odd and even count
    // places in the selection from 1. SelectAll gives ten entries, six fixtures and four
    // sub-fixtures.
    const Case cases[] = {
        {"next from nothing", {}, &CSelectionFixture::Next, {"F1"}},
        {"next into the sub-fixtures", {F(2)}, &CSelectionFixture::Next, {"F2 - [01]"}},
        {"next wraps", {F(6)}, &CSelectionFixture::Next, {"F1"}},
        {"next of three keeps the first", {F(4), F(1), F(3)}, &CSelectionFixture::Next, {"F4"}},
        {"previous from nothing", {}, &CSelectionFixture::Previous, {"F6"}},
        {"previous wraps", {F(1)}, &CSelectionFixture::Previous, {"F6"}},
        {"previous out of the sub-fixtures", {S(2, 0)}, &CSelectionFixture::Previous, {"F2"}},
        {"previous of three keeps the last", {F(4), F(1), F(3)}, &CSelectionFixture::Previous, {"F3"}},
        {"next fixture skips sub-fixtures", {F(2)}, &CSelectionFixture::NextFixture, {"F3"}},
        {"next fixture wraps", {F(6)}, &CSelectionFixture::NextFixture, {"F1"}},
        {"previous fixture wraps", {F(1)}, &CSelectionFixture::PreviousFixture, {"F6"}},
        {"previous fixture with one whole fixture of two", {F(3), S(2, 1)}, &CSelectionFixture::PreviousFixture,
         {"F3", "F2 - [02]"}},
        {"next fixture from a sub-fixture alone does nothing", {S(5, 0)}, &CSelectionFixture::NextFixture,
         {"F5 - [01]"}},
        {"first fixture", {F(3)}, &CSelectionFixture::SelectFirstFixture, {"F1"}},
        {"last fixture", {F(3)}, &CSelectionFixture::SelectLastFixture, {"F6"}},
        {"odd", {F(1), F(2), F(3), F(4), F(5)}, &CSelectionFixture::SelectOdd, {"F1", "F3", "F5"}},
        {"even", {F(1), F(2), F(3), F(4), F(5)}, &CSelectionFixture::SelectEven, {"F2", "F4"}},
        {"all", {F(3)}, &CSelectionFixture::SelectAll,
         {"F1", "F2", "F2 - [01]", "F2 - [02]", "F3", "F4", "F5", "F5 - [01]", "F5 - [02]", "F6"}},
        {"all fixtures", {}, &CSelectionFixture::SelectAllFixtures, {"F1", "F2", "F3", "F4", "F5", "F6"}},
        {"all sub-fixtures", {}, &CSelectionFixture::SelectAllSubs,
         {"F2 - [01]", "F2 - [02]", "F5 - [01]", "F5 - [02]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the whole selection, so a case does not depend on the one before it.
        selection.SetList(c.before);
        (selection.*c.step)();
        EXPECT_EQ(Selected(), c.after);
    }
}

TEST_F(SelectionTest, TruncateKeepsTheFirstDirectItems)
{
    struct Case
    {
        uint32_t before;
        uint32_t keep;
        uint32_t after;
        bool reported;
    };
    // Keeping 10 of 5 removes nothing yet is still reported, whereas truncating an empty selection
    // is silent.
    const Case cases[] = {{5, 2, 2, true}, {5, 10, 5, true}, {5, 0, 0, true}, {0, 2, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " to " + std::to_string(c.keep));
        selection.Clear();
        for (uint32_t i = 1; i <= c.before; ++i)
            selection.Add(F(static_cast<int>(i)));
        // Drops the reports of the additions, so that just those of the truncation are compared.
        engine.Clear();
        CMacro truncate(EObjectType::SelectionFixture, 600);
        truncate.SetValue(CArgument::CArgumentOfUnsigned(c.keep));
        selection.OnMacro(truncate);
        EXPECT_EQ(selection.GetCount(), c.after);
        EXPECT_EQ(Reports(), c.reported ? std::vector<uint32_t>{NOTIFY_LIST} : std::vector<uint32_t>{});
    }
    selection.Clear();
    selection.AddList({F(1), F(2), F(3)});
    // The direct call gives the same result as the macro: the first two items stay, in their
    // order.
    selection.Truncate(2);
    EXPECT_EQ(Selected(), (Labels{"F1", "F2"}));
}

TEST_F(SelectionTest, ToggleSubsMovesBetweenTheFixtureAndItsSubFixtures)
{
    selection.AddList({F(1), F(2)});
    // F2 itself is selected, so its two sub-fixtures take its place.
    selection.ToggleSubs(F(2));
    EXPECT_EQ(Selected(), (Labels{"F1", "F2 - [01]", "F2 - [02]"}));
    // Now the sub-fixtures are selected, so they leave; F2 does not come back by this step.
    selection.ToggleSubs(F(2));
    EXPECT_EQ(Selected(), (Labels{"F1"}));
    selection.ToggleSubs(F(3));
    EXPECT_EQ(Selected(), (Labels{"F1"})) << "no sub-fixtures: only the fixture leaves";
    // Replaces the selection rather than adding to it, which is why F1 is gone.
    selection.SetSubs(F(5));
    EXPECT_EQ(Selected(), (Labels{"F5 - [01]", "F5 - [02]"}));
    selection.AddList({F(1), S(2, 1)});
    // Takes out the sub-fixtures of whichever fixture they belong to, here two of F5 and one of
    // F2, and keeps the whole fixture F1.
    selection.ClearSubs();
    EXPECT_EQ(Selected(), (Labels{"F1"}));
}

TEST_F(SelectionTest, AtMost3500DirectItemsAreKept)
{
    // A patch of its own, local to the test and therefore destroyed before the selection, which is
    // a member of the test class.
    RigPatch many(&engine);
    std::vector<CFixtureSub*> fixtures;
    for (int i = 0; i < 4000; ++i)
        fixtures.push_back(many.AddFixture("M" + std::to_string(i), {3}));
    selection.AddList(fixtures);
    // Of the 4000 fixtures the first 3500 stay, so the last kept position is 3499. The whole list
    // makes a single report, not one for each fixture.
    EXPECT_EQ(selection.GetCount(), 3500u);
    EXPECT_EQ(Reports(), (std::vector<uint32_t>{NOTIFY_LIST}));
    EXPECT_EQ(selection.GetFixture(3499), fixtures[3499]);
    engine.Clear();
    // A further fixture is turned away at the limit without a report.
    selection.Add(fixtures[3700]);
    EXPECT_EQ(selection.GetCount(), 3500u);
    EXPECT_TRUE(Reports().empty());
    // Empties the selection while the fixtures still exist; otherwise it would be left with
    // pointers to destroyed ones.
    selection.Clear();
}

TEST_F(SelectionTest, AddAndSetListReportOnlyWhatChanged)
{
    selection.Add(F(1));
    selection.Add(F(1));
    EXPECT_EQ(Reports(), (std::vector<uint32_t>{CSelectionFixture::kNotifyAppended}));
    selection.SetList({F(1)});
    // The one report is still that of the first Add, as the record has not been cleared since.
    EXPECT_EQ(Reports().size(), 1u) << "the same list: nothing";
    selection.SetList({F(2), F(1)});
    EXPECT_EQ(Selected(), (Labels{"F2", "F1"}));
    engine.Clear();
    // The same two fixtures in another order count as a different list, and replacing it sends two
    // list reports.
    selection.SetList({F(1), F(2)});
    EXPECT_EQ(Reports(), (std::vector<uint32_t>{NOTIFY_LIST, NOTIFY_LIST}));
    selection.Clear();
    engine.Clear();
    selection.Clear();
    EXPECT_TRUE(Reports().empty());
}

TEST_F(SelectionTest, TheHighlightFollowsTheSelectionOncePerOperation)
{
    selection.AddList({F(1), S(2, 1)});
    // Adding the items may already have called SetHighlight, so the counters start again from 0
    // for the pass under test.
    for (const auto& fixture : patch.fixtures) {
        fixture->highlightCalls = 0;
        for (const auto& sub : fixture->subs)
            sub->highlightCalls = 0;
    }
    selection.SetHighlight(true);
    for (CFixtureSub* entry : patch.Entries()) {
        auto* rig = static_cast<RigFixture*>(entry);
        // F2 stays dark although its second sub-fixture is lit: the highlight belongs to the
        // selected entry itself, not to its owner.
        EXPECT_EQ(rig->highlight, entry == F(1) || entry == S(2, 1)) << entry->GetLabel();
    }
    // This is F4, which is not selected; the pass reaches it too, to switch its highlight off, and
    // does so once.
    EXPECT_EQ(patch.Fixture(3)->highlightCalls, 1);

    // A later operation reaches the fixtures through its reports, once.
    Group(0, {4, 5, 6})->SetSelected(true);
    // Marking the group has lit F4 already, so its counter is reset just before the operation that
    // is measured.
    patch.Fixture(3)->highlightCalls = 0;
    // Splits the group: F4 and F6 return as direct items and are reported separately, yet the
    // fixtures must see one pass for the lot.
    selection.Remove(F(5));
    EXPECT_EQ(patch.Fixture(3)->highlightCalls, 1) << "one pass for the whole operation";
    EXPECT_EQ(Selected(), (Labels{"F1", "F2 - [02]", "F4", "F6"}));
    EXPECT_TRUE(patch.Fixture(3)->highlight);
    EXPECT_FALSE(patch.Fixture(4)->highlight);

    selection.SetHighlight(false);
    for (CFixtureSub* entry : patch.Entries())
        EXPECT_FALSE(static_cast<RigFixture*>(entry)->highlight) << entry->GetLabel();
}

TEST_F(SelectionTest, WiggleReachesThePositionUnitsWhenTheFlagChanges)
{
    selection.AddList({F(1), F(3)});
    selection.SetWiggle(true);
    EXPECT_TRUE(patch.Fixture(0)->PositionUnit()->wiggle);
    EXPECT_FALSE(patch.Fixture(1)->PositionUnit()->wiggle);
    EXPECT_TRUE(patch.Fixture(2)->PositionUnit()->wiggle);
    // Joining the selection while the wiggle is on does not start it on F2's unit.
    selection.Add(F(2));
    EXPECT_FALSE(patch.Fixture(1)->PositionUnit()->wiggle) << "only when the flag changes";
    selection.SetWiggle(false);
    EXPECT_FALSE(patch.Fixture(0)->PositionUnit()->wiggle);
}

TEST_F(SelectionTest, CommandsNameFixturesByLabelAndAnItemsDigestIsItsLabelsSha1)
{
    // The label travels as the macro's value. The index stays -1 for commands that name a fixture
    // by label and is set for those that go by position.
    auto send = [this](int32_t command, const std::string& label, int32_t index0 = -1) {
        CMacro macro(EObjectType::SelectionFixture, command);
        macro.SetIndex0(index0);
        macro.SetValue(CArgument::CArgumentOfString(label));
        selection.OnMacro(macro);
    };
    // Labels are matched without regard to case, so this finds "F2 - [01]", and toggling "f4"
    // below takes out the F4 added before it.
    send(ECommand::Add, "f2 - [01]");
    send(ECommand::Add, "F4");
    send(ECommand::Toggle, "f4");
    send(ECommand::Toggle, "F6");
    send(ECommand::Add, "nobody");
    EXPECT_EQ(Selected(), (Labels{"F2 - [01]", "F6"}));
    send(ECommand::Remove, "F6");
    // Position 4 counts from 0 and names F5, whose sub-fixtures replace what was selected.
    send(ECommand::ccSetSubs, "", 4);
    EXPECT_EQ(Selected(), (Labels{"F5 - [01]", "F5 - [02]"}));
    send(183, "", 40);
    send(ECommand::Set, "nobody");
    EXPECT_TRUE(Selected().empty()) << "a label that names nothing only clears";

    send(ECommand::Set, "F3");
    engine.Clear();
    CMacro digest(EObjectType::SelectionFixtureItem, ECommand::ccDigest);
    digest.SetIndex0(0);
    selection.OnMacro(digest);
    CMacro label(EObjectType::SelectionFixtureItem, ECommand::GetLabel);
    label.SetIndex0(0);
    selection.OnMacro(label);
    // Just one item is selected, so position 1 names nothing and gets no reply; that is why two
    // replies are expected from three macros.
    label.SetIndex0(1);
    selection.OnMacro(label);
    const std::vector<CMacro> replies = engine.Replies();
    ASSERT_EQ(replies.size(), 2u);
    std::string reference;
    // Takes the reference from the sha1sum tool, which must be present where the test runs. printf
    // adds no line break, as a trailing one would change the digest.
    ASSERT_TRUE(RunCommand("printf '%s' 'F3' | sha1sum", &reference));
    // A SHA-1 digest has 160 bits, or 40 hex digits; the file name that sha1sum prints after them
    // is cut off. The tool writes lower case and ToText upper case, hence the conversion.
    std::string expected = reference.substr(0, 40);
    std::transform(expected.begin(), expected.end(), expected.begin(), ::toupper);
    EXPECT_EQ(replies[0].GetValue().GetDigest().ToText(), expected);
    EXPECT_EQ(replies[1].GetValue().GetString(), "F3");
}

TEST_F(SelectionTest, AttributesOnOfferAndCustomLabelsFollowTheSelectedPersonalities)
{
    testpersonalities::TestPersonalityLibrary library;
    patch.Fixture(2)->SetPersonalityReference(library.Resolve(testpersonalities::kSpot16));
    EXPECT_FALSE(selection.HasAttribute(3, 0)) << "nothing selected";
    selection.Add(F(1));
    // F1 plays attribute 3 in the rig, yet the answer is no: it comes from the personality and not
    // from the fixture's own HasAttribute.
    EXPECT_FALSE(selection.HasAttribute(3, 0)) << "no personality";
    selection.Add(F(3));
    // One selected fixture whose personality has the attribute is enough, though F1 still has
    // none.
    EXPECT_TRUE(selection.HasAttribute(3, 0));
    EXPECT_TRUE(selection.HasAttribute(17, 0));
    EXPECT_FALSE(selection.HasAttribute(16, 0));
    EXPECT_FALSE(selection.HasAttribute(-4, 0));
    // In both cases the number in the label is the attribute less 51: 53 gives 2 and 59 gives 8.
    // Attribute 3 has no custom label and gives an empty text.
    EXPECT_EQ(selection.GetCustomLabel(53), "CUS2");
    EXPECT_EQ(selection.GetCustomLabel(59), "CUS8");
    EXPECT_EQ(selection.GetCustomLabel(3), "");
    selection.Clear();
    // The library ends with this test body while the patch lives on as a member, so F3 gives up
    // its reference first.
    patch.Fixture(2)->SetPersonalityReference(CPersReference());
}

TEST_F(SelectionTest, LabelChangedIsReportedByTheDirectItemHoldingTheFixture)
{
    selection.AddList({F(1), F(2)});
    engine.Clear();
    selection.LabelChanged(F(2));
    // F3 is not among the direct items, so this call adds no notice and the count below stays at
    // one.
    selection.LabelChanged(F(3));
    ASSERT_EQ(engine.notified.size(), 1u);
    EXPECT_EQ(engine.notified[0].GetObjectType(), EObjectType::SelectionFixtureItem);
    // The notice carries the item's position in the selection, counted from 0, and F2 is the
    // second item.
    EXPECT_EQ(engine.notified[0].GetIndex0(), 1);
    EXPECT_EQ(engine.notified[0].GetValue().GetUnsigned(), static_cast<uint32_t>(NOTIFY_LABEL));
}

} // namespace
