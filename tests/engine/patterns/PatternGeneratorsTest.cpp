// The generators of types 0 to 18 against the reference model in
// PatternModel.py, frame by frame over a table of render states, and the
// worked examples of their descriptions as rows of their own.
#include "PatternTestSupport.h"

#include "engine/patterns/PatternGradientSpiral.h"
#include "engine/patterns/PatternRainbow.h"
#include "engine/patterns/PatternStaticSwirl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

using namespace patterntest;

namespace {

// One line of the model's output. The fields from type to frameSeconds stand in the order in which
// ModelFrames reads them, so a new column has to be added in both places and in the model.
struct ModelRow
{
    std::int32_t type = 0;
    int width = 0;
    int height = 0;
    double phase = 0.0;
    float custom2 = 0.0f;
    float custom3 = 0.0f;
    float turn = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float intensity = 0.0f;
    std::string colour;
    std::string background;
    int bounce = 0;
    // How often the pattern is rendered onto the same picture before the comparison, for patterns
    // that build on what they drew before.
    int renders = 1;
    float frameSeconds = 0.0f;
    // Eight characters for each pixel, in the format that PixelText gives.
    std::string pixels;
    std::string line;
};

std::vector<ModelRow> ModelFrames()
{
    std::string text;
    EXPECT_TRUE(RunCommand(ModelCommand("frames"), &text));
    std::vector<ModelRow> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        ModelRow row;
        std::string bar;
        in >> row.type >> row.width >> row.height >> row.phase >> row.custom2 >> row.custom3 >> row.turn >> row.x >>
            row.y >> row.intensity >> row.colour >> row.background >> row.bounce >> row.renders >> row.frameSeconds >>
            bar >> row.pixels;
        row.line = line.substr(0, line.find('|'));
        // The bar stands between the inputs and the pixels. If a column is missing or added,
        // something else lands in its place, so a shifted line is reported here and not compared
        // with wrong inputs.
        if (!in || bar != "|") {
            ADD_FAILURE() << "unreadable model line: " << row.line;
            continue;
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(PatternGenerators, EveryTypeDrawsTheModelsFrames)
{
    const std::vector<ModelRow> rows = ModelFrames();
    // 19 types with 5 times 12 rows each make 1140. The count also catches a model that failed to
    // run or stopped early, which would otherwise leave the loop with nothing to compare.
    ASSERT_EQ(rows.size(), 19u * 5u * 12u);
    int failures = 0;
    for (const ModelRow& row : rows) {
        // A new library for each row keeps parameter values and pattern state from leaking into
        // the next one.
        Library library;
        CPattern* pattern = library.Make(row.type);
        ASSERT_NE(pattern, nullptr);
        if (CPatternParameter* background = pattern->FindParameter("Background"))
            background->SetValue(CArgument::CArgumentOfColourRgba(ColourOfText(row.background)));
        if (CPatternParameter* bounce = pattern->FindParameter("Bounce"))
            bounce->SetValue(CArgument::CArgumentOfBool(row.bounce != 0));
        CPatternRenderState state = PlainState();
        // With a period of one second the time is the phase itself.
        state.Period = 1.0;
        state.Time = row.phase;
        state.Custom2 = row.custom2;
        state.Custom3 = row.custom3;
        state.Turn = row.turn;
        state.Position = CCoordinate(row.x, row.y);
        state.Intensity = row.intensity;
        state.Colour = ColourOfText(row.colour);
        state.FrameSeconds = row.frameSeconds;
        CQuorvixImage image(static_cast<std::uint32_t>(row.width), static_cast<std::uint32_t>(row.height));
        for (int i = 0; i < row.renders; ++i)
            RenderAsLayer(*pattern, state, image);
        const std::string drawn = PixelText(image);
        // The counter moves only when the pictures differ, because && stops before it otherwise.
        // Every failure is counted, but only the first ten are printed.
        if (drawn != row.pixels && ++failures <= 10) {
            std::size_t at = 0;
            while (at < drawn.size() && at < row.pixels.size() && drawn[at] == row.pixels[at])
                ++at;
            // Division by 8 and back finds the start of the differing pixel: a difference at
            // character 19 lies in pixel 2, whose text starts at 16. As at never passes the end of
            // either text, both substr calls stay in range.
            ADD_FAILURE() << row.line << "\n first difference at pixel " << at / 8 << ": drawn "
                          << drawn.substr(at / 8 * 8, 8) << ", model " << row.pixels.substr(at / 8 * 8, 8);
        }
    }
    EXPECT_EQ(failures, 0);
}

// ------------------------------------------------------------ worked examples

CQuorvixImage Draw(std::int32_t type, std::uint32_t width, std::uint32_t height, CPatternRenderState& state)
{
    // A test may pass the same state several times. The type is reset so that the state doesn't
    // present the previous drawing's pattern as the last one; other changes made by the render
    // stay with the caller.
    state.LastType = kPatternTypeUnknown;
    Library library;
    CPattern* pattern = library.Make(type);
    CQuorvixImage image(width, height);
    RenderAsLayer(*pattern, state, image);
    return image;
}

std::vector<std::uint32_t> LitIndexes(const CQuorvixImage& image)
{
    // Lit means different from a default CColourRgba. Indexes count along the rows from the top
    // left, so in a picture 3 wide index 4 is column 1 of row 1, and the list is ascending.
    std::vector<std::uint32_t> lit;
    for (std::uint32_t i = 0; i < image.GetPixelCount(); ++i)
        if (!image.GetPixelAt(i).Equals(CColourRgba()))
            lit.push_back(i);
    return lit;
}

TEST(PatternGenerators, StaticFillScalesTheColourByTheIntensity)
{
    CPatternRenderState state = PlainState();
    state.Intensity = 0.5f;
    state.Colour = CColourRgba(200, 100, 50);
    const CQuorvixImage image = Draw(0, 5, 3, state);
    for (std::uint32_t i = 0; i < image.GetPixelCount(); ++i)
        EXPECT_EQ(image.GetPixelAt(i), CColourRgba(100, 50, 25));
}

TEST(PatternGenerators, StreaksRunThroughThePixelsInLinearOrder)
{
    struct Row {
        const char* what;
        std::int32_t type;
        std::uint32_t width, height;
        double phase;
        float custom2;
        std::vector<std::uint32_t> lit;
    };
    // The pictures hold 8 pixels, so phase 0.25 puts the head at 0.25 * 8 = 2. The path runs
    // backwards along the odd row: in the first case 2, 3, 7, 6 is one unbroken streak, although
    // its indexes look split. With Custom 2 at 1 the static streak shrinks to nothing, while the
    // other two keep their head.
    const Row rows[] = {
        {"static, odd row: head from the right, then the row above", 1, 4, 2, 0.75, 0.0f, {2, 3, 6, 7}},
        {"static, Custom 2 at 1 on an even row", 1, 4, 2, 0.25, 1.0f, {}},
        {"gradient, Custom 2 at 1 keeps one pixel", 8, 4, 2, 0.25, 1.0f, {2}},
        {"rainbow, Custom 2 at 1 keeps the white head", 17, 4, 2, 0.25, 1.0f, {2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CPatternRenderState state = PlainState();
        state.Time = row.phase;
        state.Custom2 = row.custom2;
        const CQuorvixImage image = Draw(row.type, row.width, row.height, state);
        EXPECT_EQ(LitIndexes(image), row.lit);
        for (std::uint32_t index : row.lit)
            EXPECT_EQ(image.GetPixelAt(index), CColourRgba(255, 255, 255));
    }
}

TEST(PatternGenerators, TheSwirlFillsClockwiseFromTheCentre)
{
    Library library;
    CPattern* swirl = library.Make(2);
    // Nine seconds for the nine pixels of a 3 by 3 picture give one pixel a second, and at 1/40 s
    // a frame that is 40 renders for each pixel.
    swirl->AssignDuration(9.0f);
    CPatternRenderState state = PlainState();
    state.FrameSeconds = 1.0f / 40.0f;
    CQuorvixImage image(3, 3);
    const auto ticks = [&](int count) {
        for (int i = 0; i < count; ++i)
            RenderAsLayer(*swirl, state, image);
    };
    // One pixel a second: the centre, then up, then clockwise round it.
    ticks(39);
    EXPECT_TRUE(LitIndexes(image).empty());
    // This makes 41 renders, one past the boundary at 40, so that rounding in the summed frame
    // times can't decide the result. The later checks keep that one-frame margin.
    ticks(2);
    EXPECT_EQ(LitIndexes(image), (std::vector<std::uint32_t>{4}));
    ticks(40);
    EXPECT_EQ(LitIndexes(image), (std::vector<std::uint32_t>{1, 4}));
    EXPECT_EQ(state.SwirlDirection, 1);
    ticks(40);
    EXPECT_EQ(LitIndexes(image), (std::vector<std::uint32_t>{1, 2, 4}));
    ticks(40);
    EXPECT_EQ(LitIndexes(image), (std::vector<std::uint32_t>{1, 2, 4, 5}));
    // Full after nine seconds, empty again after eighteen.
    ticks(5 * 40);
    EXPECT_EQ(LitIndexes(image).size(), 9u);
    ticks(9 * 40);
    // At 721 renders the picture has just been emptied, and the next round may already have drawn
    // its first pixel.
    EXPECT_LE(LitIndexes(image).size(), 1u);
}

TEST(PatternGenerators, TheSwirlEndsEveryStepAfterZoomBlurAndANewColour)
{
    Library library;
    CPattern* swirl = library.Make(2);
    CPatternRenderState state = PlainState();
    state.FrameSeconds = 0.5f;
    CQuorvixImage image(12, 7);
    // Extra steps beside the rendered ones, taken in rounds that are multiples of these numbers:
    // round 15 adds two, round 0 all three.
    const std::int32_t steps[] = {3, 5, 8};
    for (int round = 0; round < 60; ++round) {
        // The kept picture is changed under the walker in every way a layer can.
        state.Zoom = round % 3 == 0 ? 0.7f : 0.5f;
        state.Blur = round % 4 == 1 ? 0.6f : 0.0f;
        state.Colour = round % 5 == 2 ? CColourRgba(10, 200, 30) : CColourRgba(255, 255, 255);
        RenderAsLayer(*swirl, state, image);
        for (std::int32_t n : steps)
            if (round % n == 0)
                CPatternStaticSwirl::Step(state, image);
    }
    // The walker ends on the picture, and the fill still moves on.
    EXPECT_GE(state.SwirlPoint.GetX(), 0);
    EXPECT_LT(state.SwirlPoint.GetX(), 12);
    EXPECT_GE(state.SwirlPoint.GetY(), 0);
    EXPECT_LT(state.SwirlPoint.GetY(), 7);

    // A walker left circling over drawn pixels takes the first undrawn pixel.
    CQuorvixImage ring(5, 5);
    // Everything is drawn except the corner at 4, 4. The walker starts at the centre with only
    // drawn neighbours, so a single Step has to find a pixel two columns and two rows away.
    ring.Fill(CColourRgba(255, 255, 255), false);
    ring.SetPixelXY(4, 4, CColourRgba());
    CPatternRenderState stuck = PlainState();
    stuck.ScratchCount = 1;
    stuck.SwirlPoint = CPoint(2, 2);
    CPatternStaticSwirl::Step(stuck, ring);
    EXPECT_EQ(ring.GetPixelXY(4, 4), CColourRgba(255, 255, 255));
}

TEST(PatternGenerators, RadialSpokesTurnWithTheTurn)
{
    // One thin spoke (Custom 2 at 1): straight down from the centre, and a
    // quarter turn on it points left.
    CPatternRenderState state = PlainState();
    // In a 21 by 21 picture the centre is 10, 10. The probes lie on the edges: 10, 20 is the
    // bottom, 0, 10 the left, 10, 0 the top and 20, 10 the right. A turn of 0.25 is 90 degrees,
    // clockwise on the screen from bottom to left.
    state.Custom2 = 1.0f;
    const CQuorvixImage straight = Draw(3, 21, 21, state);
    EXPECT_GT(straight.GetPixelXY(10, 20).GetRed(), 0);
    EXPECT_EQ(straight.GetPixelXY(0, 10).GetRed(), 0);
    EXPECT_EQ(straight.GetPixelXY(10, 0).GetRed(), 0);
    state.Turn = 0.25f;
    const CQuorvixImage turned = Draw(3, 21, 21, state);
    EXPECT_GT(turned.GetPixelXY(0, 10).GetRed(), 0);
    EXPECT_EQ(turned.GetPixelXY(10, 20).GetRed(), 0);
    EXPECT_EQ(turned.GetPixelXY(20, 10).GetRed(), 0);
    int lit = 0;
    for (std::uint32_t i = 0; i < straight.GetPixelCount(); ++i)
        lit += straight.GetPixelAt(i).GetRed() > 0;
    // A single spoke runs from the centre to one edge, so it must light fewer pixels than one full
    // line of 21 across the picture.
    EXPECT_LT(lit, 21);
}

TEST(PatternGenerators, TheSpiralDrawsElevenArmsAtFullCount)
{
    // Round a circle about the centre the arms are crossed eleven times.
    for (const float custom3 : {1.0f, 0.0f}) {
        SCOPED_TRACE(custom3);
        // Custom 3 from 0 to 1 becomes 1 to 11 arms: 1.0 * 10 + 1 = 11, and 0.0 * 10 + 1 = 1.
        const auto count = static_cast<std::int32_t>(std::trunc(custom3 * 10.0f + 1.0f));
        int arms = 0;
        bool previous = CPatternGradientSpiral::LevelAt(0.0, 40.0, 100.0, count, 0.0f, 10.0f) > 0.5f;
        for (int i = 1; i <= 3600; ++i) {
            const double a = i * 2.0 * 3.14159265358979 / 3600.0;
            const bool on = CPatternGradientSpiral::LevelAt(40.0 * std::sin(a), 40.0 * std::cos(a), 100.0, count, 0.0f,
                                                            10.0f) > 0.5f;
            // Only the change from dark to lit counts, so the width of an arm doesn't matter. Step
            // 3600 comes back to the starting point, so an arm lying across the start is counted
            // once and not missed.
            arms += on && !previous;
            previous = on;
        }
        EXPECT_EQ(arms, custom3 == 1.0f ? 11 : 1);
    }
    // A zoom changes nothing on the spiral, which draws its own render.
    CPatternRenderState state = PlainState();
    state.Custom3 = 1.0f;
    const CQuorvixImage plain = Draw(4, 40, 30, state);
    state.Zoom = 0.75f;
    EXPECT_FALSE(Draw(4, 40, 30, state).Differs(plain));
    state.Zoom = 0.5f;
    // The zoom was just shown to have no effect, so the difference must come from the arm count.
    // This also shows that the comparison above is able to fail.
    state.Custom3 = 0.0f;
    EXPECT_TRUE(Draw(4, 40, 30, state).Differs(plain));
}

TEST(PatternGenerators, ScanWithBounceReversesAtTheMiddleOfTheCycle)
{
    Library library;
    CPattern* scan = library.Make(7);
    scan->FindParameter("Bounce")->SetValue(CArgument::CArgumentOfBool(true));
    CPatternRenderState state = PlainState();
    state.Custom2 = 1.0f;
    const auto brightestColumn = [&](double phase) {
        state.Time = phase;
        // A new picture for each phase, so that nothing drawn for an earlier phase can win the
        // search. Among equally bright columns the leftmost is kept.
        CQuorvixImage image(40, 1);
        RenderAsLayer(*scan, state, image);
        std::uint32_t best = 0;
        for (std::uint32_t x = 1; x < 40; ++x)
            if (image.GetPixelXY(x, 0).GetRed() > image.GetPixelXY(best, 0).GetRed())
                best = x;
        return best;
    };
    // Forth in the first half, back in the second: the same place at p and 1 - p.
    EXPECT_EQ(brightestColumn(0.2), brightestColumn(0.8));
    EXPECT_EQ(brightestColumn(0.1), brightestColumn(0.9));
    // A scan that never moved would pass the two checks above; this one rules it out.
    EXPECT_NE(brightestColumn(0.1), brightestColumn(0.2));
}

TEST(PatternGenerators, RainbowScanIsWhiteAtFullIntensityAndIgnoresTheLayerColour)
{
    CPatternRenderState state = PlainState();
    state.Colour = CColourRgba();
    // Half of a cycle over 10 rows puts the scan at row 5, the row that is probed.
    state.Time = 0.5;
    const CQuorvixImage image = Draw(16, 3, 10, state);
    EXPECT_EQ(image.GetPixelXY(1, 5), CColourRgba(255, 255, 255));
    // The scan ignores the layer's colour but not its intensity, so at zero nothing may be left.
    state.Intensity = 0.0f;
    EXPECT_TRUE(LitIndexes(Draw(16, 3, 10, state)).empty());
}

TEST(PatternGenerators, EveryRainbowButScanIsBlackUnderABlackLayerColour)
{
    for (std::int32_t type = 10; type <= 18; ++type) {
        SCOPED_TRACE(type);
        CPatternRenderState state = PlainState();
        // The layer colour acts as an upper limit for each channel, so black leaves no rainbow
        // colour visible. Types 16 and 17 are the exceptions handled below.
        state.Colour = CColourRgba();
        state.Time = 0.3;
        state.Custom2 = 0.2f;
        const CQuorvixImage image = Draw(type, 16, 9, state);
        const std::vector<std::uint32_t> lit = LitIndexes(image);
        if (type == 16) {
            EXPECT_FALSE(lit.empty());
        } else if (type == 17) {
            // Only the white head.
            EXPECT_EQ(lit.size(), 1u);
        } else {
            EXPECT_TRUE(lit.empty());
        }
    }
}

TEST(PatternGenerators, RainbowColourFollowsTheHlsCircle)
{
    std::string text;
    ASSERT_TRUE(RunCommand(ModelCommand("hues"), &text));
    std::istringstream lines(text);
    int rows = 0;
    double t = 0.0, r = 0.0, g = 0.0, b = 0.0;
    // Reading stops at the end of the text or at the first value that isn't a number, so the row
    // count after the loop is what reveals a cut or garbled table.
    while (lines >> t >> r >> g >> b) {
        const CColourRgba colour = CPatternRainbow::RainbowColour(t, CColourRgba(255, 255, 255));
        // One step of tolerance leaves room for different rounding in the model and in the byte
        // conversion.
        EXPECT_NEAR(colour.GetRed(), r, 1.0) << t;
        EXPECT_NEAR(colour.GetGreen(), g, 1.0) << t;
        EXPECT_NEAR(colour.GetBlue(), b, 1.0) << t;
        EXPECT_EQ(colour.GetAlpha(), 255);
        ++rows;
    }
    EXPECT_EQ(rows, 1001);
    // The end of a cycle stays just short of red: hue 0.999.
    CColourRgba shortOfRed;
    shortOfRed.SetHsl(0.999, 1.0, 0.5);
    EXPECT_EQ(CPatternRainbow::RainbowColour(1.0, CColourRgba(255, 255, 255)), shortOfRed);
    EXPECT_NE(shortOfRed, CColourRgba(255, 0, 0));
    // The limit takes the smaller byte of each channel.
    EXPECT_EQ(CPatternRainbow::RainbowColour(1.0 / 6.0, CColourRgba(255, 0, 0)).GetGreen(), 0);
}

TEST(PatternGenerators, SmallPicturesAndBrokenStatesFinishTheirRender)
{
    // Blinds and Scan with more stripes than pixels show the background.
    for (std::int32_t type : {7, 9}) {
        SCOPED_TRACE(type);
        Library library;
        CPattern* pattern = library.Make(type);
        pattern->FindParameter("Background")->SetValue(CArgument::CArgumentOfColourRgba(CColourRgba(1, 2, 3)));
        CPatternRenderState state = PlainState();
        state.Custom3 = 1.0f;
        for (std::uint32_t side : {1u, 4u}) {
            CQuorvixImage image(side, 1);
            RenderAsLayer(*pattern, state, image);
            // Type 9 on 4 pixels is only required to finish; its colours are not checked.
            if (type == 7 || side == 1u) {
                for (std::uint32_t i = 0; i < image.GetPixelCount(); ++i)
                    EXPECT_EQ(image.GetPixelAt(i), CColourRgba(1, 2, 3));
            }
        }
    }
    // Every generator with inputs that are not numbers, huge, or negative.
    const float broken[] = {NAN, INFINITY, -INFINITY, 1e30f, -1e30f, -0.5f};
    // The range goes beyond the modelled types 0 to 18, so the other patterns must cope with such
    // inputs as well.
    for (std::int32_t type = 0; type <= 31; ++type) {
        SCOPED_TRACE(type);
        Library library;
        CPattern* pattern = library.Make(type);
        for (float value : broken) {
            CPatternRenderState state = PlainState();
            state.Time = value;
            // The row with -0.5 also sets the period to zero, which covers a phase computed from a
            // cycle without length.
            state.Period = value == -0.5f ? 0.0 : 1.0;
            state.Custom2 = value;
            state.Custom3 = value;
            state.Turn = value;
            state.Intensity = value;
            state.Zoom = value;
            state.Blur = value;
            state.FrameSeconds = value;
            state.LastStep = value;
            CQuorvixImage image(9, 5);
            RenderAsLayer(*pattern, state, image);
            // The second render starts from the picture and state that the first one left, so bad
            // values stored by the first are met again.
            RenderAsLayer(*pattern, state, image);
            // The main demand is that both renders return. The bound allows a layer that became
            // smaller, but not one that grew.
            EXPECT_LE(image.GetWidth(), 9u);
        }
    }
}

} // namespace
