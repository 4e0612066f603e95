/*
 * Checks how a page groups the image files of a folder into glyphs found by name, and how it
 * caches scaled and tinted copies. Each test writes its files into an "icons" folder first, then
 * builds a page on that folder and calls Load before asking for anything. The page's counters for
 * files, scalings and cache entries show work that the pixels alone would not reveal.
 */
#include "gui/glyphs/GlyphPage.h"

#include "GlyphFiles.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

using glyph_test::WritePlainPng;

namespace {

TEST(GlyphPageNames, GlyphNameIsTheFileNameCutAtTheLastDotThenBeforeTheLastDash)
{
    // The cut at the dash does not check for a number: "arrow-left.png" becomes "arrow-left" and
    // then "arrow", so a name containing a dash needs a width suffix to survive. Dots and dashes
    // in the folder part do not count, and a name with nothing before the cut comes out empty.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b/play-32.png", "play"},
        {"play-64.png", "play"},
        {"arrow-left.png", "arrow"},
        {"arrow-left-64.png", "arrow-left"},
        {"corner_caption.png", "corner_caption"},
        {"corner caption.png", "corner caption"},
        {"my.icon-32.png", "my.icon"},
        {"noextension", "noextension"},
        {"dash-in.dir/file.png", "file"},
        {".png", ""},
        {"-32.png", ""},
        {"a-1.b-2.png", "a-1.b"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(CGlyphPage::GlyphNameOfPath(path), name) << path;
}

class GlyphPageTest : public ::testing::Test
{
protected:
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros return without a value, which a
    // function returning a string cannot do.
    std::string Write(const std::string& name, std::uint32_t width, const CColourRgba& colour)
    {
        const auto path = m_folder / "icons" / name;
        EXPECT_TRUE(WritePlainPng(path, width, width, colour));
        return path.string();
    }

    TemporaryFolder m_folder{"glyph-page-"};
};

TEST_F(GlyphPageTest, LookupIgnoresCaseAndTakesASpaceForAnUnderscore)
{
    Write("corner_caption.png", 8, CColourRgba(1, 2, 3, 255));
    Write("Play-32.png", 32, CColourRgba(4, 5, 6, 255));
    CGlyphPage page((m_folder / "icons").string());
    page.Load();
    EXPECT_EQ(page.GetName(), "icons");
    for (const char* name : {"corner caption", "Corner_Caption", "CORNER CAPTION", "corner_caption"})
        EXPECT_NE(page.FindGlyph(name), nullptr) << name;
    for (const char* name : {"play", "PLAY", "Play"})
        EXPECT_NE(page.FindGlyph(name), nullptr) << name;
    // Apart from case and the space, the match is exact: no prefixes, no collapsing of double
    // spaces, no trimming, and a dash does not stand for an underscore.
    for (const char* name : {"corner", "corner  caption", "pla", "play ", "corner-caption"})
        EXPECT_EQ(page.FindGlyph(name), nullptr) << name;

    // The 2 by 2 size differs from both glyphs, so a width of 2 after the failed request proves
    // that the target was left alone.
    CQuorvixImage image(2, 2);
    EXPECT_FALSE(page.GetImage(image, "stop", 32));
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(page.GetImageRef("stop", 32), nullptr);
    EXPECT_TRUE(page.GetImage(image, "corner caption", 32));
    // The request for 32 gets the glyph's only image at its own width of 8; this call picks an
    // image and does not scale it.
    EXPECT_EQ(image.GetWidth(), 8);
}

TEST_F(GlyphPageTest, ImageCountCountsFilesNotGlyphs)
{
    Write("a-1.png", 4, CColourRgba(1, 0, 0, 255));
    Write("a-2.png", 8, CColourRgba(2, 0, 0, 255));
    Write("b.png", 4, CColourRgba(3, 0, 0, 255));
    CGlyphPage page((m_folder / "icons").string());
    page.Load();
    EXPECT_EQ(page.GetImageCount(), 3);
    ASSERT_NE(page.FindGlyph("a"), nullptr);
    // Both files named "a" are still waiting, so Load only queues them under their glyph; counting
    // files does not need them decoded.
    EXPECT_EQ(page.FindGlyph("a")->GetPendingCount(), 2u);
}

TEST_F(GlyphPageTest, AFolderThatDoesNotExistGivesAnEmptyPage)
{
    CGlyphPage page((m_folder / "nothing").string());
    page.Load();
    EXPECT_EQ(page.GetImageCount(), 0);
    CQuorvixImage image;
    EXPECT_FALSE(page.GetColouredImage(image, "play", 20, 20, CColourRgba(255, 0, 0, 255), 32));
}

TEST_F(GlyphPageTest, TintedCacheScalesOnceAndRetints)
{
    // A 32-pixel glyph, half transparent, in blue.
    Write("play-32.png", 32, CColourRgba(0, 0, 255, 128));
    // The two sources differ in colour and alpha, so a single pixel tells which one a result came
    // from.
    Write("play-64.png", 64, CColourRgba(0, 255, 0, 255));
    CGlyphPage page((m_folder / "icons").string());
    page.Load();
    const CColourRgba red(255, 0, 0, 255);
    const CColourRgba green(0, 255, 0, 255);

    CQuorvixImage first;
    ASSERT_TRUE(page.GetColouredImage(first, "play", 20, 20, red, 32));
    EXPECT_EQ(first.GetWidth(), 20);
    // A tint replaces red, green and blue but keeps the glyph's alpha: 128 remains although the
    // tint itself has 255.
    EXPECT_EQ(first.GetPixelXY(10, 10), CColourRgba(255, 0, 0, 128));
    EXPECT_EQ(page.GetScaleCount(), 1u);

    CQuorvixImage second;
    ASSERT_TRUE(page.GetColouredImage(second, "play", 20, 20, red, 32));
    EXPECT_TRUE(second.Equals(first));
    EXPECT_EQ(page.GetScaleCount(), 1u);
    // Name, size, colour and pick width are all the same as before, so the request is answered
    // from the one existing entry.
    EXPECT_EQ(page.GetTintedCacheSize(), 1u);

    // Green re-tints the red copy: the same alphas, no new scaling.
    CQuorvixImage greened;
    ASSERT_TRUE(page.GetColouredImage(greened, "play", 20, 20, green, 32));
    EXPECT_EQ(page.GetScaleCount(), 1u);
    EXPECT_EQ(greened.GetPixelXY(10, 10), CColourRgba(0, 255, 0, 128));

    // Colour 0 keeps the glyph's own colours and scales afresh.
    CQuorvixImage own;
    // The tinted copies have lost the original blue, so this request must go back to the source
    // image, which raises the scale count to 2.
    ASSERT_TRUE(page.GetColouredImage(own, "play", 20, 20, CColourRgba(0u), 32));
    EXPECT_EQ(page.GetScaleCount(), 2u);
    EXPECT_EQ(own.GetPixelXY(10, 10), CColourRgba(0, 0, 255, 128));
    // The pick width chooses the source: 64 gives the opaque green image.
    CQuorvixImage big;
    ASSERT_TRUE(page.GetColouredImage(big, "play", 21, 21, CColourRgba(0u), 64));
    EXPECT_EQ(big.GetPixelXY(10, 10), CColourRgba(0, 255, 0, 255));

    // Keyed by the name as asked: "Play" is an entry of its own with the same pixels.
    const std::size_t entries = page.GetTintedCacheSize();
    // Lookup ignores case but the cache key does not, so this request adds one entry although it
    // finds the same glyph.
    CQuorvixImage capital;
    ASSERT_TRUE(page.GetColouredImage(capital, "Play", 20, 20, red, 32));
    EXPECT_EQ(page.GetTintedCacheSize(), entries + 1);
    EXPECT_TRUE(capital.Equals(first));
}

} // namespace
