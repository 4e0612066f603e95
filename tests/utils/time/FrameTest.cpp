/*
 * Checks a record of nine floats, eight blade values and a rotation, that is kept between 0 and 1
 * by its setters and arithmetic but not by its text reader. A table of setter and getter pointers
 * lets the same checks run over all nine fields. The remaining cases cover the text form, reading
 * it back, and comparison, where equality looks at the fields but ordering looks only at their
 * sum.
 */
#include "utils/time/Frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

static_assert(std::is_trivially_copyable_v<CFrame>, "frames are copied as plain records");

namespace {

using Setter = float (CFrame::*)(float);
using Getter = float (CFrame::*)() const;

struct FieldAccess
{
    const char* name;
    Setter set;
    Getter get;
};

// The entries stand in the order in which ToText writes the fields. The text order test relies on
// this when it fills the frame by index.
const FieldAccess kFields[] = {
    {"Blade 1A", &CFrame::SetBlade1A, &CFrame::GetBlade1A}, {"Blade 1B", &CFrame::SetBlade1B, &CFrame::GetBlade1B},
    {"Blade 2A", &CFrame::SetBlade2A, &CFrame::GetBlade2A}, {"Blade 2B", &CFrame::SetBlade2B, &CFrame::GetBlade2B},
    {"Blade 3A", &CFrame::SetBlade3A, &CFrame::GetBlade3A}, {"Blade 3B", &CFrame::SetBlade3B, &CFrame::GetBlade3B},
    {"Blade 4A", &CFrame::SetBlade4A, &CFrame::GetBlade4A}, {"Blade 4B", &CFrame::SetBlade4B, &CFrame::GetBlade4B},
    {"Rotation", &CFrame::SetRotation, &CFrame::GetRotation},
};

} // namespace

TEST(Frame, DefaultText)
{
    EXPECT_EQ(CFrame().ToText(), "0 0 0 0 0 0 0 0 0.5");
}

TEST(Frame, SettersClampAndReturnTheStoredValue)
{
    // Infinities go to the nearer limit, and a value that is not a number is stored as 0, so no
    // setter can put NaN into a frame.
    const struct
    {
        float in;
        float stored;
    } cases[] = {
        {1.5f, 1.0f},   {-0.2f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {0.0f, 0.0f},
        {std::numeric_limits<float>::infinity(), 1.0f}, {-std::numeric_limits<float>::infinity(), 0.0f},
        {std::nanf(""), 0.0f},
    };
    for (const FieldAccess& field : kFields)
        for (const auto& c : cases)
        {
            CFrame frame;
            EXPECT_EQ((frame.*field.set)(c.in), c.stored) << field.name << " " << c.in;
            EXPECT_EQ((frame.*field.get)(), c.stored) << field.name << " " << c.in;
        }
}

TEST(Frame, TextOrderAndNumberFormat)
{
    // Expected texts: each value rounded to a 32-bit float, printed with "%.9g".
    CFrame frame;
    // Nine different values make any two swapped fields visible. Only 0.5 is exact in binary, so
    // the others show their rounding at nine digits.
    const float values[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
    for (int i = 0; i < 9; ++i)
        (frame.*kFields[i].set)(values[i]);
    EXPECT_EQ(frame.ToText(), "0.100000001 0.200000003 0.300000012 0.400000006 0.5 0.600000024 0.699999988 "
                              "0.800000012 0.899999976");
}

TEST(Frame, FromTextKeepsFieldsPastTheLastNumber)
{
    CFrame frame;
    frame.SetBlade2B(0.75f);
    // The return value is the count of numbers read. The fourth field keeps its 0.75 and the
    // rotation its default 0.5.
    EXPECT_EQ(frame.FromText("0.3 0.4 0.5"), 3);
    EXPECT_EQ(frame.ToText(), "0.300000012 0.400000006 0.5 0.75 0 0 0 0 0.5");

    // Read as they are, without clamping.
    EXPECT_EQ(frame.FromText("52.22 -1 nan -nan inf -inf 0 1 2"), 9);
    EXPECT_EQ(frame.ToText(), "52.2200012 -1 nan -nan inf -inf 0 1 2");

    CFrame untouched;
    EXPECT_EQ(untouched.FromText(""), 0);
    // Reading stops at the first word that is not a number, so the 0.5 after it is not used.
    EXPECT_EQ(untouched.FromText("abc 0.5"), 0);
    EXPECT_EQ(untouched.ToText(), "0 0 0 0 0 0 0 0 0.5");

    CFrame roundTrip;
    roundTrip.SetBlade1A(0.123456789f);
    roundTrip.SetBlade4B(0.999f);
    roundTrip.SetRotation(0.0f);
    CFrame back;
    // Nine significant digits identify a 32-bit float exactly, so the frame read back must be
    // equal and not merely close.
    EXPECT_EQ(back.FromText(roundTrip.ToText()), 9);
    EXPECT_TRUE(back.Equals(roundTrip));
}

TEST(Frame, ArithmeticClampsEveryField)
{
    CFrame a;
    a.SetBlade1A(0.5f);
    CFrame b;
    b.SetBlade1A(0.75f);
    CFrame sum = a;
    // Blade 1A goes to 1.25 and is cut to 1. Both rotations hold the default 0.5, so they add up
    // to exactly 1, and in the subtraction below they cancel to 0.
    sum.AddInPlace(b);
    EXPECT_EQ(sum.GetBlade1A(), 1.0f);
    EXPECT_EQ(sum.GetRotation(), 1.0f);
    EXPECT_EQ(sum.GetBlade3B(), 0.0f);

    CFrame difference = a;
    difference.SubtractInPlace(b);
    EXPECT_EQ(difference.GetBlade1A(), 0.0f);
    EXPECT_EQ(difference.GetRotation(), 0.0f);

    CFrame scaled = a;
    scaled.Scale(3.0f);
    EXPECT_EQ(scaled.ToText(), "1 0 0 0 0 0 0 0 1");
    scaled = a;
    scaled.Scale(0.5f);
    EXPECT_EQ(scaled.ToText(), "0.25 0 0 0 0 0 0 0 0.25");
    // Zero times -1 is negative zero, which would print as "-0". The expected text therefore also
    // requires the clamp to yield a plain zero.
    scaled.Scale(-1.0f);
    EXPECT_EQ(scaled.ToText(), "0 0 0 0 0 0 0 0 0");
}

TEST(Frame, EqualityAndOrderBySum)
{
    // The default rotation of 0.5 is part of both sums, so the comparison is 0.8 against 0.81 even
    // though different blades are set.
    CFrame small;
    small.SetBlade1A(0.3f);
    CFrame large;
    large.SetBlade4B(0.31f);
    EXPECT_TRUE(small.IsLess(large));
    EXPECT_FALSE(large.IsLess(small));
    EXPECT_TRUE(small.Differs(large));

    // Equal sums make neither frame less than the other, although they differ field by field. Two
    // failed IsLess calls therefore do not mean that the frames are equal.
    CFrame left;
    left.SetBlade1A(0.25f);
    CFrame right;
    right.SetBlade2A(0.25f);
    EXPECT_FALSE(left.IsLess(right));
    EXPECT_FALSE(right.IsLess(left));
    EXPECT_FALSE(left.Equals(right));

    // 0.125 differs from both defaults, 0 and 0.5, so a field left out of the comparison would be
    // found here.
    for (const FieldAccess& field : kFields)
    {
        CFrame changed;
        (changed.*field.set)(0.125f);
        EXPECT_FALSE(changed.Equals(CFrame())) << field.name;
        EXPECT_TRUE(changed.Equals(changed)) << field.name;
    }
}
