// The output monitor over the universe mirrors: the cells show the levels
// the engine reports, a changed level lights its cell and fades back over
// 85 frames (checked pixel by pixel, frame by frame), unchanged levels in
// a report light nothing, and the universe list, a removed universe and a
// page too small for its cells behave as the operator expects.
#include "MonitorRig.h"

#include "gui/TextureAdapter.h"
#include "gui/windows/monitor/ControlMonitor.h"
#include "gui/windows/monitor/GroupMonitorChannels.h"
#include "gui/windows/monitor/GroupMonitorUniverseItem.h"
#include "gui/windows/monitor/GroupMonitorUniverses.h"
#include "gui/windows/monitor/WindowMonitorOutput.h"
#include "proxy/universes/PrxUniverse.h"
#include "proxy/universes/PrxUniverseManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

using namespace monitor_test;

namespace {

using Levels512 = std::array<std::uint8_t, 512>;

// Puts a 1280 x 700 monitor window over a rig with two universes and checks what its channel group
// holds and draws. Levels go in through rig.Levels and arrive in the group's records, where a
// changed one also raises a highlight; rig.Frame then lowers that highlight step by step. Tests
// read the records directly, or draw a single cell through Brightest and compare its colours as
// text. The rig, the window and the channel group are shared by the helpers and the test bodies,
// and each test starts with the shown universe at index 0.
class WindowMonitorOutputTest : public ::testing::Test
{
protected:
    WindowMonitorOutputTest()
    {
        // Two universes, so that index 1 can be chosen from the list and can take over index 0
        // once the first one is removed.
        rig.Universes(2);
        window = new CWindowMonitorOutput(&rig.root, &rig.hub);
        rig.root.AddChild(window);
        window->SetRect(CRect(0, 0, 1280, 700));
        channels = window->GetChannels();
    }

    // The brightest pixel of the upper or lower half of a channel's cell as
    // drawn on a black page.
    CColourRgba Brightest(std::uint32_t channel, bool lower)
    {
        CControlMonitor* cell = channels->GetCell(channel);
        // The image has exactly the cell's size, so half its height is the border between the
        // channel number above and the level below.
        CQuorvixImage image(std::uint32_t(cell->GetWidth()), std::uint32_t(cell->GetHeight()));
        CTextureAdapter view(image);
        // Drawing at the negated position of the cell puts its top left corner on pixel 0,0. The
        // true asks for a full drawing, so a cell that needs no redraw still gives a picture.
        cell->Render(view, CPoint(-cell->GetX(), -cell->GetY()), true);
        CColourRgba best(0, 0, 0, 255);
        const std::uint32_t from = lower ? image.GetHeight() / 2 : 0;
        const std::uint32_t to = lower ? image.GetHeight() : image.GetHeight() / 2;
        for (std::uint32_t y = from; y < to; ++y)
            for (std::uint32_t x = 0; x < image.GetWidth(); ++x) {
                const CColourRgba c = image.GetPixelXY(x, y);
                // Text edges blended with the black page are darker than the text colour, so the
                // largest sum belongs to a fully covered pixel of a digit. A half with nothing
                // drawn gives black.
                if (c.GetRed() + c.GetGreen() + c.GetBlue() > best.GetRed() + best.GetGreen() + best.GetBlue())
                    best = c;
            }
        return best;
    }

    MonitorRig rig;
    CWindowMonitorOutput* window = nullptr;
    CGroupMonitorChannels* channels = nullptr;
};

// Leaves alpha out and turns a colour into text, so a failed comparison prints the three
// components.
std::string Text(const CColourRgba& c)
{
    return std::to_string(c.GetRed()) + "," + std::to_string(c.GetGreen()) + "," + std::to_string(c.GetBlue());
}

TEST_F(WindowMonitorOutputTest, TheFirstCellShowsItsNumberOverItsLevelAndTheGridFillsThePage)
{
    EXPECT_EQ(channels->GetTitle(), "Universe 1");
    EXPECT_EQ(window->GetUniverses()->GetTitle(), "Universes");
    EXPECT_EQ(channels->GetUniverse(), rig.hub.GetUniverseManager()->GetUniverse(0));
    EXPECT_EQ(channels->GetRect(), CRect(0, 0, 1080, 700));
    // The width splits into 1080 for the channels, a gap of 10 and 190 for the list, 1280
    // together.
    EXPECT_EQ(window->GetUniverses()->GetRect(), CRect(1090, 0, 190, 700));
    // 32 columns and 16 rows of the group's content.
    const CRect content = channels->GetContentRect();
    const std::int32_t stepX = content.GetWidth() / 32;
    const std::int32_t stepY = content.GetHeight() / 16;
    // A cell is two pixels smaller than its step each way, which leaves the gap between
    // neighbours. Channels run row by row: 33 is column 1 of row 1, and 511 is column 31 of row
    // 15.
    EXPECT_EQ(channels->GetCell(0)->GetRect(), CRect(content.GetX(), content.GetY(), stepX - 2, stepY - 2));
    EXPECT_EQ(channels->GetCell(33)->GetRect(),
              CRect(content.GetX() + stepX, content.GetY() + stepY, stepX - 2, stepY - 2));
    EXPECT_EQ(channels->GetCell(511)->GetRect().GetX(), content.GetX() + 31 * stepX);
    EXPECT_EQ(channels->GetCell(0)->GetFontSize(), 10);

    // "001" in dark grey over "000" in dark green.
    EXPECT_EQ(Text(Brightest(0, false)), "48,48,48");
    EXPECT_EQ(Text(Brightest(0, true)), "0,72,0");
    EXPECT_EQ(channels->GetRecord(0).level, 0);
    EXPECT_EQ(channels->GetRecord(511).channel, 511u);
}

TEST_F(WindowMonitorOutputTest, ALevelChangedToZeroFadesFromFullGreenToDarkGreenFrameByFrame)
{
    // The array is indexed by channel, not by position in the report: the call below sends one
    // channel starting at 4 and takes its value from levels[4].
    Levels512 levels{};
    levels[4] = 200;
    rig.Levels(0, 4, 1, levels);
    // A highlight of 255 falls by 3 a frame and is gone after 85, so 90 frames bring the cell to
    // rest before the change under test.
    for (int frame = 0; frame < 90; ++frame)
        rig.Frame();
    ASSERT_EQ(channels->GetRecord(4).level, 200);
    ASSERT_EQ(channels->GetRecord(4).highlight, 0);

    levels[4] = 0;
    rig.Levels(0, 4, 1, levels);
    // The report itself sets the highlight, before a frame has run, so frame 0 below is the fully
    // lit cell.
    ASSERT_EQ(channels->GetRecord(4).highlight, 255);
    // One frame more than the fade needs, which shows that the highlight stays at 0 instead of
    // going below it.
    for (int frame = 0; frame <= 86; ++frame) {
        const int highlight = std::max(0, 255 - 3 * frame);
        ASSERT_EQ(channels->GetRecord(4).highlight, highlight) << "frame " << frame;
        const CColourRgba level = Brightest(4, true);
        const CColourRgba number = Brightest(4, false);
        // Green stays full while the highlight is 200 or more. Frame 18 has 201 and gives 255;
        // frame 19 has 198, so 72 + 183 * 0.99 rounds to 253.
        const int green = int(72 + (255 - 72) * std::min(1.0f, float(highlight) / 200.0f) + 0.5f);
        EXPECT_EQ(Text(level), "0," + std::to_string(green) + ",0") << "frame " << frame;
        // The number has no such plateau and dims from the first frame on: 127 at highlight 255,
        // 109 at 198, 48 at 0.
        const int grey = int(48 + (127 - 48) * float(highlight) / 255.0f + 0.5f);
        EXPECT_EQ(Text(number), Text(CColourRgba(std::uint8_t(grey), std::uint8_t(grey), std::uint8_t(grey), 255)))
            << "frame " << frame;
        if (frame <= 18) {
            EXPECT_EQ(level.GetGreen(), 255) << "still full green at frame " << frame;
        }
        if (frame == 19) {
            EXPECT_LT(level.GetGreen(), 255) << "darkening from frame 19";
        }
        if (frame == 85) {
            EXPECT_EQ(Text(level), "0,72,0");
        }
        rig.Frame();
    }
    // Nothing fades any more: the group rests from ticks.
    EXPECT_TRUE(channels->IsRestingFromTicks());
}

TEST_F(WindowMonitorOutputTest, OnlyALevelThatDiffersFromItsRecordLightsItsCell)
{
    Levels512 levels{};
    levels[10] = 50;
    levels[20] = 70;
    // Eleven channels, 10 to 20, are reported, but the nine between the ends are still 0 as in
    // their records and must stay dark.
    rig.Levels(0, 10, 11, levels);
    for (std::uint32_t channel = 10; channel <= 20; ++channel) {
        const bool changed = channel == 10 || channel == 20;
        EXPECT_EQ(channels->GetRecord(channel).highlight, changed ? 255 : 0) << channel;
    }
    EXPECT_EQ(channels->GetRecord(10).level, 50);
    EXPECT_EQ(channels->GetRecord(20).level, 70);
    for (int frame = 0; frame < 90; ++frame)
        rig.Frame();
    CQuorvixImage image(1280, 800);
    CTextureAdapter view(image);
    // Drawing the tree clears the marks left by the fade, so a dirty cell further down can only
    // come from the repeated report.
    rig.root.Render(view, CPoint(), false);

    // The same levels reported again, as the mirror reports every channel of
    // a range: no cell lights, none is marked for drawing.
    rig.Levels(0, 0, 512, levels);
    for (std::uint32_t channel = 0; channel < 512; ++channel) {
        ASSERT_EQ(channels->GetRecord(channel).highlight, 0) << channel;
        ASSERT_FALSE(channels->GetCell(channel)->IsDirty()) << channel;
    }
    EXPECT_TRUE(channels->IsRestingFromTicks());
}

TEST_F(WindowMonitorOutputTest, TheUniverseListChoosesTheShownUniverse)
{
    Levels512 second{};
    second[0] = 99;
    // Universe index 1 gets its level before it is shown, so choosing it has to load the value
    // from the mirror.
    rig.Levels(1, 0, 1, second);
    CGroupMonitorUniverses* list = window->GetUniverses();
    EXPECT_EQ(list->GetItem(0)->IsSelected(), true);
    bool handled = false;
    list->GetItem(1)->OnPointerDown(CPoint(1, 1), 1, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(list->GetSelected(), 1);
    EXPECT_FALSE(list->GetItem(0)->IsSelected());
    EXPECT_TRUE(list->GetItem(1)->IsSelected());
    EXPECT_EQ(channels->GetTitle(), "Universe 2");
    EXPECT_EQ(channels->GetRecord(0).level, 99);
    // Loading another universe is not a change of level, so the cell shows 99 without lighting up.
    EXPECT_EQ(channels->GetRecord(0).highlight, 0);

    // The last item, index 69: no such universe, a grid of zeros under its number.
    list->GetItem(69)->OnPointerDown(CPoint(1, 1), 1, handled);
    EXPECT_EQ(channels->GetTitle(), "Universe 70");
    EXPECT_EQ(channels->GetUniverse(), nullptr);
    EXPECT_EQ(channels->GetRecord(0).level, 0);
    // The last two items share a row, with 69 to the right of 68.
    EXPECT_EQ(list->GetItem(69)->GetRect().GetY(), list->GetItem(68)->GetRect().GetY());
    EXPECT_GT(list->GetItem(69)->GetRect().GetX(), list->GetItem(68)->GetRect().GetX());
}

TEST_F(WindowMonitorOutputTest, ARemovedUniverseReloadsZerosAndObservesNothing)
{
    CPrxUniverseManager& manager = *rig.hub.GetUniverseManager();
    // Kept from before the list shrinks, to prove that this same proxy moves from index 1 to index
    // 0.
    CPrxUniverse* second = manager.GetUniverse(1);
    Levels512 levels{};
    levels[3] = 180;
    rig.Levels(0, 3, 1, levels);
    ASSERT_EQ(channels->GetRecord(3).level, 180);

    // The engine's list shrinks by one: the shown universe goes.
    rig.Universes(1);
    ASSERT_EQ(manager.GetUniverse(0), second);
    EXPECT_EQ(channels->GetUniverse(), nullptr);
    EXPECT_EQ(channels->GetRecord(3).level, 0);
    EXPECT_EQ(channels->GetRecord(3).highlight, 0);
    // The title follows the chosen index, which is still 0 although no universe is shown under it.
    EXPECT_EQ(channels->GetTitle(), "Universe 1");
    EXPECT_EQ(second->GetObserverCount(), 0u);
    // The universe now first is not shown until it is chosen again.
    rig.Levels(0, 3, 1, levels);
    EXPECT_EQ(channels->GetRecord(3).level, 0);
    // The index is the one already set, yet the call must look the universe up again; returning
    // early on an equal index would leave the grid at zeros.
    channels->SetUniverseIndex(0);
    EXPECT_EQ(channels->GetUniverse(), second);
    EXPECT_EQ(channels->GetRecord(3).level, 180);
    EXPECT_EQ(channels->GetRecord(3).highlight, 0);
}

TEST_F(WindowMonitorOutputTest, AHiddenPageObservesNoUniverseAndReloadsWhenShown)
{
    CPrxUniverse* first = rig.hub.GetUniverseManager()->GetUniverse(0);
    ASSERT_EQ(first->GetObserverCount(), 1u);
    window->SetVisible(false);
    EXPECT_EQ(first->GetObserverCount(), 0u);
    Levels512 levels{};
    levels[7] = 33;
    rig.Levels(0, 7, 1, levels);
    // The report reached the mirror, but the hidden group no longer observes it, so its record
    // keeps the old 0 until the page is shown.
    EXPECT_EQ(channels->GetRecord(7).level, 0);
    window->SetVisible(true);
    EXPECT_EQ(first->GetObserverCount(), 1u);
    EXPECT_EQ(channels->GetRecord(7).level, 33);
    EXPECT_EQ(channels->GetRecord(7).highlight, 0);
}

TEST_F(WindowMonitorOutputTest, APageTooSmallForItsCellsDrawsThemAsNothing)
{
    // At a width of 230, a list of 190 and a gap of 10 would leave 30 pixels for 32 columns: a
    // step of 0, less the 2 of the gap, would be negative unless held at 0.
    for (const CRect& rect : {CRect(0, 0, 150, 60), CRect(0, 0, 0, 0), CRect(0, 0, 230, 30)}) {
        window->SetRect(rect);
        for (std::uint32_t channel : {0u, 255u, 511u}) {
            EXPECT_GE(channels->GetCell(channel)->GetWidth(), 0);
            EXPECT_GE(channels->GetCell(channel)->GetHeight(), 0);
        }
        EXPECT_GE(channels->GetWidth(), 0);
        EXPECT_GE(window->GetUniverses()->GetWidth(), 0);
        CQuorvixImage image(1280, 800);
        CTextureAdapter view(image);
        rig.root.Render(view, CPoint(), true);
    }
    // Narrow cells take the smaller font.
    window->SetRect(CRect(0, 0, 900, 400));
    // 900 less 200 leaves at most 700, so a step is at most 21 and a cell 19 wide.
    EXPECT_LT(channels->GetCell(0)->GetWidth(), 26);
    EXPECT_EQ(channels->GetCell(0)->GetFontSize(), 9);
}

} // namespace
