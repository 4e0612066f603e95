// The 256 groups: members held by label through fixture deletion and
// re-patching, relabelling, class adds, swaps, marks, the commands and the
// show-file section "groups".
#include "engine/groups/GroupManager.h"

#include "../programmer/TestRig.h"
#include "engine/Macro.h"
#include "engine/groups/Group.h"
#include "engine/groups/GroupMember.h"
#include "engine/personality/PersModel.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"
#include "utils/log/LogMessage.h"
#include "utils/text/XmlLoading.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

// The groups run here on a recording parent and a small patch without an engine. Fixtures can thus
// be taken, added and relabelled directly, and the group manager learns of it only when a test
// tells it.
class GroupTest : public ::testing::Test
{
protected:
    GroupTest() : patch(&engine), groups(&engine, &patch)
    {
        // Spot 1 has two sub-fixtures, labelled "Spot 1 - [01]" and "Spot 1 - [02]"; all of them
        // have attribute 3. The tests count on this order: Spot 1 is fixture 0, Spot 2 is 1, Wash
        // is 2.
        patch.AddFixture("Spot 1", {3}, 2, {3});
        patch.AddFixture("Spot 2", {3});
        patch.AddFixture("Wash", {3});
        groups.Init(nullptr);
        // Drops what Init reported, so a test sees just the notices it causes itself.
        engine.Clear();
    }

    CGroup* Group(uint32_t index) const { return groups.GetGroup(index); }
    std::vector<std::string> Labels(const CGroup* group) const { return group->GetMemberLabels(); }
    std::vector<uint32_t> GroupNotifications() const { return engine.Notifications(EObjectType::Group); }
    // Writes the section and reads it back through the parser every show file goes through.
    std::string SectionText()
    {
        // Writing is not a pure query: it also clears the manager's changed mark, which two of the
        // tests check.
        TiXmlElement section("groups");
        groups.WriteXml(section);
        TiXmlPrinter printer;
        section.Accept(&printer);
        return printer.CStr();
    }
    void ReadSection(const std::string& text)
    {
        TiXmlDocument document;
        ASSERT_TRUE(ParseXmlText(document, text, SXmlLimits{}, "groups", ""));
        // Reading leaves alone the groups the section does not name, so they are reset first and
        // no earlier content can pass for something read.
        groups.ResetAll();
        groups.ReadXml(*document.RootElement());
    }

    // The order of these three matters: groups holds pointers to the other two, so it is built
    // after them and destroyed before them.
    RecordingParent engine;
    RigPatch patch;
    CGroupManager groups;
};

TEST_F(GroupTest, AfterInitThereAre256DefaultGroupsAndNothingIsWritten)
{
    EXPECT_EQ(groups.GetCount(), 256u);
    EXPECT_EQ(Group(255)->GetLabel(), "Group");
    EXPECT_EQ(Group(256), nullptr);
    // -1 turns into the largest unsigned number and must be refused like 256, the first index past
    // the end.
    EXPECT_EQ(Group(static_cast<uint32_t>(-1)), nullptr);
    EXPECT_EQ(Group(17)->GetIndex(), 17);
    // Groups still in their default state are left out, so an untouched set writes an empty
    // section.
    EXPECT_EQ(SectionText(), "<groups />\n");
}

TEST_F(GroupTest, AddingMembersKeepsOneMemberPerLabelWithoutRegardToCase)
{
    struct Case
    {
        const char* label;
        int32_t position;
        std::vector<std::string> members;
        bool listReported;
    };
    // The cases build on each other in one group. "PAR 1" matches the existing member, whose
    // spelling stays, and reports nothing. Position 5 lies beyond the two members present, so "Par
    // 3" is appended, while position 1 puts "Par 4" between the first two.
    const Case cases[] = {
        {"Par 1", -1, {"Par 1"}, true},
        {"PAR 1", -1, {"Par 1"}, false},
        {"Par 2", 0, {"Par 2", "Par 1"}, true},
        {"Par 3", 5, {"Par 2", "Par 1", "Par 3"}, true},
        {"Par 4", 1, {"Par 2", "Par 4", "Par 1", "Par 3"}, true},
    };
    CGroup* group = Group(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine.Clear();
        CMacro add(EObjectType::Group, ECommand::Add);
        add.SetIndex0(0);
        add.SetIndex1(c.position);
        add.SetValue(CArgument::CArgumentOfString(c.label));
        groups.OnMacro(add);
        EXPECT_EQ(Labels(group), c.members);
        const std::vector<uint32_t> numbers = GroupNotifications();
        // Counts the list notices alone, so other notices would not disturb the check; one add
        // must not report the list twice.
        EXPECT_EQ(std::count(numbers.begin(), numbers.end(), NOTIFY_LIST), c.listReported ? 1 : 0);
    }
    // A Remove takes every member of the label, whatever its case.
    group->AddMember("par 9", -1, true);
    // A different spelling still removes "Par 1", while "par 9", added just before, stays.
    group->RemoveMember("PAR 1");
    EXPECT_EQ(Labels(group), (std::vector<std::string>{"Par 2", "Par 4", "Par 3", "par 9"}));
}

TEST_F(GroupTest, AddedMembersLinkToTheFixtureOfTheirLabelAndMarkItsDimmer)
{
    CGroup* group = Group(3);
    RigFixture* spot = patch.Fixture(1);
    // The mark is cleared beforehand, so finding it set afterwards proves that adding the member
    // set it.
    spot->GetStacks().Find(3)->SetChanged(false);
    // A sub-fixture can be a member of its own. Sub(0, 1) counts from zero and is the second one,
    // whose label counts from one: "Spot 1 - [02]".
    group->AddFixtures({spot, patch.Sub(0, 1)});
    EXPECT_EQ(group->GetMemberFixtures(), (std::vector<CFixtureSub*>{spot, patch.Sub(0, 1)}));
    EXPECT_EQ(Labels(group), (std::vector<std::string>{"Spot 2", "Spot 1 - [02]"}));
    EXPECT_TRUE(spot->GetStacks().Find(3)->IsChanged());
    // Returns the member's position in the group, or -1 for a fixture that is not in it.
    EXPECT_EQ(group->FindMemberByFixture(patch.Sub(0, 1)), 1);
    EXPECT_EQ(group->FindMemberByFixture(patch.Fixture(2)), -1);

    // A label no fixture bears is kept, unlinked.
    group->AddMember("Ghost", -1, false);
    EXPECT_EQ(group->GetMember(2)->GetFixture(), nullptr);
}

TEST_F(GroupTest, RemovingFixturesKeepsTheOperatorsLabel)
{
    CGroup* group = Group(1);
    group->SetLabel("Front wash");
    group->SetFixtures({patch.Fixture(0), patch.Fixture(1), patch.Fixture(2)});
    engine.Clear();
    // Taking a fixture out deliberately drops its member altogether, unlike a deleted fixture,
    // whose member stays unlinked.
    group->RemoveFixtures({patch.Fixture(1)});
    EXPECT_EQ(group->GetLabel(), "Front wash");
    EXPECT_EQ(Labels(group), (std::vector<std::string>{"Spot 1", "Wash"}));
    EXPECT_EQ(GroupNotifications().back(), NOTIFY_LIST);
    const std::vector<uint32_t> numbers = GroupNotifications();
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), NOTIFY_LABEL), 0);
}

TEST_F(GroupTest, ADeletedFixturesMembersStayUnlinkedAndLinkAgainWhenTheLabelIsPatched)
{
    CGroup* group = Group(0);
    group->SetFixtures({patch.Fixture(0), patch.Sub(0, 0), patch.Sub(0, 1), patch.Fixture(2)});

    // The fixture goes: its members and its sub-fixtures' members are let go.
    std::unique_ptr<RigFixture> gone = patch.Take(0);
    // Must happen while the fixture still exists, since the members point at it. The sub-fixtures
    // are let go one by one as well, before reset() destroys them together with their owner.
    groups.ForgetFixture(gone.get());
    for (const auto& sub : gone->subs)
        groups.ForgetFixture(sub.get());
    gone.reset();
    EXPECT_EQ(Labels(group), (std::vector<std::string>{"Spot 1", "Spot 1 - [01]", "Spot 1 - [02]", "Wash"}));
    // Wash has moved up from position 2 to 1 in the patch, and its own link is untouched.
    EXPECT_EQ(group->GetMemberFixtures(), (std::vector<CFixtureSub*>{nullptr, nullptr, nullptr, patch.Fixture(1)}));

    // Unrelated resolutions leave them unlinked.
    groups.ResolveMembers(patch.Fixture(1));
    EXPECT_EQ(group->GetMember(0)->GetFixture(), nullptr);

    // A new fixture bearing the label links the members, its sub-fixtures too.
    RigFixture* again = patch.AddFixture("SPOT 1", {3}, 2, {3});
    // One call with the parent fixture also links the members of its sub-fixtures, and "SPOT 1"
    // matches "Spot 1". The stored labels keep their old spelling in this pass.
    groups.ResolveMembers(again);
    EXPECT_EQ(group->GetMemberFixtures(),
              (std::vector<CFixtureSub*>{again, again->subs[0].get(), again->subs[1].get(), patch.Fixture(1)}));
    EXPECT_EQ(Labels(group), (std::vector<std::string>{"Spot 1", "Spot 1 - [01]", "Spot 1 - [02]", "Wash"}));
    // Without a particular fixture all members are gone through. Those already linked now take
    // over the spelling of their fixture.
    groups.ResolveMembers(nullptr);
    EXPECT_EQ(Labels(group), (std::vector<std::string>{"SPOT 1", "SPOT 1 - [01]", "SPOT 1 - [02]", "Wash"}))
        << "a linked member takes its fixture's label";
}

TEST_F(GroupTest, RelabellingOneFixtureToAnothersLabelKeepsTheLaterMember)
{
    CGroup* group = Group(2);
    group->SetFixtures({patch.Fixture(1), patch.Fixture(2)});
    engine.Clear();
    // Sets the label directly, so the groups know nothing of it until ResolveMembers is called.
    patch.Fixture(1)->label = "Wash";
    // The first member follows its fixture and becomes "Wash", which the second already is. One
    // member per label may remain, and it is the later one, linked to fixture 2; the merge is
    // reported once.
    groups.ResolveMembers(patch.Fixture(1));
    EXPECT_EQ(Labels(group), (std::vector<std::string>{"Wash"}));
    EXPECT_EQ(group->GetMemberFixtures(), (std::vector<CFixtureSub*>{patch.Fixture(2)}));
    EXPECT_EQ(GroupNotifications(), (std::vector<uint32_t>{NOTIFY_LIST}));
}

TEST_F(GroupTest, CommandAddsTheEntriesOfAFixtureClassInListOrder)
{
    // The models live on the stack of this test while the patch outlives it, which is why the
    // references are cleared at the end.
    CPersModel spotModel(nullptr, nullptr, nullptr);
    spotModel.SetClass(3);
    CPersModel washModel(nullptr, nullptr, nullptr);
    washModel.SetClass(5);
    CPersReference spot;
    spot.SetModel(&spotModel);
    CPersReference wash;
    wash.SetModel(&washModel);
    // Class 3 goes to Spot 1, its second sub-fixture and Wash, class 5 to Spot 2. The first
    // sub-fixture of Spot 1 gets none and must stay out of the result.
    patch.Fixture(0)->SetPersonalityReference(spot);
    patch.Sub(0, 1)->SetPersonalityReference(spot);
    patch.Fixture(1)->SetPersonalityReference(wash);
    patch.Fixture(2)->SetPersonalityReference(spot);

    CGroup* group = Group(4);
    // Wash is in the group before the command runs, so it keeps its first place and is not added a
    // second time.
    group->AddMember("Wash", -1, true);
    engine.Clear();
    CMacro command(EObjectType::Group, 599);
    command.SetIndex0(4);
    // The value of command 599 is the class number; the group is given by index 0.
    command.SetValue(CArgument::CArgumentOfUnsigned(3));
    groups.OnMacro(command);
    EXPECT_EQ(Labels(group), (std::vector<std::string>{"Wash", "Spot 1", "Spot 1 - [02]"}));
    // Two members were added, but the list is reported once for the whole command.
    EXPECT_EQ(GroupNotifications(), (std::vector<uint32_t>{NOTIFY_LIST}));

    engine.Clear();
    command.SetValue(CArgument::CArgumentOfUnsigned(9));
    groups.OnMacro(command);
    EXPECT_TRUE(GroupNotifications().empty()) << "no entry of that class";
    // Takes the pointers to the local models back out of all fixtures and sub-fixtures before the
    // models are destroyed.
    for (const auto& fixture : patch.fixtures) {
        fixture->SetPersonalityReference(CPersReference());
        for (const auto& sub : fixture->subs)
            sub->SetPersonalityReference(CPersReference());
    }
}

TEST_F(GroupTest, SwappingExchangesLabelsAndMembersUnlinkedOnesIncluded)
{
    Group(0)->SetLabel("Spots");
    Group(0)->SetFixtures({patch.Fixture(0), patch.Fixture(1)});
    // No fixture has this label. The swap must carry the empty link over like the others.
    Group(0)->AddMember("Gone", -1, false);
    Group(2)->SetLabel("Washes");
    Group(2)->SetFixtures({patch.Fixture(2)});

    // The links move with their members, so no new resolving is needed for group 2 to hold
    // fixtures 0 and 1.
    groups.SwapGroups(0, 2);
    EXPECT_EQ(Group(0)->GetLabel(), "Washes");
    EXPECT_EQ(Labels(Group(0)), (std::vector<std::string>{"Wash"}));
    EXPECT_EQ(Group(2)->GetLabel(), "Spots");
    EXPECT_EQ(Labels(Group(2)), (std::vector<std::string>{"Spot 1", "Spot 2", "Gone"}));
    EXPECT_EQ(Group(2)->GetMemberFixtures(),
              (std::vector<CFixtureSub*>{patch.Fixture(0), patch.Fixture(1), nullptr}));

    // With itself, or with a group that does not exist: nothing.
    engine.Clear();
    groups.SwapGroups(2, 2);
    groups.SwapGroups(2, 256);
    groups.SwapGroups(-1, 2);
    EXPECT_TRUE(GroupNotifications().empty());
    EXPECT_EQ(Group(2)->GetLabel(), "Spots");
}

TEST_F(GroupTest, MarksReportOnlyChangesExceptTheToggle)
{
    // All macros go to group 7, which is also the address the replies are checked for.
    auto send = [this](int32_t command, CArgument value) {
        CMacro macro(EObjectType::Group, command);
        macro.SetIndex0(7);
        macro.SetValue(value);
        groups.OnMacro(macro);
    };
    groups.SetChanged(false);
    // The second Set changes nothing and stays silent. Command 349 toggles and reports each time,
    // off and on again, so three notices come from four macros and the group ends up marked.
    send(ECommand::Set, CArgument::CArgumentOfBool(true));
    send(ECommand::Set, CArgument::CArgumentOfBool(true));
    send(349, CArgument());
    send(349, CArgument());
    EXPECT_EQ(GroupNotifications(), (std::vector<uint32_t>{NOTIFY_SELECTION, NOTIFY_SELECTION, NOTIFY_SELECTION}));
    EXPECT_TRUE(Group(7)->IsSelected());
    EXPECT_FALSE(groups.IsChanged()) << "marks are not saved";

    groups.ClearSelectedMarks();
    EXPECT_FALSE(Group(7)->IsSelected());

    // Queries reply with the request's address.
    engine.Clear();
    send(ECommand::GetLabel, CArgument());
    // The marks were cleared just before, so this answers false although the group was marked
    // earlier.
    send(ECommand::ccGetSelection, CArgument());
    send(ECommand::GetCount, CArgument());
    const std::vector<CMacro> replies = engine.Replies();
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].GetValue().GetString(), "Group");
    EXPECT_EQ(replies[0].GetIndex0(), 7);
    EXPECT_FALSE(replies[1].GetValue().GetBool());
    EXPECT_EQ(replies[2].GetValue().GetUnsigned(), 0u);
}

TEST_F(GroupTest, TheSectionIsWellFormedAndReadsBack)
{
    Group(0)->SetLabel("Spots & <Beams>");
    Group(0)->SetFixtures({patch.Fixture(0), patch.Sub(0, 1)});
    Group(5)->SetFixtures({patch.Fixture(2)});
    // Differs from the default "Group" only in case, but is enough to have the group written out.
    Group(9)->SetLabel("group");
    const std::string text = SectionText();
    // Writing the section has cleared the mark that the labels and members above had set.
    EXPECT_FALSE(groups.IsChanged());

    TemporaryFolder folder("groups");
    const std::filesystem::path file = folder / "groups.xml";
    std::ofstream(file) << "<?xml version=\"1.0\" ?>\n" << text;
    std::string paths;
    EXPECT_TRUE(RunCommand("xmllint --noout '" + file.string() + "'"));
    // XPath counts from one, so this is the second group written. Groups 1 to 4 are in their
    // default state and left out, which makes its index 5.
    EXPECT_TRUE(RunCommand("xmllint --xpath 'string(/groups/group[2]/@index)' '" + file.string() + "'", &paths));
    EXPECT_EQ(paths, "5\n");
    std::string first;
    EXPECT_TRUE(RunCommand("xmllint --xpath 'string(/groups/group[1]/@label)' '" + file.string() + "'", &first));
    EXPECT_EQ(first, "Spots & <Beams>\n");

    Group(0)->Reset();
    Group(5)->Reset();
    Group(9)->Reset();
    ReadSection(text);
    EXPECT_EQ(Group(0)->GetLabel(), "Spots & <Beams>");
    EXPECT_EQ(Labels(Group(0)), (std::vector<std::string>{"Spot 1", "Spot 1 - [02]"}));
    // Reading also links: the member gets its sub-fixture back without a call to ResolveMembers
    // from the test.
    EXPECT_EQ(Group(0)->GetMember(1)->GetFixture(), patch.Sub(0, 1));
    // A default label that is read stays as it is, though many groups bear it; "group" of group 9
    // is treated as taken and gets the suffix.
    EXPECT_EQ(Group(5)->GetLabel(), "Group");
    EXPECT_EQ(Labels(Group(5)), (std::vector<std::string>{"Wash"}));
    EXPECT_EQ(Group(9)->GetLabel(), "group - Copy") << "the group's own default label counts";
    // A label altered while reading does not count as a change to be saved.
    EXPECT_FALSE(groups.IsChanged());
    std::string expected = text;
    const std::string read = "label=\"group\"";
    // The search respects case, so it finds the label of group 9 and passes over a "Group". Apart
    // from this one label, the text written again must equal the first.
    expected.replace(expected.find(read), read.size(), "label=\"group - Copy\"");
    EXPECT_EQ(SectionText(), expected);
}

TEST_F(GroupTest, ReadLabelsAreMadeUniqueAndMembersDeduplicated)
{
    // The suffix is tried without regard to case: "SPOTS - Copy" would clash with "Spots - Copy",
    // so the third group gets "SPOTS - Copy (2)". An empty label is replaced by "01". In group 4
    // the three spellings of A leave one member, the element's name does not matter, a label
    // attribute wins over the text, and an empty member is dropped.
    ReadSection("<groups>"
                "<group label=\"Spots\" index=\"0\"/>"
                "<group label=\"Spots\" index=\"1\"/>"
                "<group label=\"SPOTS\" index=\"2\"/>"
                "<group label=\"\" index=\"3\"/>"
                "<group label=\"Mix\" index=\"4\"><member>A</member><member>a</member><member>A</member>"
                "<other label=\"Wash\">ignored text</other><member/></group>"
                "</groups>");
    EXPECT_EQ(Group(0)->GetLabel(), "Spots");
    EXPECT_EQ(Group(1)->GetLabel(), "Spots - Copy");
    EXPECT_EQ(Group(2)->GetLabel(), "SPOTS - Copy (2)");
    EXPECT_EQ(Group(3)->GetLabel(), "01");
    EXPECT_EQ(Labels(Group(4)), (std::vector<std::string>{"A", "Wash"}));
    EXPECT_EQ(Group(4)->GetMember(1)->GetFixture(), patch.Fixture(2));
}

TEST_F(GroupTest, AGroupWithoutAUsableIndexIsSkipped)
{
    // Nothing but digits with a value up to 255 is taken: no sign, blank, hex prefix or trailing
    // letter, and no number too large for an integer. The second group in the section has no index
    // attribute at all.
    const char* indexes[] = {"", "-1", "256", "12a", "0x10", " 7", "99999999999999999999", "+5"};
    for (const char* index : indexes) {
        SCOPED_TRACE(index);
        ReadSection(std::string("<groups><group label=\"X\" index=\"") + index + "\"/><group label=\"Y\"/></groups>");
        EXPECT_EQ(groups.FindByLabel("X"), nullptr);
        EXPECT_EQ(groups.FindByLabel("Y"), nullptr);
    }
    // 255 is the last valid index, and leading zeros are allowed: "007" is group 7.
    ReadSection("<groups><group label=\"X\" index=\"255\"/><group label=\"Z\" index=\"007\"/></groups>");
    EXPECT_EQ(groups.FindByLabel("X"), Group(255));
    EXPECT_EQ(groups.FindByLabel("z"), Group(7));
}

TEST_F(GroupTest, ResetLeavesUntouchedGroupsQuiet)
{
    Group(1)->SetLabel("A");
    Group(2)->AddMember("Wash", -1, false);
    engine.Clear();
    groups.ResetAll();
    // Of the 256 groups two report, and each just the part that changed: the label of group 1 and
    // the list of group 2.
    EXPECT_EQ(GroupNotifications(), (std::vector<uint32_t>{NOTIFY_LABEL, NOTIFY_LIST}));
    EXPECT_FALSE(Group(1)->IsInUse());
    EXPECT_FALSE(Group(2)->IsInUse());
}

} // namespace

namespace {

// At namespace scope because the sink below captures nothing and could not reach a local variable.
std::vector<std::string> g_groupLog;

TEST_F(GroupTest, GroupsWithoutAnIndexTakeOneLineHoweverManyThereAre)
{
    SetLogSink([](const std::string& source, const std::string& text, int level) {
        g_groupLog.push_back(source + "|" + std::to_string(level) + "|" + text);
    });
    struct Case
    {
        int bad;
        std::vector<std::string> lines;
    };
    // The single case quotes the unusable index; the large one must give a count and the first
    // index instead of 20000 lines.
    const std::vector<Case> cases = {
        {0, {}},
        {1, {"Groups|2|A group without a usable index is skipped: \"x0\""}},
        {20000, {"Groups|2|20000 groups without a usable index are skipped, the first: \"x0\""}},
    };
    for (const Case& c : cases)
    {
        // One valid group stands in front of the bad ones, to show that skipping them does not
        // cost the rest of the section.
        std::string text = "<groups><group index=\"3\" label=\"Kept\"/>";
        for (int i = 0; i < c.bad; ++i)
            text += "<group index=\"x" + std::to_string(i) + "\"/>";
        text += "</groups>";
        // Emptied just before reading, so each case is compared with the lines of its own section.
        g_groupLog.clear();
        ReadSection(text);
        EXPECT_EQ(g_groupLog, c.lines) << c.bad;
        EXPECT_EQ(Group(3)->GetLabel(), "Kept");
    }
    // The sink outlasts the test unless it is taken away, and would go on filling g_groupLog.
    SetLogSink(nullptr);
}

} // namespace
