#include "gui/widgets/AreaButtonSoft.h"

#include "WidgetTestSupport.h"
#include "support/CaptionContrast.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

using widget_test::InstalledResources;
using widget_test::TakeSounds;

namespace {

const char* const kMonoFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

class MonoFont
{
public:
    MonoFont() : m_font(TTF_OpenFont(kMonoFont, 10)) {}
    ~MonoFont()
    {
        if (m_font)
            TTF_CloseFont(m_font);
    }
    TTF_Font* Get() const { return m_font; }
    // The advance of one character: the font is monospaced.
    int Advance() const
    {
        int width = 0;
        int height = 0;
        TTF_SizeUTF8(m_font, "0123456789", &width, &height);
        return width / 10;
    }

private:
    TTF_Font* m_font;
};

struct WrapCase
{
    const char* text;
    int columns; // the limit in characters; the width is 8 more
    std::vector<std::string> lines;
};

TEST(AreaButtonSoftWrap, GreedyAtBlanksWithWideWordsWhole)
{
    MonoFont font;
    ASSERT_NE(font.Get(), nullptr) << "fonts-dejavu-core is needed";
    const int advance = font.Advance();
    ASSERT_GT(advance, 0);
    const WrapCase cases[] = {
        {"aaaa bbbb cccc", 10, {"aaaa bbbb", "cccc"}},
        {"aaaa bbbb cccc", 9, {"aaaa bbbb", "cccc"}},
        {"aaaa bbbb cccc", 8, {"aaaa", "bbbb", "cccc"}},
        {"aaaa bbbb cccc", 14, {"aaaa bbbb cccc"}},
        {"aaaa bbbb cccc", 13, {"aaaa bbbb", "cccc"}},
        {"aa bbbbbbbbbbbb cc", 6, {"aa", "bbbbbbbbbbbb", "cc"}},
        // A first word wider than the limit stays whole on a line of its own.
        {"aaaaaaaaaaaa bb", 6, {"aaaaaaaaaaaa", "bb"}},
        {"aaaaaaaaaaaa bb cc", 6, {"aaaaaaaaaaaa", "bb cc"}},
        {"aaaaaaaaaaaa", 6, {"aaaaaaaaaaaa"}},
        {"aaaaaaaaaaaa bbbbbbbbbbb", 6, {"aaaaaaaaaaaa", "bbbbbbbbbbb"}},
        {"one", 6, {"one"}},
        // Accented letters take two bytes; the wrap never cuts inside one.
        {"été éléphant à côté", 9, {"été", "éléphant", "à côté"}},
    };
    for (const WrapCase& c : cases) {
        std::int32_t lineHeight = 0;
        const auto lines = CAreaButtonSoft::WrapLines(c.text, 8 + c.columns * advance, font.Get(), lineHeight);
        EXPECT_EQ(lines, c.lines) << c.text << " / " << c.columns;
        EXPECT_GT(lineHeight, 0);
        for (const std::string& line : lines)
            EXPECT_TRUE(widget_test::IconvAcceptsUtf8(line)) << line;
    }
}

class AreaButtonSoftTest : public ::testing::Test
{
protected:
    InstalledResources m_resources;
    CArea2 m_root{nullptr, false, 400, 300};
};

TEST_F(AreaButtonSoftTest, DeskSizeAndName)
{
    CAreaButtonSoft* button = CAreaButtonSoft::CreateInto(&m_root, false);
    EXPECT_EQ(button->GetName(), "CAreaButtonSoft");
    EXPECT_EQ(button->GetWidth(), 100);
    EXPECT_EQ(button->GetHeight(), 40);
    EXPECT_EQ(m_root.GetChild(0), button);
}

TEST_F(AreaButtonSoftTest, PlaysPositiveOnReleaseOnly)
{
    CAreaButtonSoft* button = CAreaButtonSoft::CreateInto(&m_root, false);
    bool handled = false;
    button->OnPointerDown(CPoint(), 1, handled);
    EXPECT_EQ(TakeSounds(), "");
    button->OnPointerUp(CPoint(), handled);
    EXPECT_EQ(TakeSounds(), "positive");
}

TEST_F(AreaButtonSoftTest, PanelsAreTintedWithTheTextColourAndFollowIt)
{
    CAreaButtonSoft* button = CAreaButtonSoft::CreateInto(&m_root, false);
    const CColourRgba text = button->GetTextColour();
    EXPECT_EQ(button->GetPanel(true, true).GetPixelXY(50, 20), CColourRgba(text.GetRed(), text.GetGreen(), text.GetBlue(), 255));
    EXPECT_EQ(button->GetPanel(true, false).GetPixelXY(50, 20).GetAlpha(), 165);
    EXPECT_EQ(button->GetPanel(false, false).GetPixelXY(50, 20).GetAlpha(), 0);
    button->SetTextColour(CColourRgba(0, 200, 0, 255));
    EXPECT_EQ(button->GetPanel(true, false).GetPixelXY(50, 20), CColourRgba(0, 200, 0, 165));
}

TEST_F(AreaButtonSoftTest, ButtonsOfOneSizeAndColourShareTheirPanels)
{
    m_root.SetVisible(true);
    CAreaButtonSoft* first = CAreaButtonSoft::CreateInto(&m_root, false);
    CAreaButtonSoft* second = CAreaButtonSoft::CreateInto(&m_root, false);
    for (const bool on : {false, true})
        for (const bool down : {false, true})
            EXPECT_EQ(&first->GetPanel(on, down), &second->GetPanel(on, down)) << on << down;
    const CQuorvixImage before = first->GetPanel(true, false);

    // Recoloured or resized, a button takes panels of its own; the other keeps its look.
    second->SetTextColour(CColourRgba(0, 200, 0, 255));
    EXPECT_NE(&first->GetPanel(true, false), &second->GetPanel(true, false));
    EXPECT_TRUE(first->GetPanel(true, false).Equals(before));
    EXPECT_EQ(second->GetPanel(true, false).GetPixelXY(50, 20), CColourRgba(0, 200, 0, 165));
    second->SetTextColour(first->GetTextColour());
    EXPECT_EQ(&first->GetPanel(true, false), &second->GetPanel(true, false));
    second->SetWidth(120);
    EXPECT_EQ(second->GetPanel(true, false).GetWidth(), 120);
    EXPECT_EQ(first->GetPanel(true, false).GetWidth(), 100);
}

TEST_F(AreaButtonSoftTest, CaptionColourFollowsTheOnState)
{
    // On its own background the lit caption is the background colour; a
    // button that leaves what lies under it (the screen's black, where the
    // background colour on the lit face would read at 3.6:1) draws it black.
    for (const bool fill : {true, false}) {
        CAreaButtonSoft* button = CAreaButtonSoft::CreateInto(&m_root, fill);
        m_root.SetBackgroundColour(CColourRgba(48, 48, 48, 255));
        button->SetText("MMMM", false);
        const CRect middle(20, 8, 60, 24);
        CQuorvixImage off = widget_test::RenderAlone(*button);
        EXPECT_GT(widget_test::CountColour(off, button->GetDimColour(), middle), 5) << fill;
        button->SetOn(true);
        CQuorvixImage on = widget_test::RenderAlone(*button);
        const CColourRgba lit = fill ? CColourRgba(48, 48, 48, 255) : CColourRgba(0, 0, 0, 255);
        EXPECT_GT(widget_test::CountColour(on, lit, middle), 5) << fill;
        EXPECT_EQ(widget_test::CountColour(on, button->GetDimColour(), middle), 0) << fill;
        m_root.DeleteChild(button);
    }
}

// A caption's ink is its colour laid over the face as it shows, by how much
// of each pixel the letters cover: on a translucent lit face too, where a
// pixel covered nearly whole must come out darker than one covered less.
// Small round letters ("OSC") never cover a pixel whole, so a lighter ink
// there leaves them unreadable. Every pixel of the caption is checked
// against the font's own coverage, and the darkest ink read as the screen
// walk reads it.
TEST_F(AreaButtonSoftTest, CaptionInkIsItsColourOverTheFaceByCoverage)
{
    const struct
    {
        const char* caption;
        std::int32_t size;
        bool on;
        bool pressed;
        bool fill;
        CColourRgba ground;
    } cases[] = {
        // The network monitor's mode buttons: lit on the view's black.
        {"OSC", 10, true, false, true, CColourRgba(0, 0, 0, 255)},
        {"OSC", 12, true, false, true, CColourRgba(0, 0, 0, 255)},
        {"OSC", 16, true, false, true, CColourRgba(0, 0, 0, 255)},
        {"UDP", 10, true, false, true, CColourRgba(0, 0, 0, 255)},
        {"Inputs", 10, true, false, false, CColourRgba(48, 48, 48, 255)},
        {"OSC", 10, true, true, true, CColourRgba(0, 0, 0, 255)},
        {"OSC", 10, false, false, true, CColourRgba(0, 0, 0, 255)},
        {"OSC", 10, false, true, false, CColourRgba(48, 48, 48, 255)},
    };
    for (const auto& c : cases) {
        CAreaButtonSoft* button = CAreaButtonSoft::CreateInto(&m_root, c.fill);
        button->SetRect(CRect(0, 0, 60, 30));
        button->SetBackgroundColour(c.ground);
        button->SetFontSize(c.size);
        button->SetText(c.caption, false);
        button->SetOn(c.on);
        if (c.pressed) {
            bool handled = false;
            button->OnPointerDown(CPoint(30, 15), 1, handled);
        }
        const std::string name = std::string(c.caption) + " size " + std::to_string(c.size) +
                                 (c.on ? " lit" : " unlit") + (c.pressed ? " pressed" : "") +
                                 (c.fill ? " filled" : "");
        ASSERT_NE(button->GetFont(), nullptr) << name;
        const CQuorvixImage blank = [&] {
            button->SetText("", false);
            CQuorvixImage image = widget_test::RenderAlone(*button, c.ground);
            button->SetText(c.caption, false);
            return image;
        }();
        const CQuorvixImage drawn = widget_test::RenderAlone(*button, c.ground);

        // The caption's colour: of the pixels that changed, the one its
        // letters cover most.
        CQuorvixImage coverage;
        CArea2::RenderText(coverage, c.caption, CColourRgba(255, 255, 255, 255), button->GetFont());
        CPoint corner(30, 15);
        CArea2::AlignToText(2, 2, corner, coverage);
        std::uint8_t most = 0;
        CColourRgba colour;
        for (std::uint32_t y = 0; y < coverage.GetHeight(); ++y)
            for (std::uint32_t x = 0; x < coverage.GetWidth(); ++x) {
                const std::uint8_t alpha = coverage.GetPixelXY(x, y).GetAlpha();
                if (alpha > most) {
                    most = alpha;
                    colour = drawn.GetPixelXY(x + std::uint32_t(corner.GetX()), y + std::uint32_t(corner.GetY()));
                }
            }
        ASSERT_GT(most, 200) << name;
        if (most < 255) {
            // The colour itself, from the pixel covered most.
            const auto undo = [&](std::uint8_t face, std::uint8_t ink) {
                return std::uint8_t(std::clamp(std::lround(face + (ink - face) * 255.0 / most), 0L, 255L));
            };
            const CColourRgba face =
                blank.GetPixelXY(std::uint32_t(corner.GetX()), std::uint32_t(corner.GetY()));
            colour = CColourRgba(undo(face.GetRed(), colour.GetRed()), undo(face.GetGreen(), colour.GetGreen()),
                                 undo(face.GetBlue(), colour.GetBlue()), 255);
        }
        int wrong = 0;
        for (std::uint32_t y = 0; y < coverage.GetHeight(); ++y)
            for (std::uint32_t x = 0; x < coverage.GetWidth(); ++x) {
                const std::uint32_t px = x + std::uint32_t(corner.GetX());
                const std::uint32_t py = y + std::uint32_t(corner.GetY());
                const int alpha = coverage.GetPixelXY(x, y).GetAlpha();
                const CColourRgba face = blank.GetPixelXY(px, py);
                const CColourRgba ink = drawn.GetPixelXY(px, py);
                const auto expected = [&](int f, int t) { return f + (t - f) * alpha / 255.0; };
                const double off = std::max({std::abs(ink.GetRed() - expected(face.GetRed(), colour.GetRed())),
                                             std::abs(ink.GetGreen() - expected(face.GetGreen(), colour.GetGreen())),
                                             std::abs(ink.GetBlue() - expected(face.GetBlue(), colour.GetBlue()))});
                if (off > 4.0 && ++wrong <= 3)
                    ADD_FAILURE() << name << ": pixel " << px << "," << py << " covered " << alpha << " reads "
                                  << int(ink.GetRed()) << " on " << int(face.GetRed()) << ", not "
                                  << expected(face.GetRed(), colour.GetRed());
            }
        EXPECT_EQ(wrong, 0) << name;

        // Read as the screen walk reads a caption: its darkest (or lightest)
        // ink against the face around it.
        const caption_contrast::SMeasured measured = caption_contrast::Measure(
            drawn, CRect(corner.GetX(), corner.GetY(), std::int32_t(coverage.GetWidth()),
                         std::int32_t(coverage.GetHeight())));
        EXPECT_GE(measured.Ratio(), caption_contrast::kLeast)
            << name << ": " << int(measured.text.GetRed()) << " on " << int(measured.ground.GetRed());
        m_root.DeleteChild(button);
    }
}

TEST_F(AreaButtonSoftTest, TwoWordsWiderThanTheButtonMakeTwoLines)
{
    CAreaButtonSoft* button = CAreaButtonSoft::CreateInto(&m_root, false);
    const std::string caption = "Programmer Selection";
    std::int32_t width = 0;
    std::int32_t height = 0;
    button->MeasureText(caption, width, height);
    ASSERT_GT(width, 92);
    EXPECT_FALSE(button->TextFits(caption));
    EXPECT_TRUE(button->TextFits("Go"));
    std::int32_t lineHeight = 0;
    EXPECT_EQ(CAreaButtonSoft::WrapLines(caption, 100, button->GetFont(), lineHeight),
              (std::vector<std::string>{"Programmer", "Selection"}));
}

TEST_F(AreaButtonSoftTest, DisabledIsStippledInTheBackgroundColour)
{
    CAreaButtonSoft* button = CAreaButtonSoft::CreateInto(&m_root, false);
    m_root.SetBackgroundColour(CColourRgba(48, 48, 48, 255));
    button->SetOn(true);
    button->SetEnabled(false);
    CQuorvixImage image = widget_test::RenderAlone(*button);
    // Even rows from x = 1, odd rows from x = 0.
    EXPECT_EQ(image.GetPixelXY(21, 20), CColourRgba(48, 48, 48, 255));
    EXPECT_EQ(image.GetPixelXY(20, 21), CColourRgba(48, 48, 48, 255));
    EXPECT_NE(image.GetPixelXY(20, 20), CColourRgba(48, 48, 48, 255));
}

} // namespace
