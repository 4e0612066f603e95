// A removed layer leaves everything that held it; the layer selection.
#include "MatrixRig.h"

#include "engine/groups/Group.h"
#include "engine/groups/GroupManager.h"
#include "engine/matrix/MatrixLayerCopy.h"
#include "engine/programmer/Programmer.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"

#include <gtest/gtest.h>

#include <vector>

using namespace matrixtest;

namespace {

// Sets up a layer that many parts of the engine refer to, removes it and checks that each of them
// lets go, then covers the layer selection and the commands the matrix answers. HoldEverywhere
// enters one layer in the programmer, the fixture selection, a group and the member list, and on
// request in the layer selection, and returns the first three of these for the checks. The command
// tests post macros and count the replies they drain, so the queue is emptied beforehand wherever
// earlier steps would add to the count.
struct Holders
{
    CProgrammer* programmer;
    CSelectionFixture* fixtures;
    CGroup* group;
};

Holders HoldEverywhere(MatrixRig& rig, CMatrixLayer* layer, bool selectLayer)
{
    Holders holders{rig.engine->GetProgrammer(), rig.engine->GetSelectionFixture(),
                    rig.engine->GetGroupManager()->GetGroup(0)};
    holders.programmer->SetValueForFixture(layer, 3, CArgument::CArgumentOfFloat(0.5f));
    holders.fixtures->Add(layer);
    holders.group->AddFixtures({layer});
    // A layer's label is refused as a new member's name; the show file keeps one.
    rig.matrix->AddMemberUnchecked(layer->GetLabel(), false);
    if (selectLayer)
        rig.selection->Add(layer);
    return holders;
}

TEST(MatrixLayerRemoval, EveryHolderLetsGoBeforeTheLayerIsFreed)
{
    // Run with the layer inside and outside the layer selection, since its removal has to be
    // announced in both cases.
    for (bool selected : {false, true}) {
        MatrixRig rig;
        CFixture* par = rig.Patch(testpersonalities::kRgbPar);
        CMatrixLayer* first = rig.matrix->AddLayer();
        CMatrixLayer* second = rig.matrix->AddLayer();
        CMatrixLayer* third = rig.matrix->AddLayer();
        // The par was patched first but has index 3: layers take the places in front of the
        // patched fixtures, here 0 to 2.
        ASSERT_EQ(rig.fixtures->GetFixture(3), par);
        const Holders holders = HoldEverywhere(rig, second, selected);
        // Another layer stays selected, so the check below can tell removing one entry from
        // clearing the selection.
        rig.selection->Add(third);
        ASSERT_TRUE(holders.fixtures->Contains(second));
        ASSERT_EQ(holders.group->FindMemberByFixture(second), 0);
        ASSERT_EQ(rig.matrix->GetMember(0)->GetFixture(), second);
        rig.Tick();
        // Drops the messages of the setup, so that what is drained next comes from the removal.
        rig.Drain();

        rig.matrix->RemoveLayer(second);
        const std::vector<CMacro> sent = rig.Drain();
        EXPECT_TRUE(holders.programmer->IsEmpty()) << selected;
        EXPECT_FALSE(holders.fixtures->Contains(second));
        EXPECT_EQ(holders.group->FindMemberByFixture(second), -1);
        EXPECT_EQ(rig.matrix->GetMember(0)->GetFixture(), nullptr);
        EXPECT_EQ(rig.matrix->GetMember(0)->GetFixtureName(), "Layer02") << "the member keeps the label";
        EXPECT_EQ(rig.selection->GetItems(), std::vector<CMatrixLayer*>{third});
        // The layer selection announces its count whether or not the layer
        // was in it; the fixture list announces its new counts.
        EXPECT_EQ(MatrixRig::Count(sent, CSelectionLayer::kObjectType, ECommand::GetCount), 1u);
        EXPECT_EQ(MatrixRig::Count(sent, EObjectType::Matrix, ECommand::Notify, 88), 1u);
        // The notification names the place the layer left.
        for (const CMacro& macro : sent)
            if (macro.GetObjectType() == EObjectType::Matrix && macro.GetCommand() == ECommand::Notify &&
                macro.GetValue().GetUnsigned() == 88) {
                EXPECT_EQ(macro.GetValue2().GetKind(), ArgumentKind::Unsigned);
                EXPECT_EQ(macro.GetValue2().GetUnsigned(), 1u);
            }
        EXPECT_GE(MatrixRig::Count(sent, EObjectType::FixtureManager, ECommand::GetCount), 1u);
        // The fixture indexes behind it moved up.
        EXPECT_EQ(rig.fixtures->GetFixture(0), first);
        EXPECT_EQ(rig.fixtures->GetFixture(1), third);
        EXPECT_EQ(rig.fixtures->GetFixture(2), par);
        EXPECT_EQ(par->GetIndex(), 2);
        // Ticks once more after the layer is gone, so that a holder still pointing to it would be
        // caught using it.
        rig.Tick(2);
    }
}

TEST(MatrixLayerRemoval, AMemberBindsAgainToALayerOfItsName)
{
    MatrixRig rig;
    CMatrixLayer* layer = rig.matrix->AddLayer();
    CMatrixMember* member = rig.matrix->AddMember("Layer01", false);
    ASSERT_EQ(member, nullptr) << "a layer's label is no member name";
    CFixture* par = rig.Patch(testpersonalities::kRgbPar);
    member = rig.matrix->AddMember(par->GetLabel(), false);
    const std::string label = par->GetLabel();
    // The member outlives its fixture: the binding becomes null, but the name stays and can be
    // matched again.
    rig.fixtures->RemoveFixture(par);
    EXPECT_EQ(member->GetFixture(), nullptr);
    EXPECT_EQ(member->GetFixtureName(), label);
    // Given that label, a layer takes the member through the engine's relay.
    layer->SetLabel(label, false);
    rig.Tick();
    EXPECT_EQ(member->GetFixture(), layer);
}

// One run of commands on three fresh layers: the layer indexes selected at the end, in the order
// of selection, and how many times the selection announced its count.
struct SelectionCase
{
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> commands; // command, layer index
    std::vector<int32_t> selected;
    size_t announcements;
};

TEST(SelectionLayer, CommandsEdgeCases)
{
    // An announcement follows a change and not a command. Adding 0, adding 2 and setting 1 change
    // the selection three times, while a second add of the same layer, a set to a missing one or a
    // clear of an empty selection stays silent.
    const std::vector<SelectionCase> cases = {
        {"add out of range", {{ECommand::Add, 7}}, {}, 0},
        {"add twice", {{ECommand::Add, 1}, {ECommand::Add, 1}}, {1}, 1},
        {"set missing", {{ECommand::Add, 0}, {ECommand::Set, 9}}, {0}, 1},
        {"set existing", {{ECommand::Add, 0}, {ECommand::Add, 2}, {ECommand::Set, 1}}, {1}, 3},
        {"toggle twice", {{ECommand::Add, 2}, {ECommand::Toggle, 0}, {ECommand::Toggle, 0}}, {2}, 3},
        {"remove unselected", {{ECommand::Add, 2}, {ECommand::Remove, 0}}, {2}, 1},
        {"clear", {{ECommand::Add, 2}, {ECommand::Clear, -1}, {ECommand::Clear, -1}}, {}, 2},
    };
    for (const SelectionCase& c : cases) {
        MatrixRig rig;
        for (int i = 0; i < 3; ++i)
            rig.matrix->AddLayer();
        // Adding layers sends messages of its own, which must not be counted.
        rig.Drain();
        for (const auto& [command, index] : c.commands)
            rig.Post(enginetest::MakeMacro(CSelectionLayer::kObjectType, command, index));
        std::vector<int32_t> selected;
        for (CMatrixLayer* layer : rig.selection->GetItems())
            selected.push_back(rig.matrix->IndexOfLayer(layer));
        EXPECT_EQ(selected, c.selected) << c.name;
        EXPECT_EQ(MatrixRig::Count(rig.Drain(), CSelectionLayer::kObjectType, ECommand::GetCount), c.announcements)
            << c.name;
    }
}

TEST(SelectionLayer, AnswersIndexesAndFollowsMovesAndRemovals)
{
    MatrixRig rig;
    for (int i = 0; i < 3; ++i)
        rig.matrix->AddLayer();
    // Selected in the order 2, 1, so that a place in the selection differs from the layer's index
    // in the matrix.
    rig.selection->Add(rig.matrix->GetLayer(2));
    rig.selection->Add(rig.matrix->GetLayer(1));
    rig.Drain();
    rig.Post(enginetest::MakeMacro(CSelectionLayer::kObjectType, ECommand::ccGetIndex, 0));
    // The selection has two entries, so place 5 gets no reply, and the count of one below belongs
    // to the request for place 0.
    rig.Post(enginetest::MakeMacro(CSelectionLayer::kObjectType, ECommand::ccGetIndex, 5));
    std::vector<CMacro> replies = rig.Drain();
    ASSERT_EQ(MatrixRig::Count(replies, CSelectionLayer::kObjectType, ECommand::ccGetIndex), 1u);
    EXPECT_EQ(replies.back().GetIndex1(), 2);
    // A move keeps the count but the indexes change: announced again.
    ASSERT_TRUE(rig.matrix->MoveLayer(rig.matrix->GetLayer(2), -2));
    EXPECT_EQ(MatrixRig::Count(rig.Drain(), CSelectionLayer::kObjectType, ECommand::GetCount), 1u);
    EXPECT_EQ(rig.matrix->IndexOfLayer(rig.selection->GetItem(0)), 0);
    EXPECT_FALSE(rig.matrix->MoveLayer(rig.matrix->GetLayer(0), -1));
    // A distance of 512 is refused outright, while 511 is accepted and stops at the last place,
    // here index 2.
    EXPECT_FALSE(rig.matrix->MoveLayer(rig.matrix->GetLayer(0), 512));
    EXPECT_TRUE(rig.matrix->MoveLayer(rig.matrix->GetLayer(0), 511));
    EXPECT_EQ(rig.matrix->IndexOfLayer(rig.selection->GetItem(0)), 2);
    // The second of three, selected, removed.
    rig.matrix->RemoveLayer(rig.matrix->GetLayer(1));
    // The moves have brought the other selected layer to index 1, so removing it leaves one of the
    // two entries.
    EXPECT_EQ(rig.selection->GetCount(), 1u);
}

TEST(MatrixCommands, SizeMixAndLists)
{
    MatrixRig rig;
    EXPECT_EQ(rig.matrix->GetWidth(), 20);
    EXPECT_EQ(rig.matrix->GetHeight(), 10);
    EXPECT_EQ(rig.matrix->GetMix(), 0);
    struct Case
    {
        uint32_t value;
        int32_t width;
        size_t replies;
    };
    CMacro set = enginetest::MakeMacro(EObjectType::Matrix, 520);
    // Width is held to 1 to 1024: 0 becomes 1 and 5000 becomes 1024. Asking for 1024 again changes
    // nothing and so brings no reply.
    for (const Case& c : {Case{0, 1, 1}, Case{5000, 1024, 1}, Case{1024, 1024, 0}, Case{20, 20, 1}}) {
        set.SetValue(CArgument::CArgumentOfUnsigned(c.value));
        rig.Post(set);
        EXPECT_EQ(rig.matrix->GetWidth(), c.width) << c.value;
        EXPECT_EQ(MatrixRig::Count(rig.Drain(), EObjectType::Matrix, 519), c.replies) << c.value;
    }
    CMacro add = enginetest::MakeMacro(EObjectType::Matrix, 22);
    // Names are compared without regard to case, so FRONT is the same member as Front and two
    // remain.
    for (const char* name : {"Front", "FRONT", "Back"}) {
        add.SetValue(CArgument::CArgumentOfString(name));
        rig.Post(add);
    }
    EXPECT_EQ(rig.matrix->GetMemberCount(), 2);
    CMacro move = enginetest::MakeMacro(EObjectType::Matrix, 87, 0);
    move.SetValue(CArgument::CArgumentOfFloat(1.9f));
    rig.Post(move);
    // The member at index 0 has moved behind the other, so Back comes first.
    EXPECT_EQ(rig.matrix->GetMember(0)->GetFixtureName(), "Back");
    CMacro remove = enginetest::MakeMacro(EObjectType::Matrix, 26);
    // Removal finds the member by name in any case as well.
    remove.SetValue(CArgument::CArgumentOfString("front"));
    rig.Post(remove);
    EXPECT_EQ(rig.matrix->GetMemberCount(), 1);
    rig.Post(enginetest::MakeMacro(EObjectType::Matrix, 21));
    rig.Post(enginetest::MakeMacro(EObjectType::Matrix, 21));
    EXPECT_EQ(rig.matrix->GetLayer(1)->GetLabel(), "Layer02");
    // Renaming the first layer sets the label Layer01 free. The next layer takes that free number
    // and not one made from the count of layers.
    rig.matrix->GetLayer(0)->SetLabel("layer03", false);
    rig.Post(enginetest::MakeMacro(EObjectType::Matrix, 21));
    EXPECT_EQ(rig.matrix->GetLayer(2)->GetLabel(), "Layer01");
    rig.Drain();
    rig.Post(enginetest::MakeMacro(EObjectType::Matrix, 524));
    std::vector<CMacro> replies = rig.Drain();
    ASSERT_EQ(MatrixRig::Count(replies, EObjectType::Matrix, 524), 1u);
    EXPECT_EQ(replies.back().GetValue().GetUnsigned(), 3u);
    CMacro mix = enginetest::MakeMacro(EObjectType::Matrix, 618);
    mix.SetValue(CArgument::CArgumentOfUnsigned(1));
    rig.Post(mix);
    // Posting the same mix twice brings one reply, as the second changes nothing.
    rig.Post(mix);
    EXPECT_EQ(MatrixRig::Count(rig.Drain(), EObjectType::Matrix, 617), 1u);
    rig.Post(enginetest::MakeMacro(EObjectType::Matrix, 545));
    // The layers must be gone from the matrix and from the fixture list alike, since both keep
    // them.
    EXPECT_EQ(rig.matrix->GetLayerCount(), 0);
    EXPECT_EQ(rig.fixtures->GetLayerCount(), 0);
}

// Requests for the newest layer (index -2) reach the last layer the matrix
// appended, whatever count the sender knew; after a refused add they reach
// none, and a removal of the newest removes nothing then.
TEST(MatrixCommands, TheNewestLayerIsTheOneJustAdded)
{
    MatrixRig rig;
    // Builds the request without knowing any index, the way a sender does that has just asked for
    // a layer and seen no answer yet.
    const auto widthOfNewest = [](uint32_t width) {
        CMacro macro = enginetest::MakeMacro(EObjectType::MatrixLayer, 520, CMatrixLayerCopy::kNewestLayer);
        macro.SetValue(CArgument::CArgumentOfUnsigned(width));
        return macro;
    };
    const CMacro add = enginetest::MakeMacro(EObjectType::Matrix, 21);
    const CMacro removeNewest = enginetest::MakeMacro(EObjectType::Matrix, 25, CMatrixLayerCopy::kNewestLayer);
    rig.Post(add);
    rig.Post(widthOfNewest(7));
    rig.Post(add);
    rig.Post(widthOfNewest(3));
    ASSERT_EQ(rig.matrix->GetLayerCount(), 2);
    EXPECT_EQ(rig.matrix->GetLayer(0)->GetWidth(), 7);
    EXPECT_EQ(rig.matrix->GetLayer(1)->GetWidth(), 3);

    // No room for a third full-size layer: the request for the newest finds
    // none, and neither the last layer's size nor the layer itself goes.
    rig.matrix->SetLayerPixelBudget(7 * 10 + 3 * 10 + 20 * 10 - 1);
    rig.Post(add);
    rig.Post(widthOfNewest(5));
    rig.Post(removeNewest);
    ASSERT_EQ(rig.matrix->GetLayerCount(), 2);
    EXPECT_EQ(rig.matrix->GetLayer(1)->GetWidth(), 3);

    rig.matrix->SetLayerPixelBudget(CMatrix::kMaxLayerPixels);
    rig.Post(add);
    ASSERT_EQ(rig.matrix->GetLayerCount(), 3);
    // Once an add has succeeded, the newest layer can be reached again, and it is the third one
    // that goes.
    rig.Post(removeNewest);
    ASSERT_EQ(rig.matrix->GetLayerCount(), 2);
    EXPECT_EQ(rig.matrix->GetLayer(1)->GetWidth(), 3);
    // After a removal the request goes to the layer that is last now, so a second one takes the
    // layer of width 3. This differs from a refused add, after which it reaches none.
    rig.Post(removeNewest);
    ASSERT_EQ(rig.matrix->GetLayerCount(), 1);
    EXPECT_EQ(rig.matrix->GetLayer(0)->GetWidth(), 7);
}

} // namespace
