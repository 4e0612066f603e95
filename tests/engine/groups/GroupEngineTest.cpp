// Groups beside the real fixture manager in the engine: members of a removed
// fixture stay unlinked with their labels, link again when a fixture of that
// label is patched, sub-fixtures included, and follow a relabelled fixture;
// the fixture selection takes a marked group's members.
#include "../PatchedEngineRig.h"
#include "../fixtures/FixtureManagerTestSupport.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/groups/Group.h"
#include "engine/groups/GroupManager.h"
#include "engine/groups/GroupMember.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/universes/UniverseManager.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace testpersonalities;
using enginetest::TestEngine;

namespace {

class GroupEngine : public ::testing::Test, protected enginetest::PatchedParts
{
protected:
    GroupEngine()
    {
        engine = std::make_unique<TestEngine>(
            [this](EPartSlot slot, CEngine& owner) {
                CPartSlot part;
                if (BuildPatchPart(slot, owner, part))
                    return part;
                switch (slot) {
                case EPartSlot::GroupManager:
                case EPartSlot::SelectionFixture:
                case EPartSlot::Programmer:
                    part = TestEngine::MakeProgramPart(slot, owner);
                    break;
                default:
                    break;
                }
                return part;
            },
            false);
    }

    void Post(const CMacro& macro)
    {
        enginetest::PostMacro(*engine, macro);
        engine->RunTick();
    }
    void Add(const char* personality, const std::string& label)
    {
        Post(enginetest::AddFixtureMacro(personality));
        Relabel(fixtures->GetCount() - 1, label);
    }
    void Relabel(int32_t index, const std::string& label)
    {
        CMacro relabel(EObjectType::FixtureManager, ECommand::SetNextFreeLabel);
        relabel.SetIndex0(index);
        relabel.SetValue(CArgument::CArgumentOfString(label));
        Post(relabel);
    }
    std::vector<std::string> Labels(const CGroup* group) const { return group->GetMemberLabels(); }

    std::unique_ptr<TestEngine> engine;
};

TEST_F(GroupEngine, MembersOutliveTheirFixtureAndLinkAgainWhenTheLabelIsPatched)
{
    Add(kRgbPar, "Front");
    Add(kBar4, "Bar");
    ASSERT_EQ(fixtures->GetCount(), 2);
    CFixture* bar = fixtures->GetFixture(1);
    ASSERT_EQ(bar->GetLabel(), "Bar");
    ASSERT_GE(bar->GetSubCount(), 2);

    CGroup* group = engine->GetGroupManager()->GetGroup(0);
    group->AddFixtures({bar, bar->GetSub(1), fixtures->GetFixture(0)});
    EXPECT_EQ(Labels(group), (std::vector<std::string>{"Bar", "Bar - [02]", "Front"}));
    group->SetSelected(true);
    CSelectionFixture* selection = engine->GetSelectionFixture();
    EXPECT_EQ(selection->GetCount(), 3u);

    // The bar goes: its members stay, unlinked; the selection lets it go.
    CMacro remove(EObjectType::FixtureManager, ECommand::Remove);
    remove.SetValue(CArgument::CArgumentOfUnsigned(1));
    Post(remove);
    ASSERT_EQ(fixtures->GetCount(), 1);
    EXPECT_EQ(Labels(group), (std::vector<std::string>{"Bar", "Bar - [02]", "Front"}));
    EXPECT_EQ(group->GetMember(0)->GetFixture(), nullptr);
    EXPECT_EQ(group->GetMember(1)->GetFixture(), nullptr);
    EXPECT_EQ(group->GetMember(2)->GetFixture(), fixtures->GetFixture(0));
    EXPECT_FALSE(selection->Contains(bar));

    // A new bar of that label: the members link to it and its cell.
    Add(kBar8, "Bar");
    CFixture* again = fixtures->GetFixture(1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(group->GetMember(0)->GetFixture(), again);
    EXPECT_EQ(group->GetMember(1)->GetFixture(), again->GetSub(1));

    // Relabelled, it takes its members along.
    Relabel(1, "Wash");
    ASSERT_EQ(again->GetLabel(), "Wash");
    EXPECT_EQ(Labels(group), (std::vector<std::string>{"Wash", "Wash - [02]", "Front"}));
}

} // namespace
