// The attribute value pictures: pies, splits, bars and crosses against golden
// pictures a small python3 model draws from the rules, the value font's
// "100" box against FreeType's own measure, and the dispatch table's cases.
#include "gui/widgets/AttributeDrawing.h"

#include "gui/Area2.h"
#include "gui/FontManager.h"
#include "gui/glyphs/GlyphFiles.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "proxy/libraries/PrxGoboManager.h"
#include "proxy/personality/PrxPersReference.h"
#include "support/SourcePaths.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/FxValue.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The tests take the first colours of this list and refer to entries 0, 1 and 6 by place, so the
// order matters.
const std::vector<CColourRgba> kPalette = {
    CColourRgba(255, 0, 0, 255),   CColourRgba(0, 255, 0, 255),   CColourRgba(0, 0, 255, 255),
    CColourRgba(255, 255, 0, 255), CColourRgba(0, 255, 255, 255), CColourRgba(255, 0, 255, 255),
    CColourRgba(128, 128, 128, 255)};
const CColourRgba kTextColour(200, 150, 100, 255);
const CColourRgba kBackground(10, 20, 30, 255);

// Collects what a shell command writes to standard output; longer lines arrive in pieces and are
// joined again. A pipe that does not open gives an empty string and the exit status is dropped, so
// callers have to judge by the text.
std::string RunAndRead(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        pclose(pipe);
    }
    return output;
}

std::string GoldenScript()
{
    return std::string(STAGORIN_SOURCE_DIR) + "/tests/gui/widgets/attribute_drawing_golden.py";
}

// ImageMagick's count of differing pixels between two picture files.
std::string DifferentPixels(const fs::path& a, const fs::path& b)
{
    // compare prints its count on standard error, which popen does not read, hence the
    // redirection; null: throws the difference picture away. An error message ends up in the same
    // string, so it cannot pass for "0".
    return RunAndRead("compare -metric AE '" + a.string() + "' '" + b.string() + "' null: 2>&1");
}

class AttributeDrawingGoldenTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps test runs that go on at the same time out of each other's folders.
        s_folder = fs::temp_directory_path() / ("attribute-drawing-" + std::to_string(::getpid()));
        fs::create_directories(s_folder / "golden");
        // The model runs once for the suite and writes its pictures into the golden folder; only
        // an exit status of 0 counts as written.
        s_written = std::system(("/usr/bin/python3 '" + GoldenScript() + "' '" + (s_folder / "golden").string() + "'")
                                    .c_str()) == 0;
    }
    static void TearDownTestSuite() { fs::remove_all(s_folder); }

    // Takes the name the model gave its picture, such as "bar_0_5". The drawn file has the same
    // name but lies one folder up, so neither overwrites the other. A failed assertion leaves this
    // helper alone, and the calling test goes on with its next picture.
    void ExpectGolden(const std::string& name, const CQuorvixImage& image)
    {
        ASSERT_TRUE(s_written) << "the golden model did not run";
        const fs::path drawn = s_folder / (name + ".png");
        ASSERT_TRUE(glyph_test::WritePng(drawn, image));
        EXPECT_EQ(DifferentPixels(drawn, s_folder / "golden" / (name + ".png")), "0") << name;
    }

    static inline fs::path s_folder;
    static inline bool s_written = false;
};

TEST_F(AttributeDrawingGoldenTest, SplitsAndPiesOfTwoThreeFourAndSevenColours)
{
    for (std::size_t count : {2u, 3u, 4u, 7u}) {
        // An odd and an even side, because 31 has a middle pixel and 32 has its middle between
        // two.
        for (std::uint32_t side : {31u, 32u}) {
            CQuorvixImage image(side, side);
            DrawColours(std::vector<CColourRgba>(kPalette.begin(), kPalette.begin() + count), image);
            ExpectGolden("colours_" + std::to_string(count) + "_" + std::to_string(side), image);
        }
    }
}

TEST_F(AttributeDrawingGoldenTest, LevelBarsHeldToTheirRange)
{
    // The keys are the ends of the golden file names. -0.2 and 1.5 lie outside 0 to 1, and NaN
    // fails each ordered comparison, so a plain limit by less-than tests could let it through.
    const std::map<std::string, float> levels = {{"0", 0.0f},          {"0_5", 0.5f}, {"1", 1.0f},
                                                 {"minus_0_2", -0.2f}, {"1_5", 1.5f},
                                                 {"nan", std::numeric_limits<float>::quiet_NaN()}};
    for (const auto& [tag, level] : levels) {
        CQuorvixImage image(16, 40);
        // The number is asked for, but a bar 16 pixels wide is too narrow to carry one, so no
        // digits enter the golden comparison.
        DrawLevelBar(image, TextColourToValue(kTextColour), true, level);
        ExpectGolden("bar_" + tag, image);
    }
}

TEST_F(AttributeDrawingGoldenTest, SignedBarsGrowFromTheMiddle)
{
    // Zero is the middle of this scale, so -1 and 0.5 have to reach out from there in opposite
    // directions.
    const std::map<std::string, float> levels = {{"minus_1", -1.0f}, {"0", 0.0f}, {"0_5", 0.5f}};
    for (const auto& [tag, level] : levels) {
        CQuorvixImage image(16, 40);
        DrawSignedLevelBar(image, TextColourToValue(kTextColour), level);
        ExpectGolden("signed_" + tag, image);
    }
}

TEST_F(AttributeDrawingGoldenTest, PositionCrosses)
{
    const std::map<std::string, std::array<float, 2>> crosses = {
        {"minus_1", {-1.0f, -1.0f}}, {"0", {0.0f, 0.0f}}, {"1", {1.0f, 1.0f}}};
    for (const auto& [tag, position] : crosses) {
        CQuorvixImage image(32, 32);
        CArgument value;
        value.SetCoordinate(CCoordinate(position[0], position[1]));
        // Goes through the dispatch by feature instead of a drawing function of its own; a
        // position is drawn here without a personality or a gobo manager.
        DrawAttributeValue(Feature::Position, value, kTextColour, kBackground, CPrxPersReference(), image, nullptr);
        ExpectGolden("cross_" + tag, image);
    }
}

TEST(AttributeDrawingTest, TheNumberBoxIsTheSizeFreeTypeMeasuresForOneHundred)
{
    std::istringstream measured(RunAndRead("/usr/bin/python3 '" + GoldenScript() + "' --measure '" +
                                           gui_test::ShippedFontPath() + "'"));
    int size = 0, width = 0, height = 0, lines = 0;
    // Each line of the script holds a font size and the width and height measured for it; the loop
    // ends at the first read that fails.
    while (measured >> size >> width >> height) {
        ++lines;
        std::int32_t ourWidth = 0, ourHeight = 0;
        CArea2::MeasureTextWithFont("100", ourWidth, ourHeight,
                                    CFontManager::Get().GetFont(AttributeDrawing::kFontName, size));
        EXPECT_EQ(ourWidth, width) << "size " << size;
        EXPECT_EQ(ourHeight, height) << "size " << size;
    }
    // Without this a script that printed nothing would pass, as the loop would not run at all.
    EXPECT_EQ(lines, 2);
}

// The number is stencilled into the alpha of a box in the bar's middle: only
// pixels inside the box change, and some of them carry the digits.
TEST(AttributeDrawingTest, TheNumberOnlyTouchesItsBoxAndNotBelowTwentyOnePixels)
{
    struct Case
    {
        std::uint32_t width;
        std::int32_t fontSize;
    };
    // The widths stand on both sides of each change of font size: 20 has no number, 21 and 30 use
    // size 10, and 31 uses size 12.
    for (const Case& c : {Case{20, 0}, Case{21, 10}, Case{30, 10}, Case{31, 12}}) {
        EXPECT_EQ(LevelBarFontSize(static_cast<std::int32_t>(c.width)), c.fontSize) << c.width;
        CQuorvixImage plain(c.width, 40), numbered(c.width, 40);
        DrawLevelBar(plain, TextColourToValue(kTextColour), false, 1.0f);
        DrawLevelBar(numbered, TextColourToValue(kTextColour), true, 1.0f);
        if (c.fontSize == 0) {
            // With no number to draw, asking for one must not change a single pixel.
            EXPECT_TRUE(plain.Equals(numbered)) << c.width;
            continue;
        }
        std::int32_t boxWidth = 0, boxHeight = 0;
        CArea2::MeasureTextWithFont("100", boxWidth, boxHeight,
                                    CFontManager::Get().GetFont(AttributeDrawing::kFontName, c.fontSize));
        // The box is centred on the 40 pixel high bar, whose middle row is 20. Each half is
        // rounded down on its own, and the drawing has to round the same way for the box to match.
        const CRect box(static_cast<std::int32_t>(c.width) / 2 - boxWidth / 2, 20 - boxHeight / 2, boxWidth,
                        boxHeight);
        int lit = 0;
        for (std::uint32_t y = 0; y < 40; ++y)
            for (std::uint32_t x = 0; x < c.width; ++x) {
                const bool inside = box.Contains(CPoint(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)));
                const CColourRgba a = plain.GetPixelXY(x, y), b = numbered.GetPixelXY(x, y);
                // The number goes into the alpha alone, so red has to agree inside the box as well
                // as outside.
                EXPECT_EQ(a.GetRed(), b.GetRed());
                if (!inside)
                    EXPECT_EQ(a.GetAlpha(), b.GetAlpha()) << x << "," << y;
                else if (b.GetAlpha() > 0 && y % 2 == 1)
                    ++lit;
            }
        EXPECT_GT(lit, 4) << c.width;
    }
}

TEST(AttributeDrawingTest, PiesPastThreeHundredAndSixtyColoursDrawTheFirstOnes)
{
    std::vector<CColourRgba> many;
    // Each colour carries its own index, the low byte in red and the rest in green: 399 becomes
    // red 143 and green 1.
    for (std::uint32_t k = 0; k < 400; ++k)
        many.emplace_back(static_cast<std::uint8_t>(k & 0xFF), static_cast<std::uint8_t>(k >> 8), 7, 255);
    CQuorvixImage all(64, 64), first(64, 64);
    DrawColours(many, all);
    DrawColours(std::vector<CColourRgba>(many.begin(), many.begin() + 360), first);
    EXPECT_TRUE(all.Equals(first));
    for (std::uint32_t i = 0; i < all.GetPixelCount(); ++i) {
        const CColourRgba pixel = all.GetPixelAt(i);
        // Turns the pixel back into its index: red 103 with green 1 is 359, the last one allowed.
        ASSERT_LT(pixel.GetRed() + 256u * pixel.GetGreen(), 360u);
    }
    // Seven colours leave the last degrees and the column above the centre
    // at the seventh colour, never past it.
    CQuorvixImage seven(32, 32);
    // 360 is not a multiple of 7: seven slices of 51 degrees make 357 and leave three over, where
    // an index worked out from the angle could run past the last colour. The pixels below also fix
    // the direction: the first colour starts left of the top and the last one ends right of it.
    DrawColours(std::vector<CColourRgba>(kPalette.begin(), kPalette.begin() + 7), seven);
    EXPECT_EQ(seven.GetPixelXY(16, 0), kPalette[6]);
    EXPECT_EQ(seven.GetPixelXY(17, 0), kPalette[6]);
    EXPECT_EQ(seven.GetPixelXY(15, 0), kPalette[0]);
}

TEST(AttributeDrawingTest, NoColourOrNoSlotLeavesTheImage)
{
    CQuorvixImage image(8, 8);
    image.Fill(kBackground, false);
    // Taken before both calls, so one comparison covers the empty list and the missing slot.
    const CQuorvixImage before(image);
    DrawColours({}, image);
    DrawSlotColours(nullptr, image);
    EXPECT_TRUE(image.Equals(before));
    DrawColours({kPalette[1]}, image);
    // A single colour reaches as far as the corner, so it is a plain fill and not a round pie.
    EXPECT_EQ(image.GetPixelXY(7, 7), kPalette[1]);
}

class AttributeValueTableTest : public ::testing::Test
{
protected:
    CQuorvixImage Draw(std::uint32_t feature, const CArgument& value, std::uint32_t width = 32,
                       std::uint32_t height = 32)
    {
        CQuorvixImage image(width, height);
        // An unlikely colour, alpha included, marks the target; a picture that is not drawn leaves
        // it in place, and Untouched builds the same image to compare with. The two fills have to
        // stay alike.
        image.Fill(CColourRgba(1, 2, 3, 4), false);
        DrawAttributeValue(feature, value, kTextColour, kBackground, CPrxPersReference(), image, &m_gobos);
        return image;
    }
    static CQuorvixImage Untouched(std::uint32_t width = 32, std::uint32_t height = 32)
    {
        CQuorvixImage image(width, height);
        image.Fill(CColourRgba(1, 2, 3, 4), false);
        return image;
    }
    static CArgument Unsigned(std::uint32_t number, const std::string& name = "")
    {
        CArgument value;
        value.SetUnsigned(number);
        // The name is added to the number and does not replace it: the value still reads as 12 in
        // the text test, and a gobo can be given a slot and a name together.
        value.AssignString(name);
        return value;
    }
    static CArgument Bool(bool flag)
    {
        CArgument value;
        value.SetBool(flag);
        return value;
    }
    static CArgument Float(float level)
    {
        CArgument value;
        value.SetFloat(level);
        return value;
    }

    // Declared before the gobo manager, so the installed resources exist when it is built and
    // outlast it.
    widget_test::InstalledResources m_resources{gui_test::ResourceDirectory()};
    CPrxGoboManager m_gobos{nullptr, gui_test::ResourceDirectory()};
};

TEST_F(AttributeValueTableTest, ValuesOfAKindTheirPictureDoesNotTakeLeaveTheTarget)
{
    // Each pair gives a feature a value it cannot draw, such as a float for a shutter or a number
    // for a lamp. The gobo rows have the right kind, but neither a slot without a personality nor
    // the name "XX_none" leads to a picture.
    const std::vector<std::pair<std::uint32_t, CArgument>> cases = {
        {Feature::Shutter, Float(1.0f)},  {Feature::LampOn, Unsigned(1)}, {Feature::LampOff, Float(0.0f)},
        {Feature::Reset, Unsigned(0)},    {Feature::Position, Float(0.5f)}, {Feature::Prism, Float(0.5f)},
        {Feature::Colour1, Float(0.5f)},  {Feature::Colour1, Unsigned(3)}, // no wheel without a personality
        {Feature::Gobo1, Unsigned(3)},    {Feature::Gobo2, Unsigned(3, "XX_none")}, {Feature::Shape, Float(1.0f)}};
    for (const auto& [feature, value] : cases)
        EXPECT_TRUE(Draw(feature, value).Equals(Untouched())) << FeatureName(feature) << " " << value.GetKind();
}

TEST_F(AttributeValueTableTest, GlyphsOfBoolsPrismsAndShapes)
{
    for (std::uint32_t feature : {Feature::Shutter, Feature::LampOn, Feature::LampOff, Feature::Reset}) {
        const CQuorvixImage on = Draw(feature, Bool(true)), off = Draw(feature, Bool(false));
        EXPECT_FALSE(on.Equals(Untouched())) << feature;
        EXPECT_FALSE(on.Equals(off)) << feature;
        // Each feature's off picture is held against the shutter's, so the four have to share one
        // glyph.
        EXPECT_TRUE(off.Equals(Draw(Feature::Shutter, Bool(false)))) << "every off is \"attribute_off\"";
    }
    const CQuorvixImage none = Draw(Feature::Prism, Unsigned(0));
    // Prism values 0 and 1 give the same picture; from 2 on it differs.
    EXPECT_TRUE(none.Equals(Draw(Feature::Prism, Unsigned(1))));
    EXPECT_FALSE(none.Equals(Draw(Feature::Prism, Unsigned(2))));
    EXPECT_FALSE(none.Equals(Untouched()));
    CFxValue shape;
    shape.SetShape(1);
    const CArgument circle = CArgument::CArgumentOfShape(shape);
    // The same object is reused for the second shape, so circle has to keep shape 1 by itself;
    // otherwise the two pictures compared below would be equal.
    shape.SetShape(2);
    const CArgument eight = CArgument::CArgumentOfShape(shape);
    EXPECT_FALSE(Draw(Feature::IntensityFx, eight).Equals(Untouched()));
    EXPECT_FALSE(Draw(Feature::IntensityFx, eight).Equals(Draw(Feature::IntensityFx, circle)));
}

TEST_F(AttributeValueTableTest, AMissingGlyphLeavesTheTarget)
{
    CGlyphManager empty;
    empty.LoadFrom((fs::temp_directory_path() / "no-such-glyph-folder").string());
    // Replaces the manager for the whole process with a local one that has loaded nothing.
    CAreaServices::SetGlyphManager(&empty);
    for (std::uint32_t feature : {Feature::Shutter, Feature::LampOn, Feature::LampOff, Feature::Reset})
        EXPECT_TRUE(Draw(feature, Bool(true)).Equals(Untouched())) << feature;
    EXPECT_TRUE(Draw(Feature::Prism, Unsigned(3)).Equals(Untouched()));
    // Has to happen before empty goes out of scope, or the services would keep a pointer to a dead
    // object. The checks above are EXPECTs, so a failure still gets here.
    CAreaServices::SetGlyphManager(&m_resources.Glyphs());
}

TEST_F(AttributeValueTableTest, AGoboNameWinsOverTheSlotNumber)
{
    CArgument byName;
    byName.SetString("NO_03");
    const CQuorvixImage named = Draw(Feature::Gobo1, byName);
    EXPECT_FALSE(named.Equals(Untouched()));
    // Slot 7 is given too, yet the picture equals the one drawn from the name alone, on another
    // gobo wheel as well.
    EXPECT_TRUE(Draw(Feature::Gobo2, Unsigned(7, "NO_03")).Equals(named));
    EXPECT_FALSE(Draw(Feature::Gobo3, Unsigned(7, "NO_04")).Equals(named));
    // The numbered library's "--" stands for no macro on the macro belt.
    CArgument dash;
    dash.SetString("NO_--");
    EXPECT_FALSE(Draw(Feature::Gobo1, dash).Equals(Untouched()));
}

TEST_F(AttributeValueTableTest, TextsBarsAndPlainFills)
{
    // A text on the background: a colour value shows no text at all.
    CArgument colour;
    colour.SetColour(CColourValue(kPalette[0]));
    // A text picture starts from this plain background, so equality with it means that no letters
    // were drawn.
    CQuorvixImage ground = Untouched();
    ground.Fill(kBackground, false);
    EXPECT_TRUE(Draw(Feature::Colour3Random, colour).Equals(ground));
    EXPECT_FALSE(Draw(Feature::Macro, Unsigned(7)).Equals(ground));
    EXPECT_FALSE(Draw(61, Unsigned(7)).Equals(ground)) << "ids past the vocabulary are texts";
    EXPECT_TRUE(Draw(Feature::Frame, Unsigned(7)).Equals(ground));
    EXPECT_TRUE(Draw(Feature::Parked, Bool(true)).Equals(ground));
    EXPECT_EQ(AttributeValueText(Bool(true)), "on");
    // 0.456 is 45.6 percent and is rounded, not cut, to 46.
    EXPECT_EQ(AttributeValueText(Float(0.456f)), "46%");
    EXPECT_EQ(AttributeValueText(Unsigned(12)), "12");
    EXPECT_EQ(AttributeValueText(colour), "");

    // The Dimmer bar carries its number from 21 pixels; other levels never.
    CQuorvixImage bar(20, 32), numbered(40, 32), plain(40, 32);
    DrawLevelBar(bar, TextColourToValue(kTextColour), false, 0.5f);
    // Draw fills its target with a marker colour first and the expected bar does not, so equality
    // also shows that none of the marker is left, in alpha or elsewhere.
    EXPECT_TRUE(Draw(Feature::Dimmer, Float(0.5f), 20, 32).Equals(bar));
    DrawLevelBar(numbered, TextColourToValue(kTextColour), true, 0.5f);
    DrawLevelBar(plain, TextColourToValue(kTextColour), false, 0.5f);
    // The same level at width 40 tells the two rules apart: the dimmer must match the bar with a
    // number, the zoom and the random colour the one without.
    EXPECT_TRUE(Draw(Feature::Dimmer, Float(0.5f), 40, 32).Equals(numbered));
    EXPECT_TRUE(Draw(Feature::Zoom, Float(0.5f), 40, 32).Equals(plain));
    EXPECT_TRUE(Draw(Feature::Colour1Random, Float(0.5f), 40, 32).Equals(plain));
    CQuorvixImage signedBar(40, 32);
    DrawSignedLevelBar(signedBar, TextColourToValue(kTextColour), -0.5f);
    EXPECT_TRUE(Draw(Feature::PrismRotation, Float(-0.5f), 40, 32).Equals(signedBar));

    // Colour RGB fills with the display colour of the first colour.
    const CQuorvixImage rgb = Draw(Feature::ColourRgb, colour);
    EXPECT_EQ(rgb.GetPixelXY(5, 5), CColourValue(kPalette[0]).ToDisplayRgba());
    // A colour set draws the value's colours.
    CArgument two;
    two.AddColour(CColourValue(kPalette[0]));
    two.AddColour(CColourValue(kPalette[1]));
    const CQuorvixImage split = Draw(Feature::Colour2, two);
    // Opposite corners belong to different colours, the first at the top left and the second at
    // the bottom right.
    EXPECT_EQ(split.GetPixelXY(0, 0), kPalette[0]);
    EXPECT_EQ(split.GetPixelXY(31, 31), kPalette[1]);
}

} // namespace
