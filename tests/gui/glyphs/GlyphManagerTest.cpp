#include "gui/glyphs/GlyphManager.h"
#include "gui/glyphs/PageSummary.h"

#include "GlyphFiles.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using glyph_test::LogCapture;
using glyph_test::Marked;
using glyph_test::Plain;
using glyph_test::WritePng;

namespace {

const CColourRgba kCorner(10, 20, 30, 200);
const CColourRgba kMarker(255, 0, 0, 255);
const CColourRgba kSide(40, 50, 60, 255);
const CColourRgba kSmall(1, 1, 1, 255);
const CColourRgba kTransparent(0u);

std::uint8_t AlphaAt(const CQuorvixImage& image, std::uint32_t x, std::uint32_t y)
{
    return image.GetPixelXY(x, y).GetAlpha();
}

// A "display" page with every frame piece: square 8-pixel corners marked
// at (0, 0), one-pixel-wide sides three high, and an icon at widths 32 and 64.
class GlyphManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto display = m_folder / "glyphs" / "display";
        for (const char* look : {"on_down", "on_up", "off_down", "off_up", "fill_down", "fill_up"}) {
            ASSERT_TRUE(WritePng(display / ("corner_" + std::string(look) + ".png"), Marked(8, 8, kCorner, kMarker)));
            ASSERT_TRUE(WritePng(display / ("side_" + std::string(look) + ".png"), Plain(1, 3, kSide)));
        }
        ASSERT_TRUE(WritePng(display / "corner caption-64.png", Marked(8, 8, kCorner, kMarker)));
        ASSERT_TRUE(WritePng(display / "icon-32.png", Plain(32, 32, CColourRgba(32, 0, 0, 255))));
        ASSERT_TRUE(WritePng(display / "icon-64.png", Plain(64, 64, CColourRgba(64, 0, 0, 255))));
    }

    void Load(CGlyphManager& manager) { manager.LoadFrom((m_folder / "glyphs").string()); }

    TemporaryFolder m_folder{"glyph-manager-"};
};

TEST_F(GlyphManagerTest, GetImageLooksForTwiceTheSizeAndGetImageOfWidthForTheWidth)
{
    CGlyphManager manager;
    Load(manager);
    EXPECT_EQ(manager.GetImage("display", "icon", 32).GetWidth(), 64);
    EXPECT_EQ(manager.GetImage("DISPLAY", "ICON", 16).GetWidth(), 32);
    CQuorvixImage image;
    manager.GetImageOfWidth(image, "display", "icon", 32);
    EXPECT_EQ(image.GetWidth(), 32);
    manager.GetImageOfWidth(image, "display", "nothing", 64);
    EXPECT_EQ(image.GetWidth(), 32);
    EXPECT_EQ(manager.GetImage("display", "nothing", 32).GetWidth(), 0);
}

TEST_F(GlyphManagerTest, AMissingPageIsLoggedOncePerName)
{
    CGlyphManager manager;
    Load(manager);
    LogCapture log;
    CQuorvixImage image(4, 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(manager.GetImage("gobo", "x", 32).GetWidth(), 0);
        manager.GetImageOfWidth(image, "Gobo", "x", 32);
        manager.GetImage("class", "x", 32);
        manager.DrawImage(image, "silent", "x", 10, 10, CColourRgba(0u), 32);
    }
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(log.TextsOf("CGlyphManager"),
              (std::vector<std::string>{"Could not find \"gobo\" page", "Could not find \"class\" page"}));
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.level, 1);
}

TEST_F(GlyphManagerTest, LoadingLogsTheFolderAndOneLinePerPageAndMergesPagesByCase)
{
    const auto glyphs = m_folder / "glyphs";
    ASSERT_TRUE(WritePng(glyphs / "Display" / "extra-64.png", Plain(64, 64, kSide)));
    ASSERT_TRUE(WritePng(glyphs / "gobo" / "g.png", Plain(4, 4, kSide)));
    glyph_test::WriteText(glyphs / "loose.png", "lies directly in glyphs");
    std::filesystem::create_directories(glyphs / ".svn");
    std::filesystem::create_directories(glyphs / "empty");

    LogCapture log;
    CGlyphManager manager;
    Load(manager);
    ASSERT_EQ(manager.GetPageCount(), 3u);
    const std::vector<std::string> lines = log.TextsOf("GlyphManager");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Loading from \"" + glyphs.string() + "\"");
    EXPECT_EQ(lines[1], "3 glyph pages loaded:");
    // The listing order is the file system's; look the pages up by name.
    CGlyphPage* display = manager.FindPage("display");
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetImageCount(), 15 + 1);
    EXPECT_EQ(manager.GetImage("display", "extra", 32).GetWidth(), 64);
    for (std::size_t i = 0; i < manager.GetPageCount(); ++i) {
        const CGlyphPage* page = manager.GetPage(i);
        EXPECT_EQ(lines[2 + i], "Page \"" + page->GetName() + "\" loaded " + std::to_string(page->GetImageCount()) +
                                    " images from " + page->GetPath());
    }
    EXPECT_EQ(manager.FindPage(".svn"), nullptr);
    EXPECT_EQ(manager.FindPage("empty")->GetImageCount(), 0);
}

TEST(GlyphManagerWithoutFolder, ReportsNoPagesAndDrawsPlainInteriors)
{
    TemporaryFolder folder("glyph-none-");
    LogCapture log;
    CGlyphManager manager;
    manager.Load(folder.Path().string());
    EXPECT_EQ(manager.GetPageCount(), 0u);
    EXPECT_EQ(log.TextsOf("GlyphManager"),
              (std::vector<std::string>{"Loading from \"" + (folder / "glyphs").string() + "\"",
                                        "0 glyph pages loaded:"}));
    CQuorvixImage panel;
    manager.GetPanelImage(panel, 20, 10, true, false);
    EXPECT_EQ(panel.GetWidth(), 20);
    for (std::uint32_t y = 0; y < 10; ++y)
        for (std::uint32_t x = 0; x < 20; ++x)
            ASSERT_EQ(panel.GetPixelXY(x, y), CColourRgba(0, 0, 0, 165));
    CQuorvixImage fill;
    manager.GetFillPanelImage(fill, 5, 5, false);
    EXPECT_EQ(fill.GetPixelXY(0, 0), CColourRgba(0, 0, 0, 153));
    CQuorvixImage caption;
    manager.GetCaptionPanelImage(caption, 30, 8);
    EXPECT_EQ(caption.GetPixelXY(0, 0), CColourRgba(0, 0, 0, 153));
    CQuorvixImage header, left, bottom;
    manager.GetGridFrameImages(header, left, bottom, 50, 100, 20);
    EXPECT_EQ(header.GetHeight(), 22);
    // The missing page is reported once, however many panels ask for it.
    EXPECT_EQ(log.TextsOf("CGlyphManager"), (std::vector<std::string>{"Could not find \"display\" page"}));
}

TEST(GlyphManagerSummary, ALongFolderPathIsShortenedAtWholeCharacters)
{
    std::string path = "/";
    for (int i = 0; i < 100; ++i)
        path += "dossier-été/";
    const std::string line = PageSummaryLine("display", 12, path);
    EXPECT_LE(line.size(), 255u);
    EXPECT_EQ(line.rfind("Page \"display\" loaded 12 images from /dossier", 0), 0u) << line;
    EXPECT_NE(line.find("..."), std::string::npos);
    EXPECT_EQ(line.substr(line.size() - 6), "été/");
    // Valid UTF-8: every continuation byte follows a lead byte or another continuation.
    int pending = 0;
    for (unsigned char c : line) {
        if (pending > 0) {
            ASSERT_EQ(c & 0xC0, 0x80);
            --pending;
        } else if ((c & 0xE0) == 0xC0) {
            pending = 1;
        } else {
            ASSERT_LT(c, 0x80);
        }
    }
    EXPECT_EQ(pending, 0);
    // A percent sign in a name is text, not a format.
    EXPECT_EQ(PageSummaryLine("%s%n", 1, "/x"), "Page \"%s%n\" loaded 1 images from /x");
}

struct LookCase
{
    bool on;
    bool down;
    std::uint8_t interiorAlpha;
};

TEST_F(GlyphManagerTest, PanelInteriorsCornersAndSides)
{
    CGlyphManager manager;
    Load(manager);
    const LookCase looks[] = {{true, true, 255}, {true, false, 165}, {false, true, 0}, {false, false, 0}};
    for (const LookCase& look : looks) {
        CQuorvixImage panel;
        manager.GetPanelImage(panel, 40, 30, look.on, look.down);
        ASSERT_EQ(panel.GetWidth(), 40);
        ASSERT_EQ(panel.GetHeight(), 30);
        EXPECT_EQ(panel.GetPixelXY(20, 15), CColourRgba(0, 0, 0, look.interiorAlpha));
        // The corner turned a quarter each time: its marker sits in every corner of the panel.
        EXPECT_EQ(panel.GetPixelXY(0, 0), kMarker);
        EXPECT_EQ(panel.GetPixelXY(39, 0), kMarker);
        EXPECT_EQ(panel.GetPixelXY(39, 29), kMarker);
        EXPECT_EQ(panel.GetPixelXY(0, 29), kMarker);
        EXPECT_EQ(panel.GetPixelXY(1, 1), kCorner);
        // Sides along all four edges, three pixels deep, between the corners.
        EXPECT_EQ(panel.GetPixelXY(8, 2), kSide);
        EXPECT_EQ(panel.GetPixelXY(31, 0), kSide);
        // The right and bottom runs start where the corners start (W - cw,
        // H - ch), so a side shallower than the corner lies inside the edge.
        EXPECT_EQ(panel.GetPixelXY(20, 22), kSide);
        EXPECT_EQ(panel.GetPixelXY(20, 25), CColourRgba(0, 0, 0, look.interiorAlpha));
        EXPECT_EQ(panel.GetPixelXY(0, 15), kSide);
        EXPECT_EQ(panel.GetPixelXY(34, 15), kSide);
        EXPECT_EQ(panel.GetPixelXY(39, 15), CColourRgba(0, 0, 0, look.interiorAlpha));
        EXPECT_EQ(AlphaAt(panel, 20, 3), look.interiorAlpha);
    }
}

TEST_F(GlyphManagerTest, OnDownPiecesAreFetchedAtWidth32AndTheOthersNearest64)
{
    // Each look's corner and side at widths 30 and 62, in two colours.
    const auto display = m_folder / "glyphs" / "display";
    std::filesystem::remove_all(display);
    const CColourRgba narrow(30, 0, 0, 255);
    const CColourRgba wide(62, 0, 0, 255);
    for (const char* look : {"on_down", "on_up", "off_down", "off_up"})
        for (const char* piece : {"corner_", "side_"}) {
            const std::string name = std::string(piece) + look;
            ASSERT_TRUE(WritePng(display / (name + "-30.png"), Plain(30, 8, narrow)));
            ASSERT_TRUE(WritePng(display / (name + "-62.png"), Plain(62, 8, wide)));
        }
    CGlyphManager manager;
    Load(manager);
    const LookCase looks[] = {{true, true, 30}, {true, false, 62}, {false, true, 62}, {false, false, 62}};
    for (const LookCase& look : looks) {
        CQuorvixImage panel;
        manager.GetPanelImage(panel, 200, 100, look.on, look.down);
        EXPECT_EQ(panel.GetPixelXY(1, 1).GetRed(), look.interiorAlpha) << look.on << look.down;
    }
}

TEST_F(GlyphManagerTest, SideRunsStartAtTheCornerAsLastTurned)
{
    // A corner 6 wide and 4 high: the runs along the top start at x = 4 (its
    // height) and overwrite two of its columns; they end at W - 6 - 1.
    const auto display = m_folder / "glyphs" / "display";
    std::filesystem::remove_all(display);
    ASSERT_TRUE(WritePng(display / "corner_off_up-64.png", Marked(6, 4, kCorner, kMarker)));
    ASSERT_TRUE(WritePng(display / "side_off_up-64.png", Plain(1, 2, kSide)));
    CGlyphManager manager;
    Load(manager);
    CQuorvixImage panel;
    manager.GetPanelImage(panel, 30, 20, false, false);
    EXPECT_EQ(panel.GetPixelXY(3, 1), kCorner);
    EXPECT_EQ(panel.GetPixelXY(4, 1), kSide);
    EXPECT_EQ(panel.GetPixelXY(23, 0), kSide);
    // The turned corners are placed with the unturned size: the top-right
    // one (4 wide once turned) starts at x = 30 - 6 = 24, its marker at 27.
    EXPECT_EQ(panel.GetPixelXY(27, 0), kMarker);
    EXPECT_EQ(panel.GetPixelXY(29, 5), kTransparent);
    // The left run starts at y = 6 (the turned corner's height).
    EXPECT_EQ(panel.GetPixelXY(0, 6), kSide);
    EXPECT_EQ(panel.GetPixelXY(1, 6), kSide);
    EXPECT_EQ(panel.GetPixelXY(0, 5), kTransparent);
}

TEST_F(GlyphManagerTest, APanelNarrowerThanTwoCornersGetsAllFourOverlapping)
{
    CGlyphManager manager;
    Load(manager);
    CQuorvixImage panel;
    manager.GetPanelImage(panel, 10, 9, false, false);
    EXPECT_EQ(panel.GetPixelXY(0, 0), kMarker);
    EXPECT_EQ(panel.GetPixelXY(9, 0), kMarker);
    EXPECT_EQ(panel.GetPixelXY(9, 8), kMarker);
    EXPECT_EQ(panel.GetPixelXY(0, 8), kMarker);
    // Panels of no size draw nothing and do not fail.
    manager.GetPanelImage(panel, 0, 0, true, true);
    EXPECT_EQ(panel.GetWidth(), 0);
    manager.GetPanelImage(panel, -5, 3, true, true);
    EXPECT_EQ(panel.GetWidth(), 0);
}

TEST_F(GlyphManagerTest, PanelCacheKeepsTheMostRecent150)
{
    CGlyphManager manager;
    Load(manager);
    CQuorvixImage first;
    manager.GetPanelImage(first, 20, 20, false, false);
    EXPECT_EQ(manager.GetPanelBuildCount(), 1u);
    CQuorvixImage again;
    manager.GetPanelImage(again, 20, 20, false, false);
    EXPECT_EQ(manager.GetPanelBuildCount(), 1u);
    EXPECT_TRUE(again.Equals(first));

    // 149 more distinct panels (every look of a size is one of its own) fill the cache.
    for (int i = 0; i < 149; ++i)
        manager.GetPanelImage(again, 20, 20 + i / 4 + 1, i % 4 >= 2, i % 2 == 1);
    EXPECT_EQ(manager.GetPanelCacheSize(), 150u);
    EXPECT_EQ(manager.GetPanelBuildCount(), 150u);
    manager.GetPanelImage(again, 20, 20, false, false);
    EXPECT_EQ(manager.GetPanelBuildCount(), 150u);

    // Asked for again just now, the first one survives the 151st panel; the
    // oldest then is the second one.
    manager.GetPanelImage(again, 99, 99, false, false);
    EXPECT_EQ(manager.GetPanelCacheSize(), 150u);
    manager.GetPanelImage(again, 20, 20, false, false);
    EXPECT_EQ(manager.GetPanelBuildCount(), 151u);
    manager.GetPanelImage(again, 20, 21, false, false);
    EXPECT_EQ(manager.GetPanelBuildCount(), 152u);

    // Without being asked for, the first one goes after 150 others.
    CGlyphManager fresh;
    Load(fresh);
    fresh.GetPanelImage(again, 20, 20, false, false);
    for (int i = 0; i < 150; ++i)
        fresh.GetPanelImage(again, 30 + i, 20, false, false);
    EXPECT_EQ(fresh.GetPanelBuildCount(), 151u);
    fresh.GetPanelImage(again, 20, 20, false, false);
    EXPECT_EQ(fresh.GetPanelBuildCount(), 152u);
    EXPECT_TRUE(again.Equals(first));
}

TEST_F(GlyphManagerTest, TintedPanelsAreSharedByOneSizeLookAndTintAndLiveWhileHeld)
{
    CGlyphManager manager;
    Load(manager);
    const CColourRgba tint(200, 100, 0, 255);
    auto first = manager.ShareTintedPanel(40, 30, true, false, tint);
    // The same as a panel from GetPanelImage tinted by the one who asked.
    CQuorvixImage copy;
    manager.GetPanelImage(copy, 40, 30, true, false);
    copy.Fill(tint, true);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->Equals(copy));

    // One size, look and tint: one image. The tint's alpha takes no part,
    // as a fill keeping the alpha ignores it.
    const std::size_t builds = manager.GetPanelBuildCount();
    auto second = manager.ShareTintedPanel(40, 30, true, false, CColourRgba(200, 100, 0, 17));
    EXPECT_EQ(second.get(), first.get());
    EXPECT_EQ(manager.GetPanelBuildCount(), builds);
    EXPECT_EQ(manager.GetSharedPanelCount(), 1u);

    // Any other size, look or tint is an image of its own.
    struct Other
    {
        std::int32_t width;
        std::int32_t height;
        bool on;
        bool down;
        CColourRgba tint;
    };
    std::vector<std::shared_ptr<const CQuorvixImage>> others;
    for (const Other& o : {Other{41, 30, true, false, tint}, Other{40, 31, true, false, tint},
                           Other{40, 30, false, false, tint}, Other{40, 30, true, true, tint},
                           Other{40, 30, true, false, CColourRgba(200, 100, 1, 255)}}) {
        others.push_back(manager.ShareTintedPanel(o.width, o.height, o.on, o.down, o.tint));
        EXPECT_NE(others.back().get(), first.get()) << o.width << " x " << o.height;
    }
    EXPECT_EQ(manager.GetSharedPanelCount(), 6u);

    // Let go by every holder, it is gone; asked for again, it is built anew.
    others.clear();
    EXPECT_EQ(manager.GetSharedPanelCount(), 1u);
    first.reset();
    EXPECT_EQ(manager.GetSharedPanelCount(), 1u) << "still held by the second holder";
    second.reset();
    EXPECT_EQ(manager.GetSharedPanelCount(), 0u);
    auto again = manager.ShareTintedPanel(40, 30, true, false, tint);
    EXPECT_EQ(manager.GetPanelBuildCount(), builds + 6);
    EXPECT_TRUE(again->Equals(copy));
}

TEST_F(GlyphManagerTest, FillPanelsPasteTheirCornersTurnedFirst)
{
    CGlyphManager manager;
    Load(manager);
    for (bool pressed : {true, false}) {
        CQuorvixImage fill;
        manager.GetFillPanelImage(fill, 40, 20, pressed);
        EXPECT_EQ(AlphaAt(fill, 20, 10), pressed ? 255 : 153);
        EXPECT_EQ(fill.GetPixelXY(0, 0), kMarker);
        EXPECT_EQ(fill.GetPixelXY(39, 0), kMarker);
        EXPECT_EQ(fill.GetPixelXY(39, 19), kMarker);
        EXPECT_EQ(fill.GetPixelXY(0, 19), kMarker);
        EXPECT_EQ(fill.GetPixelXY(8, 0), kSide);
        EXPECT_EQ(fill.GetPixelXY(7, 0), kCorner);
    }
    for (int i = 0; i < 200; ++i) {
        CQuorvixImage fill;
        manager.GetFillPanelImage(fill, 10 + i, 12, false);
    }
    EXPECT_EQ(manager.GetFillPanelCacheSize(), 150u);
}

TEST_F(GlyphManagerTest, CaptionPanelHasOnlyItsTwoUpperCorners)
{
    CGlyphManager manager;
    Load(manager);
    CQuorvixImage caption;
    manager.GetCaptionPanelImage(caption, 50, 20);
    EXPECT_EQ(caption.GetPixelXY(0, 0), kMarker);
    EXPECT_EQ(caption.GetPixelXY(49, 0), kMarker);
    EXPECT_EQ(caption.GetPixelXY(0, 19), CColourRgba(0, 0, 0, 153));
    EXPECT_EQ(caption.GetPixelXY(49, 19), CColourRgba(0, 0, 0, 153));
    EXPECT_EQ(caption.GetPixelXY(25, 0), CColourRgba(0, 0, 0, 153));
}

TEST_F(GlyphManagerTest, GridFramePieces)
{
    CGlyphManager manager;
    Load(manager);
    CQuorvixImage header, left, bottom;
    manager.GetGridFrameImages(header, left, bottom, 100, 200, 20);
    EXPECT_EQ(header.GetWidth(), 100);
    EXPECT_EQ(header.GetHeight(), 22);
    EXPECT_EQ(bottom.GetWidth(), 100);
    EXPECT_EQ(bottom.GetHeight(), 8);
    // The side turned three quarters is 3 wide and 1 high.
    EXPECT_EQ(left.GetWidth(), 3);
    EXPECT_EQ(left.GetHeight(), 200 - 20 - 8);
    EXPECT_EQ(header.GetPixelXY(0, 0), kMarker);
    EXPECT_EQ(header.GetPixelXY(50, 0), kSide);
    EXPECT_EQ(header.GetPixelXY(50, 5), CColourRgba(0u));
    EXPECT_EQ(header.GetPixelXY(0, 10), kSide);
    EXPECT_EQ(header.GetPixelXY(3, 21), CColourRgba(208, 208, 208, 153));
    EXPECT_EQ(header.GetPixelXY(99, 21), CColourRgba(208, 208, 208, 153));
    EXPECT_EQ(header.GetPixelXY(2, 21), kSide);
    // The corner turned three quarters has its marker at the bottom left.
    EXPECT_EQ(bottom.GetPixelXY(0, 7), kMarker);
    EXPECT_EQ(bottom.GetPixelXY(50, 0), kSide);
    EXPECT_EQ(left.GetPixelXY(1, 100), kSide);
}

TEST_F(GlyphManagerTest, ScanLinesAlternateFromAnOpaqueRowAndAreCached)
{
    CGlyphManager manager;
    CQuorvixImage lines(3, 4);
    manager.GetScanLineImage(lines);
    for (std::uint32_t y = 0; y < 4; ++y)
        EXPECT_EQ(lines.GetPixelXY(1, y), y % 2 == 0 ? CColourRgba(0, 0, 0, 255) : CColourRgba(0u)) << y;
    CQuorvixImage again(3, 4);
    again.Fill(CColourRgba(9, 9, 9, 9), false);
    manager.GetScanLineImage(again);
    EXPECT_TRUE(again.Equals(lines));
    EXPECT_EQ(manager.GetScanLineCacheSize(), 1u);
    for (std::uint32_t i = 0; i < 200; ++i) {
        CQuorvixImage other(1, 5 + i);
        manager.GetScanLineImage(other);
    }
    EXPECT_EQ(manager.GetScanLineCacheSize(), 150u);
}

} // namespace
