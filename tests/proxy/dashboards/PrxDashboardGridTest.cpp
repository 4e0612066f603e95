// The grid mirrors: what each notification makes them ask, what they send,
// and, over the program's grids through the hub, that every field reaches
// the mirror with the notification of its change.
#include "DashboardProxyRig.h"
#include "engine/dashboards/DashboardFixture.h"
#include "engine/dashboards/DashboardGroup.h"
#include "engine/groups/Group.h"
#include "engine/groups/GroupManager.h"
#include "proxy/Observer.h"
#include "proxy/dashboards/PrxDashboardGrid.h"

#include <algorithm>

#include <gtest/gtest.h>

using dashboardproxytest::RecordingDashboards;

namespace {

// Both indexes are -1 in the expected text because grid requests carry the cell as the first
// value, whereas playback requests name their item in index0.
std::string Line(int32_t type, int32_t command, uint32_t first)
{
    return std::to_string(type) + " " + std::to_string(command) + " " + std::to_string(first) + " -1 -1";
}

CMacro Notification(int32_t type, uint32_t n)
{
    CMacro macro(type, ECommand::Notify);
    macro.SetValue(CArgument::CArgumentOfUnsigned(n));
    return macro;
}

// Builds a per-cell answer: the first value is the cell, the second its new content. Page and mode
// answers have no cell and put their content in the first value, so the tests build those by hand.
CMacro Reply(int32_t type, int32_t command, uint32_t first, const CArgument& second)
{
    CMacro macro(type, command);
    macro.SetValue(CArgument::CArgumentOfUnsigned(first));
    macro.SetValue2(second);
    return macro;
}

class Observer : public CObserver
{
public:
    void OnNotify(CSubject*, uint32_t notification) override { seen.push_back(notification); }
    std::vector<uint32_t> seen;
};

// The hub points at engines.engine, so engines is declared first and outlives it. Draining in the
// constructor drops any requests made while the hub was built.
class GridRequestTest : public ::testing::Test
{
protected:
    GridRequestTest() : hub(&engines.engine, dashboardproxytest::MakeDashboardProxy) { engines.Posted(); }

    std::vector<CPrxDashboardGrid*> Grids()
    {
        return {hub.GetDashboardFixture(), hub.GetDashboardGroup(), hub.GetDashboardPalette()};
    }

    RecordingDashboards engines;
    proxytest::TestHub hub;
};

TEST_F(GridRequestTest, EachGridTypeHasItsMirror)
{
    EXPECT_EQ(hub.GetDashboardFixture()->GetObjectType(), 120);
    EXPECT_EQ(hub.GetDashboardGroup()->GetObjectType(), 117);
    EXPECT_EQ(hub.GetDashboardPalette()->GetObjectType(), 118);
}

TEST_F(GridRequestTest, NotificationZeroAsksEveryCellThenPageAndQueries)
{
    for (CPrxDashboardGrid* grid : Grids()) {
        const int32_t type = grid->GetObjectType();
        grid->OnMacro(Notification(type, 0));
        // 72 cells with three requests each, plus the three closing ones, make 219. The label
        // command 15 is absent, so notification 0 by itself does not ask for labels.
        std::vector<std::string> wanted;
        for (uint32_t cell = 0; cell < 72; ++cell)
            for (int32_t command : {488, 489, 185})
                wanted.push_back(Line(type, command, cell));
        for (int32_t command : {386, 588, 589})
            wanted.push_back(Line(type, command, 0));
        EXPECT_EQ(engines.Posted(), wanted) << type;
    }
}

TEST_F(GridRequestTest, SingleNotificationsAskForTheirValue)
{
    // Per-cell numbers are a base plus the cell, 0 to 71: 1171 is 1100 + 71 and asks for label 71,
    // 771 is 700 + 71 and asks 489 for cell 71. The first and last cell of each range are listed,
    // since an off-by-one would show there. 171 has no cell and asks for the page.
    const std::pair<uint32_t, std::string> cases[] = {
        {1100, Line(117, 15, 0)},  {1171, Line(117, 15, 71)}, {1000, Line(117, 185, 0)},
        {1071, Line(117, 185, 71)}, {700, Line(117, 489, 0)},  {771, Line(117, 489, 71)},
        {600, Line(117, 488, 0)},  {671, Line(117, 488, 71)}, {171, Line(117, 386, 0)},
    };
    for (const auto& [n, line] : cases) {
        hub.GetDashboardGroup()->OnMacro(Notification(117, n));
        EXPECT_EQ(engines.Posted(), (std::vector<std::string>{line})) << n;
    }
    // 599 lies just below the lowest cell range. 38 and 282 are numbers the mirror itself raises
    // for its observers when a mode or query flag changes; coming from the engine they lead to no
    // request.
    for (uint32_t n : {1u, 38u, 282u, 599u})
        hub.GetDashboardGroup()->OnMacro(Notification(117, n));
    EXPECT_TRUE(engines.Posted().empty()) << "other numbers ask nothing";
}

TEST_F(GridRequestTest, OperationsSendTheirCommands)
{
    CPrxDashboardGrid& grid = *hub.GetDashboardFixture();
    grid.SetPressed(5, true);
    grid.AnswerRecordQuery(3, -1);
    grid.AnswerLoadQuery(5, 2);
    grid.RequestPage(6);
    EXPECT_FALSE(grid.IsPressed(5)) << "the engine's answer sets the flag";
    EXPECT_EQ(engines.Posted(), (std::vector<std::string>{Line(120, 490, 5), Line(120, 590, 3), Line(120, 591, 5),
                                                          Line(120, 387, 6)}));
}

TEST_F(GridRequestTest, RepliesNotifyOnlyChanges)
{
    CPrxDashboardGrid& grid = *hub.GetDashboardPalette();
    Observer observer;
    grid.Attach(&observer);
    const CArgument yes = CArgument::CArgumentOfBool(true);
    grid.OnMacro(Reply(118, 15, 3, CArgument::CArgumentOfString("Blue")));
    grid.OnMacro(Reply(118, 15, 3, CArgument::CArgumentOfString("Blue")));
    // Cell 72 is one past the last, so this answer must not notify.
    grid.OnMacro(Reply(118, 15, 72, CArgument::CArgumentOfString("Lost")));
    grid.OnMacro(Reply(118, 185, 3, yes));
    grid.OnMacro(Reply(118, 488, 3, yes));
    grid.OnMacro(Reply(118, 489, 3, yes));
    grid.OnMacro(Reply(118, 489, 3, yes));
    CMacro page(118, 386);
    page.SetValue(CArgument::CArgumentOfUnsigned(2));
    grid.OnMacro(page);
    grid.OnMacro(page);
    // Each flag is sent twice and its repeat is silent. 256 raises 38, while 588 and 589 share
    // 282, which is why 282 is expected two times.
    for (int32_t command : {256, 588, 589}) {
        CMacro flag(118, command);
        flag.SetValue(yes);
        grid.OnMacro(flag);
        grid.OnMacro(flag);
    }
    EXPECT_EQ(observer.seen, (std::vector<uint32_t>{1103, 1003, 603, 703, 171, 38, 282, 282}));
    EXPECT_EQ(grid.GetLabel(3), "Blue");
    EXPECT_TRUE(grid.IsActive(3) && grid.IsLit(3) && grid.IsPressed(3));
    EXPECT_EQ(grid.GetPage(), 2u);
    // A page spans 64 items, so cell 3 of page 2 is item 2 * 64 + 3 = 131.
    EXPECT_EQ(grid.GetItemNumber(3), 131u);
    EXPECT_TRUE(grid.IsSelectionMode() && grid.IsRecordQueryOpen() && grid.IsLoadQueryOpen());
    grid.Detach(&observer);
}

// Over the program's grids: the hub carries the engine's notifications to
// the mirrors and their requests back.
class ProgramEngine : public proxytest::TestEngine
{
public:
    using proxytest::TestEngine::TestEngine;
    using CEngine::MakeProgramPart;
};

TEST(GridMirrorTest, MirrorsFollowTheEngineGrids)
{
    ProgramEngine engine(
        [](EPartSlot slot, CEngine& owner) {
            switch (slot) {
            case EPartSlot::GroupManager:
            case EPartSlot::SelectionFixture:
            case EPartSlot::SelectionGroup:
            case EPartSlot::Programmer:
            case EPartSlot::FixtureManager:
                return ProgramEngine::MakeProgramPart(slot, owner);
            default:
                return dashboardproxytest::IsDashboardSlot(slot) ? ProgramEngine::MakeProgramPart(slot, owner)
                                                                 : CPartSlot{};
            }
        },
        false);
    proxytest::TestHub hub(&engine, dashboardproxytest::MakeDashboardProxy);
    engine.SetProxy(&hub);
    // One change can need several crossings: the engine notifies, the mirror asks, the engine
    // answers. A single drain and delivery could stop halfway, so eight rounds are run.
    auto pump = [&] {
        for (int i = 0; i < 8; ++i) {
            engine.DrainInbox();
            engine.DeliverToProxy();
        }
    };
    CPrxDashboardGrid& mirror = *hub.GetDashboardGroup();
    mirror.OnMacro(Notification(117, 0));
    pump();
    for (int32_t cell : {0, 64, 65})
        EXPECT_EQ(mirror.IsLit(cell), engine.GetDashboardGroup()->IsLit(cell)) << cell;

    Observer observer;
    mirror.Attach(&observer);
    CGroup& group = *engine.GetGroupManager()->GetGroup(2);
    group.SetLabel("Sides");
    pump();
    EXPECT_EQ(mirror.GetLabel(2), "Sides");

    // Cells 64 and 65 show which page is up: moving from page 0 to page 1 turns 64 off and 65 on,
    // which gives the 664 and 665 looked for at the end. Cell 2 now stands for group 64 + 2 = 66.
    mirror.RequestPage(1);
    pump();
    EXPECT_EQ(mirror.GetPage(), 1u);
    EXPECT_TRUE(mirror.IsLit(65));
    EXPECT_FALSE(mirror.IsLit(64));
    EXPECT_EQ(mirror.GetLabel(2), "Group") << "group 66 shows on cell 2";

    mirror.SetPressed(7, true);
    pump();
    EXPECT_TRUE(mirror.IsPressed(7));
    engine.SetActiveDashboardGrid(117);
    pump();
    EXPECT_TRUE(mirror.IsSelectionMode());
    // The query is opened on the fixture grid, so its flag is looked for in the fixture mirror and
    // not in the group mirror observed here.
    engine.GetDashboardFixture()->SetRecordQuery(true);
    pump();
    EXPECT_TRUE(hub.GetDashboardFixture()->IsRecordQueryOpen());

    std::vector<uint32_t> seen = observer.seen;
    // Looks for the numbers without regard to order or extras, since those depend on how the
    // rounds of the pump fall.
    for (uint32_t n : {1102u, 171u, 664u, 665u, 707u, 38u})
        EXPECT_NE(std::find(seen.begin(), seen.end(), n), seen.end()) << n;
    mirror.Detach(&observer);
}

} // namespace
