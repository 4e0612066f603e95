/*
 * Checks a vector of three floats: construction, arithmetic, length, direction, angles and
 * rotation about the z axis. Results are compared with a tolerance because roots and trigonometric
 * functions round. Much of the tables is given to inputs without a usable direction, such as zero
 * or NaN vectors, which must give defined results.
 */
#include "utils/geometry/Vector3.h"

#include "utils/geometry/Point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {
void ExpectXYZ(const CVector3& v, float x, float y, float z, const std::string& context = {})
{
    // The tolerance is absolute because a rotation can leave a tiny remainder where 0 is expected,
    // and a comparison relative to the value would reject it.
    EXPECT_NEAR(v.GetX(), x, 1e-6) << context;
    EXPECT_NEAR(v.GetY(), y, 1e-6) << context;
    EXPECT_NEAR(v.GetZ(), z, 1e-6) << context;
}
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kPi = std::numbers::pi_v<float>;
} // namespace

TEST(Vector3, ConstructionAndAccess)
{
    ExpectXYZ(CVector3(), 0, 0, 0);
    ExpectXYZ(CVector3::CVector3XYZ(1, 2, 3), 1, 2, 3);
    // A point becomes the middle of its unit cell, so 0.5 is added to both components: -3 gives
    // -2.5. The z component is 0.
    ExpectXYZ(CVector3::CVector3OfPoint(CPoint(0, 0)), 0.5f, 0.5f, 0);
    ExpectXYZ(CVector3::CVector3OfPoint(CPoint(-3, 10)), -2.5f, 10.5f, 0);
    CVector3 v(1, 2, 3), w;
    w.Assign(v).SetX(7);
    w.SetY(8);
    ExpectXYZ(w, 7, 8, 3);
    ExpectXYZ(v, 1, 2, 3);
}

TEST(Vector3, Arithmetic)
{
    const CVector3 a(1, 2, 3), b(0.5f, -1, 4);
    ExpectXYZ(CVector3::Sum(a, b), 1.5f, 1, 7);
    ExpectXYZ(CVector3::Difference(a, b), 0.5f, 3, -1);
    CVector3 c = a;
    c.AddInPlace(b);
    ExpectXYZ(c, 1.5f, 1, 7);
    c.SubtractInPlace(b);
    ExpectXYZ(c, 1, 2, 3);
    // Scaled returns a new vector, so a is checked again for being unchanged.
    ExpectXYZ(a.Scaled(-2), -2, -4, -6);
    ExpectXYZ(a, 1, 2, 3);
    c.ScaleInPlace(0.5f);
    ExpectXYZ(c, 0.5f, 1, 1.5f);
}

TEST(Vector3, Length)
{
    struct Case
    {
        CVector3 v;
        float length;
    };
    // (-2, 3, 6) gives the root of 4 + 9 + 36 = 49, which is 7. A NaN in any position tested gives
    // length 0 instead of spreading into the result.
    const std::vector<Case> cases = {
        {{3, 4, 0}, 5},
        {{0, 0, 0}, 0},
        {{-2, 3, 6}, 7},
        {{kNaN, 1, 1}, 0},
        {{1, 1, kNaN}, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.v.GetLength(), c.length);
}

TEST(Vector3, Normalise)
{
    CVector3 v(3, 0, 4);
    // Normalise changes the vector itself and also returns the result; both are checked, with 3 /
    // 5 = 0.6 and 4 / 5 = 0.8.
    const CVector3 result = v.Normalise();
    ExpectXYZ(v, 0.6f, 0, 0.8f);
    ExpectXYZ(result, 0.6f, 0, 0.8f);

    // Without a length there is no direction to keep: the vector stays as it was.
    CVector3 zero;
    ExpectXYZ(zero.Normalise(), 0, 0, 0);
    ExpectXYZ(zero, 0, 0, 0);
    CVector3 broken(kNaN, 1, 0);
    broken.Normalise();
    // Only y is compared, because the NaN in x would fail any comparison, even with itself.
    EXPECT_FLOAT_EQ(broken.GetY(), 1);
}

TEST(Vector3, AtanXY)
{
    struct Case
    {
        CVector3 v;
        float angle;
    };
    // With y at zero the angle is a quarter turn carrying the sign of x. For (0, 0) the quotient
    // would be NaN, but the expected angle is 0.
    const std::vector<Case> cases = {
        {{1, 1, 0}, kPi / 4},
        {{0, 1, 0}, 0},
        {{1, 0, 0}, kPi / 2},
        {{-1, 0, 0}, -kPi / 2},
        // x / y, not atan2: the opposite direction gives the same angle.
        {{-1, -1, 0}, kPi / 4},
        {{0, 0, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.v.GetAtanXY(), c.angle, 1e-6) << c.v.GetX() << "," << c.v.GetY();
}

TEST(Vector3, AngleBetween)
{
    struct Case
    {
        CVector3 a, b;
        float degrees;
    };
    // For (1, 1, 0) and (1, 0, 0) the cosine is 1 / 1.4142 = 0.7071, hence 45 degrees. A vector of
    // length zero has no angle, and 0 is expected instead of the result of a division by zero.
    const std::vector<Case> cases = {
        {{1, 0, 0}, {0, 1, 0}, 90},
        {{1, 0, 0}, {1, 0, 0}, 0},
        {{0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f}, 0},
        {{1, 0, 0}, {0, 0, 0}, 0},
        {{0, 0, 0}, {0, 0, 0}, 0},
        {{1, 0, 0}, {-1, 0, 0}, 180},
        // Rounding may push the cosine just past -1; the answer is still opposite.
        {{0.1f, 0.2f, 0.3f}, {-0.1f, -0.2f, -0.3f}, 180},
        {{-1.2164948f, -1.83505154f, -0.185567006f}, {26.4998589f, 39.9743652f, 4.04235125f}, 180},
        {{1, 1, 0}, {1, 0, 0}, 45},
        {{kNaN, 0, 0}, {1, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CVector3::AngleBetweenDegrees(c.a, c.b), c.degrees, 1e-3);
        // The radian form must match the same table: 90 / 180 * pi is about 1.5708.
        EXPECT_NEAR(CVector3::AngleBetween(c.a, c.b), c.degrees / 180.0f * kPi, 1e-5);
    }
}

TEST(Vector3, RotateZ)
{
    struct Case
    {
        CVector3 v;
        float degrees;
        CVector3 result;
    };
    // Positive angles turn x towards y and leave z alone. Both new components must come from the
    // old ones: (0, 1) at 90 degrees gives x = -1 and y = 0, but using the new x for y would give
    // -1.
    const std::vector<Case> cases = {
        {{1, 0, 0}, 90, {0, 1, 0}},
        {{1, 0, 5}, 180, {-1, 0, 5}},
        {{0, 1, -2}, 90, {-1, 0, -2}},
        {{1, 0, 0}, -90, {0, -1, 0}},
        {{1, 0, 0}, 360, {1, 0, 0}},
        {{2, 0, 0}, 45, {std::sqrt(2.0f), std::sqrt(2.0f), 0}},
    };
    for (const Case& c : cases) {
        // RotateZ works in place, so the constant case is copied first.
        CVector3 v = c.v;
        v.RotateZ(c.degrees);
        ExpectXYZ(v, c.result.GetX(), c.result.GetY(), c.result.GetZ(), "degrees " + std::to_string(c.degrees));
    }
}
