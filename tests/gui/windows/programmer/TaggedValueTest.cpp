// The tagged value record: equality by kind over every kind, and copies
// that own their bytes.
#include "gui/windows/programmer/TaggedValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Only the third constructor argument varies, so two results differ exactly when the numbers
// passed differ.
CTime Seconds(int seconds)
{
    return CTime(0, 0, seconds);
}

} // namespace

// Walks a table of record pairs and checks each pair in both directions. Two records are equal
// only when they share a kind and that kind's own payload matches, so the number 1 and the bool
// true differ although their values agree.
TEST(TaggedValueTest, EqualityFollowsTheKind)
{
    const std::uint8_t abc[] = {1, 2, 3};
    const std::uint8_t abd[] = {1, 2, 4};
    const std::uint8_t ab[] = {1, 2};
    CColourValue red;
    red.SetRedByte(255);
    // Starts as a copy of red and moves one component by one step, so the colour row below fails
    // if the comparison leaves amber out.
    CColourValue amber = red;
    amber.SetAmberByte(1);
    // The first row holds a rule that is easy to break: two records without a kind do not count as
    // equal, so Equals cannot be used to ask whether both are empty.
    const struct
    {
        const char* what;
        CTaggedValue a;
        CTaggedValue b;
        bool equal;
    } cases[] = {
        {"empty and empty", CTaggedValue(), CTaggedValue(), false},
        {"coordinate and empty", CTaggedValue(CCoordinate(0, 0)), CTaggedValue(), false},
        {"same coordinates", CTaggedValue(CCoordinate(0.5f, -0.25f)), CTaggedValue(CCoordinate(0.5f, -0.25f)), true},
        // Compared exactly, not within a tolerance.
        {"coordinates one step apart", CTaggedValue(CCoordinate(0.5f, -0.25f)),
         CTaggedValue(CCoordinate(0.5f, std::nextafter(-0.25f, 0.0f))), false},
        {"texts", CTaggedValue::OfText("Spot"), CTaggedValue::OfText("Spot"), true},
        {"texts of other length", CTaggedValue::OfText("Spot"), CTaggedValue::OfText("Spot "), false},
        {"numbers", CTaggedValue::OfUnsigned(7), CTaggedValue::OfUnsigned(7), true},
        {"other numbers", CTaggedValue::OfUnsigned(7), CTaggedValue::OfUnsigned(8), false},
        {"number and bool of the same value", CTaggedValue::OfUnsigned(1), CTaggedValue::OfBool(true), false},
        {"bools", CTaggedValue::OfBool(true), CTaggedValue::OfBool(true), true},
        {"other bools", CTaggedValue::OfBool(true), CTaggedValue::OfBool(false), false},
        {"reals", CTaggedValue::OfFloat(0.25f), CTaggedValue::OfFloat(0.25f), true},
        {"other reals", CTaggedValue::OfFloat(0.25f), CTaggedValue::OfFloat(0.5f), false},
        {"handles", CTaggedValue::OfHandle(1ull << 40), CTaggedValue::OfHandle(1ull << 40), true},
        {"other handles", CTaggedValue::OfHandle(1ull << 40), CTaggedValue::OfHandle(1), false},
        {"waves", CTaggedValue::OfWave({3, 1, 2, 3}), CTaggedValue::OfWave({3, 1, 2, 3}), true},
        {"waves differing in the last part", CTaggedValue::OfWave({3, 1, 2, 3}), CTaggedValue::OfWave({3, 1, 2, 4}),
         false},
        {"waves differing in the sign of the second setting", CTaggedValue::OfWave({3, 1, 2, 3}),
         CTaggedValue::OfWave({3, 1, -2, 3}), false},
        {"colours", CTaggedValue::OfColour(red), CTaggedValue::OfColour(red), true},
        {"colours differing in amber", CTaggedValue::OfColour(red), CTaggedValue::OfColour(amber), false},
        {"times", CTaggedValue::OfTime(Seconds(5)), CTaggedValue::OfTime(Seconds(5)), true},
        {"other times", CTaggedValue::OfTime(Seconds(5)), CTaggedValue::OfTime(Seconds(6)), false},
        {"raw bytes", CTaggedValue::OfRaw(abc, 3), CTaggedValue::OfRaw(abc, 3), true},
        {"other raw bytes", CTaggedValue::OfRaw(abc, 3), CTaggedValue::OfRaw(abd, 3), false},
        // The longer record must not read past the shorter buffer.
        {"raw bytes, longer first", CTaggedValue::OfRaw(abc, 3), CTaggedValue::OfRaw(ab, 2), false},
        {"raw bytes, shorter first", CTaggedValue::OfRaw(ab, 2), CTaggedValue::OfRaw(abc, 3), false},
        {"no raw bytes", CTaggedValue::OfRaw(nullptr, 0), CTaggedValue::OfRaw(nullptr, 0), true},
        {"text and raw bytes", CTaggedValue::OfText("\x01\x02\x03"), CTaggedValue::OfRaw(abc, 3), false},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(entry.a.Equals(entry.b), entry.equal) << entry.what;
        // The reverse call matters most for the raw rows of 3 and 2 bytes. A comparison that
        // trusts the length of its own side passes in one direction and overruns the buffer in the
        // other.
        EXPECT_EQ(entry.b.Equals(entry.a), entry.equal) << entry.what << " (turned round)";
    }
}

// Getters that do not belong to a record's kind still answer with a neutral value, so callers may
// read them without checking the kind first.
TEST(TaggedValueTest, DefaultsAndCoordinateConstruction)
{
    const CTaggedValue empty;
    EXPECT_EQ(empty.GetKind(), CTaggedValue::kNone);
    EXPECT_EQ(empty.GetCoordinate(), CCoordinate(0, 0));
    EXPECT_EQ(empty.GetColour().GetComponent(CColourValue::Red), 0);
    // The neutral colour is not all zeros: its colour components start at 0 but alpha starts at
    // 65535, the largest 16-bit value.
    EXPECT_EQ(empty.GetColour().GetComponent(CColourValue::Alpha), 65535);
    EXPECT_EQ(empty.GetRaw(), nullptr);
    EXPECT_EQ(empty.GetNumber(), 0u);
    EXPECT_TRUE(empty.GetText().empty());
    EXPECT_TRUE(empty.GetTime().Equals(CTime()));

    const CTaggedValue point(CCoordinate(-0.5f, 2.0f));
    EXPECT_EQ(point.GetKind(), CTaggedValue::kCoordinate);
    // The coordinate keeps its components within -1..1.
    EXPECT_EQ(point.GetCoordinate(), CCoordinate(-0.5f, 1.0f));
    // A coordinate record leaves the number at 0, so nothing of the point shows through the number
    // getter.
    EXPECT_EQ(point.GetNumber(), 0u);
}

// Copy construction and assignment each have to allocate a buffer of their own. Sharing the
// pointer would leave the copies reading freed memory once the source is gone.
TEST(TaggedValueTest, CopiesOwnTheirRawBytes)
{
    const std::uint8_t bytes[] = {9, 8, 7, 6};
    // Held on the heap so that the test can end the source's life while both copies are still in
    // scope.
    auto source = std::make_unique<CTaggedValue>(CTaggedValue::OfRaw(bytes, 4));
    CTaggedValue copy(*source);
    // Begins as a text, so the assignment has to replace the kind as well as take over the bytes.
    CTaggedValue assigned = CTaggedValue::OfText("before");
    assigned = *source;
    // Stops the test here on a null buffer, because the reads further down go straight through
    // this pointer.
    ASSERT_NE(copy.GetRaw(), nullptr);
    EXPECT_NE(copy.GetRaw(), source->GetRaw());
    EXPECT_NE(assigned.GetRaw(), source->GetRaw());
    // Together with the two checks above, this shows three separate buffers: source, copy and
    // assigned.
    EXPECT_NE(assigned.GetRaw(), copy.GetRaw());
    EXPECT_TRUE(copy.Equals(*source));
    EXPECT_TRUE(assigned.Equals(*source));
    // The copies outlive their source with their bytes intact.
    source.reset();
    // The pointer carries no length; the 4 is the count given to OfRaw above and must change with
    // it.
    EXPECT_EQ(std::vector<std::uint8_t>(copy.GetRaw(), copy.GetRaw() + 4), std::vector<std::uint8_t>({9, 8, 7, 6}));
    EXPECT_EQ(std::vector<std::uint8_t>(assigned.GetRaw(), assigned.GetRaw() + 4),
              std::vector<std::uint8_t>({9, 8, 7, 6}));
    // Assigning a record without bytes drops the buffer; assigning to itself keeps it.
    assigned = CTaggedValue(CCoordinate(0.1f, 0.2f));
    EXPECT_EQ(assigned.GetRaw(), nullptr);
    // The reference makes the next line a self-assignment without spelling it out, which some
    // compilers warn about. An operator that frees its buffer before copying would lose the bytes
    // there.
    CTaggedValue& same = copy;
    copy = same;
    // For raw records the number is the byte count, here 4, so index 3 below is the last byte.
    EXPECT_EQ(copy.GetNumber(), 4u);
    EXPECT_EQ(copy.GetRaw()[3], 6);
}
