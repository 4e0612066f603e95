// The playback display and its blocks: captions and info texts as the
// C library's %-formatting writes them (checked against python3), the
// status colours, the level bars, and the timers that show a changed
// level for 2 seconds and a run state icon for 0.7 seconds.
#include "StripRig.h"

#include "gui/TextureAdapter.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/windows/playbacks/AreaDisplayPlayback.h"
#include "gui/windows/playbacks/BlockPlayback.h"
#include "utils/cues/BaseCuelist.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using strips_test::StripRig;

namespace {

// What python3 makes of "%3.0f%%" % (value x 100), the product taken as the
// block takes it (a float level times 100 in double).
std::vector<std::string> PythonPercent(const std::vector<double>& values)
{
    std::string list;
    for (double value : values) {
        char text[64];
        std::snprintf(text, sizeof text, "%.17g,", double(float(value)) * 100.0);
        list += text;
    }
    const std::string command = "python3 -c \"import sys\nfor v in [" + list +
                                "]: sys.stdout.write('[%3.0f%%]' % v + chr(10))\"";
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return lines;
    char line[128];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        lines.push_back(text.substr(1, text.size() - 2));
    }
    pclose(pipe);
    return lines;
}

class CTestCuelist : public CBaseCuelist
{
public:
    CTestCuelist(const std::string& label, bool chase, uint32_t divider) : CBaseCuelist(label)
    {
        m_chase = chase;
        m_tempoDivider = divider;
    }
};

class BlockPlaybackTest : public ::testing::Test
{
protected:
    BlockPlaybackTest()
    {
        display.SetVisible(true);
        display.SetRect(CRect(0, 0, 600, 50));
    }
    ~BlockPlaybackTest() override { CBlockPlayback::SetCuelistFinder(nullptr); }

    CBlockPlayback& Block(int position) { return *display.GetBlock(position); }
    std::string Info(int position) { return Block(position).GetInfoLabel()->GetText(); }

    widget_test::InstalledResources resources;
    StripRig rig;
    CAreaDisplayPlayback display{nullptr, &rig.hub, 0};
};

TEST_F(BlockPlaybackTest, LevelTextsAreThoseOfPython)
{
    const std::vector<double> values = {0.0, 0.625, 0.005, 0.015, 0.5, 0.994, 0.995, 1.0, -1.0, -0.125};
    const std::vector<std::string> python = PythonPercent(values);
    ASSERT_EQ(python.size(), values.size()) << "python3 answered";
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(CBlockPlayback::LevelText(float(values[i])), python[i]) << values[i];
    // The tie rounds to even, as python does: 62.5 gives " 62%".
    EXPECT_EQ(CBlockPlayback::LevelText(0.625f), " 62%");
}

TEST_F(BlockPlaybackTest, CaptionsNameTheBankByNumberAndLabel)
{
    const struct
    {
        uint32_t index;
        const char* label;
        const char* caption;
    } cases[] = {{0, "Main", "1:Main"}, {2, "Chases", "3:Chases"}, {2, "", "3:"}, {9, "%s %n", "10:%s %n"}};
    for (const auto& c : cases) {
        rig.ReportBank(0, c.index, c.label);
        EXPECT_EQ(display.GetCaption()->GetText(), c.caption);
    }
    EXPECT_EQ(CAreaDisplayPlayback::CaptionOf(0, "Main"), "1:Main");
}

TEST_F(BlockPlaybackTest, InfoTextsAndColoursFollowTheRunState)
{
    rig.ReportLabel(0, 3, "Song 1");
    rig.ReportCue(0, 3, 4, 5, 12);
    const struct
    {
        uint32_t state;
        uint16_t major;
        uint16_t minor;
        const char* info;
        CColourRgba colour;
    } cases[] = {
        {0, 4, 5, "4.5 (12)", CColourRgba(0, 255, 0, 255)},
        {0, 7, 0, "7 (12)", CColourRgba(0, 255, 0, 255)},
        {1, 7, 0, "7 (12)", CColourRgba(255, 255, 0, 255)},
        {3, 7, 0, "- (12)", CColourRgba(255, 0, 0, 255)},
        {2, 7, 0, "REL", CColourRgba(255, 128, 0, 255)},
        {4, 7, 0, "", CColourRgba(127, 127, 127, 255)},
    };
    for (const auto& c : cases) {
        rig.ReportCue(0, 3, c.major, c.minor, 12);
        rig.ReportState(0, 3, c.state);
        EXPECT_EQ(Info(3), c.info) << "state " << c.state;
        EXPECT_EQ(Block(3).GetTextColour(), c.colour) << "state " << c.state;
        EXPECT_EQ(Block(3).GetNameLabel()->GetText(), "Song 1");
        EXPECT_TRUE(Block(3).GetNameLabel()->IsVisible());
    }
    // A label is shown as it is, never translated or formatted.
    rig.ReportLabel(0, 3, "%s%%");
    EXPECT_EQ(Block(3).GetNameLabel()->GetText(), "%s%%");
}

TEST_F(BlockPlaybackTest, APlaybackWithoutLabelIsEmptyWithoutNameOrBars)
{
    rig.ReportLevel(0, 0, 0, 1.0f);
    EXPECT_EQ(Info(0), "Empty");
    EXPECT_FALSE(Block(0).HasLabel());
    EXPECT_FALSE(Block(0).GetNameLabel()->IsVisible());
    const CQuorvixImage& bars = Block(0).GetBarsImage();
    ASSERT_GT(bars.GetPixelCount(), 0u);
    EXPECT_EQ(widget_test::CountColour(bars, CColourRgba(127, 127, 127, 255),
                                       CRect(0, 0, bars.GetWidth(), bars.GetHeight())),
              0);
}

// A block showing its run state rests from the frame's ticks and draws
// nothing; a level change wakes it, the level shows, and after its two
// seconds of ticks through the display the state is back on the screen.
TEST_F(BlockPlaybackTest, ABlockRestsUntilALevelChangeAndTheLevelStillGoesAfterTwoSeconds)
{
    rig.ReportLabel(0, 1, "Main");
    rig.ReportCue(0, 1, 1, 0, 2);
    rig.ReportState(0, 1, 0);
    CBlockPlayback& block = Block(1);
    CQuorvixImage screen(600, 50);
    CTextureAdapter view(screen);
    for (int frame = 0; frame < 60; ++frame)
        display.Tick(0.04);
    display.Render(view, CPoint(0, 0), false);
    ASSERT_EQ(block.GetMode(), 0);
    EXPECT_TRUE(block.IsSubtreeResting());
    EXPECT_TRUE(display.IsSubtreeResting());
    display.Tick(0.04);
    EXPECT_FALSE(display.NeedsRedraw()) << "a resting display draws nothing";

    rig.ReportLevel(0, 1, 0, 0.5f);
    EXPECT_EQ(block.GetMode(), 1);
    EXPECT_FALSE(block.IsRestingFromTicks()) << "the change wakes the block";
    EXPECT_TRUE(display.NeedsRedraw());
    for (int frame = 0; frame < 49; ++frame)
        display.Tick(0.04);
    EXPECT_EQ(block.GetMode(), 1) << "1.96 s";
    display.Tick(0.04);
    EXPECT_EQ(block.GetMode(), 0) << "2.0 s";
    EXPECT_EQ(Info(1), "1 (2)");
    EXPECT_TRUE(display.NeedsRedraw()) << "the state goes back on the screen";
    display.Render(view, CPoint(0, 0), false);
    EXPECT_FALSE(block.IsDirty());
    display.Tick(0.04);
    EXPECT_TRUE(block.IsSubtreeResting());
}

TEST_F(BlockPlaybackTest, LevelModesShowTheChangedLevelForTwoSecondsFromTheFirstChange)
{
    rig.ReportLabel(0, 1, "Main");
    rig.ReportCue(0, 1, 1, 0, 2);
    rig.ReportState(0, 1, 0);
    CBlockPlayback& block = Block(1);
    block.Tick(1.0);
    ASSERT_EQ(block.GetMode(), 0);
    ASSERT_EQ(Info(1), "1 (2)");

    rig.ReportLevel(0, 1, 0, 1.0f);
    EXPECT_EQ(block.GetMode(), 1);
    EXPECT_EQ(Info(1), "100%");
    // Further changes within the two seconds do not extend them.
    for (int frame = 0; frame < 49; ++frame) {
        block.Tick(0.04);
        rig.ReportLevel(0, 1, 0, frame % 2 ? 1.0f : 0.99f);
    }
    EXPECT_EQ(block.GetMode(), 1) << "1.96 s";
    block.Tick(0.04);
    EXPECT_EQ(block.GetMode(), 0) << "2.0 s";
    EXPECT_EQ(Info(1), "1 (2)");
    // The next change shows the level again.
    rig.ReportLevel(0, 1, 0, 0.625f);
    EXPECT_EQ(Info(1), " 62%");

    // Levels 2 and 3, and the speed: modes 3, 4 and 2.
    const struct
    {
        uint32_t level;
        float value;
        int mode;
        const char* info;
    } cases[] = {{2, 0.25f, 3, " 25%"}, {3, -0.5f, 4, "-50%"}, {1, 0.75f, 2, " 75%"}};
    for (const auto& c : cases) {
        rig.ReportLevel(0, 1, c.level, c.value);
        EXPECT_EQ(block.GetMode(), c.mode);
        EXPECT_EQ(Info(1), c.info);
    }
}

TEST_F(BlockPlaybackTest, TheSpeedReadsAroundTheMiddleOnACuelistAndTheDividerOnAChase)
{
    CTestCuelist plain("Main", false, 3);
    CTestCuelist chase("Chaser", true, 5);
    CBlockPlayback::SetCuelistFinder([&](const std::string& label) -> const CBaseCuelist* {
        // Without regard to case, as the cue manager finds them.
        std::string lower;
        for (char c : label)
            lower += char(std::tolower(static_cast<unsigned char>(c)));
        return lower == "main" ? &plain : lower == "chaser" ? &chase : nullptr;
    });
    rig.ReportLabel(0, 2, "MAIN");
    rig.ReportLevel(0, 2, 1, 0.75f);
    EXPECT_EQ(Info(2), " 50%");
    rig.ReportLevel(0, 2, 1, 0.5f);
    EXPECT_EQ(Info(2), "  0%");
    rig.ReportLabel(0, 2, "Chaser");
    rig.ReportLevel(0, 2, 1, 0.2f);
    EXPECT_EQ(Info(2), "1/4");
    // A label that names no cuelist: the plain percentage.
    rig.ReportLabel(0, 2, "Nothing");
    rig.ReportLevel(0, 2, 1, 0.75f);
    EXPECT_EQ(Info(2), " 75%");
}

TEST_F(BlockPlaybackTest, AStateChangeShowsTheIconForSevenTenthsOfASecond)
{
    rig.ReportLabel(0, 4, "Main");
    CBlockPlayback& block = Block(4);
    rig.ReportState(0, 4, 1);
    EXPECT_EQ(block.GetMode(), CBlockPlayback::kModeIcon);
    EXPECT_GT(block.GetIconImage().GetPixelCount(), 0u);
    EXPECT_EQ(block.GetIconImage().GetWidth(), block.GetIconImage().GetHeight());
    for (int frame = 0; frame < 17; ++frame)
        block.Tick(0.04);
    EXPECT_EQ(block.GetMode(), CBlockPlayback::kModeIcon) << "0.68 s";
    block.Tick(0.04);
    EXPECT_EQ(block.GetMode(), 0) << "0.72 s";
    // Button 1 held shows the icon as well.
    rig.ReportHeld(0, 4, 1, true);
    EXPECT_EQ(block.GetMode(), CBlockPlayback::kModeIcon);
}

TEST_F(BlockPlaybackTest, BarsShowTheLevelsTheFlashButtonAndTheSpeedAroundTheMiddle)
{
    rig.ReportLabel(0, 5, "Main");
    CBlockPlayback& block = Block(5);
    const CQuorvixImage& bars = block.GetBarsImage();
    const int width = block.GetWidth() - 2;
    const int hb = bars.GetHeight();
    ASSERT_GT(hb, 4);
    const int barWidth = int(float(width) * 0.15f);
    const CColourRgba grey(127, 127, 127, 255);
    auto barRect = [&](float fraction) {
        return CRect(int(float(width) * fraction) - barWidth / 2, 0, barWidth, hb);
    };
    auto filled = [&](float fraction) { return widget_test::CountColour(bars, grey, barRect(fraction)); };

    // Speed at the middle: no speed bar; level 0 at 0: no first bar.
    rig.ReportLevel(0, 5, 1, 0.5f);
    EXPECT_EQ(filled(0.2f), 0);
    EXPECT_EQ(filled(0.4f), 0);
    // Flash held: the first bar is full even with level 0 at 0.
    rig.ReportHeld(0, 5, 0, true);
    EXPECT_EQ(filled(0.2f), barWidth * hb);
    EXPECT_EQ(block.GetMode(), 1);
    rig.ReportHeld(0, 5, 0, false);
    EXPECT_EQ(filled(0.2f), 0);
    // Speed 0.75: up a quarter of the height from the middle line.
    rig.ReportLevel(0, 5, 1, 0.75f);
    const int quarter = int(0.25f * float(hb));
    EXPECT_EQ(filled(0.4f), barWidth * quarter);
    EXPECT_EQ(bars.GetPixelXY(uint32_t(barRect(0.4f).GetX()), uint32_t(hb / 2 - 1)), grey);
    EXPECT_NE(bars.GetPixelXY(uint32_t(barRect(0.4f).GetX()), uint32_t(hb / 2)), grey);
    // Level 3 at -1: down half the height.
    rig.ReportLevel(0, 5, 3, -1.0f);
    EXPECT_EQ(filled(0.8f), barWidth * int(0.5f * float(hb)));
    EXPECT_EQ(bars.GetPixelXY(uint32_t(barRect(0.8f).GetX()), uint32_t(hb / 2)), grey);
}

TEST_F(BlockPlaybackTest, WithoutADashboardTheBlockIsGreyAndIgnoresTheWheel)
{
    CBlockPlayback block(nullptr, &rig.hub, nullptr);
    block.SetVisible(true);
    block.SetRect(CRect(0, 0, 60, 44));
    EXPECT_EQ(block.GetTextColour(), CColourRgba(64, 64, 64, 255));
    EXPECT_EQ(block.GetInfoLabel()->GetText(), "");
    EXPECT_EQ(block.GetNameLabel()->GetText(), "");
    EXPECT_EQ(widget_test::CountColour(block.GetBarsImage(), CColourRgba(127, 127, 127, 255),
                                       CRect(0, 0, 58, 14)),
              0);
    bool handled = false;
    block.OnWheel(CPoint(1, 1), 1, handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(rig.Sent(), std::vector<std::string>{});
}

TEST_F(BlockPlaybackTest, TheCaptionTakesThreeSlotsFromFourHundredThirtyPixelsAndTwoBelow)
{
    for (int width : {429, 430, 700}) {
        display.SetRect(CRect(0, 0, width, 50));
        // Kind 0: caption, one or two empty slots, then the eight blocks.
        const int slots = width >= 430 ? 11 : 10;
        const int content = width - 6;
        const int slot = (content - (slots - 1)) / slots;
        const CRect caption = display.GetCaption()->GetRect();
        const int multiple = width >= 430 ? 3 : 2;
        // The remainders of the division go to the middle slots, never the first.
        EXPECT_EQ(caption.GetWidth(), multiple * slot + 1) << width;
        EXPECT_GT(display.GetBlock(0)->GetX(), caption.GetX());
    }
    // Kind 1 puts the blocks first and the caption at the right.
    CAreaDisplayPlayback right(nullptr, &rig.hub, 1);
    right.SetVisible(true);
    right.SetRect(CRect(0, 0, 500, 50));
    EXPECT_LT(right.GetBlock(7)->GetX(), right.GetCaption()->GetX());
    EXPECT_EQ(right.GetBlock(0)->GetX(), 3);
}

} // namespace
