// The palette selection's mirror: the requests of its operations, and how it
// follows the engine's count and answers.
#include "PaletteProxyRig.h"

#include "engine/vocabulary/Notification.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <string>
#include <vector>

using namespace palettetest;

namespace {

// Holds eight palette proxies, indexes 0 to 7, and plays the engine's side: Count() and Answer()
// deliver replies, after which the tests read the selection, the notices its observers heard and
// the requests that went out. An operation alone leaves the selection as it was, so a test that
// needs entries must deliver a count first and then an answer for each position.
class PrxSelectionPaletteTest : public ::testing::Test, public PaletteRig
{
public:
    PrxSelectionPaletteTest() { Palettes(8); }
    CPrxPalette* P(int32_t index) const { return palettes.GetPalette(index); }
    void Count(uint32_t count)
    {
        FromEngine(Reply(EObjectType::SelectionPalette, ECommand::GetCount, {}, Number(count)));
    }
    // The address carries both numbers, the position in the selection first and the palette's
    // index second, so the argument stays empty.
    void Answer(int32_t position, int32_t palette)
    {
        FromEngine(Reply(EObjectType::SelectionPalette, ECommand::ccGetIndex, {position, palette}, CArgument()));
    }
};

struct OperationCase
{
    const char* name;
    // The fixture is passed in because a test's palettes exist only once its fixture is
    // constructed, which is after the cases are built.
    std::function<void(CPrxSelectionPalette&, const PrxSelectionPaletteTest&)> operation;
    std::vector<std::string> sent;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name in its
// messages; without it the struct would be printed as raw bytes.
void PrintTo(const OperationCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one inherited through the fixture.
class SelectionOperationTest : public PrxSelectionPaletteTest, public ::testing::WithParamInterface<OperationCase>
{
};

TEST_P(SelectionOperationTest, SendsOneBatchWithoutUndo)
{
    // Read before the operation because the engine's count runs on; the difference is what this
    // operation sent, one batch however many requests it holds.
    const uint32_t batches = engine.GetReceivedBatchCount();
    GetParam().operation(selection, *this);
    EXPECT_EQ(Posted(), GetParam().sent);
    EXPECT_EQ(engine.GetReceivedBatchCount() - batches, GetParam().sent.empty() ? 0u : 1u);
    EXPECT_EQ(hub.GetUndoCount(), 0u);
    // The mirror changes only with the engine's answers.
    EXPECT_EQ(selection.GetCount(), 0u);
}

using Sel = CPrxSelectionPalette;
using Rig = PrxSelectionPaletteTest;

// The number after @ is the palette's index, so r.P(3) gives @3. Null entries are skipped. SetList
// depends on the length: one palette goes out as the same single request as Set, two go out as
// 145/12 followed by one add each, and an empty list still sends 145/12, whereas Set(nullptr)
// sends nothing.
INSTANTIATE_TEST_SUITE_P(
    Operations, SelectionOperationTest,
    ::testing::Values(
        OperationCase{"Add", [](Sel& s, const Rig& r) { s.Add(r.P(3)); }, {"145/20@3"}},
        OperationCase{"AddNone", [](Sel& s, const Rig&) { s.Add(nullptr); }, {}},
        OperationCase{"AddList", [](Sel& s, const Rig& r) { s.AddList({r.P(1), nullptr, r.P(3)}); },
                      {"145/20@1", "145/20@3"}},
        OperationCase{"AddListOfNone", [](Sel& s, const Rig&) { s.AddList({nullptr}); }, {}},
        OperationCase{"Set", [](Sel& s, const Rig& r) { s.Set(r.P(7)); }, {"145/181@7"}},
        OperationCase{"SetNone", [](Sel& s, const Rig&) { s.Set(nullptr); }, {}},
        OperationCase{"SetListOfOne", [](Sel& s, const Rig& r) { s.SetList({r.P(1)}); }, {"145/181@1"}},
        OperationCase{"SetListOfTwo", [](Sel& s, const Rig& r) { s.SetList({r.P(1), r.P(3)}); },
                      {"145/12", "145/20@1", "145/20@3"}},
        OperationCase{"SetListOfNone", [](Sel& s, const Rig&) { s.SetList({}); }, {"145/12"}},
        OperationCase{"Toggle", [](Sel& s, const Rig& r) { s.Toggle(r.P(2)); }, {"145/184@2"}},
        OperationCase{"ToggleList", [](Sel& s, const Rig& r) { s.ToggleList({r.P(2), r.P(0)}); },
                      {"145/184@2", "145/184@0"}},
        OperationCase{"ToggleListOfNone", [](Sel& s, const Rig&) { s.ToggleList({}); }, {}},
        OperationCase{"Remove", [](Sel& s, const Rig& r) { s.Remove(r.P(5)); }, {"145/28@5"}},
        OperationCase{"RemoveNone", [](Sel& s, const Rig&) { s.Remove(nullptr); }, {}}),
    [](const ::testing::TestParamInfo<OperationCase>& info) { return std::string(info.param.name); });

TEST_F(PrxSelectionPaletteTest, ACountOf3After5KeepsTheFirstThreeAndAsksWhereEachIs)
{
    CountingObserver onSelection;
    onSelection.Observe(&selection);
    Count(5);
    // Positions 0 to 4 get palettes 7, 6, 5, 4 and 3; no position equals its palette's index, so a
    // mix-up of the two would show.
    for (int32_t position = 0; position < 5; ++position)
        Answer(position, 7 - position);
    ASSERT_EQ(selection.GetItem(4), P(3));
    Posted();
    onSelection.heard.clear();

    Count(3);
    ASSERT_EQ(selection.GetCount(), 3u);
    EXPECT_EQ(selection.GetItem(0), P(7));
    EXPECT_EQ(selection.GetItem(2), P(5));
    EXPECT_EQ(onSelection.heard, std::vector<uint32_t>{NOTIFY_LIST});
    // Entries that were kept are asked for too, because a count says nothing about which palettes
    // now stand at those positions.
    EXPECT_EQ(Posted(), (std::vector<std::string>{"145/186@0", "145/186@1", "145/186@2"}));

    // The same count asks again without a notice.
    onSelection.heard.clear();
    Count(3);
    EXPECT_TRUE(onSelection.heard.empty());
    EXPECT_EQ(Posted().size(), 3u);
}

TEST_F(PrxSelectionPaletteTest, AnswersNameThePaletteByItsIndex)
{
    CountingObserver onSelection;
    onSelection.Observe(&selection);
    Count(2);
    // A counted position stays null until its answer arrives.
    EXPECT_EQ(selection.GetItem(0), nullptr);
    onSelection.heard.clear();

    Answer(1, 6);
    EXPECT_EQ(selection.GetItem(1), P(6));
    EXPECT_TRUE(selection.Contains(P(6)));
    EXPECT_EQ(onSelection.heard, std::vector<uint32_t>{NOTIFY_UNKNOWN});
    // The same answer again, a palette the mirror does not hold and a
    // position past the list change nothing.
    Answer(1, 6);
    // Palettes run from 0 to 7, so 8 names none; with a count of 2, position 2 in the next answer
    // is past the end.
    Answer(1, 8);
    Answer(2, 3);
    EXPECT_EQ(selection.GetItem(1), P(6));
    EXPECT_EQ(onSelection.heard.size(), 1u);

    // A palette proxy that goes leaves its entry empty.
    FromEngine(Reply(EObjectType::PaletteManager, ECommand::GetCount, {}, Number(1)));
    // A palette count of 1 leaves only palette 0, so palette 6 is gone. The selection's length
    // follows its own count and stays 2.
    EXPECT_EQ(selection.GetItem(1), nullptr);
    EXPECT_EQ(selection.GetCount(), 2u);
}

} // namespace
