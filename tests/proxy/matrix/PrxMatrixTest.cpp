// The matrix, member and layer proxies on their own: how they follow the
// engine's counts and answers, and what their requests send forward and
// when undone, compared macro by macro.
#include "MatrixPatternProxyRig.h"

#include "engine/matrix/MatrixLayerCopy.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/matrix/PrxMatrix.h"
#include "proxy/matrix/PrxMatrixLayer.h"
#include "proxy/matrix/PrxMatrixMember.h"
#include "proxy/matrix/PrxSelectionMatrixMember.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace mxprxtest;

namespace {

// The expected strings spell these types as 134, 135 and 136.
constexpr int32_t kMatrix = EObjectType::Matrix;
constexpr int32_t kMember = EObjectType::MatrixMember;
constexpr int32_t kLayer = EObjectType::MatrixLayer;

// What the matrix asks about one member after a count, in this order: x (525), y (527) and
// rotation (531) come first. The lists are compared in order, so a change in the order of asking
// has to be made here too.
std::vector<std::string> MemberRefresh(int32_t index)
{
    const std::string at = "@" + std::to_string(index);
    return {"135/525" + at, "135/527" + at, "135/531" + at, "135/15" + at, "135/256" + at};
}

// The same for a layer: 519 is its width, 521 its height and 615 its mask. MemberRefresh(2) ends
// in "@2" just as LayerRefresh(2) does; the type in front tells them apart.
std::vector<std::string> LayerRefresh(int32_t index)
{
    const std::string at = "@" + std::to_string(index);
    return {"136/76" + at, "136/519" + at, "136/521" + at, "136/15" + at, "136/615" + at};
}

// Joins the lists in the order given, to match a single Posted() that covers several members or
// layers.
std::vector<std::string> Joined(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class PrxMatrixTest : public ::testing::Test
{
protected:
    PrxMatrixTest() : matrix(*rig.hub.GetMatrix()), members(*rig.hub.GetSelectionMatrixMember()) {}

    // The matrix mirrors members named as given, each at (x, y) = (i, 2i)
    // with rotation 0, and layers labelled as given.
    void Members(const std::vector<std::string>& names)
    {
        // The count goes first because it creates the proxies, and an answer for an index without
        // a proxy is dropped. Member 2, for example, then gets x 2 and y 4.
        rig.FromEngine(kMatrix, 523, {}, Number(static_cast<uint32_t>(names.size())));
        for (size_t i = 0; i < names.size(); ++i) {
            const auto at = static_cast<int32_t>(i);
            rig.FromEngine(kMember, ECommand::GetLabel, {at}, Text(names[i]));
            rig.FromEngine(kMember, 525, {at}, Real(static_cast<float>(i)));
            rig.FromEngine(kMember, 527, {at}, Real(static_cast<float>(2 * i)));
        }
        // The count made the matrix ask about each member. Those requests are thrown away so that
        // a test sees its own.
        rig.Posted();
    }
    void Layers(const std::vector<std::string>& labels)
    {
        rig.FromEngine(kMatrix, 524, {}, Number(static_cast<uint32_t>(labels.size())));
        for (size_t i = 0; i < labels.size(); ++i) {
            const auto at = static_cast<int32_t>(i);
            rig.FromEngine(kLayer, ECommand::GetLabel, {at}, Text(labels[i]));
            // Layer i is 4 + i wide and 2 high at (i, 1), with a mask of the same size, so the
            // third layer is 6x2 at (2, 1). The expected undo lists below are built from these
            // numbers.
            rig.FromEngine(kLayer, 519, {at}, Number(4 + static_cast<uint32_t>(i)));
            rig.FromEngine(kLayer, 521, {at}, Number(2));
            rig.FromEngine(kLayer, ECommand::GetPosition, {at},
                           CArgument::CArgumentOfPoint(CPoint(static_cast<int32_t>(i), 1)));
            rig.FromEngine(kLayer, 615, {at}, CArgument::CArgumentOfImage(CQuorvixImage(4 + static_cast<uint32_t>(i), 2)));
        }
        rig.Posted();
    }
    // Fixture proxies labelled as given, through the hub's fixture mirror.
    void Fixtures(const std::vector<std::string>& labels)
    {
        // Call this before Members when a member should be bound from the start, since members
        // look for a fixture of their name.
        rig.FromEngine(EObjectType::FixtureManager, ECommand::GetCount, {}, Number(static_cast<uint32_t>(labels.size())));
        for (size_t i = 0; i < labels.size(); ++i)
            rig.FromEngine(EObjectType::Fixture, ECommand::GetLabel, {static_cast<int32_t>(i)}, Text(labels[i]));
        rig.Posted();
    }
    std::vector<std::string> LayerLabels() const
    {
        std::vector<std::string> labels;
        for (uint32_t i = 0; i < matrix.GetLayerCount(); ++i)
            labels.push_back(matrix.GetLayer(static_cast<int32_t>(i))->GetLabel());
        return labels;
    }

    // Comes first because both references are taken from its hub.
    MatrixPatternProxyRig rig;
    CPrxMatrix& matrix;
    CPrxSelectionMatrixMember& members;
};

// ---------------------------------------------------------------------------
// Following the engine

TEST_F(PrxMatrixTest, ANotificationAsksForWhatItNames)
{
    struct Case
    {
        uint32_t number;
        std::vector<std::string> asked;
    };
    // The cases share one matrix and no question is answered in between. So 0 and 3 show that a
    // full refresh asks for both counts again, even while those asked for by 87 and 88 are still
    // out.
    const Case cases[] = {
        {4, {}},
        {6, {}},
        {87, {"134/523@-1"}},
        {88, {"134/524@-1"}},
        {0, {"134/523@-1", "134/524@-1", "134/519@-1", "134/521@-1", "134/533@-1", "134/282@-1", "134/617@-1"}},
        {3, {"134/523@-1", "134/524@-1", "134/519@-1", "134/521@-1", "134/533@-1", "134/282@-1", "134/617@-1"}},
    };
    for (const Case& c : cases) {
        rig.FromEngine(kMatrix, ECommand::Notify, {}, Number(c.number));
        EXPECT_EQ(rig.Posted(), c.asked) << c.number;
    }
}

// Adding 2048 members sends 2048 notices; were each answered by a count
// that refreshes every member, the engine would answer millions of requests.
TEST_F(PrxMatrixTest, MemberNoticesWhileTheCountIsAskedAskOnceMoreAfterTheAnswer)
{
    // Fifty notices in a row lead to one question, because the first is still waiting for its
    // answer.
    for (int i = 0; i < 50; ++i)
        rig.FromEngine(kMatrix, ECommand::Notify, {}, Number(87));
    EXPECT_EQ(rig.Posted(), std::vector<std::string>{"134/523@-1"});

    // The answer was given before the later notices: it is not taken, the
    // count is asked again.
    rig.FromEngine(kMatrix, 523, {}, Number(2));
    EXPECT_EQ(rig.Posted(), std::vector<std::string>{"134/523@-1"});
    EXPECT_EQ(matrix.GetMemberCount(), 0u);

    // The newer answer is taken and refreshes each member once.
    rig.FromEngine(kMatrix, 523, {}, Number(3));
    EXPECT_EQ(matrix.GetMemberCount(), 3u);
    EXPECT_EQ(rig.Posted(), Joined({MemberRefresh(0), MemberRefresh(1), MemberRefresh(2)}));

    // With nothing out, the next notice asks at once.
    rig.FromEngine(kMatrix, ECommand::Notify, {}, Number(87));
    EXPECT_EQ(rig.Posted(), std::vector<std::string>{"134/523@-1"});
}

// Covers an answer that never comes: without a time limit, one lost answer would keep the matrix
// from asking for its members again.
TEST_F(PrxMatrixTest, ACountQuestionLeftUnansweredIsAskedAgainAfterAWhile)
{
    rig.FromEngine(kMatrix, ECommand::Notify, {}, Number(87));
    EXPECT_EQ(rig.Posted(), std::vector<std::string>{"134/523@-1"});
    rig.FromEngine(kMatrix, ECommand::Notify, {}, Number(87));
    EXPECT_TRUE(rig.Posted().empty());
    // Real time, and it has to be longer than the matrix waits for an answer. A shorter sleep
    // would make the last notice ask nothing, like the one before it.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    rig.FromEngine(kMatrix, ECommand::Notify, {}, Number(87));
    EXPECT_EQ(rig.Posted(), std::vector<std::string>{"134/523@-1"});
}

TEST_F(PrxMatrixTest, AMemberCountBelowTheProxiesDestroysTheFirstOnesAndClearsTheSelection)
{
    Members({"A", "B", "C", "D", "E"});
    // Kept to compare by address: the proxy of C has to move to index 0, not be replaced by a new
    // one with the same data.
    CPrxMatrixMember* third = matrix.GetMember(2);
    // One selected member is destroyed by the new count and the other, E, survives. The selection
    // is emptied all the same, so it cannot keep a pointer to a destroyed proxy.
    members.SetList({matrix.GetMember(0), matrix.GetMember(4)});
    CountingObserver observer;
    observer.Observe(&matrix);
    CountingObserver selectionObserver;
    selectionObserver.Observe(&members);

    // From five to three: A and B go from the front, leaving C, D and E at 0, 1 and 2. Each is
    // refreshed, since its index now names another member on the engine.
    rig.FromEngine(kMatrix, 523, {}, Number(3));

    ASSERT_EQ(matrix.GetMemberCount(), 3u);
    EXPECT_EQ(matrix.GetMember(0), third);
    EXPECT_EQ(rig.Posted(), Joined({MemberRefresh(0), MemberRefresh(1), MemberRefresh(2)}));
    EXPECT_EQ(members.GetCount(), 0u);
    EXPECT_FALSE(selectionObserver.heard.empty());
    // One notification for the whole change, although two members left.
    EXPECT_EQ(std::count(observer.heard.begin(), observer.heard.end(), CPrxMatrix::kNotifyMembers), 1);
}

TEST_F(PrxMatrixTest, AnEqualLayerCountRefreshesEveryLayerAndNotifiesNothing)
{
    Layers({"L1", "L2"});
    CountingObserver observer;
    observer.Observe(&matrix);
    // The count is the same but the layers behind it may have changed, so their data is asked for
    // again. The list itself did not change, so observers hear nothing.
    rig.FromEngine(kMatrix, 524, {}, Number(2));
    EXPECT_EQ(rig.Posted(), Joined({LayerRefresh(0), LayerRefresh(1)}));
    EXPECT_TRUE(observer.heard.empty());
}

// A removal names the place it left: that mirror goes at once and the others
// keep what they mirror; a count that shrinks otherwise drops from the end.
TEST_F(PrxMatrixTest, ARemovedLayerLeavesAtOnceAndTheOthersKeepTheirData)
{
    struct Case
    {
        uint32_t removed;
        std::vector<std::string> left;
    };
    // The last case names place 3 of three layers, which does not exist. Nothing is dropped then,
    // but the count is still asked for.
    const Case cases[] = {
        {0, {"L2", "L3"}}, {1, {"L1", "L3"}}, {2, {"L1", "L2"}}, {3, {"L1", "L2", "L3"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        Layers({"L1", "L2", "L3"});
        // Built by hand because the place travels in the second value, which Answer does not set.
        CMacro removal(kMatrix, ECommand::Notify);
        removal.SetValue(Number(88));
        removal.SetValue2(Number(c.removed));
        rig.FromEngine(removal);
        EXPECT_EQ(LayerLabels(), c.left);
        for (uint32_t i = 0; i < matrix.GetLayerCount(); ++i) {
            // The last digit of the label gives the expected width: "L3" gives 3 + 3 = 6. A label
            // that moved without the rest of its data would fail here.
            const std::string& label = matrix.GetLayer(int32_t(i))->GetLabel();
            // Widths were 4, 5 and 6 for L1, L2 and L3.
            EXPECT_EQ(matrix.GetLayer(int32_t(i))->GetWidth(), 3 + (label.back() - '0')) << label;
        }
        EXPECT_EQ(rig.Posted(), std::vector<std::string>{"134/524@-1"});
        // A count of 0 answers the open question and empties the mirror, so the next case builds
        // fresh layers.
        Layers({});
    }
    Layers({"L1", "L2", "L3"});
    // A bare count names no place, so layers go from the end. Members go from the front in the
    // same situation.
    rig.FromEngine(kMatrix, 524, {}, Number(1));
    EXPECT_EQ(LayerLabels(), std::vector<std::string>{"L1"});
}

TEST_F(PrxMatrixTest, ANewLayerTakesTheGridSizeUntilItsOwnAnswer)
{
    // The grid size must be known before the count creates the layer, as the layer takes it over
    // at that moment.
    rig.FromEngine(kMatrix, 519, {}, Number(32));
    rig.FromEngine(kMatrix, 521, {}, Number(8));
    rig.FromEngine(kMatrix, 524, {}, Number(1));
    ASSERT_EQ(matrix.GetLayerCount(), 1u);
    EXPECT_EQ(matrix.GetLayer(0)->GetWidth(), 32);
    EXPECT_EQ(matrix.GetLayer(0)->GetHeight(), 8);
    rig.FromEngine(kLayer, 519, {0}, Number(5));
    EXPECT_EQ(matrix.GetLayer(0)->GetWidth(), 5);
}

TEST_F(PrxMatrixTest, AnswersForNoProxyAreDroppedAndOwnAnswersNotifyOnlyChanges)
{
    Members({"A"});
    Layers({"L1"});
    // Indexes 7 and -1 have no proxy behind them. Such an answer must be ignored without asking
    // the engine anything.
    rig.FromEngine(kMember, ECommand::Notify, {7}, Number(0));
    rig.FromEngine(kLayer, ECommand::Notify, {-1}, Number(0));
    EXPECT_TRUE(rig.Posted().empty());

    CountingObserver observer;
    observer.Observe(matrix.GetMember(0));
    // The fraction is cut off, so 90.7 is kept as 90 and not 91. The 90.0 that follows is then no
    // change, which is why 191 is heard once.
    rig.FromEngine(kMember, 531, {0}, Real(90.7f));
    rig.FromEngine(kMember, 531, {0}, Real(90.0f));
    rig.FromEngine(kMember, ECommand::ccGetSelection, {0}, CArgument::CArgumentOfBool(true));
    EXPECT_EQ(matrix.GetMember(0)->GetRotation(), 90);
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{191, NOTIFY_SELECTION}));
}

// ---------------------------------------------------------------------------
// Requests and their undo

TEST_F(PrxMatrixTest, SettersSendOnlyChangesWithTheOldValueAsUndo)
{
    // Just the grid's width is given; its height stays 0. That is why the reset case expects a
    // height of 0 and a 20x0 mask.
    rig.FromEngine(kMatrix, 519, {}, Number(20));
    Members({"A"});
    Layers({"L1"});
    CPrxMatrixMember& member = *matrix.GetMember(0);
    CPrxMatrixLayer& layer = *matrix.GetLayer(0);
    struct Case
    {
        const char* name;
        std::function<void()> request;
        std::vector<std::string> forward;
        std::vector<std::string> undo;
    };
    // No request is answered, so the mirror keeps its first values and each case starts from them:
    // indicate is still false after the case that sets it. Moves are relative, so -2 is undone by
    // 2, and they are sent even for 0. A change of size also brings the old mask back on undo, and
    // an export records no step.
    const Case cases[] = {
        {"same width", [&] { matrix.SetWidth(20); }, {}, {}},
        {"width", [&] { matrix.SetWidth(24); }, {"134/520@-1 24"}, {"134/520@-1 20"}},
        {"indicate", [&] { matrix.SetIndicate(true); }, {"134/283@-1 true"}, {"134/283@-1 false"}},
        {"same indicate", [&] { matrix.SetIndicate(false); }, {}, {}},
        {"mix", [&] { matrix.SetMix(3); }, {"134/618@-1 3"}, {"134/618@-1 0"}},
        {"member x", [&] { member.SetX(4); }, {"135/526@0 4f"}, {"135/526@0 0f"}},
        {"same member x", [&] { member.SetX(0); }, {}, {}},
        {"move y", [&] { member.MoveY(-2); }, {"135/530@0 -2f"}, {"135/530@0 2f"}},
        {"move x by 0", [&] { member.MoveX(0); }, {"135/529@0 0f"}, {"135/529@0 0f"}},
        {"rotation", [&] { member.SetRotation(270); }, {"135/532@0 270f"}, {"135/532@0 0f"}},
        {"selected", [&] { member.SetSelected(true); }, {"135/257@0 true"}, {"135/257@0 false"}},
        {"layer x", [&] { layer.SetX(3); }, {"136/77@0 (3,1)"}, {"136/77@0 (0,1)"}},
        {"same layer y", [&] { layer.SetY(1); }, {}, {}},
        {"layer width", [&] { layer.SetWidth(9); }, {"136/520@0 9"}, {"136/520@0 4", "136/616@0 image 4x2"}},
        {"layer height", [&] { layer.SetHeight(1); }, {"136/522@0 1"}, {"136/522@0 2", "136/616@0 image 4x2"}},
        {"same label", [&] { layer.SetLabel("L1"); }, {}, {}},
        {"label", [&] { layer.SetLabel("l1"); }, {"136/16@0 \"l1\""}, {"136/16@0 \"L1\""}},
        {"same mask", [&] { layer.SetMaskImage(layer.GetMaskImage()); }, {}, {}},
        {"reset", [&] { layer.ResetToMatrix(); },
         {"136/77@0 (0,0)", "136/520@0 20", "136/522@0 0", "136/616@0 image 20x0"},
         {"136/77@0 (0,1)", "136/520@0 4", "136/522@0 2", "136/616@0 image 4x2"}},
        {"export", [&] { matrix.ExportMembers("/tmp/m.txt"); }, {"134/576@-1 path /tmp/m.txt"}, {}},
    };
    for (const Case& c : cases) {
        const auto step = rig.Step(c.request);
        EXPECT_EQ(step.forward, c.forward) << c.name;
        EXPECT_EQ(step.undo, c.undo) << c.name;
        // A request that sends several macros, as the reset does with four, must still be one step
        // for the user.
        EXPECT_EQ(step.steps, c.undo.empty() ? 0u : 1u) << c.name;
    }
}

TEST_F(PrxMatrixTest, SetSelectedTwiceSendsOnceUntilTheEngineAnswers)
{
    Members({"A"});
    CPrxMatrixMember& member = *matrix.GetMember(0);
    EXPECT_EQ(rig.Step([&] { member.SetSelected(true); }).forward, (std::vector<std::string>{"135/257@0 true"}));
    // The mirror takes the selection from the engine's answer, not from the request. Once it holds
    // true, asking for true again is no change and nothing is sent.
    rig.FromEngine(kMember, ECommand::ccGetSelection, {0}, CArgument::CArgumentOfBool(true));
    EXPECT_TRUE(rig.Step([&] { member.SetSelected(true); }).forward.empty());
}

TEST_F(PrxMatrixTest, AddMembersAddsTheLabelsAndUndoRemovesAtTheOldCount)
{
    // The four members set the place used by the undo below, and "B" is the name that the fixture
    // "b" collides with.
    Members({"A", "B", "C", "D"});
    Fixtures({"Spot 1", "Wash 2", "b"});
    CPrxFixtureManager& fixtures = *rig.hub.GetFixtureManager();
    CPrxFixtureSub* spot = fixtures.GetFixture(0, true);
    CPrxFixtureSub* wash = fixtures.GetFixture(1, true);
    CPrxFixtureSub* taken = fixtures.GetFixture(2, true);

    auto step = rig.Step([&] { matrix.AddMembers({spot, wash}); });
    EXPECT_EQ(step.forward, (std::vector<std::string>{"134/22@-1 \"Spot 1\"", "134/22@-1 \"Wash 2\""}));
    // Both removals name place 4. Undo takes the member at 4 away, the second one moves down to 4,
    // and the same request removes it as well.
    EXPECT_EQ(step.undo, (std::vector<std::string>{"134/26@-1 4", "134/26@-1 4"}));

    // A name a member holds (ignoring case), a repeat and anything after a
    // null entry are not sent: the engine would refuse them and the undo
    // would take another member away.
    step = rig.Step([&] { matrix.AddMembers({taken, spot, spot, nullptr, wash}); });
    // "Spot 1" goes out again although the step before sent it: the engine never confirmed it, so
    // the mirror still holds four members without it.
    EXPECT_EQ(step.forward, (std::vector<std::string>{"134/22@-1 \"Spot 1\""}));
    EXPECT_EQ(step.undo, (std::vector<std::string>{"134/26@-1 4"}));
    // With no name left to add, no empty step may be recorded, or an undo would appear to do
    // nothing.
    EXPECT_EQ(rig.Step([&] { matrix.AddMembers({taken}); }).steps, 0u);
}

TEST_F(PrxMatrixTest, RemovalsGoByPositionHighestFirstAndUndoRebuildsWhereTheyStood)
{
    Members({"A", "B", "C", "D", "E"});
    // Gives D a rotation of its own, so the undo list shows that the rotation is rebuilt along
    // with the position.
    rig.FromEngine(kMember, 531, {3}, Real(90));
    // D and B picked in that order: removed D (3) first, then B (1); the
    // rebuild appends B at 3 and moves it to 1, then D at 4 and moves it to 3.
    const auto step = rig.Step([&] {
        // The null is skipped and the repeated D counts once, where AddMembers stops at a null.
        // Removing place 3 twice would take E, which has moved there.
        matrix.RemoveMembers({matrix.GetMember(3), nullptr, matrix.GetMember(1), matrix.GetMember(3)});
    });
    // Going from the highest place down keeps the lower ones valid: taking out 3 leaves B at 1.
    EXPECT_EQ(step.forward, (std::vector<std::string>{"134/26@-1 3", "134/26@-1 1"}));
    // Position and rotation are sent to the appended place before the move, while that index still
    // names the new member. The moves are relative: -2 takes B from 3 to 1, and -1 takes D from 4
    // to 3.
    EXPECT_EQ(step.undo, (std::vector<std::string>{"134/22@-1 \"B\"", "135/526@3 1f", "135/528@3 2f",
                                                   "135/532@3 0f", "134/87@3 -2f", "134/22@-1 \"D\"",
                                                   "135/526@4 3f", "135/528@4 6f", "135/532@4 90f",
                                                   "134/87@4 -1f"}));
    EXPECT_EQ(rig.Step([&] { matrix.RemoveMembers({nullptr}); }).steps, 0u);
}

TEST_F(PrxMatrixTest, LayerRemovalsAndClearsRebuildSizePositionLabelAndMask)
{
    Layers({"X", "A", "B"});
    auto step = rig.Step([&] { matrix.RemoveLayers({matrix.GetLayer(0), matrix.GetLayer(2)}); });
    EXPECT_EQ(step.forward, (std::vector<std::string>{"134/25@-1 2", "134/25@-1 0"}));
    // With A left alone, X is appended at 1, set up there and moved by -1 to the front. B is
    // appended at 2, which is its old place, so no move follows.
    EXPECT_EQ(step.undo,
              (std::vector<std::string>{"134/21@-1", "136/520@1 4", "136/522@1 2", "136/77@1 (0,1)", "136/16@1 \"X\"",
                                        "136/616@1 image 4x2", "134/88@1 -1f", "134/21@-1", "136/520@2 6",
                                        "136/522@2 2", "136/77@2 (2,1)", "136/16@2 \"B\"", "136/616@2 image 6x2"}));

    // The mirror still holds three layers, since the removal above was not confirmed by the
    // engine.
    step = rig.Step([&] { matrix.ClearLayers(); });
    EXPECT_EQ(step.forward, (std::vector<std::string>{"134/545@-1"}));
    // Three layers with six requests each: add, width, height, position, label and mask. Index 4
    // is thus the label of the first layer, and 17 the mask of the third.
    ASSERT_EQ(step.undo.size(), 18u);
    EXPECT_EQ(step.undo[0], "134/21@-1");
    EXPECT_EQ(step.undo[4], "136/16@0 \"X\"");
    EXPECT_EQ(step.undo[17], "136/616@2 image 6x2");
    EXPECT_EQ(std::count(step.undo.begin(), step.undo.end(), "134/20@0"), 0);
}

TEST_F(PrxMatrixTest, ClearMembersRebuildsEveryMemberInOrder)
{
    Members({"A", "B"});
    const auto step = rig.Step([&] { matrix.ClearMembers(); });
    EXPECT_EQ(step.forward, (std::vector<std::string>{"134/544@-1"}));
    // Members are appended in their old order, A at 0 and B at 1, so they land in place and no
    // move is needed.
    EXPECT_EQ(step.undo, (std::vector<std::string>{"134/22@-1 \"A\"", "135/526@0 0f", "135/528@0 0f", "135/532@0 0f",
                                                   "134/22@-1 \"B\"", "135/526@1 1f", "135/528@1 2f",
                                                   "135/532@1 0f"}));
}

TEST_F(PrxMatrixTest, MovingSeveralLayersKeepsTheirOrderAndUndoRunsInReverse)
{
    Layers({"X", "A", "B", "C"});
    struct Case
    {
        const char* name;
        std::vector<int32_t> picked;
        int32_t steps;
        std::vector<std::string> forward;
        std::vector<std::string> undo;
    };
    // Going down, the last picked layer moves first; going up, the first one does. Otherwise
    // picked layers would pass each other. Down by one from X, A, B, C gives X, C, A, B, and the
    // undo moves 2 back to 1, then 3 back to 2. The amount sent is the distance really possible: 5
    // asked from place 2 of four layers becomes 1.
    const Case cases[] = {
        {"down", {1, 2}, 1, {"134/88@2 1f", "134/88@1 1f"}, {"134/88@2 -1f", "134/88@3 -1f"}},
        {"up", {2, 3}, -1, {"134/88@2 -1f", "134/88@3 -1f"}, {"134/88@2 1f", "134/88@1 1f"}},
        {"past the end stops there", {2}, 5, {"134/88@2 1f"}, {"134/88@3 -1f"}},
        {"the first up", {0}, -1, {}, {}},
        // A block at an end stays as it is: B and C of X, A, B, C down one
        // must not come out as X, A, C, B.
        {"a block at the end", {2, 3}, 1, {}, {}},
        {"a block at the front", {0, 1}, -1, {}, {}},
        // A and C down five: C is last already, A stops just before it.
        {"a gapped block piles up in order", {1, 3}, 5, {"134/88@1 1f"}, {"134/88@2 -1f"}},
        {"a gapped block up", {0, 2}, -5, {"134/88@2 -1f"}, {"134/88@1 1f"}},
    };
    for (const Case& c : cases) {
        std::vector<CPrxMatrixLayer*> picked;
        // The mirror is not told of the earlier moves, so the indexes refer to X, A, B, C in each
        // case.
        for (int32_t index : c.picked)
            picked.push_back(matrix.GetLayer(index));
        const auto step = rig.Step([&] { matrix.MoveLayers(picked, c.steps); });
        EXPECT_EQ(step.forward, c.forward) << c.name;
        EXPECT_EQ(step.undo, c.undo) << c.name;
    }
}

TEST_F(PrxMatrixTest, PastingTwoLayersSetsUpEachAsTheNewest)
{
    Layers({"X", "A", "B"});
    CTestClipboard clipboard;
    clipboard.Add(CClipboardItem::OfMatrixLayer(CMatrixLayerCopy(8, 4, CPoint(1, 2), "P")));
    // A pattern between the two layers has to be passed over without ending the paste.
    clipboard.Add(CClipboardItem::OfPattern(CPatternCopy()));
    clipboard.Add(CClipboardItem::OfMatrixLayer(CMatrixLayerCopy(2, 3, CPoint(0, 0), "Q")));
    const auto step = rig.Step([&] { matrix.PasteLayers(&clipboard); });
    // Each set up and undone as the matrix's newest layer (-2), whatever
    // count this mirror holds.
    EXPECT_EQ(step.forward, (std::vector<std::string>{"134/21@-1", "136/520@-2 8", "136/522@-2 4", "136/77@-2 (1,2)",
                                                      "136/16@-2 \"P\"", "134/21@-1", "136/520@-2 2",
                                                      "136/522@-2 3", "136/77@-2 (0,0)", "136/16@-2 \"Q\""}));
    // Both undo requests name the newest layer: the first removes Q, after which P is the newest.
    EXPECT_EQ(step.undo, (std::vector<std::string>{"134/25@-2", "134/25@-2"}));
    // A layer added alone is undone by its place instead, 3 with the three mirrored layers in
    // front of it.
    EXPECT_EQ(rig.Step([&] { matrix.AddLayer(); }).undo, (std::vector<std::string>{"134/25@-1 3"}));
}

TEST_F(PrxMatrixTest, TheLayerCopyOfAProxyPastesBackTheSameLayer)
{
    Layers({"X", "A"});
    CMatrixLayerCopy copy;
    copy.FromProxy(*matrix.GetLayer(1), matrix.GetLayer(1)->GetLabel());
    // Layer 1 of the set-up is 5 wide, 2 high and stands at (1, 1).
    EXPECT_EQ(copy, CMatrixLayerCopy(5, 2, CPoint(1, 1), "A"));
    // The clipboard's own way of copying a layer has to give the same result as FromProxy with the
    // layer's label.
    const CClipboardItem entry = CClipboardItem::FromMatrixLayer(*matrix.GetLayer(1));
    EXPECT_EQ(entry.GetKind(), ClipboardKind::MatrixLayer);
    EXPECT_EQ(entry.GetMatrixLayerCopy(), copy);
}

// ---------------------------------------------------------------------------
// Fixtures of the members

TEST_F(PrxMatrixTest, AReleasedFixtureIsDroppedAndALaterOneOfTheNameIsBound)
{
    Fixtures({"Spot 1", "Wash 2"});
    Members({"Wash 2"});
    CPrxMatrixMember& member = *matrix.GetMember(0);
    CPrxFixtureManager& fixtures = *rig.hub.GetFixtureManager();
    // The fixtures were mirrored first, so the member found its name as soon as its label arrived.
    ASSERT_EQ(member.GetFixture(), fixtures.GetFixture(1, true));
    EXPECT_TRUE(member.ContainsCell(CPoint(0, 0)));
    EXPECT_FALSE(member.ContainsCell(CPoint(1, 0)));
    CountingObserver observer;
    observer.Observe(&member);

    // The fixture list shrinks: the proxy of "Wash 2" is destroyed.
    rig.FromEngine(EObjectType::FixtureManager, ECommand::GetCount, {}, Number(1));
    // The member must let go of the pointer when the proxy is destroyed, as it would otherwise
    // point at freed memory.
    EXPECT_EQ(member.GetFixture(), nullptr);
    EXPECT_FALSE(member.ContainsCell(CPoint(0, 0)));
    // One notification tells the views that the member lost its fixture and its cells.
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{CPrxMatrixMember::kNotifyFixture}));

    Fixtures({"Spot 1", "Wash 2"});
    // The name is back, but nothing is bound until the matrix is asked to resolve.
    EXPECT_EQ(member.GetFixture(), nullptr);
    matrix.ResolveMissingFixtures();
    EXPECT_EQ(member.GetFixture(), fixtures.GetFixture(1, true));

    // Drops the binding while the fixture proxy still exists, so this does not depend on the proxy
    // being destroyed.
    matrix.ForgetFixture(fixtures.GetFixture(1, true));
    EXPECT_EQ(member.GetFixture(), nullptr);
}

TEST_F(PrxMatrixTest, ObservingFillsTheWatchSets)
{
    Fixtures({"Spot 1"});
    // The second member names no fixture, which matters when the fixtures are observed below.
    Members({"Spot 1", "Nothing"});
    Layers({"L"});
    CountingObserver area;
    CWatchSet set;
    matrix.ObserveMembers(&area, &set);
    EXPECT_EQ(set.GetCount(), 2u);
    matrix.ObserveLayers(&area, &set);
    // A set is replaced and not added to: two members give way to one layer, and the area stops
    // observing what left the set.
    EXPECT_EQ(set.GetCount(), 1u);
    EXPECT_FALSE(area.IsObserving(matrix.GetMember(0)));
    matrix.ObserveMemberFixtures(&area, &set);
    // One entry for two members, because the one without a fixture is left out.
    EXPECT_EQ(set.GetCount(), 1u);
    EXPECT_TRUE(set.Contains(rig.hub.GetFixtureManager()->GetFixture(0, true)));
    // A null set is accepted; the call just has to return.
    matrix.ObserveMembers(&area, nullptr);
}

// ---------------------------------------------------------------------------
// The member selection

TEST_F(PrxMatrixTest, TheMemberSelectionStepsThroughTheMembersWrapping)
{
    CountingObserver observer;
    observer.Observe(&members);
    // On an empty matrix there is nothing to step to, so the calls neither select nor notify.
    members.SelectNext();
    members.SelectPrevious();
    members.SelectAll();
    EXPECT_EQ(members.GetCount(), 0u);
    EXPECT_TRUE(observer.heard.empty());

    Members({"A", "B", "C"});
    members.SelectAll();
    EXPECT_EQ(members.GetItems(), (std::vector<CPrxMatrixMember*>{matrix.GetMember(0), matrix.GetMember(1),
                                                                  matrix.GetMember(2)}));
    // Selecting three members is heard as one change of the list, and the calls on the empty
    // matrix left nothing behind.
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_LIST}));

    struct Case
    {
        int32_t selected; // -1: nothing
        bool next;
        int32_t expected;
    };
    // With three members, next from 2 wraps to 0 and previous from 0 wraps to 2. With nothing
    // selected, next starts at the first member and previous at the last.
    const Case cases[] = {{2, true, 0}, {0, false, 2}, {-1, true, 0}, {-1, false, 2}, {1, true, 2}, {1, false, 0}};
    for (const Case& c : cases) {
        // Clears what the case before selected, so that -1 really starts from an empty selection.
        members.Clear();
        if (c.selected >= 0)
            members.Set(matrix.GetMember(c.selected));
        c.next ? members.SelectNext() : members.SelectPrevious();
        EXPECT_EQ(members.GetItems(), (std::vector<CPrxMatrixMember*>{matrix.GetMember(c.expected)}))
            << c.selected << (c.next ? " next" : " previous");
    }
}

} // namespace
