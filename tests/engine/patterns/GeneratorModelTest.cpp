// The sinus, checkerboard, matrix-rain, twinkle, fire, confetti and
// equalizer generators against models written from their descriptions
// (GeneratorModel.py), the random ones drawing from glibc's own rand().
#include "PatternHostEngine.h"
#include "PatternTestSupport.h"
#include "engine/EnginePart.h"
#include "engine/patterns/PatternRandom.h"
#include "engine/patterns/SpectrumSource.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace patterntest;

namespace {

// Renders pattern generators into small images and compares the pixels, as text, with what a
// Python model prints for the same inputs. Inputs travel as words on a command line or in a case
// file, written by Number and Hex; the model's output is split by Lines and matched to the renders
// by position. Where rand() is involved, both sides start from one seed, so the order and number
// of draws count as much as the pixels. The edge tests at the end use no model: they set fields of
// the render state by hand and check what the next render makes of them.
std::string ModelScript(const std::string& arguments)
{
    // Only the script path is quoted here. The arguments reach the shell as they are, so a caller
    // passing a path puts its own quotes around it.
    return std::string("/usr/bin/python3 '") + STAGORIN_SOURCE_DIR + "/tests/engine/patterns/GeneratorModel.py' " +
           arguments;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    // A newline at the very end gives no extra empty entry, so the number of entries can be
    // compared with the number of frames.
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::string Hex(const CColourRgba& c)
{
    // Eight hex digits and the terminating zero.
    char text[9];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", c.GetRed(), c.GetGreen(), c.GetBlue(), c.GetAlpha());
    return text;
}

std::string Number(double value)
{
    std::ostringstream out;
    // The classic locale keeps the decimal point a dot whatever the global locale is, as the model
    // has to parse the text.
    out.imbue(std::locale::classic());
    // Nine significant digits are enough to bring a float back exactly: 0.3f is written as
    // 0.300000012, not as 0.3.
    out.precision(9);
    out << value;
    return out.str();
}

struct Size
{
    std::uint32_t w;
    std::uint32_t h;
};

// All frames are drawn first and their inputs collected in one file, so the model is started once
// for 2 * 4 * 3 * 3 * 4 = 288 frames instead of once for each.
TEST(GeneratorModels, SinusAndCheckerboardPixelEqual)
{
    const Size sizes[] = {{1, 1}, {1, 9}, {10, 10}, {33, 20}};
    const float controls[] = {0.0f, 0.5f, 1.0f};
    const double phases[] = {0.0, 0.13, 0.5, 0.77};
    const CColourRgba colour(250, 130, 40);
    TemporaryFolder folder("stagorin-generators-");
    const std::string casesPath = (folder / "cases.txt").string();
    std::ofstream cases(casesPath);
    std::vector<std::string> traces;
    std::vector<std::string> drawn;
    for (const auto& [type, name] : {std::pair{21, "sinus"}, std::pair{24, "checkerboard"}}) {
        Library library;
        // One pattern object serves all sizes and settings of its type, while state and image are
        // new for each frame; a result therefore must not depend on the frame before.
        CPattern* pattern = library.Make(type);
        for (const Size& size : sizes)
            for (const float c2 : controls)
                for (const float c3 : controls)
                    for (const double phase : phases) {
                        CPatternRenderState state = PlainState();
                        state.Time = phase;
                        state.Custom2 = c2;
                        state.Custom3 = c3;
                        state.Intensity = 0.8f;
                        state.Colour = colour;
                        CQuorvixImage image(size.w, size.h);
                        RenderAsLayer(*pattern, state, image);
                        drawn.push_back(PixelText(image));
                        const std::string line = std::string(name) + " " + std::to_string(size.w) + " " +
                                                 std::to_string(size.h) + " " + Number(phase) + " " + Number(c2) +
                                                 " " + Number(c3) + " 0.8 " + Hex(colour);
                        // The case file, the traces and the drawn frames grow in step; their
                        // common index is what later pairs a frame with its expected line.
                        cases << line << "\n";
                        traces.push_back(line);
                    }
    }
    // Closing writes out what is still buffered, before the script reads the file.
    cases.close();
    std::string text;
    ASSERT_TRUE(RunCommand(ModelScript("frames '" + casesPath + "'"), &text));
    const std::vector<std::string> expected = Lines(text);
    // Must stop the test on a mismatch, because the loop below indexes the expected lines by the
    // number of drawn frames.
    ASSERT_EQ(expected.size(), drawn.size());
    for (std::size_t i = 0; i < drawn.size(); ++i)
        EXPECT_EQ(drawn[i], expected[i]) << traces[i];
}

struct RandomCase
{
    std::int32_t type;
    const char* name;
    Size size;
    float c2;
    float c3;
    bool flag;
    // The label of the switch that takes the flag. Null means the pattern has none to set; the
    // model is then still given a 0, as the flag is false in those rows.
    const char* flagLabel;
};

TEST(GeneratorModels, RandomGeneratorsFrameByFrameFromOneSeed)
{
    const RandomCase cases[] = {
        {19, "matrix", {12, 10}, 0.3f, 0.6f, true, "Overlap"},
        {19, "matrix", {1, 7}, 0.0f, 1.0f, false, "Overlap"},
        {19, "matrix", {20, 5}, 1.0f, 0.0f, false, "Overlap"},
        {20, "twinkle", {40, 40}, 0.2f, 0.5f, false, nullptr},
        {20, "twinkle", {50, 45}, 0.0f, 1.0f, false, nullptr},
        {25, "fire", {16, 12}, 0.4f, 0.0f, false, nullptr},
        {25, "fire", {1, 6}, 1.0f, 0.0f, false, nullptr},
        {25, "fire", {2, 3}, 0.0f, 0.0f, false, nullptr},
        {26, "confetti", {30, 20}, 0.5f, 0.7f, true, "Random colour"},
        {26, "confetti", {12, 12}, 1.0f, 0.0f, false, "Random colour"},
        {27, "equalizer", {9, 8}, 0.0f, 0.0f, true, "Grayscale"},
        {27, "equalizer", {5, 1}, 0.0f, 0.0f, false, "Grayscale"},
    };
    const CColourRgba colour(180, 230, 90);
    const unsigned seed = 4711;
    const int renders = 200;
    // Held for all cases, because the renders have to go on drawing from the sequence that srand()
    // starts below; a new seed in between would part them from the model.
    HoldPatternReseed(true);
    for (const RandomCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.size.w << "x" << c.size.h);
        // A new library and pattern for each case, so nothing is carried over from the previous
        // generator.
        Library library;
        CPattern* pattern = library.Make(c.type);
        if (c.flagLabel)
            pattern->FindParameter(c.flagLabel)->SetValue(CArgument::CArgumentOfBool(c.flag));
        std::string text;
        ASSERT_TRUE(RunCommand(ModelScript(std::string("run ") + c.name + " " + std::to_string(c.size.w) + " " +
                                           std::to_string(c.size.h) + " " + std::to_string(seed) + " " +
                                           std::to_string(renders) + " " + Number(c.c2) + " " + Number(c.c3) +
                                           " 0.9 " + Hex(colour) + (c.flag ? " 1" : " 0")),
                               &text));
        const std::vector<std::string> expected = Lines(text);
        ASSERT_EQ(expected.size(), std::size_t(renders));
        // Seeded only after the pattern is made and the model has run, directly before the
        // renders, so that no earlier draw shifts the sequence.
        std::srand(seed);
        // State and image outlive the loop on purpose: these generators build a frame on the one
        // before, so frame i is right only if all earlier ones were rendered.
        CPatternRenderState state = PlainState();
        state.Custom2 = c.c2;
        state.Custom3 = c.c3;
        state.Intensity = 0.9f;
        state.Colour = colour;
        CQuorvixImage image(c.size.w, c.size.h);
        for (int i = 0; i < renders; ++i) {
            // Forty renders make one cycle: render 39 is at 0.975 and render 40 is back at 0. The
            // 200 renders thus pass the wrap four times.
            state.Time = (i % 40) / 40.0;
            state.FrameSeconds = 0.025f;
            RenderAsLayer(*pattern, state, image);
            // Stops at the first differing frame, since the ones after it would differ merely as a
            // consequence.
            ASSERT_EQ(PixelText(image), expected[std::size_t(i)]) << "render " << i;
        }
    }
    HoldPatternReseed(false);
}

// The audio input of the test: it draws the bars the model worked out from
// its bins, so the equalizer's colouring is checked on top of them.
class SpectrumPart : public CEnginePart, public CSpectrumSource
{
public:
    explicit SpectrumPart(CEnginePart* parent) : CEnginePart(parent, 167) {}
    void OnMacro(const CMacro&) override {}
    // Fills each bar from the bottom: with height 12 and a bar of 3, rows 9 to 11 turn white and
    // the rows above get the default colour. A bar of 0 whitens nothing. Columns past the last bar
    // are not touched and keep what the image held.
    void DrawSpectrum(CQuorvixImage& image) override
    {
        ++calls;
        const std::uint32_t h = image.GetHeight();
        for (std::size_t x = 0; x < heights.size(); ++x)
            for (std::uint32_t y = 0; y < h; ++y)
                image.SetPixelXY(std::uint32_t(x), y,
                                 y + heights[x] >= h ? CColourRgba(255, 255, 255, 255) : CColourRgba());
    }

    // Set by the test before each render; it must not hold more bars than the image has columns.
    std::vector<std::uint32_t> heights;
    int calls = 0;
};

TEST(GeneratorModels, SpectrumBarsAreColouredTopDown)
{
    SpectrumPart* spectrum = nullptr;
    HostEngine engine(CEngineHost{}, [&spectrum](EPartSlot slot, CEngine& owner) {
        // Only the audio input is supplied; every other slot is handed back empty.
        if (slot != EPartSlot::AudioInManager)
            return CPartSlot{};
        auto* part = new SpectrumPart(&owner);
        spectrum = part;
        CPartSlot made;
        made.object = part;
        made.part = part;
        // The slot carries the means to delete the part. The test's own pointer is just for
        // setting the bars and must not be used after the engine is gone.
        made.destroy = [part] { delete part; };
        return made;
    });
    ASSERT_NE(spectrum, nullptr);
    CPattern* equalizer = engine.Make(27);
    equalizer->FindParameter("Random")->SetValue(CArgument::CArgumentOfBool(false));
    const CColourRgba previous(17, 34, 51);
    const CColourRgba colour(200, 100, 250);
    std::string bins;
    // As 7 and 33 have no common factor, the first term takes each multiple of 0.002 from 0 to
    // 0.064 once, in mixed order. Every fifth bin is raised by 0.03: bin 1 is 0.014, bin 5 is
    // 0.004 + 0.03 = 0.034.
    for (int i = 0; i < 33; ++i)
        bins += " " + Number(0.002 * ((i * 7) % 33) + (i % 5 == 0 ? 0.03 : 0.0));
    for (const Size size : {Size{16, 12}, Size{40, 9}, Size{3, 30}}) {
        SCOPED_TRACE(size.w);
        std::string text;
        ASSERT_TRUE(RunCommand(ModelScript("spectrum " + std::to_string(size.w) + " " + std::to_string(size.h) + " " +
                                           Hex(previous) + " " + Hex(colour) + bins),
                               &text));
        const std::vector<std::string> lines = Lines(text);
        // The first line holds the bar heights, the second the finished pixels.
        ASSERT_EQ(lines.size(), 2u);
        // The part is shared by all three sizes, so the bars of the previous one have to go first.
        spectrum->heights.clear();
        std::istringstream heights(lines[0]);
        for (std::uint32_t bar; heights >> bar;)
            spectrum->heights.push_back(bar);
        // One bar per column up to the 33 bins: 16, 33 and 3 bars for the three widths.
        EXPECT_EQ(spectrum->heights.size(), std::min<std::size_t>(size.w, 33));
        CPatternRenderState state = PlainState();
        state.Colour = colour;
        // Not passed to the model, so a render that applied it would show up as a difference.
        state.Intensity = 0.3f;
        CQuorvixImage image(size.w, size.h);
        // The model is told this colour too, as the old picture can remain visible: at width 40
        // there are no bars for the last seven columns.
        image.Fill(previous, false);
        RenderAsLayer(*equalizer, state, image);
        EXPECT_EQ(PixelText(image), lines[1]) << "the intensity takes no part";
    }
}

TEST(GeneratorModels, WithoutAudioInputTheSpectrumIsSilent)
{
    Library library;
    CPattern* equalizer = library.Make(27);
    equalizer->FindParameter("Random")->SetValue(CArgument::CArgumentOfBool(false));
    for (const Size size : {Size{16, 4}, Size{40, 3}}) {
        CPatternRenderState state = PlainState();
        CQuorvixImage image(size.w, size.h);
        image.Fill(CColourRgba(9, 9, 9), false);
        RenderAsLayer(*equalizer, state, image);
        // Silence still overwrites the 33 bar columns with the default colour; at width 40,
        // columns 33 to 39 keep the fill.
        for (std::uint32_t y = 0; y < size.h; ++y)
            for (std::uint32_t x = 0; x < size.w; ++x)
                ASSERT_EQ(image.GetPixelXY(x, y), x < 33 ? CColourRgba() : CColourRgba(9, 9, 9)) << x;
    }
}

TEST(GeneratorEdges, FireStartsOverAfterAnotherPatternAndOnlySeedsWithoutHeight)
{
    Library library;
    CPattern* fire = library.Make(25);
    CPattern* fill = library.Make(0);
    CPatternRenderState state = PlainState();
    CQuorvixImage image(6, 4);
    for (int i = 0; i < 20; ++i)
        RenderAsLayer(*fire, state, image);
    // Plants a heat that is easy to recognise if the later fire render were to carry on from the
    // old field.
    state.HeatBuffer.assign(state.HeatBuffer.size(), 200);
    RenderAsLayer(*fill, state, image);
    std::srand(99);
    RenderAsLayer(*fire, state, image);
    // At width 6 this covers cells 18 to 41, one row for each of the four picture rows. The three
    // rows before them, which exist even at height 0, are left out.
    for (std::size_t i = 3 * 6; i < 7 * 6; ++i)
        EXPECT_LT(state.HeatBuffer[i], 200) << "a fresh field, not the old heat";

    CPatternRenderState flat = PlainState();
    CQuorvixImage none(5, 0);
    RenderAsLayer(*fire, flat, none);
    EXPECT_EQ(flat.ScratchCount, 3);
    // No picture rows, yet three rows of five cells and two more remain: 17 cells.
    EXPECT_EQ(flat.HeatBuffer.size(), 3u * 5 + 2);
}

TEST(GeneratorEdges, CheckerboardOnePixelWideIsColourA)
{
    Library library;
    CPattern* board = library.Make(24);
    for (const float c3 : {0.0f, 0.5f, 0.99f}) {
        CPatternRenderState state = PlainState();
        state.Custom3 = c3;
        state.Colour = CColourRgba(10, 200, 30);
        CQuorvixImage image(1, 50);
        RenderAsLayer(*board, state, image);
        for (std::uint32_t y = 0; y < 50; ++y)
            ASSERT_EQ(image.GetPixelXY(0, y), CColourRgba(10, 200, 30)) << c3 << " row " << y;
    }
}

TEST(GeneratorEdges, MatrixDropsOfThicknessZeroMoveOneRowPerStep)
{
    Library library;
    CPattern* rain = library.Make(19);
    CPatternRenderState state = PlainState();
    state.Colour = CColourRgba(0, 255, 0);
    state.Custom2 = 1.0f;
    CQuorvixImage image(1, 6);
    // A drop placed at the top by hand; the generator then owns the picture.
    RenderAsLayer(*rain, state, image);
    // Source can be used only after the render above. It is blanked so that the single head in row
    // 0 is all the next step has to move.
    state.Source->Fill(CColourRgba(), false);
    state.Source->SetPixelXY(0, 0, state.Colour);
    HoldPatternReseed(true);
    for (int step = 1; step < 4; ++step) {
        // The small addition puts the time just past the step, at 1.06, 2.06 and 3.06 sixths of
        // the cycle, so rounding cannot leave it short of one.
        state.Time = step / 6.0 + 0.01;
        // The same seed before each step gives the same draws each time, so the expected rows do
        // not hang on chance.
        std::srand(1);
        RenderAsLayer(*rain, state, image);
        EXPECT_EQ(image.GetPixelXY(0, std::uint32_t(step)), state.Colour) << "the head one row lower";
        // The trail has half the head's brightness: 255 becomes 128.
        EXPECT_EQ(image.GetPixelXY(0, std::uint32_t(step - 1)), CColourRgba(0, 128, 0)) << "turned into trail";
    }
    HoldPatternReseed(false);
}

TEST(GeneratorEdges, AnImagePatternInBetweenStartsTheRainOverBlack)
{
    Library library;
    CPattern* rain = library.Make(19);
    CPattern* picture = library.Make(28);
    CPatternRenderState state = PlainState();
    CQuorvixImage image(4, 4);
    for (int i = 0; i < 8; ++i) {
        state.Time = i / 8.0;
        RenderAsLayer(*rain, state, image);
    }
    RenderAsLayer(*picture, state, image);
    // Name and pixels are set by hand to look like a loaded picture, whatever the image pattern
    // itself left in the state.
    state.SourceName = "/somewhere/else.png";
    state.Source->Fill(CColourRgba(1, 2, 3), false);
    state.Time = 0.0;
    state.LastStep = 0.0f;
    RenderAsLayer(*rain, state, image);
    // Checks only that the old picture is gone, not that all is black, since the rain may already
    // have placed drops.
    for (std::uint32_t i = 0; i < image.GetPixelCount(); ++i)
        EXPECT_NE(image.GetPixelAt(i), CColourRgba(1, 2, 3));
    // The name has to go along with the pixels, as Source no longer holds that picture.
    EXPECT_TRUE(state.SourceName.empty());
}

} // namespace
