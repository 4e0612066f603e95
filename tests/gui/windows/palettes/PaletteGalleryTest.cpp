// Gallery pages of the palette windows over the real engine: the palette
// manager with empty blocks and blocks of one to four attribute tiles, one
// block close up, and the palette editor with a selection and a row whose
// fixture is not patched. Each is written to the build folder's gallery and
// checked at chosen points.
#include "../GalleryPicture.h"
#include "PaletteWindowRig.h"

#include "gui/TextureAdapter.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/windows/operator/AreaGridAttribute.h"
#include "gui/windows/palettes/BlockPalette.h"
#include "gui/windows/palettes/BlockPaletteAttribute.h"
#include "gui/windows/palettes/WindowPaletteManager.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/FxValue.h"

#include <set>

namespace {

using namespace palette_window_test;

// Draws an area into a picture of exactly its own size. The negative offset moves its top left
// corner to pixel 0, 0: an area at 120, 40 is shifted by -120, -40. ExpectReadable runs on each
// picture drawn here, so a test can also fail inside this helper.
CQuorvixImage DrawArea(CArea2& area)
{
    CQuorvixImage image(std::uint32_t(area.GetWidth()), std::uint32_t(area.GetHeight()));
    CTextureAdapter view(image);
    area.Render(view, CPoint(-area.GetX(), -area.GetY()), true);
    gallery_picture::ExpectReadable(area, image);
    return image;
}

// Copies the rectangle so that its corner lands on pixel 0, 0 of the new picture. It must lie
// inside the source: nothing is clipped here, and a negative coordinate would become a huge
// unsigned one.
CQuorvixImage Crop(const CQuorvixImage& image, const CRect& rect)
{
    CQuorvixImage part{std::uint32_t(rect.GetWidth()), std::uint32_t(rect.GetHeight())};
    for (std::int32_t y = 0; y < rect.GetHeight(); ++y)
        for (std::int32_t x = 0; x < rect.GetWidth(); ++x)
            part.SetPixelXY(std::uint32_t(x), std::uint32_t(y),
                            image.GetPixelXY(std::uint32_t(rect.GetX() + x), std::uint32_t(rect.GetY() + y)));
    return part;
}

// The right and bottom edges are excluded: x 10 with width 3 visits 10, 11 and 12. An empty
// rectangle counts 0.
int Count(const CQuorvixImage& image, const CRect& rect, const std::function<bool(const CColourRgba&)>& wanted)
{
    int count = 0;
    for (std::int32_t y = rect.GetY(); y < rect.GetY() + rect.GetHeight(); ++y)
        for (std::int32_t x = rect.GetX(); x < rect.GetX() + rect.GetWidth(); ++x)
            if (wanted(image.GetPixelXY(std::uint32_t(x), std::uint32_t(y))))
                ++count;
    return count;
}

// The limits are strict and leave room for shading: 200, 30, 30 is red, while 255, 80, 80 is too
// pale. Green allows its other two channels slightly more, up to 79.
bool IsRed(const CColourRgba& c) { return c.GetRed() > 150 && c.GetGreen() < 60 && c.GetBlue() < 60; }
bool IsGreen(const CColourRgba& c) { return c.GetGreen() > 150 && c.GetRed() < 80 && c.GetBlue() < 80; }

// Five palettes: red and full, a position with a zoom, four attributes, an
// effect, and one with only a label.
bool FillPalettes(PaletteWindowRig& r)
{
    // FloatChange can only write Float arguments, so the section carries the levels, and the
    // colours, positions and effect are added afterwards through the mirrors. Palettes 4 to 8 are
    // left out and stay empty.
    const std::string section =
        "<palettes>"
        "<palette label=\"Red wash\" index=\"0\"><stream fixture=\"Head 1\">" + FloatChange("Dimmer", "1") +
        "</stream></palette>"
        "<palette label=\"Centre\" index=\"1\"><stream fixture=\"Head 1\">" + FloatChange("Zoom", "0.4") +
        "</stream></palette>"
        "<palette label=\"Mixed look\" index=\"2\"><stream fixture=\"Head 1\">" + FloatChange("Dimmer", "0.5") +
        FloatChange("Iris", "0.3") + "</stream><stream fixture=\"Head 2\">" + FloatChange("Dimmer", "0.25") +
        "</stream><stream fixture=\"Nobody\">" + FloatChange("Iris", "1") + "</stream></palette>"
        "<palette label=\"Pulse\" index=\"3\"><stream fixture=\"Head 1\">" + FloatChange("Dimmer", "0.8") +
        "</stream></palette>"
        "<palette label=\"Only a name\" index=\"9\"></palette>"
        "</palettes>";
    // Load returns only once the mirrors match the engine, so the palettes and streams looked up
    // below exist by then.
    if (!r.Load(section))
        return false;
    // Sets one value through the stream's mirror and waits until the mirror holds a change with
    // that value. The change may not exist at first, hence the null check. The result is false if
    // the wait fails.
    const auto add = [&](std::int32_t palette, std::int32_t stream, std::uint32_t attribute, const CArgument& value) {
        CPrxPaletteStream* s = r.palettes.GetPalette(palette)->GetStream(stream);
        s->SetValue(attribute, value);
        return r.Until([&] {
            const CPrxPaletteChange* change = s->FindChange(attribute);
            return change && !CArgument::Differs(change->GetArgument(), value);
        });
    };
    CFxValue circle;
    circle.SetShape(1);
    // The calls run in order and stop at the first failure. Palette 2 ends with dimmer, iris,
    // colour and position: four attributes over three streams, the repeated dimmer and iris
    // counting once. Palettes 0, 1 and 3 end with two each.
    return add(0, 0, Feature::ColourRgb, CArgument::CArgumentOfColourRgba(CColourRgba(255, 0, 0, 255))) &&
           add(1, 0, Feature::Position, CArgument::CArgumentOfCoordinate(CCoordinate(0.5f, 0.5f))) &&
           add(2, 1, Feature::ColourRgb, CArgument::CArgumentOfColourRgba(CColourRgba(0, 0, 255, 255))) &&
           add(2, 0, Feature::Position, CArgument::CArgumentOfCoordinate(CCoordinate(-0.5f, 0.2f))) &&
           add(3, 0, Feature::IntensityFx, CArgument::CArgumentOfShape(circle));
}

TEST(PaletteGallery, TheManagerWithEmptyBlocksAndBlocksOfOneToFourTiles)
{
    PaletteWindowRig r;
    ASSERT_TRUE(FillPalettes(r));
    auto* window = new CWindowPaletteManager(&r.root, &r.hub);
    window->CreateChildren();
    r.root.AddChild(window);
    window->SetRect(CRect(0, 0, 1000, 720));
    r.root.SetVisible(true);
    // The window shows page 0, so a cell number here is also the palette's index.
    const auto block = [&](int cell) { return static_cast<CBlockPalette*>(window->GetBlocks()[std::size_t(cell)]); };
    // Tile counts, the active state and the label are awaited together, so the picture is not
    // taken of a half-filled window. The last values seen are printed if the wait fails.
    ASSERT_TRUE(r.Until([&] {
        return block(0)->GetAttributeCount() == 2 && block(2)->GetAttributeCount() == 4 &&
               block(3)->GetAttributeCount() == 2 && block(0)->IsActive() && block(0)->GetLabel() == "Red wash";
    })) << block(0)->GetLabel() << " " << block(2)->GetAttributeCount();
    r.root.Tick(0.04);
    // The window sits at 0, 0, so block rectangles can be used directly as places in this picture,
    // both for the crop and for the counts.
    const CQuorvixImage picture = DrawArea(*window);
    gallery_picture::Write(picture, "palette-manager");
    gallery_picture::Write(Crop(picture, block(2)->GetRect()), "palette-block-four-tiles");

    // The red wash shows its colour; the empty block beside the label-only one shows none.
    EXPECT_GT(Count(picture, block(0)->GetRect(), IsRed), 100);
    // Palette 5 is not in the section. Finding no red at all in its block shows that the red
    // counted in block 0 comes from its contents and not from something drawn on blocks in
    // general.
    EXPECT_EQ(Count(picture, block(5)->GetRect(), IsRed), 0);
    EXPECT_EQ(block(9)->GetAttributeCount(), 0) << "a palette with only a label has no tiles";
    // Four tiles inside the block's content rectangle, each at its own place.
    std::set<std::pair<std::int32_t, std::int32_t>> places;
    for (std::int32_t i = 0; i < 4; ++i) {
        // Only the top left corners are compared. Tiles lying on one another would fall together
        // in the set and leave fewer than four places.
        const CRect tile = block(2)->GetAttributeTile(i)->GetRect();
        EXPECT_TRUE(block(2)->GetContentRect().Contains(CPoint(tile.GetX(), tile.GetY()))) << i;
        places.insert({tile.GetX(), tile.GetY()});
    }
    EXPECT_EQ(places.size(), 4u);
}

TEST(PaletteGallery, TheEditorWithASelectionAndAnUnpatchedFixture)
{
    PaletteWindowRig r;
    // The fixtures are patched first because the section below uses their labels to name its
    // streams. "Nobody" matches neither of them.
    ASSERT_TRUE(r.rig.Patch(2));
    ASSERT_TRUE(r.Load(Section(0, "Mixed look",
                               {{r.rig.Patched(0)->GetLabel(), {FloatChange("Dimmer", "0.5"), FloatChange("Iris", "0.3")}},
                                {r.rig.Patched(1)->GetLabel(), {FloatChange("Dimmer", "0.25"), FloatChange("Zoom", "0.7")}},
                                {"Nobody", {FloatChange("Iris", "1")}}})));
    // The palette is selected before the window is made, so the editor has something to show from
    // the start.
    ASSERT_TRUE(r.SelectPalette(0));
    CWindowPalette* window = r.Window(CRect(0, 0, 900, 420));
    // The rectangle counts grid cells: column 1, starting at row 0, one column wide and two rows
    // high. It covers the two patched fixtures and leaves out the third row.
    window->GetGrid()->SetSelection(CRect(1, 0, 1, 2));
    window->Refresh();
    r.root.Tick(0.04);
    // Three streams give three rows, the unpatched one included. The row measured below exists
    // only once this holds.
    ASSERT_TRUE(r.Until([&] { return window->GetGrid()->GetRowCount() == 3u; }));
    const CQuorvixImage picture = DrawArea(*window);
    gallery_picture::Write(picture, "palette-window");

    EXPECT_TRUE(window->GetChangeButton()->IsEnabled());
    EXPECT_GT(Count(picture, window->GetCaptionBar()->GetRect(), IsGreen), 20) << "the green caption";
    const CAreaGrid* grid = window->GetGrid();
    // The first column of the third row: the header and two full rows lie above it. With a header
    // of 30 and rows of 20, it would start 70 below the grid's top.
    const CRect unpatched(grid->GetX(), grid->GetY() + grid->GetHeaderHeight() + 2 * grid->GetRowHeight(),
                          grid->GetColumnRect(0).GetWidth(), grid->GetRowHeight());
    EXPECT_GT(Count(picture, unpatched, IsRed), 10) << "the unpatched fixture's label is red";
    // The buttons in their column beside the caption bar.
    EXPECT_EQ(window->GetAddFixtureButton()->GetX(), window->GetCaptionBar()->GetRect().GetRight() + 4);
    EXPECT_EQ(window->GetAddFixtureButton()->GetWidth(), 100);
    // Buttons one after the other would be 4 apart, the gap used beside the caption bar. The
    // attribute button must start lower than that.
    EXPECT_GT(window->GetAddAttributeButton()->GetY(), window->GetRemoveFixtureButton()->GetBottom() + 4)
        << "an empty slot between the fixture and attribute buttons";
}

} // namespace
