// The matrix view over the program's matrix on the real engine thread: where
// the picture lies for grids and views of several shapes, the picture beside
// ImageMagick's point-filter resize of the matrix image, and an empty
// matrix drawn as the black page alone.
#include "ImageMagickResize.h"
#include "LayerWindowsRig.h"

#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/windows/patterns/ViewMatrix.h"


namespace {

using pattern_windows_test::LayerWindowsRig;

class ViewMatrixTest : public ::testing::Test
{
protected:
    ViewMatrixTest()
    {
        view = new CViewMatrix(&o.root, &o.rig.hub);
        o.root.AddChild(view);
        view->SetRect(CRect(0, 0, 600, 600));
        o.root.SetVisible(true);
    }

    // The image as the engine sends it when its composition changes.
    void Show(const CQuorvixImage& image)
    {
        CMacro macro = CMacro::InitTypeCommand(EObjectType::Matrix, ECommand::ccGetImage);
        macro.SetIndex0(-1);
        macro.SetValue(CArgument::CArgumentOfImage(image));
        o.matrix.Receive(macro);
    }

    CQuorvixImage Drawn()
    {
        CQuorvixImage image(std::uint32_t(view->GetWidth()), std::uint32_t(view->GetHeight()));
        view->Draw(image);
        return image;
    }

    LayerWindowsRig o;
    CViewMatrix* view = nullptr;
};

TEST_F(ViewMatrixTest, AnEmptyMatrixDrawsTheBlackPageOnly)
{
    // The matrix has not heard its size from the engine yet.
    ASSERT_EQ(o.matrix.GetWidth(), 0);
    view->Layout();
    const CQuorvixImage image = Drawn();
    for (std::uint32_t y = 0; y < image.GetHeight(); y += 7)
        for (std::uint32_t x = 0; x < image.GetWidth(); x += 7)
            ASSERT_EQ(image.GetPixelXY(x, y), CColourRgba(0, 0, 0, 255)) << x << "," << y;
}

TEST_F(ViewMatrixTest, ThePictureKeepsTheGridsShapeWithinTheView)
{
    struct Case
    {
        const char* what;
        std::int32_t columns, rows;
        CRect view;
        CRect picture;
    };
    // The view's content lies 4 pixels inside its edge.
    const Case cases[] = {
        {"one cell in a square", 1, 1, CRect(0, 0, 600, 600), CRect(4, 4, 592, 592)},
        {"one cell in a wide view", 1, 1, CRect(0, 0, 900, 600), CRect(154, 4, 592, 592)},
        // (4 + 2) / (10 + 2): the full width, half the height, centred.
        {"10 x 4 in a square", 10, 4, CRect(0, 0, 608, 608), CRect(4, 154, 600, 300)},
        // At most 1024 high, centred on the view's middle, and still square.
        {"one cell, 2000 high", 1, 1, CRect(0, 0, 2000, 2000), CRect(488, 488, 1024, 1024)},
        {"10 x 4, 2000 high", 10, 4, CRect(0, 0, 1000, 2000), CRect(4, 752, 992, 496)},
        {"64 x 32 in a square", 64, 32, CRect(0, 0, 668, 668), CRect(4, 164, 660, 340)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(o.SetGrid(c.columns, c.rows));
        view->SetRect(c.view);
        o.Frames(1);
        EXPECT_EQ(view->GetPictureRect(), c.picture);
        EXPECT_LE(view->GetPictureRect().GetHeight(), CViewMatrix::kMaxPictureHeight);
    }
}

TEST_F(ViewMatrixTest, ThePictureIsImageMagicksPointResizeOfTheMatrixImage)
{
    struct Case
    {
        const char* what;
        std::int32_t columns, rows;
        CRect view;
        bool whole;
    };
    // Whole cells match pixel for pixel; where a cell covers a fraction of
    // a pixel more or less, ImageMagick samples the pixels' centres and the
    // view their left and top edges, so a cell edge may lie one pixel apart.
    const Case cases[] = {
        {"one cell", 1, 1, CRect(0, 0, 600, 600), true},
        {"10 x 4, cells 60 x 75", 10, 4, CRect(0, 0, 608, 608), true},
        {"2 x 1, cells 400 x 600", 2, 1, CRect(0, 0, 808, 608), true},
        {"7 x 5, cells of uneven size", 7, 5, CRect(0, 0, 500, 433), false},
        {"32 x 8", 32, 8, CRect(0, 0, 800, 400), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(o.SetGrid(c.columns, c.rows));
        o.Frames(5);
        CQuorvixImage image(std::uint32_t(c.columns), std::uint32_t(c.rows));
        for (std::int32_t y = 0; y < c.rows; ++y)
            for (std::int32_t x = 0; x < c.columns; ++x)
                image.SetPixelXY(std::uint32_t(x), std::uint32_t(y),
                                 CColourRgba(std::uint8_t(x * 37), std::uint8_t(y * 51), std::uint8_t((x + y) * 11), 255));
        Show(image);
        view->SetRect(c.view);
        o.Frames(1);
        const CRect picture = view->GetPictureRect();
        ASSERT_GT(picture.GetWidth(), 0);
        const CQuorvixImage reference =
            imagemagick_resize::Resized(image, std::uint32_t(picture.GetWidth()), std::uint32_t(picture.GetHeight()), "point");
        ASSERT_EQ(reference.GetWidth(), picture.GetWidth()) << "ImageMagick's convert did not answer";
        const CQuorvixImage drawn = Drawn();
        const auto at = [&](std::int32_t x, std::int32_t y) {
            return drawn.GetPixelXY(std::uint32_t(picture.GetX() + x), std::uint32_t(picture.GetY() + y));
        };
        int differing = 0;
        int apart = 0;
        // Inside the outline, which is drawn over the picture's edge.
        for (std::int32_t y = 1; y < picture.GetHeight() - 1; ++y)
            for (std::int32_t x = 1; x < picture.GetWidth() - 1; ++x) {
                const CColourRgba wanted = reference.GetPixelXY(std::uint32_t(x), std::uint32_t(y));
                if (at(x, y) == wanted)
                    continue;
                ++differing;
                if (at(x + 1, y) != wanted && at(x, y + 1) != wanted && at(x + 1, y + 1) != wanted &&
                    at(x - 1, y) != wanted && at(x, y - 1) != wanted && at(x - 1, y - 1) != wanted)
                    ++apart;
            }
        if (c.whole) {
            EXPECT_EQ(differing, 0);
        }
        EXPECT_EQ(apart, 0) << differing << " differ";
        // The outline in the text colour, black around the picture.
        EXPECT_EQ(drawn.GetPixelXY(std::uint32_t(picture.GetX()), std::uint32_t(picture.GetY())),
                  view->GetTextColour());
        if (picture.GetY() > 0) {
            EXPECT_EQ(drawn.GetPixelXY(std::uint32_t(picture.GetX() + 3), std::uint32_t(picture.GetY() - 1)),
                      CColourRgba(0, 0, 0, 255));
        }
    }
}

} // namespace
