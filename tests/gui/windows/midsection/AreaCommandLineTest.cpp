// The command-line area: its rows for the area's height and the command
// line's recent lines in them, newest at the bottom, over the program's
// command line on the real engine thread.
#include "../MainScreenEngine.h"

#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/midsection/AreaCommandLine.h"
#include "proxy/commandline/PrxCommandLine.h"

#include <gtest/gtest.h>

#include <string>

using namespace mainscreen_test;

namespace {

// Checks how many rows the command-line area makes for a given height, where they sit, and which
// line each one shows. The geometry test needs no engine and passes a null hub; the two text tests
// run a MainScreenEngine, feed its command line and pump frames until the proxy reports the text,
// then compare rows with lines. Rows count from the top, lines from the newest, so the two indices
// run in opposite directions.
class AreaCommandLineTest : public ::testing::Test
{
protected:
    // As a fixture member it is built before each test body and outlives the areas local to it.
    widget_test::InstalledResources resources;
};

TEST_F(AreaCommandLineTest, RowsAre20HighAnd21ApartInsideTheFrame)
{
    // The heights sit on the edges of (height - 10) / 21 rounded down: 30 gives 0, 31 gives 1, 115
    // is exactly 5.
    const struct
    {
        int height;
        int rows;
    } cases[] = {{20, 0}, {30, 0}, {31, 1}, {52, 2}, {115, 5}, {116, 5}, {204, 9}};
    for (const auto& c : cases) {
        CAreaCommandLine area(nullptr, nullptr);
        area.SetVisible(true);
        area.SetRect(CRect(0, 0, 250, c.height));
        ASSERT_EQ(area.GetRowCount(), c.rows) << "height " << c.height;
        for (int row = 0; row < c.rows; ++row) {
            const CRect rect = area.GetRow(row)->GetRect();
            EXPECT_EQ(rect, CRect(3, 10 + 21 * row, 244, 20)) << "height " << c.height << " row " << row;
        }
    }
    CAreaCommandLine area(nullptr, nullptr);
    area.SetRect(CRect(0, 0, 100, 100));
    EXPECT_EQ(area.GetContentRect(), CRect(3, 3, 94, 94));
}

TEST_F(AreaCommandLineTest, TheNewestLineIsInTheBottomRowAndRowsWithoutALineStayEmpty)
{
    // Declared before the area, so the hub is destroyed after the area that was given its address.
    MainScreenEngine rig;
    CPrxCommandLine& line = *rig.hub.GetCommandLine();
    CAreaCommandLine area(nullptr, &rig.hub);
    area.SetVisible(true);
    area.SetRect(CRect(0, 0, 300, 115));
    ASSERT_EQ(area.GetRowCount(), 5);

    // Two typed lines and the prompt of the next: three lines at least.
    line.Enter();
    for (const char* text : {"1", "2"}) {
        line.AddText(text);
        line.Enter();
    }
    // No Enter follows, so this text stays in the open line, index 0.
    line.AddText("3");
    ASSERT_TRUE(rig.FramesUntil([&] { return line.GetLine(0) == "> 3" && line.GetLine(1) == "> 2"; }))
        << line.GetLine(0) << " | " << line.GetLine(1);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(area.GetRow(4 - k)->GetText(), line.GetLine(std::uint32_t(k))) << "row " << 4 - k;
    EXPECT_EQ(area.GetRow(4)->GetText(), "> 3");
    EXPECT_EQ(area.GetRow(3)->GetText(), "> 2");
    EXPECT_EQ(area.GetRow(2)->GetText(), "> 1");
    EXPECT_EQ(area.GetRow(4)->GetAlignment(), 0);

    // A layout makes the rows anew and they show the lines at once.
    area.SetRect(CRect(0, 0, 300, 73));
    ASSERT_EQ(area.GetRowCount(), 3);
    EXPECT_EQ(area.GetRow(2)->GetText(), "> 3");
    EXPECT_EQ(area.GetRow(0)->GetText(), "> 1");
}

TEST_F(AreaCommandLineTest, AShortHistoryLeavesTheTopRowsEmpty)
{
    MainScreenEngine rig;
    CPrxCommandLine& line = *rig.hub.GetCommandLine();
    CAreaCommandLine area(nullptr, &rig.hub);
    area.SetVisible(true);
    area.SetRect(CRect(0, 0, 300, 200));
    ASSERT_EQ(area.GetRowCount(), 9);
    line.AddText("7");
    ASSERT_TRUE(rig.FramesUntil([&] { return line.GetCount() > 0 && line.GetLine(0).find('7') != std::string::npos; }));
    const std::uint32_t count = line.GetCount();
    // With nine lines or more no row would be left empty to check.
    ASSERT_LT(count, 9u);
    for (int row = 0; row < 9; ++row) {
        const std::uint32_t k = std::uint32_t(8 - row);
        EXPECT_EQ(area.GetRow(row)->GetText(), k < count ? line.GetLine(k) : std::string()) << "row " << row;
    }
}

} // namespace
