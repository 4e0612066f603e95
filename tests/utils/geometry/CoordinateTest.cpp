/*
 * Checks a pair of floats held within -1 to 1. Construction, the setters and Sum bring each
 * component into that range, while the in-place operations may leave it until Clamp is called. The
 * last cases cover copying, comparison and the four-decimal text.
 */
#include "utils/geometry/Coordinate.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {
void ExpectXY(const CCoordinate& c, float x, float y, const std::string& context = {})
{
    EXPECT_FLOAT_EQ(c.GetX(), x) << context;
    EXPECT_FLOAT_EQ(c.GetY(), y) << context;
}
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
} // namespace

TEST(Coordinate, ConstructionAndSettersClamp)
{
    ExpectXY(CCoordinate(), 0, 0);
    struct Case
    {
        float in, out;
    };
    const std::vector<Case> cases = {
        {1.5f, 1.0f}, {-2.0f, -1.0f}, {0.25f, 0.25f}, {-1.0f, -1.0f}, {1.0f, 1.0f},
        {kInf, 1.0f}, {-kInf, -1.0f}, {kNaN, 0.0f},
    };
    for (const Case& c : cases) {
        const std::string context = "value " + std::to_string(c.in);
        // The second component gets the negated input, so 1.5 tests both limits at once and must
        // give (1, -1). NaN is the one value unequal to itself, and it becomes 0 in both
        // components.
        ExpectXY(CCoordinate::CCoordinateXY(c.in, -c.in), c.out, c.in != c.in ? 0.0f : -c.out, context);
        CCoordinate set(0.5f, 0.5f);
        set.SetX(c.in);
        ExpectXY(set, c.out, 0.5f, context);
        set.SetY(c.in);
        ExpectXY(set, c.out, c.out, context);
    }
}

TEST(Coordinate, SumClampsButInPlaceArithmeticWaitsForClamp)
{
    const CCoordinate a(0.75f, 0.0f), b(0.5f, 0.0f);
    ExpectXY(CCoordinate::Sum(a, b), 1.0f, 0.0f);
    ExpectXY(CCoordinate::Sum(CCoordinate(-0.75f, 0.5f), CCoordinate(-0.5f, -0.25f)), -1.0f, 0.25f);

    // 0.75 + 0.5 stays 1.25 here, where Sum above already gave 1.
    CCoordinate c = a;
    c.AddInPlace(b);
    ExpectXY(c, 1.25f, 0.0f);
    c.Clamp();
    ExpectXY(c, 1.0f, 0.0f);

    CCoordinate d(-0.75f, 0.5f);
    d.SubtractInPlace(CCoordinate(0.5f, -0.75f));
    ExpectXY(d, -1.25f, 1.25f);
    // Scaling works on the unclamped -1.25 and gives -2.5; clamping before it would have given -2.
    d.ScaleInPlace(2.0f);
    ExpectXY(d, -2.5f, 2.5f);
    d.Clamp();
    ExpectXY(d, -1.0f, 1.0f);

    CCoordinate e(0.5f, -0.25f);
    e.ScaleInPlace(0.5f);
    ExpectXY(e, 0.25f, -0.125f);
}

TEST(Coordinate, CopyAssignEqualsDiffers)
{
    CCoordinate a, b;
    a.CopyFrom(CCoordinate(0.1f, 0.2f));
    // Assign returns b itself, so SetY changes b and leaves a at 0.2.
    b.Assign(a).SetY(0.3f);
    ExpectXY(a, 0.1f, 0.2f);
    ExpectXY(b, 0.1f, 0.3f);
    EXPECT_TRUE(a.Differs(b));
    EXPECT_FALSE(a.Equals(b));
    EXPECT_TRUE(a.Equals(CCoordinate(0.1f, 0.2f)));
    EXPECT_FALSE(a.Differs(CCoordinate(0.1f, 0.2f)));
    EXPECT_TRUE(CCoordinate(0.1f, 0.2f).Differs(CCoordinate(0.2f, 0.2f)));
}

TEST(Coordinate, ToText)
{
    struct Case
    {
        float x, y;
        const char* text;
    };
    // The text is rounded, not cut, so -0.99999 prints as -1.0000. A tiny negative value keeps its
    // sign as -0.0000.
    const std::vector<Case> cases = {
        {0.5f, -0.25f, "0.5000 -0.2500"},
        {0.0f, 0.0f, "0.0000 0.0000"},
        {1.0f, -1.0f, "1.0000 -1.0000"},
        {0.12345f, -0.99999f, "0.1235 -1.0000"},
        {-0.00001f, 0.00004f, "-0.0000 0.0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCoordinate(c.x, c.y).ToText(), c.text);
}
