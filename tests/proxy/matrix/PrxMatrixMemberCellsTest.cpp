// The member proxy lays its cells out as the engine's member does, for every
// mapping code of the test matrix bar and every rotation: the map views show
// the cells the output is taken from. Members are added through the matrix
// proxy for fixtures patched on the engine; the personality proxies mirror
// the test library over the real engine thread.
#include "MatrixPatternEndToEndRig.h"

#include "engine/matrix/MatrixMember.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/matrix/PrxMatrix.h"
#include "proxy/matrix/PrxMatrixMember.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "proxy/personality/PrxPersModel.h"
#include "utils/fixtures/PersReference.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace mxprxtest;

namespace {

// Fixtures are patched in this order, so member 0 is the "hlvt" bar that the fixed check at 90
// degrees relies on.
const char* const kModes[] = {"hlvt", "hrvt", "vbhr", "vbhl", "vthl", "cwtl", "cctl", "cwbr", "cwbl"};

// Quotes each field of the reference text, as maker and model names contain spaces: the mode
// "hlvt" gives "Test Matrix" "Bar 4x2" "hlvt" "-1".
std::string Bar(const std::string& mode)
{
    return "\"Test Matrix\" \"Bar 4x2\" \"" + mode + "\" \"-1\"";
}

using Cells = std::vector<std::pair<int32_t, int32_t>>;

// Waits until the mirror of the test matrix maker holds the bar with every
// mode; the maker's mirror is asked to load its models.
bool MirrorTestMatrix(MatrixPatternEndToEndRig& rig)
{
    CPrxPersManager& library = *rig.hub.GetPersManager();
    // The maker proxy already asked to load. Load goes out once per proxy and not on each pass,
    // but again if the mirror puts a new proxy in its place.
    CPrxPersManufacturer* asked = nullptr;
    // After thirty seconds the function returns false, so a library that never arrives fails the
    // test instead of hanging it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < giveUp) {
        // The loop itself delivers the engine's answers and moves the hub's time on by 0.04 s a
        // pass. A pass sleeps just 2 ms, so hub time can run well ahead of the clock.
        rig.engine.DeliverToProxy();
        rig.hub.Tick(0.04f);
        for (uint32_t i = 0; i < library.GetCountManufacturer(); ++i) {
            CPrxPersManufacturer* maker = library.GetManufacturer(static_cast<int>(i));
            if (maker->GetLabel() != "Test Matrix")
                continue;
            if (maker != asked) {
                maker->Load();
                asked = maker;
            }
            // The models arrive after the maker, so finding the maker is not enough. The last mode
            // of kModes and the Dimmer model are both needed by the tests.
            const CPrxPersModel* bar = maker->FindModel("Bar 4x2");
            if (bar && bar->FindMode("cwbl") && maker->FindModel("Dimmer"))
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Puts one member per mapping, plus a dimmer, on the same place and turns them together. Cell
// positions are read from the engine's members on the engine's side and from the proxies here,
// then compared.
TEST(PrxMatrixMemberCellsTest, EveryMappingAndRotationGivesTheEnginesCells)
{
    MatrixPatternEndToEndRig rig;
    ASSERT_TRUE(MirrorTestMatrix(rig));
    rig.Settle();
    std::vector<std::string> texts;
    for (const char* mode : kModes)
        texts.push_back(Bar(mode));
    // The dimmer goes last, after the nine bars, so it is member 9 and can be found from the size
    // of the list.
    texts.push_back("\"Test Matrix\" \"Dimmer\" \"-\" \"-1\"");
    // Patched on the engine directly, with no proxy request involved, so the fixtures reach the
    // hub as mirrored data.
    rig.OnEngine([&] {
        for (const std::string& text : texts) {
            CPersReference reference;
            reference.SetText(text, rig.library->Get(), false);
            rig.engine.GetFixtureManager()->AddFixture(reference, std::string(), -1, false);
        }
    });
    rig.Settle();
    CPrxFixtureManager& fixtures = *rig.hub.GetFixtureManager();
    CPrxMatrix& matrix = *rig.hub.GetMatrix();
    ASSERT_EQ(fixtures.GetCount(false), static_cast<int32_t>(texts.size()));
    std::vector<CPrxFixtureSub*> patched;
    // Collected in patch order, so that member i belongs to texts[i] in the traces and checks
    // below.
    for (int32_t i = 0; i < fixtures.GetCount(false); ++i)
        patched.push_back(fixtures.GetFixture(i, false));
    matrix.AddMembers(patched);
    rig.Settle();
    ASSERT_EQ(matrix.GetMemberCount(), texts.size());

    for (int32_t rotation : {0, 90, 180, 270}) {
        SCOPED_TRACE(rotation);
        for (uint32_t i = 0; i < matrix.GetMemberCount(); ++i) {
            CPrxMatrixMember* member = matrix.GetMember(static_cast<int32_t>(i));
            // All members get the origin (3, 1), which makes them overlap and gives the map counts
            // above one to check.
            member->SetX(3);
            member->SetY(1);
            member->SetRotation(rotation);
        }
        rig.Settle();
        // Sized before the call, so the engine side just fills the entry of each member.
        std::vector<Cells> engineCells(matrix.GetMemberCount());
        rig.OnEngine([&] {
            for (size_t i = 0; i < engineCells.size(); ++i) {
                const CMatrixMember* member = rig.engine.GetMatrix()->GetMember(static_cast<int32_t>(i));
                for (uint32_t cell = 0; cell < member->GetCellCount(); ++cell) {
                    const CPoint at = member->GetCellPosition(cell);
                    engineCells[i].emplace_back(at.GetX(), at.GetY());
                }
            }
        });
        for (uint32_t i = 0; i < matrix.GetMemberCount(); ++i) {
            const CPrxMatrixMember& member = *matrix.GetMember(static_cast<int32_t>(i));
            SCOPED_TRACE(texts[i]);
            ASSERT_NE(member.GetFixture(), nullptr);
            EXPECT_EQ(member.GetRotation(), rotation);
            // Compared as an ordered list: cell k must lie where the engine puts cell k. The same
            // area numbered differently would send output to the wrong places.
            Cells cells;
            for (uint32_t cell = 0; cell < member.GetCellCount(); ++cell) {
                const CPoint at = member.GetCellPosition(cell);
                cells.emplace_back(at.GetX(), at.GetY());
                EXPECT_TRUE(member.ContainsCell(at));
            }
            EXPECT_EQ(cells, engineCells[i]);
            // The first cell is the origin at each rotation. front() needs at least one cell,
            // which the dimmer has too.
            EXPECT_TRUE(member.IsOriginAt(CPoint(cells.front().first, cells.front().second)));
        }
        // The table of cells the map reads answers as a scan of every member
        // does, after each turn (the members overlap at (3, 1)).
        ASSERT_GT(matrix.GetWidth(), 0);
        // Runs one cell past each edge, from -1 up to the width and height themselves. Outside the
        // grid the expected answer is 0 members and null, even where a turned bar reaches over the
        // edge.
        for (int32_t y = -1; y <= matrix.GetHeight(); ++y)
            for (int32_t x = -1; x <= matrix.GetWidth(); ++x) {
                const CPoint cell(x, y);
                uint32_t count = 0;
                CPrxMatrixMember* first = nullptr;
                const bool inside = x >= 0 && y >= 0 && x < matrix.GetWidth() && y < matrix.GetHeight();
                for (uint32_t i = 0; inside && i < matrix.GetMemberCount(); ++i)
                    if (matrix.GetMember(static_cast<int32_t>(i))->ContainsCell(cell)) {
                        ++count;
                        // Where several members cover a cell, the map must name the one with the
                        // lowest index.
                        if (!first)
                            first = matrix.GetMember(static_cast<int32_t>(i));
                    }
                ASSERT_EQ(matrix.CountMembersAt(cell), count) << x << ":" << y;
                ASSERT_EQ(matrix.GetMemberAt(cell), first) << x << ":" << y;
            }
        if (rotation == 90) {
            // The 4-wide 8-cell bar, mapped row by row from the top left.
            const CPrxMatrixMember& bar = *matrix.GetMember(0);
            // Fixed cells, since the comparisons above would also hold if both sides were wrong
            // alike. Turned by 90 about (3, 1), the bar covers x 2 to 3 and y 1 to 4: the far
            // corner is (2, 4), and (4, 1), covered when unturned, is free.
            EXPECT_TRUE(bar.ContainsCell(CPoint(2, 4)));
            EXPECT_FALSE(bar.ContainsCell(CPoint(4, 1)));
            EXPECT_GE(matrix.CountMembersAt(CPoint(3, 1)), 1u);
        }
    }
    // The dimmer has no cells of its own: only its origin.
    const CPrxMatrixMember& dimmer = *matrix.GetMember(static_cast<int32_t>(texts.size() - 1));
    // Read after the last turn, so a rotation of 270 has left the single cell where it was.
    EXPECT_EQ(dimmer.GetCellCount(), 1u);
    EXPECT_TRUE(dimmer.ContainsCell(CPoint(3, 1)));
    EXPECT_FALSE(dimmer.ContainsCell(CPoint(4, 1)));
}

TEST(PrxMatrixMemberCellsTest, ARemovedFixtureLeavesItsMemberUnboundAndAReturningNameBindsAgain)
{
    MatrixPatternEndToEndRig rig;
    ASSERT_TRUE(MirrorTestMatrix(rig));
    rig.Settle();
    rig.OnEngine([&] {
        CPersReference reference;
        reference.SetText(Bar("hlvt"), rig.library->Get(), false);
        rig.engine.GetFixtureManager()->AddFixture(reference, std::string(), -1, false);
    });
    rig.Settle();
    CPrxFixtureManager& fixtures = *rig.hub.GetFixtureManager();
    CPrxMatrix& matrix = *rig.hub.GetMatrix();
    ASSERT_EQ(fixtures.GetCount(false), 1);
    // Kept as a copy of the text, because the fixture proxy it comes from is gone after the
    // removal.
    const std::string label = fixtures.GetFixture(0, false)->GetLabel();
    matrix.AddMembers({fixtures.GetFixture(0, false)});
    rig.Settle();
    ASSERT_EQ(matrix.GetMemberCount(), 1u);
    // Held across the removal and the undo: taking a fixture away unbinds its member but does not
    // remove it.
    CPrxMatrixMember& member = *matrix.GetMember(0);
    ASSERT_EQ(member.GetFixture(), fixtures.GetFixture(0, false));

    fixtures.RemoveFixtures({fixtures.GetFixture(0, false)});
    rig.Settle();
    ASSERT_EQ(fixtures.GetCount(false), 0);
    EXPECT_EQ(member.GetFixture(), nullptr);
    // Without a fixture the member covers no cell, not even its own origin.
    EXPECT_FALSE(member.ContainsCell(CPoint(member.GetX(), member.GetY())));

    // The removal is the newest step, so this brings back the fixture and leaves the member added
    // before it.
    rig.hub.Undo();
    rig.Settle();
    ASSERT_EQ(fixtures.GetCount(false), 1);
    // Binding goes by name, so the returned fixture must carry the old label for the next check to
    // mean anything.
    ASSERT_EQ(fixtures.GetFixture(0, false)->GetLabel(), label);
    // Asks the matrix to look for fixtures again, as a member does not bind by itself when the
    // name returns.
    matrix.ResolveMissingFixtures();
    EXPECT_EQ(member.GetFixture(), fixtures.GetFixture(0, false));
}

} // namespace
