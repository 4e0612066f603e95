#include "gui/widgets/AreaButtonSoft.h"

#include "WidgetTestSupport.h"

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
