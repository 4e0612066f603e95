/*
 * Checks how text is measured, aligned, rendered, drawn and made to fit a width. Expected sizes
 * are asked from SDL_ttf at run time instead of being written down, so the tests do not depend on
 * the exact metrics of a font. Drawing is judged by reading pixels back: a new image counts as
 * black, and whatever differs from black was drawn. Where glyph shapes matter, a second image is
 * drawn in a simpler way and the two are compared.
 */
#include "gui/Area2.h"
#include "gui/FontManager.h"
#include "gui/TextureAdapter.h"

#include "utils/image/ImageTestHelpers.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace image_test;

namespace {

constexpr CColourRgba kRed(255, 0, 0, 255);

// The smallest rectangle holding every pixel that differs from the colour.
CRect ChangedRect(const CBaseImage& image, const CColourRgba& untouched)
{
    // Starts with the edges crossed over, so the first differing pixel sets all four. If right is
    // still -1 at the end, no pixel differed.
    int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (!(image.GetPixelXY(x, y) == untouched)) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    // Both outer pixels belong to the rectangle, hence the + 1: columns 3 to 7 make a width of 5.
    // Callers take a width of 0 to mean that nothing was drawn.
    return right < 0 ? CRect() : CRect(left, top, right - left + 1, bottom - top + 1);
}

TEST(AreaText, MeasuresWidthAndTheFontsLineHeight)
{
    CArea2 area(nullptr, false);
    TTF_Font* font = area.GetFont();
    ASSERT_NE(font, nullptr);
    std::int32_t width = -1, height = -1;
    // Empty text has no width but still takes up one line in height, which is also the return
    // value.
    EXPECT_EQ(area.MeasureText("", width, height), TTF_FontLineSkip(font));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, TTF_FontLineSkip(font));

    int expectedWidth = 0, ignored = 0;
    ASSERT_EQ(TTF_SizeUTF8(font, "Cue 1", &expectedWidth, &ignored), 0);
    area.MeasureText("Cue 1", width, height);
    EXPECT_EQ(width, expectedWidth);
    EXPECT_EQ(height, TTF_FontLineSkip(font));

    CRect rect(7, 8, 1, 1);
    // This form keeps the rectangle's position and changes only its size, while SizeRectToText
    // below also moves it to (0, 0).
    CArea2::SetRectSizeToText("Cue 1", rect, font);
    EXPECT_EQ(rect, CRect(7, 8, expectedWidth, TTF_FontLineSkip(font)));
    area.SizeRectToText("Cue 1", rect);
    EXPECT_EQ(rect, CRect(0, 0, expectedWidth, TTF_FontLineSkip(font)));

    // Without a font both outputs are set to 0 and do not keep the values of the previous call.
    EXPECT_EQ(CArea2::MeasureTextWithFont("Cue 1", width, height, nullptr), 0);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

TEST(AreaText, AlignsTheTextImageAtTheAnchor)
{
    struct Case
    {
        int horizontal, vertical;
        CPoint topLeft;
    };
    // Each number moves the anchor by nothing, half or all of the text's size. Horizontally 0 and
    // 5 leave it, 2 takes half, and 1, 3, 4 and 6 take all 41, giving 59. Vertically 0, 3 and 5
    // leave it, 2 takes half, and 1, 4 and 9 take all 17, giving 3. So 3 means different things on
    // the two axes.
    const Case cases[] = {
        {0, 0, CPoint(100, 20)}, {1, 1, CPoint(59, 3)},  {2, 2, CPoint(80, 12)}, {3, 3, CPoint(59, 20)},
        {4, 4, CPoint(59, 3)},   {5, 5, CPoint(100, 20)}, {6, 9, CPoint(59, 3)},  {2, 0, CPoint(80, 20)},
    };
    // Odd sizes show how halves are rounded: 41 / 2 is 20 and 17 / 2 is 8, so the centred corner
    // is (80, 12).
    const CQuorvixImage text(41, 17);
    for (const Case& c : cases) {
        CPoint anchor(100, 20);
        CArea2::AlignToText(c.horizontal, c.vertical, anchor, text);
        EXPECT_EQ(anchor, c.topLeft) << c.horizontal << "," << c.vertical;
    }
}

TEST(AreaText, RendersTextIntoAnImageOfItsSize)
{
    CArea2 area(nullptr, false);
    CQuorvixImage image(3, 3);
    image.Fill(Px('a'), false);
    // Neither an empty text nor a missing font touches the image, which keeps its width of 3.
    CArea2::RenderText(image, "", kRed, area.GetFont());
    CArea2::RenderText(image, "Go", kRed, nullptr);
    EXPECT_EQ(image.GetWidth(), 3);

    // The last two bytes are a single UTF-8 character, so the size must match what SDL_ttf
    // measures for UTF-8 text.
    CArea2::RenderText(image, "Go \xc3\x84", kRed, area.GetFont());
    int width = 0, height = 0;
    TTF_SizeUTF8(area.GetFont(), "Go \xc3\x84", &width, &height);
    EXPECT_EQ(image.GetWidth(), width);
    EXPECT_EQ(image.GetHeight(), height);
    bool solid = false;
    for (std::uint32_t i = 0; i < image.GetPixelCount(); ++i) {
        const CColourRgba pixel = image.GetPixelAt(i);
        // Every pixel carries the text's colour, even outside the glyphs. The shape is held in the
        // alpha value alone, so at least one pixel has to be fully opaque.
        EXPECT_EQ(pixel.GetRed(), 255);
        EXPECT_EQ(pixel.GetGreen(), 0);
        solid = solid || pixel.GetAlpha() == 255;
    }
    EXPECT_TRUE(solid);
}

TEST(AreaText, DrawsTheTextInsideTheTargetAtTheAlignedAnchor)
{
    CArea2 area(nullptr, false);
    CQuorvixImage text;
    CArea2::RenderText(text, "Stage", kRed, area.GetFont());
    ASSERT_GT(text.GetWidth(), 0);

    CQuorvixImage target(80, 40);
    area.DrawText(target, "Stage", kRed, CPoint(40, 20), 2, 2);
    const CRect changed = ChangedRect(target, kBlack);
    // The text image centred on (40, 20). The changed pixels may cover less than this, since
    // glyphs need not reach the edges of their image, so the checks ask only that nothing lies
    // outside.
    const CRect allowed(40 - text.GetWidth() / 2, 20 - text.GetHeight() / 2, text.GetWidth(), text.GetHeight());
    EXPECT_GT(changed.GetWidth(), 0);
    EXPECT_GE(changed.GetX(), allowed.GetX());
    EXPECT_GE(changed.GetY(), allowed.GetY());
    EXPECT_LE(changed.GetRight(), allowed.GetRight());
    EXPECT_LE(changed.GetBottom(), allowed.GetBottom());

    // Text reaching past the target's edges is cut, and an empty text or
    // target draws nothing.
    CQuorvixImage small(6, 6);
    // The anchor lies outside the image at the top left, and the text is larger than the 6 by 6
    // target, so it is cut on several sides.
    area.DrawText(small, "Stage", kRed, CPoint(-3, -3), 0, 0);
    EXPECT_NE(ChangedRect(small, kBlack).GetWidth(), 0);
    CQuorvixImage untouched(6, 6);
    area.DrawText(untouched, "", kRed, CPoint(0, 0), 0, 0);
    EXPECT_EQ(ChangedRect(untouched, kBlack).GetWidth(), 0);
    CQuorvixImage empty;
    area.DrawText(empty, "Stage", kRed, CPoint(0, 0), 0, 0);
    EXPECT_EQ(empty.GetWidth(), 0);
}

TEST(AreaText, OtherFontsAndSizesAreDrawnFromTheFontManager)
{
    CArea2 area(nullptr, false);
    CQuorvixImage atFourteen(100, 40), atTwenty(100, 40), other(100, 40), missing(100, 40);
    // Uses the area's own font size of 14, which makes this image the reference for the other
    // calls.
    area.DrawText(atFourteen, "Stage", kRed, CPoint(0, 0), 0, 0);
    area.DrawTextAtSize(atTwenty, "Stage", kRed, 20, CPoint(0, 0), 0, 0);
    area.DrawTextWithFont(other, "Stage", kRed, "helvetica-normal", 14, CPoint(0, 0), 0, 0);
    // A name the font manager does not know draws nothing, and no other font takes its place.
    area.DrawTextWithFont(missing, "Stage", kRed, "no-such-font", 14, CPoint(0, 0), 0, 0);
    EXPECT_GT(ChangedRect(atTwenty, kBlack).GetWidth(), ChangedRect(atFourteen, kBlack).GetWidth());
    EXPECT_TRUE(other.Differs(atFourteen));
    EXPECT_GT(ChangedRect(other, kBlack).GetWidth(), 0);
    EXPECT_EQ(ChangedRect(missing, kBlack).GetWidth(), 0);

    // The background colour takes no part.
    CQuorvixImage onColour(100, 40);
    area.DrawTextOnColour(onColour, "Stage", Px('a'), kRed, area.GetFont(), CPoint(0, 0), 0, 0);
    EXPECT_FALSE(onColour.Differs(atFourteen));
    CQuorvixImage withFontOnColour(100, 40);
    area.DrawTextWithFontOnColour(withFontOnColour, "Stage", Px('a'), kRed, "helvetica-normal", 14,
                                  CPoint(0, 0), 0, 0);
    EXPECT_FALSE(withFontOnColour.Differs(other));
}

// A view cut off at its left edge hands out no whole rows; its text must
// still land exactly where it would on an uncut image.
TEST(AreaText, TextInAViewCutOnTheLeftLandsInPlace)
{
    CArea2 area(nullptr, false);
    CQuorvixImage reference(40, 20);
    area.DrawText(reference, "Wxyz", kRed, CPoint(2, 2), 0, 0);

    CQuorvixImage screen(30, 20);
    CTextureAdapter whole(screen);
    // The view begins 10 pixels left of the screen, so its column 10 is the screen's column 0.
    // That is why the loop compares screen x with reference x + 10.
    CTextureAdapter view(CRect(-10, 0, 40, 20), whole);
    area.DrawText(view, "Wxyz", kRed, CPoint(2, 2), 0, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(screen.GetPixelXY(x, y), reference.GetPixelXY(x + 10, y)) << x << "," << y;
    // Two empty images would also match, so this makes sure that some of the text is on the
    // screen.
    EXPECT_NE(ChangedRect(screen, kBlack).GetWidth(), 0);
}

TEST(AreaText, FitTextLowersTheSizeThenShortensTheText)
{
    CArea2 area(nullptr, false);
    TTF_Font* eleven = CFontManager::Get().GetFont("arial", 11);
    TTF_Font* twelve = CFontManager::Get().GetFont("arial", 12);
    int widthAt11 = 0, widthAt12 = 0, ignored = 0;
    TTF_SizeUTF8(eleven, "Playback 12", &widthAt11, &ignored);
    TTF_SizeUTF8(twelve, "Playback 12", &widthAt12, &ignored);
    // If both sizes had the same width, the second case below would already fit at 12.
    ASSERT_LT(widthAt11, widthAt12);

    struct Case
    {
        std::int32_t width;
        std::int32_t size;
        std::string text;
    };
    // The size goes down first, and 9 is the smallest one tried. Only then are characters replaced
    // by dots. A width of 1 can never be met, so the text ends at its shortest form, with one
    // character kept at each end.
    const Case cases[] = {
        {widthAt12, 12, "Playback 12"},
        {widthAt11, 11, "Playback 12"},
        {1, 9, "P...2"},
    };
    for (const Case& c : cases) {
        // FitText changes both the size and the text in place, so each case needs fresh ones.
        std::int32_t size = 12;
        std::string text = "Playback 12";
        area.FitText(c.width, size, text);
        EXPECT_EQ(size, c.size) << c.width;
        EXPECT_EQ(text, c.text) << c.width;
    }

    // Shortening stops as soon as the text fits.
    TTF_Font* nine = CFontManager::Get().GetFont("arial", 9);
    int shortWidth = 0;
    TTF_SizeUTF8(nine, "Play...k 12", &shortWidth, &ignored);
    // Starts one step above the smallest size, so the size drops to 9 before the text is
    // shortened. The result keeps three characters on each side of the dots.
    std::int32_t size = 10;
    std::string text = "Playback 12";
    area.FitText(shortWidth, size, text);
    EXPECT_EQ(size, 9);
    EXPECT_EQ(text, "Pla... 12");
}

// Whether the two images hold the same pixels over the width and height.
bool SameOver(const CBaseImage& a, const CBaseImage& b, int width, int height)
{
    // Compares only the given part, so the images may differ in size. Callers pass the size of the
    // narrower one.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!(a.GetPixelXY(x, y) == b.GetPixelXY(x, y)))
                return false;
    return true;
}

TEST(AreaText, ATextTooWideTriesTheNextSmallerSizeThenEndsInAnEllipsis)
{
    CArea2 area(nullptr, false);
    CFontManager& fonts = CFontManager::Get();
    const std::string text = "Programmer 12";
    int widthAt12 = 0, widthAt11 = 0, widthAt9 = 0, ignored = 0;
    TTF_SizeUTF8(fonts.GetFont(area.GetFontName(), 12), text.c_str(), &widthAt12, &ignored);
    TTF_SizeUTF8(fonts.GetFont(area.GetFontName(), 11), text.c_str(), &widthAt11, &ignored);
    TTF_SizeUTF8(fonts.GetFont(area.GetFontName(), 9), text.c_str(), &widthAt9, &ignored);
    // Makes sure that a target as wide as the text at 11 is really too narrow for it at 12.
    ASSERT_LT(widthAt11 + 1, widthAt12);
    constexpr int kHeight = 30;

    struct Case
    {
        const char* what;
        std::int32_t size;
        int width;
        std::int32_t shownSize;
        bool shortened;
    };
    // Only one smaller size is tried. If the text is too wide at 11 as well, it is not shortened
    // there but goes back to 12 and is shortened at that size. At 9 there is no smaller size to
    // try, so it is shortened at once.
    const Case cases[] = {
        {"fits", 12, widthAt12, 12, false},
        {"whole one size smaller", 12, widthAt11, 11, false},
        {"too wide even then: shortened in its own size", 12, widthAt11 - 1, 12, true},
        {"no size below 9 is tried", 9, widthAt9 - 1, 9, true},
    };
    for (const Case& c : cases) {
        CQuorvixImage target(std::uint32_t(c.width), kHeight);
        area.DrawTextAtSize(target, text, kRed, c.size, CPoint(0, kHeight / 2), 0, 2);
        // The expected text comes from the same helper, at the size the case should end up with,
        // so the test holds for any font metrics.
        const std::string shown =
            c.shortened ? CArea2::ShortenTextAtEnd(text, c.width, fonts.GetFont(area.GetFontName(), c.shownSize))
                        : text;
        ASSERT_FALSE(shown.empty()) << c.what;
        EXPECT_EQ(shown != text, c.shortened) << c.what;
        // Is 20 pixels wider than the full text at 12, so the expected text is drawn here without
        // being fitted again.
        CQuorvixImage reference(std::uint32_t(widthAt12 + 20), kHeight);
        area.DrawTextAtSize(reference, shown, kRed, c.shownSize, CPoint(0, kHeight / 2), 0, 2);
        EXPECT_TRUE(SameOver(target, reference, c.width, kHeight)) << c.what;
        // The comparison above stops at the target's width. This adds that the expected text
        // itself ends there and was not merely cut off by the comparison.
        EXPECT_LE(ChangedRect(reference, kBlack).GetRight(), c.width) << c.what;
    }

    // A widget that scrolls its text itself has it cut instead, in its size.
    area.SetTextShortened(false);
    // The same width made the text switch to size 11 above. With shortening off it must stay at 12
    // and simply lose its end.
    CQuorvixImage cut(std::uint32_t(widthAt11), kHeight);
    area.DrawTextAtSize(cut, text, kRed, 12, CPoint(0, kHeight / 2), 0, 2);
    CQuorvixImage whole(std::uint32_t(widthAt12 + 20), kHeight);
    area.DrawTextAtSize(whole, text, kRed, 12, CPoint(0, kHeight / 2), 0, 2);
    EXPECT_TRUE(SameOver(cut, whole, widthAt11, kHeight));

    // The manager answers only for fonts it opened, and not below the smallest.
    TTF_Font* twelve = fonts.GetFont(area.GetFontName(), 12);
    // Comparing pointers works because the manager returns the same font object for the same name
    // and size.
    EXPECT_EQ(fonts.GetNextSmaller(twelve, 9), fonts.GetFont(area.GetFontName(), 11));
    EXPECT_EQ(fonts.GetNextSmaller(fonts.GetFont(area.GetFontName(), 9), 9), nullptr);
    EXPECT_EQ(fonts.GetNextSmaller(nullptr, 9), nullptr);
}

TEST(AreaText, TextInputStartsAndStops)
{
    CArea2 area(nullptr, false);
    area.SetTextInput(true);
    EXPECT_TRUE(SDL_IsTextInputActive());
    // Text input is a state of SDL as a whole, not of the area, so turning it off also leaves SDL
    // as other tests expect it.
    area.SetTextInput(false);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

} // namespace
