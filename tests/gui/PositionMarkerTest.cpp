#include "gui/PositionMarker.h"

#include "utils/image/ImageTestHelpers.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace image_test;

namespace {

constexpr CColourRgba kGreen(0, 144, 0, 255);
constexpr CColourRgba kGrey(208, 208, 208, 255);

// The backdrop as it must look: opaque black with green lines across row 16
// and down column 16.
CColourRgba BackdropPixel(int x, int y)
{
    return x == 16 || y == 16 ? kGreen : kBlack;
}

// Compares the drawing with the backdrop; the pixels in marked show the marker colour.
void ExpectDrawing(const CQuorvixImage& image, const std::set<std::pair<int, int>>& marked,
                   const CColourRgba& colour)
{
    ASSERT_EQ(image.GetWidth(), 32);
    ASSERT_EQ(image.GetHeight(), 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            EXPECT_EQ(image.GetPixelXY(x, y), marked.count({x, y}) ? colour : BackdropPixel(x, y))
                << x << "," << y;
}

// The plus sign with its centre at (cx, cy).
std::set<std::pair<int, int>> Plus(int cx, int cy)
{
    std::set<std::pair<int, int>> points;
    for (int d = -2; d <= 2; ++d) {
        points.insert({cx + d, cy});
        points.insert({cx, cy + d});
    }
    return points;
}

TEST(PositionMarker, DrawsTheMarkerAtTheCoordinate)
{
    CPositionMarker marker;
    EXPECT_EQ(marker.GetColour(), kGrey);
    CQuorvixImage image(3, 3);

    marker.Draw(image, CCoordinate(0.0f, 0.0f));
    ExpectDrawing(image, Plus(16, 16), kGrey);

    marker.Draw(image, CCoordinate(1.0f, 1.0f));
    ExpectDrawing(image, {{30, 0}, {31, 0}}, kGrey);

    // The top-left corner of the marker goes to (-2, 30): only the part of its
    // upright bar on the backdrop shows.
    marker.Draw(image, CCoordinate(-1.0f, -1.0f));
    ExpectDrawing(image, {{0, 30}, {0, 31}}, kGrey);

    marker.Draw(image, CCoordinate(0.5f, -0.5f));
    ExpectDrawing(image, Plus(24, 24), kGrey);
}

TEST(PositionMarker, TakesANewColour)
{
    CPositionMarker marker;
    const CColourRgba orange(255, 128, 0, 90);
    marker.SetColour(orange);
    EXPECT_EQ(marker.GetColour(), orange);
    // Drawn opaque; the rest of the marker is the colour made transparent.
    EXPECT_EQ(marker.GetMarker().GetPixelXY(2, 0), CColourRgba(255, 128, 0, 255));
    EXPECT_EQ(marker.GetMarker().GetPixelXY(0, 0), CColourRgba(255, 128, 0, 0));
    CQuorvixImage image;
    marker.Draw(image, CCoordinate(0.0f, 0.0f));
    ExpectDrawing(image, Plus(16, 16), CColourRgba(255, 128, 0, 255));
    EXPECT_EQ(&CPositionMarker::Get(), &CPositionMarker::Get());
}

} // namespace
