// The selection cleaner over the program's proxies and the real engine
// thread: building it clears the selections, and each row of its reaction
// table prunes or relinks what the user interface holds.
#include "../MainScreenEngine.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/windows/cleaner/AreaCleanerStagorinPro.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/actions/PrxActionManager.h"
#include "proxy/groups/PrxGroup.h"
#include "proxy/groups/PrxGroupManager.h"
#include "proxy/groups/PrxGroupMember.h"
#include "proxy/groups/PrxSelectionGroup.h"
#include "proxy/groups/PrxSelectionGroupMember.h"
#include "proxy/matrix/PrxMatrix.h"
#include "proxy/matrix/PrxMatrixMember.h"
#include "proxy/patterns/PrxPatternManager.h"
#include "proxy/patterns/PrxPatternPage.h"
#include "proxy/patterns/PrxSelectionPattern.h"
#include "proxy/patterns/PrxSelectionPatternPage.h"
#include "proxy/personality/PrxPersFixturePersonality.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "proxy/personality/PrxPersModel.h"
#include "proxy/personality/PrxSelectionPersManufacturer.h"
#include "proxy/personality/PrxSelectionPersMode.h"
#include "proxy/personality/PrxSelectionPersModel.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>

using namespace mainscreen_test;

namespace {

class AreaCleanerTest : public ::testing::Test
{
protected:
    AreaCleanerTest()
        : fixtures(*rig.hub.GetFixtureManager())
        , selection(*rig.hub.GetSelectionFixture())
        , programmer(*rig.hub.GetProgrammer())
        , commandLine(*rig.hub.GetCommandLine())
        , groups(*rig.hub.GetGroupManager())
        , groupSelection(*rig.hub.GetSelectionGroup())
        , memberSelection(*rig.hub.GetSelectionGroupMember())
        , persManager(*rig.hub.GetPersManager())
    {
    }

    void Type(const std::string& line)
    {
        commandLine.Enter();
        for (char key : line)
            if (!commandLine.TypeKey(key))
                commandLine.AddText(std::string(1, key));
        commandLine.Enter();
    }

    // Fixtures 1 to 4 selected in the engine and at half in the programmer.
    void SelectAndSetFour()
    {
        ASSERT_TRUE(rig.Patch(4));
        Type("1 thru 4 @ 50");
        ASSERT_TRUE(rig.FramesUntil([&] { return selection.CountMainFixtures() == 4 && programmer.GetCount() == 4; }))
            << selection.GetCount() << " items, " << programmer.GetCount() << " streams";
    }

    std::unique_ptr<CAreaCleanerStagorinPro> MakeCleaner()
    {
        return std::make_unique<CAreaCleanerStagorinPro>(nullptr, &rig.hub);
    }

    // The test manufacturer's mirror once its models are mirrored too; the
    // mirror may be replaced while the library settles, so it is looked up
    // again each frame and asked to load its models.
    CPrxPersManufacturer* LoadedTestMaker()
    {
        CPrxPersManufacturer* asked = nullptr;
        CPrxPersManufacturer* maker = nullptr;
        const bool loaded = rig.FramesUntil([&] {
            maker = FindManufacturer("Test Fixtures");
            if (maker && maker != asked) {
                maker->Load();
                asked = maker;
            }
            return maker && maker->GetCountModel() >= 2;
        });
        return loaded ? maker : nullptr;
    }

    // The test manufacturer's mirror once the library has settled: its
    // resync over, every model mirror confirmed, and the personalities the
    // engine announces again at the end of the resync delivered. Until then
    // a list or such an announcement may still bind a fixture left unbound.
    CPrxPersManufacturer* SettledTestMaker()
    {
        CPrxPersManufacturer* maker = LoadedTestMaker();
        if (!maker)
            return nullptr;
        const bool settled = rig.FramesUntil([&] {
            if (FindManufacturer("Test Fixtures") != maker || maker->GetState() != 1 || maker->IsResyncPending())
                return false;
            for (uint32_t i = 0; i < maker->GetCountModel(); ++i)
                if (maker->GetModel(int(i))->IsConfirmationPending())
                    return false;
            return true;
        });
        if (!settled)
            return nullptr;
        // A digest asked of a model now is answered after everything the
        // engine sent for requests made before, the announcements included.
        CPrxPersModel* model = maker->GetModel(0);
        proxytest::CountingObserver heard;
        heard.Observe(model);
        CMacro request(EObjectType::PersModel, ECommand::ccGetLoop);
        model->FillAddress(request);
        CMacroBatch batch;
        batch.Add(request);
        model->Send(batch);
        const bool confirmed = rig.FramesUntil([&] {
            return std::find(heard.heard.begin(), heard.heard.end(), CPrxPersModel::kNotifyConfirmed) !=
                   heard.heard.end();
        });
        heard.Unobserve(model);
        return confirmed ? maker : nullptr;
    }

    CPrxPersManufacturer* FindManufacturer(const std::string& label) const
    {
        for (uint32_t i = 0; i < persManager.GetCountManufacturer(); ++i)
            if (persManager.GetManufacturer(int(i))->GetLabel() == label)
                return persManager.GetManufacturer(int(i));
        return nullptr;
    }

    MainScreenEngine rig;
    CPrxFixtureManager& fixtures;
    CPrxSelectionFixture& selection;
    CPrxProgrammer& programmer;
    CPrxCommandLine& commandLine;
    CPrxGroupManager& groups;
    CPrxSelectionGroup& groupSelection;
    CPrxSelectionGroupMember& memberSelection;
    CPrxPersManager& persManager;
};

TEST_F(AreaCleanerTest, BuildingItClearsTheFixtureGroupAndPersonalitySelections)
{
    SelectAndSetFour();
    groupSelection.Set(groups.GetGroup(5));
    ASSERT_TRUE(rig.FramesUntil([&] { return groupSelection.GetCount() == 1 && groupSelection.GetItem(0); }));
    CPrxPersManufacturer* maker = LoadedTestMaker();
    ASSERT_NE(maker, nullptr);
    rig.hub.GetSelectionPersManufacturer()->Set(maker);
    rig.hub.GetSelectionPersModel()->Set(maker->GetModel(0));

    auto cleaner = MakeCleaner();
    // The user-interface selections and the group mirror are empty at once;
    // the fixture selection follows the engine.
    EXPECT_EQ(rig.hub.GetSelectionPersManufacturer()->GetCount(), 0u);
    EXPECT_EQ(rig.hub.GetSelectionPersModel()->GetCount(), 0u);
    EXPECT_EQ(groupSelection.GetCount(), 0u);
    EXPECT_TRUE(rig.FramesUntil([&] { return selection.GetCount() == 0; }));
    // The engine agrees: nothing comes back, the programmer keeps its values.
    rig.RunFrames(25);
    EXPECT_EQ(groupSelection.GetCount(), 0u);
    EXPECT_EQ(programmer.GetCount(), 4u);
    EXPECT_EQ(cleaner->GetFixtureSet().GetCount(), 4u);
    EXPECT_EQ(cleaner->GetGroupSet().GetCount(), groups.GetCount());
    EXPECT_FALSE(cleaner->IsVisible());
}

TEST_F(AreaCleanerTest, ADeletedFixtureLeavesTheSelectionAndTheProgrammerAtOnce)
{
    auto cleaner = MakeCleaner();
    SelectAndSetFour();
    CPrxFixtureSub* last = rig.Patched(3);
    ASSERT_TRUE(cleaner->GetFixtureSet().Contains(last));

    // Removing one fixture shrinks the mirror from the back: the last proxy goes.
    fixtures.RemoveFixtures({fixtures.GetFixture(1, false)});
    ASSERT_TRUE(rig.FramesUntil([&] { return fixtures.GetCount(false) == 3; }));
    // From the moment the proxy went, nothing holds it.
    EXPECT_FALSE(selection.Contains(last));
    EXPECT_EQ(programmer.FindStream(last), nullptr);
    EXPECT_FALSE(cleaner->GetFixtureSet().Contains(last));
    EXPECT_EQ(cleaner->GetFixtureSet().GetCount(), 3u);
    for (uint32_t i = 0; i < selection.GetCount(); ++i)
        EXPECT_NE(selection.GetFixture(i), last);
    // The engine's own answers settle on the three that are left.
    EXPECT_TRUE(rig.FramesUntil([&] { return selection.CountMainFixtures() == 3 && programmer.GetCount() == 3; }));
}

TEST_F(AreaCleanerTest, ANewFixtureListClearsTheSelectionThroughTheEngineAndRefillsTheWatchSets)
{
    auto cleaner = MakeCleaner();
    SelectAndSetFour();
    ASSERT_EQ(cleaner->GetFixtureSet().GetCount(), 4u);
    // Sub-fixtures of the spots: none (a single-cell personality).
    const size_t subs = cleaner->GetSubSet().GetCount();

    cleaner->OnNotify(&fixtures, NOTIFY_LIST);
    // The mirror keeps its items until the engine has cleared its selection.
    EXPECT_EQ(selection.CountMainFixtures(), 4u);
    EXPECT_TRUE(rig.FramesUntil([&] { return selection.GetCount() == 0; }));
    EXPECT_EQ(cleaner->GetFixtureSet().GetCount(), 4u);
    EXPECT_EQ(cleaner->GetSubSet().GetCount(), subs);
    // The programmer is not the selection: its streams stay.
    EXPECT_EQ(programmer.GetCount(), 4u);
}

TEST_F(AreaCleanerTest, GroupRowsPruneTheGroupAndMemberSelections)
{
    auto cleaner = MakeCleaner();
    ASSERT_TRUE(rig.Patch(2));
    CPrxGroup* group = groups.GetGroup(7);
    group->AddFixtures({rig.Patched(0), rig.Patched(1)});
    ASSERT_TRUE(rig.FramesUntil([&] { return group->GetCount() == 2 && cleaner->GetMemberSet().GetCount() >= 2; }))
        << group->GetCount() << " members, " << cleaner->GetMemberSet().GetCount() << " watched";

    // A new group selection empties the member selection.
    memberSelection.Set(group->GetMember(0));
    groupSelection.Set(group);
    ASSERT_TRUE(rig.FramesUntil([&] { return groupSelection.GetCount() == 1 && groupSelection.GetItem(0) == group; }));
    EXPECT_EQ(memberSelection.GetCount(), 0u);

    // A member that goes leaves the member selection. The group mirror
    // gives up its surplus member proxies from the front.
    CPrxGroupMember* gone = group->GetMember(0);
    memberSelection.Set(gone);
    ASSERT_TRUE(cleaner->GetMemberSet().Contains(gone));
    group->RemoveMembers({group->GetMember(1)});
    ASSERT_TRUE(rig.FramesUntil([&] { return group->GetCount() == 1; }));
    EXPECT_EQ(memberSelection.GetCount(), 0u);
    EXPECT_FALSE(cleaner->GetMemberSet().Contains(gone));
    // Nor is the gone member left in the change list for observers to read.
    const std::vector<CPrxGroupMember*>& changed = memberSelection.GetChanged();
    EXPECT_EQ(std::find(changed.begin(), changed.end(), gone), changed.end());

    // The group proxies are a fixed table that only goes with the hub; the
    // release of a selected group, as the group reports it, asks the engine
    // to take it out of the selection.
    ASSERT_TRUE(cleaner->GetGroupSet().Contains(group));
    cleaner->OnNotify(group, NOTIFY_RELEASE);
    EXPECT_TRUE(rig.FramesUntil([&] { return groupSelection.GetCount() == 0; }));

    // A reset of the group list clears the group selection at once.
    groupSelection.Set(groups.GetGroup(2));
    ASSERT_TRUE(rig.FramesUntil([&] { return groupSelection.GetCount() == 1 && groupSelection.GetItem(0); }));
    cleaner->OnNotify(&groups, NOTIFY_UNKNOWN);
    EXPECT_EQ(groupSelection.GetCount(), 0u);
    rig.RunFrames(25);
    EXPECT_EQ(groupSelection.GetCount(), 0u);
}

TEST_F(AreaCleanerTest, PersonalitySelectionsCascade)
{
    auto cleaner = MakeCleaner();
    // A patched fixture has its manufacturer's models read.
    ASSERT_TRUE(rig.Patch(1));
    CPrxPersManufacturer* maker = LoadedTestMaker();
    ASSERT_NE(maker, nullptr);
    CPrxSelectionPersManufacturer& makers = *rig.hub.GetSelectionPersManufacturer();
    CPrxSelectionPersModel& models = *rig.hub.GetSelectionPersModel();
    CPrxSelectionPersMode& modes = *rig.hub.GetSelectionPersMode();

    // Any mode mirror will do for the mode selection; a model is one.
    CPrxPersMode* someMode = maker->GetModel(1);

    // Selecting another manufacturer empties the models, and that the modes.
    models.Set(maker->GetModel(0));
    modes.Set(someMode);
    makers.Set(maker);
    EXPECT_EQ(models.GetCount(), 0u);
    EXPECT_EQ(modes.GetCount(), 0u);

    // A new model selection empties the modes alone.
    models.Set(maker->GetModel(0));
    modes.Set(someMode);
    models.Set(maker->GetModel(1));
    EXPECT_EQ(modes.GetCount(), 0u);
    EXPECT_EQ(models.GetCount(), 1u);
    EXPECT_EQ(makers.GetCount(), 1u);

    // A reset of the library clears all three.
    modes.Set(someMode);
    cleaner->OnNotify(&persManager, NOTIFY_LIST);
    EXPECT_EQ(makers.GetCount(), 0u);
    EXPECT_EQ(models.GetCount(), 0u);
    EXPECT_EQ(modes.GetCount(), 0u);
}

TEST_F(AreaCleanerTest, AManufacturerRelabelledToTheNameAFixtureHoldsMakesItAskForItsPersonality)
{
    auto cleaner = MakeCleaner();
    ASSERT_TRUE(rig.Patch(2));
    // The library settles first: a list that arrives later relinks every
    // fixture still unbound whose manufacturer is there.
    CPrxPersManufacturer* maker = SettledTestMaker();
    ASSERT_NE(maker, nullptr);
    ASSERT_TRUE(cleaner->GetManufacturerSet().Contains(maker));

    // Both fixtures hold references that are not linked to any mirror: the
    // first names a manufacturer nobody has, the second the test maker.
    const auto unlinked = [](const std::string& text) {
        CPrxPersReference reference;
        reference.SetText(text, nullptr, false);
        return CPrxPersFixturePersonality(reference, text, false);
    };
    const auto manufacturerOf = [&](int32_t index) {
        const auto* personality = dynamic_cast<const CPrxPersFixturePersonality*>(rig.Patched(index)->PeekPersonality());
        return personality ? personality->GetReference().GetManufacturer() : nullptr;
    };
    // The engine's own answers have come in first.
    ASSERT_TRUE(rig.FramesUntil([&] { return manufacturerOf(0) == maker && manufacturerOf(1) == maker; }));
    const std::string nobody = "\"Nobody\" \"Spot 16\" \"-\" \"-1\"";
    rig.Patched(0)->SetPersonality(&static_cast<const CPrxFixturePersonality&>(unlinked(nobody)));
    const CPrxPersFixturePersonality maker16 = unlinked(testpersonalities::kSpot16);
    rig.Patched(1)->SetPersonality(&maker16);
    rig.RunFrames(10);
    ASSERT_EQ(manufacturerOf(0), nullptr);
    ASSERT_EQ(manufacturerOf(1), nullptr);

    // The manufacturer mirror reports a new label equal to the second's name.
    maker->Notify(NOTIFY_LABEL);
    ASSERT_TRUE(rig.FramesUntil([&] { return manufacturerOf(1) == maker; }));
    // The first was not asked: it keeps the reference set here.
    EXPECT_EQ(manufacturerOf(0), nullptr);
}

} // namespace

namespace {

// A fixture whose personality was read while the library's mirrors were not
// all there yet (a show loaded before the manufacturer, or before its models,
// reached the user interface) binds its model once the mirrors arrive, and
// the patch view then counts its channels. Each row leaves the fixture's
// reference short of one mirror, then the list that brings it reports.
struct SLateMirrorCase {
    const char* name;
    // The reference lacks the manufacturer (else only the model).
    bool withoutManufacturer;
};

class AreaCleanerLateMirrorTest : public AreaCleanerTest, public ::testing::WithParamInterface<SLateMirrorCase>
{
};

TEST_P(AreaCleanerLateMirrorTest, AFixtureReadBeforeItsMirrorsBindsItsModelWhenTheyArrive)
{
    auto cleaner = MakeCleaner();
    ASSERT_TRUE(rig.Patch(1));
    // The library settles first: a list or an announcement arriving later
    // would bind the fixture before the row's own list reports.
    CPrxPersManufacturer* maker = SettledTestMaker();
    ASSERT_NE(maker, nullptr);
    const auto referenceOf = [&]() -> const CPrxPersReference* {
        const auto* personality = dynamic_cast<const CPrxPersFixturePersonality*>(rig.Patched(0)->PeekPersonality());
        return personality ? &personality->GetReference() : nullptr;
    };
    // The fixture was patched before the manufacturer's mirror was there:
    // it bound and counted its channels once the mirrors arrived.
    ASSERT_TRUE(rig.FramesUntil([&] {
        return referenceOf() && referenceOf()->GetModel() && rig.Patched(0)->PeekPersonality()->GetChannelCount() > 0;
    }));
    const uint32_t channels = rig.Patched(0)->PeekPersonality()->GetChannelCount();
    CPrxPersModel* model = referenceOf()->GetModel();

    const std::string text = testpersonalities::kSpot16;
    CPrxPersReference early;
    if (GetParam().withoutManufacturer) {
        early.SetText(text, nullptr, false);
    } else {
        early.SetText(text, &persManager, false);
        early.Forget(model);
    }
    const CPrxPersFixturePersonality unbound(early, text, false);
    rig.Patched(0)->SetPersonality(&unbound);
    rig.RunFrames(5);
    ASSERT_NE(referenceOf(), nullptr);
    ASSERT_EQ(referenceOf()->GetModel(), nullptr);
    ASSERT_EQ(rig.Patched(0)->PeekPersonality()->GetChannelCount(), 0u);

    // The list that brings the missing mirror reports; the mirrors' own
    // labels came before anyone watched them.
    if (GetParam().withoutManufacturer)
        cleaner->OnNotify(&persManager, NOTIFY_LIST);
    else
        cleaner->OnNotify(maker, NOTIFY_LIST);
    ASSERT_TRUE(rig.FramesUntil([&] { return referenceOf() && referenceOf()->GetModel() == model; }));
    EXPECT_EQ(referenceOf()->GetManufacturer(), maker);
    EXPECT_EQ(rig.Patched(0)->PeekPersonality()->GetChannelCount(), channels);
}

INSTANTIATE_TEST_SUITE_P(Mirrors, AreaCleanerLateMirrorTest,
                         ::testing::Values(SLateMirrorCase{"ManufacturerLate", true},
                                           SLateMirrorCase{"ModelsLate", false}),
                         [](const ::testing::TestParamInfo<SLateMirrorCase>& info) { return info.param.name; });


// With the matrix in the program, the cleaner binds a member to a fixture
// that takes the member's name, and a released fixture leaves its member.
TEST(AreaCleanerMatrixTest, MembersFollowTheFixturesTheCleanerWatches)
{
    MainScreenEngine rig([](EPartSlot slot, CEngine& owner) {
        if (slot == EPartSlot::Matrix || slot == EPartSlot::SelectionLayer)
            return CProgramPartsEngine::MakeProgramPart(slot, owner);
        return CPartSlot{};
    });
    CMacro notify = proxytest::MakeMacro(EObjectType::Matrix, ECommand::Notify);
    notify.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_UNKNOWN));
    rig.hub.Receive(proxytest::BatchOf({notify}));
    auto cleaner = std::make_unique<CAreaCleanerStagorinPro>(nullptr, &rig.hub);
    ASSERT_TRUE(rig.Patch(2));
    CPrxFixtureManager& fixtures = *rig.hub.GetFixtureManager();
    CPrxMatrix& matrix = *rig.hub.GetMatrix();

    // A member named for no fixture yet.
    CMacro add = proxytest::MakeMacro(EObjectType::Matrix, 22);
    add.SetValue(CArgument::CArgumentOfString("Front"));
    rig.hub.Send(proxytest::BatchOf({add}));
    ASSERT_TRUE(rig.FramesUntil(
        [&] { return matrix.GetMemberCount() == 1 && matrix.GetMember(0)->GetFixtureName() == "Front"; }));
    CPrxMatrixMember& member = *matrix.GetMember(0);
    EXPECT_EQ(member.GetFixture(), nullptr);

    // The second fixture takes the name: its label notification binds the member.
    fixtures.GetFixture(1, false)->SetLabel("Front");
    ASSERT_TRUE(rig.FramesUntil([&] { return member.GetFixture() == fixtures.GetFixture(1, false); }));

    // Removed: the mirror shrinks from the back, so the member's proxy goes
    // and the member lets go of it; the proxy left now stands for "Front",
    // and its label notification binds the member to it.
    const CPrxFixtureSub* gone = fixtures.GetFixture(1, false);
    fixtures.RemoveFixtures({fixtures.GetFixture(0, false)});
    ASSERT_TRUE(rig.FramesUntil([&] { return fixtures.GetCount(false) == 1; }));
    EXPECT_TRUE(member.GetFixture() == nullptr || member.GetFixture() == fixtures.GetFixture(0, false));
    EXPECT_TRUE(rig.FramesUntil([&] { return member.GetFixture() == fixtures.GetFixture(0, false); }));
    EXPECT_NE(static_cast<const void*>(gone), static_cast<const void*>(fixtures.GetFixture(0, false)));
}

// With the pattern library and show control in the program, the cleaner
// watches their pages, patterns and actionlists: a new page selection
// empties the pattern selection, a pattern that goes leaves it, and the
// watch sets follow the lists.
TEST(AreaCleanerPatternActionTest, PatternAndActionRowsFollowTheirLists)
{
    MainScreenEngine rig([](EPartSlot slot, CEngine& owner) {
        if (slot == EPartSlot::PatternManager || slot == EPartSlot::ActionManager)
            return CProgramPartsEngine::MakeProgramPart(slot, owner);
        return CPartSlot{};
    });
    CPrxPatternManager& patterns = *rig.hub.GetPatternManager();
    CPrxSelectionPatternPage& pageSelection = *rig.hub.GetSelectionPatternPage();
    CPrxSelectionPattern& patternSelection = *rig.hub.GetSelectionPattern();
    CPrxActionManager& actions = *rig.hub.GetActionManager();
    auto cleaner = std::make_unique<CAreaCleanerStagorinPro>(nullptr, &rig.hub);

    patterns.AddPage(-1);
    ASSERT_TRUE(rig.FramesUntil([&] { return patterns.GetPageCount() >= 1; }));
    CPrxPatternPage* page = patterns.GetPage(0);
    page->AddPattern(0, -1);
    page->AddPattern(0, -1);
    ASSERT_TRUE(rig.FramesUntil([&] { return page->GetPatternCount() >= 2; }));
    ASSERT_TRUE(rig.FramesUntil([&] {
        return cleaner->GetPageSet().Contains(page) && cleaner->GetPatternSet().Contains(page->GetPattern(1));
    })) << "the sets follow the library";

    // A new page selection empties the pattern selection.
    patternSelection.Set(page->GetPattern(0));
    ASSERT_EQ(patternSelection.GetCount(), 1u);
    pageSelection.Set(page);
    EXPECT_EQ(patternSelection.GetCount(), 0u);

    // A pattern that goes leaves the pattern selection through the cleaner.
    CPrxPattern* last = page->GetPattern(int32_t(page->GetPatternCount()) - 1);
    patternSelection.Set(last);
    cleaner->OnNotify(last, NOTIFY_RELEASE);
    EXPECT_EQ(patternSelection.GetCount(), 0u);

    // Actionlists: the set follows the action manager's list.
    actions.AddActionlist(0);
    ASSERT_TRUE(rig.FramesUntil([&] { return cleaner->GetActionlistSet().GetCount() >= 1; }))
        << "the actionlist set follows the list";
}

} // namespace
