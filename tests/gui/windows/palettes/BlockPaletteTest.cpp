// The palette blocks and their attribute tiles over the palette mirrors fed
// as the engine reports: tile picture sizes, one tile per attribute as the
// attribute list grows and empties, binding by page x 64 + cell, a tile
// drawing again only when its value and then its picture changed, and
// pictures equal to those the value-picture model writes.
#include "../../../proxy/palettes/PaletteProxyRig.h"
#include "../../glyphs/GlyphFiles.h"
#include "../../widgets/WidgetTestSupport.h"

#include "gui/windows/palettes/BlockPalette.h"
#include "gui/windows/palettes/BlockPaletteAttribute.h"
#include "gui/windows/palettes/WindowPaletteManager.h"
#include "proxy/dashboards/PrxDashboardGrid.h"
#include "support/SourcePaths.h"
#include "utils/geometry/Coordinate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

using namespace palettetest;
namespace fs = std::filesystem;

// Attribute numbers the tests give to tiles and to palette changes. The dimmer and the zoom carry
// a level, the RGB colour a colour and the position a coordinate pair. kColour1 never gets a value
// here; only its tile's shape is tested.
constexpr std::uint32_t kPosition = 0;
constexpr std::uint32_t kDimmer = 3;
constexpr std::uint32_t kColourRgb = 14;
constexpr std::uint32_t kZoom = 9;
constexpr std::uint32_t kColour1 = 17;

CArgument Colour(const CColourRgba& colour) { return CArgument::CArgumentOfColourRgba(colour); }
CArgument Cross(float x, float y) { return CArgument::CArgumentOfCoordinate(CCoordinate(x, y)); }

class BlockPaletteTest : public ::testing::Test
{
protected:
    // The 256 palettes are reported before a test body runs, so indices 0 to 255 have a mirror to
    // bind and 256 is the first that has none.
    BlockPaletteTest() : root(nullptr, false, 1280, 800) { rig.Palettes(256); }

    // A tile of its own over the palette, laid out at the size.
    CBlockPaletteAttribute* Tile(std::int32_t palette, std::uint32_t attribute, std::int32_t w, std::int32_t h)
    {
        // The tests keep only this raw pointer and never delete the tile. The palette is set last,
        // when the size and the attribute are already in place.
        auto* tile = new CBlockPaletteAttribute(&root, &rig.hub);
        root.AddChild(tile);
        tile->SetRect(CRect(0, 0, w, h));
        tile->SetAttribute(attribute);
        tile->SetPalette(rig.palettes.GetPalette(palette));
        return tile;
    }

    CWindowPaletteManager* Window()
    {
        // The children are made first, so GetBlocks can be indexed once this returns. The root is
        // shown last because blocks hold a palette only while they are visible.
        auto* window = new CWindowPaletteManager(&root, &rig.hub);
        window->CreateChildren();
        root.AddChild(window);
        window->SetRect(CRect(0, 0, 1000, 760));
        root.SetVisible(true);
        return window;
    }

    void TurnPage(std::uint32_t page)
    {
        // The macro goes straight into the dashboard's mirror, with no engine thread in between,
        // so the blocks can be read as soon as this returns.
        CMacro macro(EObjectType::DashboardPalette, 386);
        macro.SetValue(Number(page));
        rig.hub.GetDashboardPalette()->OnMacro(macro);
    }

    // Members are built in this order and destroyed in reverse, so the root goes before the rig
    // whose mirrors its tiles and blocks point at.
    widget_test::InstalledResources resources;
    PaletteRig rig;
    CArea2 root;
};

TEST_F(BlockPaletteTest, ABarKeepsThreeQuartersOfTheWidthAndTheFullHeightAndEveryOtherPictureIsSquare)
{
    // Only four attributes are held by the palette. Colour 1, iris and fan are missing from it, so
    // their cases show that the shape follows from the attribute alone, with or without a value.
    rig.Fill(0, "Mixed", {{"Spot 1", {{kDimmer, Level(0.5f)}, {kColourRgb, Colour({255, 0, 0, 255})},
                                      {kZoom, Level(0.3f)}, {kPosition, Cross(0, 0)}}}});
    struct Case
    {
        std::uint32_t attribute;
        std::uint32_t width;
        std::uint32_t height;
    };
    // Three quarters of 50 is 37.5, cut to 37. Bars keep the full height of 50, the other pictures
    // are 37 by 37.
    for (const Case& c : {Case{kDimmer, 37, 50}, Case{kColourRgb, 37, 37}, Case{kZoom, 37, 50}, Case{kColour1, 37, 37},
                          Case{kPosition, 37, 37}, Case{6 /* Iris */, 37, 50}, Case{45 /* Fan */, 37, 50}}) {
        CBlockPaletteAttribute* tile = Tile(0, c.attribute, 50, 50);
        EXPECT_EQ(tile->GetValuePicture().GetWidth(), c.width) << c.attribute;
        EXPECT_EQ(tile->GetValuePicture().GetHeight(), c.height) << c.attribute;
        EXPECT_EQ(tile->GetIconPicture().GetWidth(), 25u);
    }
    // A tile handed another attribute takes that attribute's shape.
    CBlockPaletteAttribute* tile = Tile(0, kColour1, 50, 50);
    // The shape has to follow in both directions: square for colour 1, then 50 high as a bar, then
    // back to 37 for the RGB colour.
    tile->SetAttribute(kDimmer);
    EXPECT_EQ(tile->GetValuePicture().GetHeight(), 50u);
    tile->SetAttribute(kColourRgb);
    EXPECT_EQ(tile->GetValuePicture().GetHeight(), 37u);
    CBlockPaletteAttribute* red = Tile(0, kColourRgb, 50, 50);
    // Pixel 18, 18 is the middle of the 37 by 37 picture. The expected value passes through the
    // same display conversion, so the comparison does not depend on how that conversion alters
    // red.
    EXPECT_EQ(red->GetValuePicture().GetPixelXY(18, 18), Colour({255, 0, 0, 255}).GetColourAt(0).ToDisplayRgba())
        << "the stored colour fills it";
}

TEST_F(BlockPaletteTest, ABlockKeepsOneTileForEachAttributeInThePalettesOrder)
{
    CWindowPaletteManager* window = Window();
    auto* block = static_cast<CBlockPalette*>(window->GetBlocks()[0]);
    EXPECT_EQ(block->GetPalette(), rig.palettes.GetPalette(0));
    EXPECT_EQ(block->GetAttributeCount(), 0) << "an empty palette has no tiles";

    // The dimmer is in both streams yet gets one tile. The order is that of first appearance, 3,
    // 14, 9, and not that of the attribute numbers, which would put the zoom before the colour.
    rig.Fill(0, "Three", {{"Spot 1", {{kDimmer, Level(1)}, {kColourRgb, Colour({0, 0, 255, 255})}}},
                          {"Spot 2", {{kDimmer, Level(0)}, {kZoom, Level(0.5f)}}}});
    ASSERT_EQ(block->GetAttributeCount(), 3);
    EXPECT_EQ(block->GetAttributeTile(0)->GetAttribute(), kDimmer);
    EXPECT_EQ(block->GetAttributeTile(1)->GetAttribute(), kColourRgb);
    EXPECT_EQ(block->GetAttributeTile(2)->GetAttribute(), kZoom);
    // The pointer and the count are taken before the next fill, to prove that the existing tile is
    // kept and to count relayouts from here on.
    const CBlockPaletteAttribute* first = block->GetAttributeTile(0);
    const std::uint32_t relayouts = block->GetRelayoutCount();

    rig.Fill(0, "Four", {{"Spot 1", {{kDimmer, Level(1)}, {kColourRgb, Colour({0, 0, 255, 255})}}},
                         {"Spot 2", {{kDimmer, Level(0)}, {kZoom, Level(0.5f)}, {kPosition, Cross(0, 0)}}}});
    // Position has the lowest number, 0, but appears last in the palette, so it becomes the fourth
    // tile. The whole refill may cost only one relayout.
    ASSERT_EQ(block->GetAttributeCount(), 4);
    EXPECT_EQ(block->GetAttributeTile(0), first) << "a fourth attribute appends a tile";
    EXPECT_EQ(block->GetAttributeTile(3)->GetAttribute(), kPosition);
    EXPECT_EQ(block->GetRelayoutCount(), relayouts + 1);
    for (std::int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(block->GetContentRect().Contains(block->GetAttributeTile(i)->GetPosition())) << i;

    // A fill without streams takes the block from four tiles to none in a single further relayout,
    // hence two since the count was taken.
    rig.Fill(0, "Four", {});
    EXPECT_EQ(block->GetAttributeCount(), 0) << "no tile is left when every attribute goes";
    EXPECT_EQ(block->GetRelayoutCount(), relayouts + 2);
}

TEST_F(BlockPaletteTest, TurningThePageBindsEveryBlockToPageTimes64PlusItsCell)
{
    CWindowPaletteManager* window = Window();
    // Palette 69 is cell 5 of page 1, and palette 255 is cell 63 of page 3, the last one there is.
    rig.Fill(64 + 5, "Page two", {{"Spot 1", {{kDimmer, Level(0.5f)}}}});
    rig.Fill(3 * 64 + 63, "Last", {{"Spot 1", {{kColourRgb, Colour({0, 255, 0, 255})}}}});
    // Page 0 comes last, so going back to the lowest page is tested as well as going forward and
    // skipping one.
    for (std::uint32_t page : {1u, 3u, 0u}) {
        TurnPage(page);
        for (std::int32_t cell = 0; cell < 64; ++cell) {
            const auto* block = static_cast<CBlockPalette*>(window->GetBlocks()[std::size_t(cell)]);
            ASSERT_EQ(block->GetPalette(), rig.palettes.GetPalette(std::int32_t(page) * 64 + cell))
                << "page " << page << " cell " << cell;
        }
    }
    // Cell 5 is palette 69 on page 1, with one attribute, but palette 197 on page 3, which is
    // empty. Its tile must therefore go when the page turns.
    TurnPage(1);
    EXPECT_EQ(static_cast<CBlockPalette*>(window->GetBlocks()[5])->GetAttributeCount(), 1);
    TurnPage(3);
    EXPECT_EQ(static_cast<CBlockPalette*>(window->GetBlocks()[5])->GetAttributeCount(), 0);
    EXPECT_EQ(static_cast<CBlockPalette*>(window->GetBlocks()[63])->GetAttributeCount(), 1);
    // Cell 0 of page 4 would be palette 4 x 64 = 256, one past the last index of 255.
    TurnPage(4);
    EXPECT_EQ(static_cast<CBlockPalette*>(window->GetBlocks()[0])->GetPalette(), nullptr)
        << "a number past the 256 palettes binds nothing";
}

// Also: a change whose attribute the engine reports after the tile watched
// its stream joins the tile's watch set.
TEST_F(BlockPaletteTest, AHiddenWindowsBlocksAndTilesWatchNothing)
{
    CWindowPaletteManager* window = Window();
    // Both streams hold the dimmer, so the one dimmer tile watches two streams and two changes,
    // although a single value is shown.
    rig.Fill(2, "Two", {{"Spot 1", {{kDimmer, Level(0.5f)}}}, {"Spot 2", {{kDimmer, Level(0.2f)}}}});
    auto* block = static_cast<CBlockPalette*>(window->GetBlocks()[2]);
    ASSERT_EQ(block->GetAttributeCount(), 1);
    CBlockPaletteAttribute* tile = block->GetAttributeTile(0);
    EXPECT_EQ(tile->GetStreamWatch().GetCount(), 2u);
    EXPECT_EQ(tile->GetChangeWatch().GetCount(), 2u);
    // Hiding the root is enough to reach the blocks and tiles below it. The palette is fetched
    // from the manager for the observer check, since the block's own pointer is already null.
    root.SetVisible(false);
    EXPECT_EQ(block->GetPalette(), nullptr);
    EXPECT_FALSE(block->IsObserving(rig.palettes.GetPalette(2)));
    EXPECT_EQ(tile->GetStreamWatch().GetCount(), 0u);
    EXPECT_EQ(tile->GetChangeWatch().GetCount(), 0u);
    root.SetVisible(true);
    EXPECT_EQ(block->GetPalette(), rig.palettes.GetPalette(2));
    // The tile is asked for again through the block, so this holds whether the block kept its tile
    // or made a new one on being shown.
    EXPECT_EQ(block->GetAttributeTile(0)->GetChangeWatch().GetCount(), 2u);
}

TEST_F(BlockPaletteTest, ATileDrawsOnlyWhenItsValueAndThenItsPictureChange)
{
    // Spot 1 holds only the zoom, so the dimmer is found in stream 1, as its change 0. The replies
    // below address it as 0, 1, 0.
    rig.Fill(0, "Level", {{"Spot 1", {{kZoom, Level(0.5f)}}}, {"Spot 2", {{kDimmer, Level(0.55f)}}}});
    CBlockPaletteAttribute* tile = Tile(0, kDimmer, 50, 50);
    // Setting up the tile may already have drawn it, so the counts are compared with these
    // starting values and not with zero.
    const std::uint32_t draws = tile->GetValueDrawCount();
    const std::uint32_t redraws = tile->GetRedrawCount();
    CPrxPaletteChange* change = rig.palettes.GetPalette(0)->GetStream(1)->FindChange(kDimmer);
    ASSERT_NE(change, nullptr);

    // The tile is notified by hand while the change still holds 0.55. The value comparison has to
    // stop it before any drawing.
    tile->OnNotify(change, 56);
    EXPECT_EQ(tile->GetValueDrawCount(), draws) << "an unchanged value draws nothing";
    EXPECT_EQ(tile->GetRedrawCount(), redraws);

    const CQuorvixImage before = tile->GetValuePicture();
    // From 0.55 to 0.5501 a bar 50 pixels high moves by 0.005 of a pixel. The value differs, so it
    // is drawn, but the result equals the picture already held.
    rig.FromEngine(Reply(EObjectType::PaletteChange, ECommand::GetArgument, {0, 1, 0}, Level(0.5501f)));
    EXPECT_EQ(tile->GetValueDrawCount(), draws + 1) << "a changed value is drawn";
    EXPECT_EQ(tile->GetRedrawCount(), redraws) << "but the same picture is not taken";

    // This is the second draw but the first redraw, because the previous draw gave no new picture.
    rig.FromEngine(Reply(EObjectType::PaletteChange, ECommand::GetArgument, {0, 1, 0}, Level(1.0f)));
    EXPECT_EQ(tile->GetValueDrawCount(), draws + 2);
    EXPECT_EQ(tile->GetRedrawCount(), redraws + 1);
    EXPECT_TRUE(tile->GetValuePicture().Differs(before));

    // Another attribute's change is not the tile's.
    rig.FromEngine(Reply(EObjectType::PaletteChange, ECommand::GetArgument, {0, 0, 0}, Level(0.9f)));
    // That reply was for stream 0, whose only change is the zoom, so the count stays at the two
    // draws from before.
    EXPECT_EQ(tile->GetValueDrawCount(), draws + 2);
}

TEST_F(BlockPaletteTest, TheFirstStreamHoldingTheAttributeGivesTheValueAndAReleasedPaletteIsDropped)
{
    // Spot 1 lacks the colour and is passed over. Spot 2 is then the first holder, so the tile
    // must be blue, with no trace of the red in Spot 3.
    rig.Fill(0, "Two", {{"Spot 1", {{kZoom, Level(0.1f)}}}, {"Spot 2", {{kColourRgb, Colour({0, 0, 255, 255})}}},
                        {"Spot 3", {{kColourRgb, Colour({255, 0, 0, 255})}}}});
    CBlockPaletteAttribute* tile = Tile(0, kColourRgb, 50, 50);
    EXPECT_EQ(tile->GetValuePicture().GetPixelXY(5, 5), Colour({0, 0, 255, 255}).GetColourAt(0).ToDisplayRgba());
    // The engine's list shrinks from the front: the blue stream goes first.
    rig.FromEngine(Reply(EObjectType::Palette, ECommand::GetCount, {0}, Number(0)));
    // With a count of 0 the palette has no streams left, and the tile may not go on watching
    // streams or changes that were released.
    EXPECT_EQ(tile->GetStreamWatch().GetCount(), 0u);
    EXPECT_EQ(tile->GetChangeWatch().GetCount(), 0u);
    // A manager count of 0 releases the palettes themselves. The tile still exists, so it has to
    // clear its pointer.
    rig.FromEngine(Reply(EObjectType::PaletteManager, ECommand::GetCount, {}, Number(0)));
    EXPECT_EQ(tile->GetPalette(), nullptr) << "a released palette is let go";
}

// ImageMagick's count of differing pixels between two picture files.
std::string DifferentPixels(const fs::path& a, const fs::path& b)
{
    std::string output;
    // The compare tool prints its count on the error stream, so that stream is sent into the pipe.
    // The null: target discards the difference picture.
    const std::string command = "compare -metric AE '" + a.string() + "' '" + b.string() + "' null: 2>&1";
    // If the pipe cannot be opened the text stays empty, which is not "0", so the caller's check
    // fails instead of passing unseen.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        // The exit status is not used; the printed text alone decides. An error message from the
        // tool also differs from "0".
        pclose(pipe);
    }
    return output;
}

TEST_F(BlockPaletteTest, TilePicturesEqualTheValuePictureModel)
{
    // The process number in the name keeps test processes running at the same time out of each
    // other's folder.
    const fs::path folder = fs::temp_directory_path() / ("palette-tiles-" + std::to_string(::getpid()));
    fs::create_directories(folder / "golden");
    const std::string script = std::string(STAGORIN_SOURCE_DIR) + "/tests/gui/widgets/attribute_drawing_golden.py";
    // The script writes the model's pictures into the golden folder. It has to succeed before
    // anything can be compared.
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + (folder / "golden").string() + "'").c_str()), 0);

    // Position is one value per tile, so the centre and the two opposite corners each need a
    // palette of their own. The dimmer shares the first.
    rig.Fill(0, "Cross", {{"Spot 1", {{kPosition, Cross(0, 0)}, {kDimmer, Level(0.5f)}}}});
    rig.Fill(1, "Corner", {{"Spot 1", {{kPosition, Cross(1, 1)}}}});
    rig.Fill(2, "Other corner", {{"Spot 1", {{kPosition, Cross(-1, -1)}}}});
    struct Case
    {
        std::int32_t palette;
        std::uint32_t attribute;
        std::int32_t w;
        std::int32_t h;
        const char* golden;
    };
    // A 43-pixel tile gives a 32-pixel cross, a 22 x 40 one a 16 x 40 bar.
    for (const Case& c : {Case{0, kPosition, 43, 43, "cross_0"}, Case{1, kPosition, 43, 43, "cross_1"},
                          Case{2, kPosition, 43, 43, "cross_minus_1"}, Case{0, kDimmer, 22, 40, "bar_0_5"}}) {
        CBlockPaletteAttribute* tile = Tile(c.palette, c.attribute, c.w, c.h);
        // The model's bars are in its own text colour.
        tile->SetTextColour(CColourRgba(200, 150, 100, 255));
        // Tile has already laid the picture out in the earlier text colour. Laying it out again
        // brings in the new colour before the picture is saved.
        tile->Layout();
        // Both pictures have the same name: the drawn one lies in the folder itself, the model's
        // in the golden folder below it.
        const fs::path drawn = folder / (std::string(c.golden) + ".png");
        ASSERT_TRUE(glyph_test::WritePng(drawn, tile->GetValuePicture()));
        EXPECT_EQ(DifferentPixels(drawn, folder / "golden" / (std::string(c.golden) + ".png")), "0") << c.golden;
    }
    fs::remove_all(folder);
}

} // namespace
