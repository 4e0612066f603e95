// The text patterns with the shipped fonts: measures against PIL, placing,
// vertical stacks of whole characters and the four directions of travel.
#include "PatternHostEngine.h"
#include "PatternTestSupport.h"
#include "engine/patterns/PatternFonts.h"
#include "engine/patterns/PatternTextScroll.h"
#include "engine/patterns/PatternTextStatic.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cmath>
#include <sstream>
#include <string>

using namespace patterntest;

namespace {

// The folder in the source tree, so PIL and the font cache measure the same file. GetFont takes it
// together with a font name, while the PIL script needs the full path to the file.
std::string FontFolder()
{
    return std::string(STAGORIN_SOURCE_DIR) + "/resources/fonts";
}

// The patterns look for fonts below this resource directory. It has to be the parent of what
// FontFolder returns, or the expected sizes would come from other fonts than the drawn text.
CEngineHost ResourcesHost()
{
    CEngineHost host;
    host.libraries.resourceDirectory = std::string(STAGORIN_SOURCE_DIR) + "/resources";
    return host;
}

// Compares whole colours, alpha included, so a transparent pixel does not count as black. An image
// without pixels passes.
bool AllBlack(const CQuorvixImage& image)
{
    for (std::uint32_t i = 0; i < image.GetPixelCount(); ++i)
        if (image.GetPixelAt(i) != CColourRgba())
            return false;
    return true;
}

// Rows (or columns) of the picture that hold anything but black.
bool InkInRows(const CQuorvixImage& image, std::uint32_t first, std::uint32_t end)
{
    // The end row is exclusive, so two neighbouring bands share no row; the caller keeps it within
    // the height of the image.
    for (std::uint32_t y = first; y < end; ++y)
        for (std::uint32_t x = 0; x < image.GetWidth(); ++x)
            if (image.GetPixelXY(x, y) != CColourRgba())
                return true;
    return false;
}

class TextPatterns : public ::testing::Test
{
protected:
    TextPatterns() : engine(ResourcesHost())
    {
        // Custom3 carries the text size: 0.5 gives the 25 points at which the tests below fetch
        // their comparison font.
        state.Custom3 = 0.5f;
        state.Colour = CColourRgba(255, 255, 255);
    }

    // The label must name a parameter the pattern has, as the result of the search is used
    // unchecked.
    void Set(CPattern* pattern, const char* label, const CArgument& value)
    {
        pattern->FindParameter(label)->SetValue(value);
    }

    HostEngine engine;
    CPatternRenderState state = PlainState();
};

TEST_F(TextPatterns, WidthsFollowPilWithinTheLastGlyphsOverhang)
{
    const char* texts[] = {"StagorinPro", "Hello World", "\xC3\x84\xC3\x96", "i", "WWW 123"};
    const std::int32_t sizes[] = {10, 25, 50};
    // The script goes to the shell inside single quotes and so may not hold one itself. Its sizes
    // and its loop order, sizes outside and texts inside, must match the loops below, because the
    // lengths are read back purely by position.
    std::string script = "from PIL import ImageFont\nimport sys\n"
                         "for size in (10, 25, 50):\n"
                         " f = ImageFont.truetype(sys.argv[1], size)\n"
                         " for t in sys.argv[2:]:\n"
                         "  print(f.getlength(t))\n";
    std::string command = "/usr/bin/python3 -c '" + script + "' '" + FontFolder() + "/arial.ttf'";
    for (const char* text : texts)
        command += std::string(" '") + text + "'";
    std::string output;
    ASSERT_TRUE(RunCommand(command, &output));
    std::istringstream lengths(output);
    // PIL prints a decimal point, which a global locale with a decimal comma would not read.
    lengths.imbue(std::locale::classic());
    for (const std::int32_t size : sizes) {
        // Upper case on purpose: the file is arial.ttf, and other tests ask for "Arial", so the
        // lookup must not depend on case.
        _TTF_Font* font = CPatternFonts::Get().GetFont(FontFolder(), "ARIAL", size);
        ASSERT_NE(font, nullptr);
        for (const char* text : texts) {
            double expected = 0.0;
            ASSERT_TRUE(lengths >> expected);
            std::int32_t width = 0, height = 0;
            CPatternFonts::MeasureText(text, font, width, height);
            // SDL_ttf reports the box the text renders into, which takes in
            // the last glyph's overhang: up to two pixels beyond the sum of
            // the advances that PIL reports, never less than it.
            EXPECT_LE(width, std::ceil(expected) + 2.0) << text << " at " << size;
            // With an advance sum of 61.4, for example, widths from 61 to 64 pass.
            EXPECT_GE(width, std::floor(expected)) << text << " at " << size;
            EXPECT_EQ(height, TTF_FontLineSkip(font));
        }
    }
}

TEST_F(TextPatterns, DefaultTextIsCentredAt25Points)
{
    // The three values fit 50 times the setting, cut to a whole number: 0.0189 gives 0.945 and so
    // 0, where rounding would give 1.
    EXPECT_EQ(CPatternTextStatic::TextSize(0.5f), 25);
    EXPECT_EQ(CPatternTextStatic::TextSize(0.0189f), 0);
    EXPECT_EQ(CPatternTextStatic::TextSize(1.0f), 50);
    auto* text = static_cast<CPatternTextStatic*>(engine.Make(22));
    CQuorvixImage rendered;
    text->RenderText(state, rendered);
    std::int32_t width = 0, height = 0;
    // No text or font has been set, so this also pins the defaults of a new pattern.
    CPatternFonts::MeasureText("StagorinPro", CPatternFonts::Get().GetFont(FontFolder(), "Arial", 25), width, height);
    ASSERT_GT(width, 0);
    EXPECT_EQ(rendered.GetWidth(), std::uint32_t(width));
    EXPECT_EQ(rendered.GetHeight(), std::uint32_t(height));

    for (const float x : {0.0f, 0.5f}) {
        SCOPED_TRACE(x);
        state.Position.SetX(x);
        CQuorvixImage target(240, 60);
        RenderAsLayer(*text, state, target);
        const CPoint centre = CPattern::GetCentre(target, state.Position);
        CQuorvixImage expected(240, 60);
        // Whole-number halves: a text 61 pixels wide starts 30 to the left of the centre, and the
        // odd pixel falls on the right.
        expected.CopyImageAt(CPoint(centre.GetX() - width / 2, centre.GetY() - height / 2), rendered, false);
        EXPECT_TRUE(target.Equals(expected));
        // Without this, a render that draws nothing could match an expected picture that is just
        // as empty.
        EXPECT_FALSE(AllBlack(target));
    }
}

TEST_F(TextPatterns, VerticalTextStacksWholeCharacters)
{
    auto* text = static_cast<CPatternTextStatic*>(engine.Make(22));
    Set(text, "Vertical", CArgument::CArgumentOfBool(true));
    _TTF_Font* font = CPatternFonts::Get().GetFont(FontFolder(), "Arial", 25);
    const std::int32_t skip = TTF_FontLineSkip(font);
    struct Case
    {
        const char* text;
        const char* first;
        const char* second;
    };
    // The second text has two characters of two bytes each. Splitting by bytes would give four
    // rows instead of two, which the height check catches.
    for (const Case c : {Case{"AB", "A", "B"}, Case{"\xC3\x84\xC3\x96", "\xC3\x84", "\xC3\x96"}}) {
        SCOPED_TRACE(c.text);
        Set(text, "Text", CArgument::CArgumentOfString(c.text));
        CQuorvixImage rendered;
        text->RenderText(state, rendered);
        std::int32_t w1 = 0, w2 = 0, h = 0;
        CPatternFonts::MeasureText(c.first, font, w1, h);
        CPatternFonts::MeasureText(c.second, font, w2, h);
        // The column is as wide as its widest character; the height that MeasureText returns in h
        // is not used.
        EXPECT_EQ(rendered.GetWidth(), std::uint32_t(std::max(w1, w2)));
        EXPECT_EQ(rendered.GetHeight(), std::uint32_t(2 * skip)) << "two rows of glyphs, one per character";
        EXPECT_TRUE(InkInRows(rendered, 0, std::uint32_t(skip)));
        EXPECT_TRUE(InkInRows(rendered, std::uint32_t(skip), std::uint32_t(2 * skip)));
        for (std::uint32_t i = 0; i < rendered.GetPixelCount(); ++i)
            ASSERT_EQ(rendered.GetPixelAt(i).GetAlpha(), 255);
    }
}

TEST_F(TextPatterns, MissingFontsAndTinySizesDrawBlack)
{
    CPattern* text = engine.Make(22);
    struct Case
    {
        const char* font;
        float custom3;
        const char* text;
    };
    // One cause per row: an unknown font, a size that is cut to 0 (50 times 0.01 is 0.5), and an
    // empty text in a font that exists.
    for (const Case c : {Case{"NoSuchFont", 0.5f, "Hi"}, Case{"Arial", 0.01f, "Hi"}, Case{"arial", 0.5f, ""}}) {
        SCOPED_TRACE(c.font);
        Set(text, "Font", CArgument::CArgumentOfString(c.font));
        Set(text, "Text", CArgument::CArgumentOfString(c.text));
        state.Custom3 = c.custom3;
        CQuorvixImage target(30, 20);
        // Nearly black but not equal to it, so the check fails if the render returns without
        // painting over the old picture.
        target.Fill(CColourRgba(3, 3, 3), false);
        RenderAsLayer(*text, state, target);
        EXPECT_TRUE(AllBlack(target));
    }
    // This library hangs under the recording parent instead of an engine, so the pattern has no
    // resource directory to ask.
    Library outside;
    CPattern* lonely = outside.Make(22);
    CQuorvixImage target(30, 20);
    state.Custom3 = 0.5f;
    RenderAsLayer(*lonely, state, target);
    EXPECT_TRUE(AllBlack(target)) << "outside an engine there is no fonts folder";
}

TEST_F(TextPatterns, ScrollingTravelsAcrossOncePerCycle)
{
    auto* scroll = static_cast<CPatternTextScroll*>(engine.Make(23));
    Set(scroll, "Text", CArgument::CArgumentOfString("Go"));
    struct Case
    {
        std::uint32_t orientation;
        bool vertical;
        char move; // l, r, u, d
    };
    // Vertical text swaps the axes: 0 travels up instead of left, 90 left instead of up. Angles
    // that are not one of the four quarter turns, here 45 and 1000, behave like 0.
    const Case cases[] = {{0, false, 'l'},  {90, false, 'u'},  {180, false, 'r'}, {270, false, 'd'},
                          {45, false, 'l'}, {0, true, 'u'},    {90, true, 'l'},   {180, true, 'd'},
                          {270, true, 'r'}, {1000, true, 'u'}};
    const std::int32_t W = 50, H = 40;
    for (const Case& c : cases) {
        Set(scroll, "Orientation", CArgument::CArgumentOfUnsigned(c.orientation));
        Set(scroll, "Vertical", CArgument::CArgumentOfBool(c.vertical));
        CQuorvixImage text;
        // Rendered after both settings, since stacking the characters changes the width and height
        // used below.
        scroll->RenderText(state, text);
        const std::int32_t w = text.GetWidth(), h = text.GetHeight();
        for (const double p : {0.0, 0.3, 0.5, 1.0}) {
            SCOPED_TRACE(testing::Message() << c.orientation << (c.vertical ? " vertical" : "") << " p " << p);
            state.Time = p;
            CQuorvixImage target(W, H);
            RenderAsLayer(*scroll, state, target);
            // The product is cut to whole pixels, so the expectation is worked out in float; in
            // double, a value close to a whole number could land one pixel off.
            const float f = static_cast<float>(p);
            // Starts centred on both axes; the switch then replaces only the axis of travel.
            std::int32_t x = W / 2 - w / 2, y = H / 2 - h / 2;
            switch (c.move) {
            // The way is the picture plus the text. With w = 20 it is 70 pixels: x is 50 at the
            // start, 15 halfway and -20 at the end. The opposite direction runs the same way
            // backwards.
            case 'l': x = W - std::int32_t(f * float(W + w)); break;
            case 'r': x = W - std::int32_t((1.0f - f) * float(W + w)); break;
            case 'u': y = H - std::int32_t(f * float(h + H)); break;
            default: y = H - std::int32_t((1.0f - f) * float(h + H)); break;
            }
            CQuorvixImage expected(W, H);
            expected.CopyImageAtXY(x, y, text, false);
            EXPECT_TRUE(target.Equals(expected));
            if (c.move == 'l' && p == 0.0) {
                EXPECT_EQ(x, W) << "just outside on the right";
            }
            if (c.move == 'l' && p == 1.0) {
                EXPECT_EQ(x, -w) << "just gone on the left";
            }
        }
    }
}

TEST_F(TextPatterns, RenderedTextsFollowTheColourAndLongTextsAreCut)
{
    auto* text = static_cast<CPatternTextStatic*>(engine.Make(22));
    CQuorvixImage white;
    text->RenderText(state, white);
    state.Colour = CColourRgba(255, 0, 0);
    CQuorvixImage red;
    text->RenderText(state, red);
    EXPECT_TRUE(red.Differs(white)) << "the cache knows the colour";
    state.Colour = CColourRgba(255, 255, 255);
    // White once more after red: the result must be the white text again, not the one rendered
    // last.
    CQuorvixImage again;
    text->RenderText(state, again);
    EXPECT_TRUE(again.Equals(white));

    struct Case
    {
        std::string text;
        std::size_t bytes;
    };
    std::string umlauts;
    for (int i = 0; i < 600; ++i)
        umlauts += "\xC3\x84";
    // The limit is 1024 bytes, but no character is split. The 600 umlauts take 1200 bytes and are
    // cut evenly after 512 of them. With the "x" in front, byte 1024 would be half a character, so
    // 1 + 2 * 511 = 1023 remain. A text of exactly 1024 bytes stays whole.
    const Case cases[] = {{std::string(1100, 'a'), 1024}, {umlauts, 1024}, {"x" + umlauts, 1023},
                          {std::string(1024, 'b'), 1024}, {"short", 5}};
    for (const Case& c : cases)
        EXPECT_EQ(CPatternTextStatic::CutText(c.text).size(), c.bytes);
}

} // namespace
