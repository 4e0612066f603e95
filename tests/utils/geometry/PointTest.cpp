/*
 * Checks a point of two signed integers: copying, arithmetic, comparison and distance, with tables
 * of literal results. The in-place operations must agree with the functions that return a new
 * point. Two results go beyond the signed 32-bit range: the distance, which is 64 bits wide, and
 * the text, which prints components as unsigned.
 */
#include "utils/geometry/Point.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

TEST(Point, ConstructionCopyAndAssign)
{
    EXPECT_EQ(CPoint().GetX(), 0);
    EXPECT_EQ(CPoint().GetY(), 0);
    const CPoint p = CPoint::CPointXY(-3, 7);
    EXPECT_EQ(p.GetX(), -3);
    EXPECT_EQ(p.GetY(), 7);

    CPoint copy;
    copy.CopyFrom(p);
    EXPECT_TRUE(copy.Equals(p));

    CPoint a, b;
    // The inner Assign runs first and returns b, so a receives (5, 6) through it.
    a.Assign(b.Assign(CPoint(5, 6)));
    EXPECT_TRUE(a.Equals(CPoint(5, 6)));
    EXPECT_TRUE(b.Equals(CPoint(5, 6)));
}

TEST(Point, Arithmetic)
{
    struct Case
    {
        CPoint a, b, sum, difference;
    };
    const std::vector<Case> cases = {
        {{1, 2}, {3, 4}, {4, 6}, {-2, -2}},
        {{0, 0}, {-5, 9}, {-5, 9}, {5, -9}},
        {{-7, 3}, {-7, 3}, {-14, 6}, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(CPoint::Sum(c.a, c.b).Equals(c.sum)) << c.a.ToText() << " + " << c.b.ToText();
        EXPECT_TRUE(CPoint::Difference(c.a, c.b).Equals(c.difference)) << c.a.ToText() << " - " << c.b.ToText();
        // The in-place operations change their left operand, so they work on copies of the
        // constant case.
        CPoint added = c.a, subtracted = c.a;
        added.AddInPlace(c.b);
        subtracted.SubtractInPlace(c.b);
        EXPECT_TRUE(added.Equals(c.sum));
        EXPECT_TRUE(subtracted.Equals(c.difference));
    }
}

TEST(Point, EqualsAndDiffersLookAtBothComponents)
{
    struct Case
    {
        CPoint a, b;
        bool equal;
    };
    // The pair (2, 1) and (1, 2) has the same components in swapped places and must still differ.
    const std::vector<Case> cases = {
        {{1, 2}, {1, 2}, true},
        {{1, 2}, {1, 3}, false},
        {{1, 2}, {0, 2}, false},
        {{2, 1}, {1, 2}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Equals(c.b), c.equal) << c.a.ToText() << " " << c.b.ToText();
        EXPECT_EQ(c.a.Differs(c.b), !c.equal) << c.a.ToText() << " " << c.b.ToText();
    }
}

TEST(Point, ChebyshevDistance)
{
    const std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    const std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    struct Case
    {
        CPoint a, b;
        std::int64_t distance;
    };
    // The distance is the larger of the two axis differences: (10, 20) to (4, 29) gives 6 and 9,
    // hence 9. From the lowest to the highest value it is 2^32 - 1, so the subtraction has to be
    // done in 64 bits.
    const std::vector<Case> cases = {
        {{0, 0}, {-3, 2}, 3},
        {{0, 0}, {2, -3}, 3},
        {{5, 5}, {5, 5}, 0},
        {{10, 20}, {4, 29}, 9},
        {{lowest, 0}, {highest, 0}, 4294967295LL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPoint::ChebyshevDistance(c.a, c.b), c.distance) << c.a.ToText() << " " << c.b.ToText();
        EXPECT_EQ(CPoint::ChebyshevDistance(c.b, c.a), c.distance) << "symmetric";
    }
}

TEST(Point, ToTextPrintsUnsignedComponents)
{
    EXPECT_EQ(CPoint(3, 4).ToText(), "3:4");
    EXPECT_EQ(CPoint(0, 0).ToText(), "0:0");
    // A negative component prints as its value plus 2^32. The failure messages of the other tests
    // show negative points in this way too.
    EXPECT_EQ(CPoint(-1, 12).ToText(), "4294967295:12");
}
