// One cell of the playback grids: the frame in the run state colour (grey
// without a cuelist, dim without a playback), the level bar along the
// bottom, the selected look, and labels too long for the cell shortened in
// the middle without cutting a character.
#include "engine/Macro.h"
#include "gui/TextureAdapter.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/playbacks/AreaPlaybackCell.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "support/CaptionContrast.h"
#include "utils/argument/Argument.h"
#include "utils/image/QuorvixImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class AreaPlaybackCellTest : public ::testing::Test
{
protected:
    AreaPlaybackCellTest() : playback(nullptr, 0), cell(nullptr, 9) { cell.SetRect(CRect(0, 0, 80, 30)); }

    void Report(int32_t command, const CArgument& value)
    {
        CMacro macro(64, command);
        macro.SetValue(value);
        playback.OnMacro(macro);
    }

    CQuorvixImage Drawn()
    {
        CQuorvixImage image(80, 30);
        image.Fill(CColourRgba(0, 0, 0, 255), false);
        cell.Draw(image);
        return image;
    }

    widget_test::InstalledResources resources;
    CPrxPlayback playback;
    CAreaPlaybackCell cell;
};

TEST_F(AreaPlaybackCellTest, TheFrameTakesTheRunStateColour)
{
    EXPECT_EQ(Drawn().GetPixelXY(0, 0), CColourRgba(48, 48, 48, 255)) << "no playback";
    cell.SetPlayback(&playback);
    EXPECT_EQ(Drawn().GetPixelXY(0, 0), CColourRgba(127, 127, 127, 255)) << "no cuelist";
    Report(15, CArgument::CArgumentOfString("Chase01"));
    const struct
    {
        uint32_t state;
        CColourRgba colour;
    } states[] = {{0, CColourRgba(0, 255, 0, 255)},
                  {1, CColourRgba(255, 255, 0, 255)},
                  {2, CColourRgba(255, 128, 0, 255)},
                  {3, CColourRgba(255, 0, 0, 255)},
                  {4, CColourRgba(127, 127, 127, 255)}};
    for (const auto& s : states) {
        Report(62, CArgument::CArgumentOfPlayState(s.state));
        cell.Update();
        EXPECT_EQ(cell.GetShownState(), int32_t(s.state));
        const CQuorvixImage image = Drawn();
        EXPECT_EQ(image.GetPixelXY(0, 0), s.colour) << s.state;
        EXPECT_EQ(image.GetPixelXY(79, 29), s.colour) << s.state;
        EXPECT_EQ(image.GetPixelXY(3, 3), CColourRgba(16, 16, 16, 255)) << "inside, not selected";
    }
    cell.SetSelected(true);
    EXPECT_EQ(Drawn().GetPixelXY(3, 3), CColourRgba(127, 127, 127, 255)) << "selected: filled";
}

TEST_F(AreaPlaybackCellTest, TheLevelBarIsAsWideAsTheLevelAndNotANumberCountsAsNothing)
{
    cell.SetPlayback(&playback);
    Report(15, CArgument::CArgumentOfString("Look"));
    Report(62, CArgument::CArgumentOfPlayState(0));
    const struct
    {
        float level;
        int32_t lit;
    } levels[] = {{0.0f, 0}, {0.5f, 38}, {1.0f, 76}, {2.0f, 76}, {-1.0f, 0}, {std::nanf(""), 0}};
    for (const auto& l : levels) {
        Report(147, CArgument::CArgumentOfFloat(l.level));
        cell.Update();
        const CQuorvixImage image = Drawn();
        int32_t lit = 0;
        for (uint32_t x = 2; x < 78; ++x)
            if (image.GetPixelXY(x, 26) == CColourRgba(0, 255, 0, 255))
                ++lit;
        EXPECT_EQ(lit, l.lit) << l.level;
    }
}

TEST_F(AreaPlaybackCellTest, ALongLabelLosesItsMiddleAndStaysInsideTheFrame)
{
    if (!cell.GetFont())
        GTEST_SKIP() << "no font";
    cell.SetPlayback(&playback);
    Report(62, CArgument::CArgumentOfPlayState(3));
    for (const std::string label : {"A very long cuelist label indeed", "Überlänge für Größenänderungen äöü"}) {
        Report(15, CArgument::CArgumentOfString(label));
        cell.Update();
        const CQuorvixImage image = Drawn();
        int32_t text = 0;
        for (uint32_t y = 2; y < 23; ++y)
            for (uint32_t x = 2; x < 78; ++x) {
                const CColourRgba p = image.GetPixelXY(x, y);
                if (p.GetRed() > 60 && p.GetRed() == p.GetGreen()) {
                    ++text;
                    EXPECT_LT(x, 75u) << label << " at " << x;
                }
            }
        EXPECT_GT(text, 20) << label;
        EXPECT_EQ(image.GetPixelXY(78, 10), CColourRgba(255, 0, 0, 255)) << "the frame is not drawn over";
    }
}

// The label reads on the cell in every run state, selected or not, with
// the level bar empty or full: measured from the drawn pixels (the label is
// drawn outside the kit's text path).
TEST_F(AreaPlaybackCellTest, TheLabelKeepsFourAndAHalfToOneInEveryStateAndSelection)
{
    if (!cell.GetFont())
        GTEST_SKIP() << "no font";
    cell.SetPlayback(&playback);
    Report(15, CArgument::CArgumentOfString("Front"));
    int measured = 0;
    for (std::uint32_t state = 0; state <= 4; ++state)
        for (bool selected : {false, true})
            for (float level : {0.0f, 1.0f}) {
                Report(62, CArgument::CArgumentOfPlayState(state));
                Report(147, CArgument::CArgumentOfFloat(level));
                cell.Update();
                cell.SetSelected(selected);
                const CQuorvixImage image = Drawn();
                // The ring just inside the frame, above the level bar, holds
                // the cell's inside; the label lies within it.
                const caption_contrast::SMeasured colours = caption_contrast::Measure(image, CRect(4, 4, 72, 18));
                ++measured;
                EXPECT_GE(colours.Ratio(), caption_contrast::kLeast)
                    << "state " << state << (selected ? " selected" : "") << " level " << level << ": "
                    << int(colours.text.GetRed()) << "," << int(colours.text.GetGreen()) << ","
                    << int(colours.text.GetBlue()) << " on " << int(colours.ground.GetRed()) << ","
                    << int(colours.ground.GetGreen()) << "," << int(colours.ground.GetBlue());
            }
    EXPECT_EQ(measured, 20);
}

// Every pixel of the label is its colour laid over the face by how much of
// the pixel the letters cover, as the kit draws every text. A half-covered
// pixel weighted against the opaque face as well only came halfway to the
// label's colour: at the grids' small size no pixel is covered whole, so a
// selected red cell's label stayed dark red on red (about 2.5:1).
TEST_F(AreaPlaybackCellTest, TheLabelIsItsColourOverTheFaceByCoverage)
{
    if (!cell.GetFont())
        GTEST_SKIP() << "no font";
    cell.SetPlayback(&playback);
    const std::string label = "Front wash";
    Report(15, CArgument::CArgumentOfString(label));
    Report(147, CArgument::CArgumentOfFloat(0.0f));
    for (std::uint32_t state : {0u, 3u})
        for (bool selected : {false, true}) {
            Report(62, CArgument::CArgumentOfPlayState(state));
            cell.Update();
            cell.SetSelected(selected);
            const std::string name = "state " + std::to_string(state) + (selected ? " selected" : "");
            const CQuorvixImage image = Drawn();
            const CColourRgba face = image.GetPixelXY(3, 3);
            const CColourRgba ink = selected ? CColourRgba(16, 16, 16, 255) : CColourRgba(224, 224, 224, 255);
            // Where the cell writes it: 3 pixels into the inside, in the
            // middle of the room above the level bar.
            CQuorvixImage coverage;
            CArea2::RenderText(coverage, label, CColourRgba(255, 255, 255, 255), cell.GetFont());
            ASSERT_LE(coverage.GetWidth(), 70u) << "the label fits unshortened";
            const std::int32_t left = 2 + 3;
            const std::int32_t top =
                2 + std::max(0, (26 - CAreaPlaybackCell::kBarHeight - std::int32_t(coverage.GetHeight())) / 2);
            int wrong = 0;
            for (std::uint32_t y = 0; y < coverage.GetHeight(); ++y)
                for (std::uint32_t x = 0; x < coverage.GetWidth(); ++x) {
                    const int a = coverage.GetPixelXY(x, y).GetAlpha();
                    const auto expected = [&](int over, int under) { return under + (over - under) * a / 255; };
                    const CColourRgba p = image.GetPixelXY(std::uint32_t(left) + x, std::uint32_t(top) + y);
                    if (std::abs(p.GetRed() - expected(ink.GetRed(), face.GetRed())) > 2 ||
                        std::abs(p.GetGreen() - expected(ink.GetGreen(), face.GetGreen())) > 2 ||
                        std::abs(p.GetBlue() - expected(ink.GetBlue(), face.GetBlue())) > 2)
                        ++wrong;
                }
            EXPECT_EQ(wrong, 0) << name;
            const caption_contrast::SMeasured colours = caption_contrast::Measure(image, CRect(4, 4, 72, 18));
            EXPECT_GE(colours.Ratio(), caption_contrast::kLeast) << name;
        }
}

} // namespace
