/*
 * Checks an integer rectangle stored as origin and size. Constructors and Set keep what they are
 * given, including negative sizes, while the single setters limit most values. Corner points
 * belong to the rectangle, whereas GetRight and GetBottom lie one past it, and many expected
 * numbers follow from that difference of one. The later cases cover moving, resizing, normalising
 * and fitting to an aspect ratio.
 */
#include "utils/geometry/Rect.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

void ExpectRect(const CRect& r, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    EXPECT_EQ(r.GetX(), x);
    EXPECT_EQ(r.GetY(), y);
    EXPECT_EQ(r.GetWidth(), w);
    EXPECT_EQ(r.GetHeight(), h);
}

TEST(Rect, ConstructionStoresArgumentsUnclamped)
{
    ExpectRect(CRect(), 0, 0, 0, 0);
    // 5000 and -3 are sizes that SetWidth and SetHeight would limit, but construction keeps them.
    ExpectRect(CRect::CRectOfSize(5000, -3), 0, 0, 5000, -3);
    ExpectRect(CRect(-10, -20, 9000, -1), -10, -20, 9000, -1);
    CRect r;
    r.Set(-1, -2, 5000, -7);
    ExpectRect(r, -1, -2, 5000, -7);
    CRect copy;
    copy.CopyFrom(r);
    EXPECT_TRUE(copy.Equals(r));
    CRect other;
    EXPECT_TRUE(other.Assign(r).Equals(r));
}

TEST(Rect, CornersAndPoints)
{
    // Both corners are inside, so x from 5 to 10 gives width 10 - 5 + 1 = 6, and y from 10 to 20
    // gives height 11.
    ExpectRect(CRect::FromCorners(10, 10, 5, 20), 5, 10, 6, 11);
    ExpectRect(CRect::FromCorners(5, 20, 10, 10), 5, 10, 6, 11);
    ExpectRect(CRect::FromCorners(3, 3, 3, 3), 3, 3, 1, 1);
    // The corners are not reordered here.
    ExpectRect(CRect::FromPoints(CPoint(2, 3), CPoint(4, 8)), 2, 3, 3, 6);
    // Taken in the given order, the size becomes 2 - 4 + 1 = -1 by 3 - 8 + 1 = -4.
    ExpectRect(CRect::FromPoints(CPoint(4, 8), CPoint(2, 3)), 4, 8, -1, -4);
}

TEST(Rect, EdgesAndCentre)
{
    const CRect r(2, 3, 5, 4);
    // The right edge is 2 + 5 = 7, one past the last column; the corner points below name that
    // last column, 6.
    EXPECT_EQ(r.GetRight(), 7);
    EXPECT_EQ(r.GetBottom(), 7);
    EXPECT_EQ(r.GetOrigin(), CPoint(2, 3));
    EXPECT_EQ(r.GetTopRight(), CPoint(6, 3));
    EXPECT_EQ(r.GetBottomRight(), CPoint(6, 6));
    EXPECT_EQ(r.GetBottomLeft(), CPoint(2, 6));
    EXPECT_EQ(r.GetCentre(), CPoint(4, 5));
    // Halves are truncated towards zero.
    EXPECT_EQ(CRect(0, 0, -5, -3).GetCentre(), CPoint(-2, -1));
}

TEST(Rect, Contains)
{
    struct Case {
        CRect rect;
        CPoint point;
        bool inside;
    };
    // Columns 10 to 14 and rows 20 to 23 are inside. A side of zero or less holds nothing:
    // normalising width -5 at x 10 would cover 4 to 8 and so include 8, but Contains takes the
    // size as it stands.
    const std::vector<Case> cases = {
        {CRect(10, 20, 5, 4), CPoint(10, 20), true},
        {CRect(10, 20, 5, 4), CPoint(14, 23), true},
        {CRect(10, 20, 5, 4), CPoint(15, 20), false},
        {CRect(10, 20, 5, 4), CPoint(10, 24), false},
        {CRect(10, 20, 5, 4), CPoint(9, 20), false},
        {CRect(10, 20, 5, 4), CPoint(10, 19), false},
        {CRect(10, 20, 0, 4), CPoint(10, 20), false},
        {CRect(10, 20, 5, 0), CPoint(10, 20), false},
        {CRect(10, 20, -5, 4), CPoint(8, 21), false},
        // The far edge lies beyond the 32-bit range and must not wrap round.
        {CRect(INT_MAX - 1, 0, 10, 10), CPoint(INT_MAX, 5), true},
        {CRect(INT_MAX - 1, 0, 10, 10), CPoint(INT_MIN, 5), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rect.Contains(c.point), c.inside)
            << c.rect.GetX() << "," << c.rect.GetY() << " " << c.rect.GetWidth() << "x" << c.rect.GetHeight()
            << " point " << c.point.GetX() << "," << c.point.GetY();
}

TEST(Rect, Intersects)
{
    struct Case {
        CRect a;
        CRect b;
        bool meets;
    };
    // A rectangle starting exactly on the right or bottom edge, at 10, counts as meeting, although
    // Contains excludes that column and row. One that ends at -5 + 5 = 0 does not reach the
    // origin.
    const std::vector<Case> cases = {
        {CRect(0, 0, 10, 10), CRect(10, 0, 5, 5), true}, // starts at the right edge
        {CRect(0, 0, 10, 10), CRect(0, 10, 5, 5), true}, // starts at the bottom edge
        {CRect(0, 0, 10, 10), CRect(11, 0, 5, 5), false},
        {CRect(0, 0, 10, 10), CRect(-5, -5, 5, 5), false}, // ends just before the origin
        {CRect(0, 0, 10, 10), CRect(-5, -5, 6, 6), true},
        {CRect(0, 0, 10, 10), CRect(2, 2, 3, 3), true},
        {CRect(2, 2, 3, 3), CRect(0, 0, 10, 10), true},
        // The other rectangle is normalised: (12, 12) with size -5 x -5 covers 8..12.
        {CRect(0, 0, 10, 10), CRect(12, 12, -5, -5), true},
        {CRect(0, 0, 10, 10), CRect(20, 20, -5, -5), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.Intersects(c.b), c.meets) << c.b.GetX() << "," << c.b.GetY();
}

TEST(Rect, SettersClamp)
{
    // Width and height are limited to 0 to 4096. A negative y is raised to 0 by SetY, but SetX
    // keeps a negative x.
    CRect r;
    r.SetWidth(5000);
    EXPECT_EQ(r.GetWidth(), 4096);
    r.SetWidth(-1);
    EXPECT_EQ(r.GetWidth(), 0);
    r.SetHeight(4096);
    EXPECT_EQ(r.GetHeight(), 4096);
    r.SetHeight(-7);
    EXPECT_EQ(r.GetHeight(), 0);
    r.SetY(-10);
    EXPECT_EQ(r.GetY(), 0);
    r.SetX(-10);
    EXPECT_EQ(r.GetX(), -10);
    r.SetOrigin(CPoint(-3, -4)); // the origin itself is taken as it is
    EXPECT_EQ(r.GetOrigin(), CPoint(-3, -4));
}

TEST(Rect, Moving)
{
    CRect r(1, 2, 3, 4);
    r.Offset(CPoint(10, -20));
    ExpectRect(r, 11, -18, 3, 4);
    ExpectRect(r.Translated(CPoint(-1, 1)), 10, -17, 3, 4);
    // Translated returns a moved copy, so r must still be where Offset put it.
    ExpectRect(r, 11, -18, 3, 4);
    // A step moves by the rectangle's own size: right by the width, 11 + 3 = 14, and down by the
    // height, -18 + 4 = -14.
    r.StepRight();
    ExpectRect(r, 14, -18, 3, 4);
    r.StepDown();
    ExpectRect(r, 14, -14, 3, 4);
    EXPECT_TRUE(r.Differs(CRect(14, -14, 3, 5)));
    EXPECT_FALSE(r.Differs(CRect(14, -14, 3, 4)));
}

TEST(Rect, InsetStopsEachAxisOnItsOwn)
{
    struct Case {
        CRect before;
        std::int32_t n;
        CRect after;
    };
    // Each axis moves in by n or by half its side, whichever is less. For 6 by 3 and n = 4 that is
    // 3 and 1, leaving 0 by 1. A negative n changes nothing.
    const std::vector<Case> cases = {
        {CRect(0, 0, 6, 3), 4, CRect(3, 1, 0, 1)},
        {CRect(0, 0, 10, 10), 4, CRect(4, 4, 2, 2)},
        {CRect(0, 0, 10, 10), 0, CRect(0, 0, 10, 10)},
        {CRect(0, 0, 10, 10), -3, CRect(0, 0, 10, 10)},
        {CRect(5, 5, 1, 0), 3, CRect(5, 5, 1, 0)},
        {CRect(0, 0, 7, 2), 1000000000, CRect(3, 1, 1, 0)},
    };
    for (const Case& c : cases) {
        CRect r = c.before;
        r.Inset(c.n);
        ExpectRect(r, c.after.GetX(), c.after.GetY(), c.after.GetWidth(), c.after.GetHeight());
    }
}

TEST(Rect, OutsetIsUnclamped)
{
    CRect r(0, 0, 4000, 10);
    r.Outset(100);
    // Each side grows by twice the margin: 4000 + 200 = 4200, which stays above the 4096 that
    // SetWidth allows.
    ExpectRect(r, -100, -100, 4200, 210);
}

TEST(Rect, Normalised)
{
    ExpectRect(CRect(1, 2, 3, 4).Normalised(), 1, 2, 3, 4);
    // A side of zero or less moves the origin by that side minus one: x becomes 10 - 3 - 1 = 6 and
    // y becomes 10 - 2 - 1 = 7. In the next case width 0 moves x to 9.
    ExpectRect(CRect(10, 10, -3, -2).Normalised(), 6, 7, 3, 2);
    ExpectRect(CRect(10, 10, 0, 5).Normalised(), 9, 10, 0, 5);
}

TEST(Rect, FitAspect)
{
    struct Case {
        CRect before;
        bool centre;
        float ratio;
        CRect after;
    };
    // The ratio is height divided by width, and one side shrinks to meet it: 100 by 100 at 1.5
    // becomes 67 wide. Centring shares out the lost length, as in (1992 - 1024) / 2 = 484. At
    // 1e-30 the width matching height 4000 would be 4e33, far beyond a 32-bit integer.
    const std::vector<Case> cases = {
        {CRect(0, 0, 200, 100), true, 1.0f, CRect(50, 0, 100, 100)},
        {CRect(0, 0, 200, 100), false, 1.0f, CRect(0, 0, 100, 100)},
        {CRect(0, 0, 100, 200), true, 1.0f, CRect(0, 50, 100, 100)},
        {CRect(0, 0, 200, 100), true, 0.5f, CRect(0, 0, 200, 100)},
        {CRect(0, 0, 0, 100), true, 1.0f, CRect(0, 0, 0, 100)},
        // Sides are rounded, not cut: 1024 / 1992 taken back through 1992
        // is a hair under 1024, two thirds of 100 is 66.7.
        {CRect(0, 0, 1992, 1024), true, 1.0f, CRect(484, 0, 1024, 1024)},
        {CRect(0, 0, 100, 100), false, 2.0f / 3.0f, CRect(0, 0, 100, 67)},
        {CRect(0, 0, 100, 100), false, 1.5f, CRect(0, 0, 67, 100)},
        // Extreme ratios stay within the side limits.
        {CRect(0, 0, 200, 100), false, 0.0f, CRect(0, 0, 200, 0)},
        {CRect(0, 0, 200, 100), false, -1.0f, CRect(0, 0, 200, 0)},
        {CRect(0, 0, 4000, 4000), false, 1e-30f, CRect(0, 0, 4000, 0)},
    };
    for (const Case& c : cases) {
        CRect r = c.before;
        r.FitAspect(c.centre, c.ratio);
        ExpectRect(r, c.after.GetX(), c.after.GetY(), c.after.GetWidth(), c.after.GetHeight());
    }
}

} // namespace
