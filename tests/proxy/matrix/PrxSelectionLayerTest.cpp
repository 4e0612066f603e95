// The mirror of the engine's layer selection: it follows the engine's count
// and index answers, names layers by their index in the matrix proxy, and
// never changes itself when it asks.
#include "MatrixPatternProxyRig.h"

#include "proxy/matrix/PrxMatrix.h"
#include "proxy/matrix/PrxMatrixLayer.h"
#include "proxy/matrix/PrxSelectionLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mxprxtest;

namespace {

constexpr int32_t kSelection = CPrxSelectionLayer::kObjectType;

class PrxSelectionLayerTest : public ::testing::Test
{
protected:
    PrxSelectionLayerTest() : matrix(*rig.hub.GetMatrix()), selection(*rig.hub.GetSelectionLayer())
    {
        rig.FromEngine(EObjectType::Matrix, 524, {}, Number(3));
        rig.Posted();
    }

    CPrxMatrixLayer* Layer(int32_t index) const { return matrix.GetLayer(index); }

    // The engine reports its selection: the layers at the matrix indexes.
    void Selected(const std::vector<int32_t>& indexes)
    {
        rig.FromEngine(kSelection, ECommand::GetCount, {}, Number(static_cast<uint32_t>(indexes.size())));
        for (size_t i = 0; i < indexes.size(); ++i)
            rig.FromEngine(kSelection, ECommand::ccGetIndex, {static_cast<int32_t>(i), indexes[i]}, CArgument());
        rig.Posted();
    }

    MatrixPatternProxyRig rig;
    CPrxMatrix& matrix;
    CPrxSelectionLayer& selection;
};

TEST_F(PrxSelectionLayerTest, ACountAnswerSizesTheListAndAsksForEveryIndex)
{
    Selected({2, 0, 1});
    ASSERT_EQ(selection.GetCount(), 3u);
    EXPECT_EQ(selection.GetItem(0), Layer(2));
    CountingObserver observer;
    observer.Observe(&selection);

    rig.FromEngine(kSelection, ECommand::GetCount, {}, Number(2));
    EXPECT_EQ(rig.Posted(), (std::vector<std::string>{"150/186@0", "150/186@1"}));
    EXPECT_EQ(selection.GetCount(), 2u);
    EXPECT_EQ(selection.GetItem(1), Layer(0));
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_LIST}));

    observer.heard.clear();
    rig.FromEngine(kSelection, ECommand::GetCount, {}, Number(2));
    EXPECT_EQ(rig.Posted(), (std::vector<std::string>{"150/186@0", "150/186@1"}));
    EXPECT_TRUE(observer.heard.empty());

    // Answers for a position outside the list or an index with no layer.
    rig.FromEngine(kSelection, ECommand::ccGetIndex, {5, 0}, CArgument());
    rig.FromEngine(kSelection, ECommand::ccGetIndex, {0, 9}, CArgument());
    EXPECT_EQ(selection.GetItem(0), Layer(2));
    EXPECT_TRUE(observer.heard.empty());
}

TEST_F(PrxSelectionLayerTest, RequestsNameLayersByIndexAndChangeNothingUntilTheEngineAnswers)
{
    struct Case
    {
        const char* name;
        std::function<void()> request;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"set list of one", [&] { selection.SetList({Layer(1)}); }, {"150/181@1"}},
        {"set list of two", [&] { selection.SetList({Layer(2), nullptr, Layer(0)}); },
         {"150/12@-1", "150/20@2", "150/20@0"}},
        {"set empty list", [&] { selection.SetList({}); }, {"150/12@-1"}},
        {"add", [&] { selection.Add(Layer(0)); }, {"150/20@0"}},
        {"add null", [&] { selection.Add(nullptr); }, {}},
        {"toggle list", [&] { selection.ToggleList({Layer(0), nullptr, Layer(1)}); }, {"150/184@0", "150/184@1"}},
        {"remove", [&] { selection.Remove(Layer(2)); }, {"150/28@2"}},
    };
    for (const Case& c : cases) {
        const auto step = rig.Step(c.request);
        EXPECT_EQ(step.forward, c.sent) << c.name;
        EXPECT_EQ(step.steps, 0u) << c.name;
        EXPECT_EQ(selection.GetCount(), 0u) << c.name;
    }
}

TEST_F(PrxSelectionLayerTest, ADestroyedLayerLeavesNoPointerBehind)
{
    Selected({0, 2});
    CPrxMatrixLayer* kept = Layer(0);
    // The matrix shrinks before the selection's own answers arrive: the
    // last two layer proxies go, the first stays.
    rig.FromEngine(EObjectType::Matrix, 524, {}, Number(1));
    ASSERT_EQ(selection.GetCount(), 2u);
    EXPECT_EQ(selection.GetItem(0), kept);
    EXPECT_EQ(selection.GetItem(1), nullptr);
    EXPECT_EQ(Layer(0), kept);
    // The engine's answers then name the layer by its new index.
    Selected({0});
    EXPECT_EQ(selection.GetCount(), 1u);
    EXPECT_EQ(selection.GetItem(0), kept);
}

} // namespace
