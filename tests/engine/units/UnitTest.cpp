/*
 * Checks how fractions become DMX bytes and what a unit must do when a value or its highlight
 * changes. RecordingOwner stands in for the receiver of the writes, so the range helpers of
 * CUnitOwner and the small TestUnit can run without a fixture. TestUnit passes its level through
 * WriteRange to SetChannel, and the tests read the bytes, the write count and the notifications
 * there. Undefined ranges are covered both directly and through a unit.
 */
#include "engine/units/DmxConversion.h"
#include "engine/units/Unit.h"
#include "engine/units/UnitOwner.h"

#include "utils/fixtures/ChannelFunction.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Keeps the DMX values written, by channel offset, and the reports.
class RecordingOwner : public CUnitOwner
{
public:
    void SetChannel(int32_t offset, uint8_t value) override
    {
        // Keeps the last value per offset. Reading an offset that was never written yields 0 and
        // adds an entry, so use the write count to prove that nothing was sent.
        channels[offset] = value;
        ++writes;
    }
    void NotifyAttribute(uint32_t id) override { notified.push_back(id); }
    void ReportAttribute(int32_t attribute, const CArgument&) override { reported.push_back(attribute); }

    std::map<int32_t, uint8_t> channels;
    int writes = 0;
    std::vector<uint32_t> notified;
    std::vector<int32_t> reported;
};

struct RangeCase
{
    float fraction;
    uint8_t minimum;
    uint8_t maximum;
    uint8_t coarse;
    uint8_t fine;
};

// Expected values computed with python3 in float32 (struct round trips) from v = trunc(x * 65535) and
// trunc(min + (max - min) * byte / 255).
TEST(UnitOwnerTest, WriteRangeTruncatesLikeFloat32)
{
    // Worked case 0.1 in 100..50: trunc(0.1 * 65535) is 6553, high byte 25 and low byte 153.
    // Coarse is 100 - 50 * 25 / 255 = 95.1, so 95, and fine is 100 - 50 * 153 / 255 = 70. A
    // negative fraction counts by its size, so -0.5 gives the bytes of 0.5, and 1.5 is held to 1.
    const RangeCase cases[] = {
        {0.5f, 0, 255, 127, 255},   {1.0f, 0, 255, 255, 255},   {0.0f, 0, 255, 0, 0},
        {0.5f, 255, 0, 128, 0},     {1.0f, 255, 0, 0, 0},       {0.0f, 255, 0, 255, 255},
        {0.25f, 10, 20, 12, 20},    {-0.5f, 0, 255, 127, 255},  {1.5f, 0, 255, 255, 255},
        {0.1f, 100, 50, 95, 70},    {0.999f, 0, 255, 255, 189},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.fraction) + " in " + std::to_string(c.minimum) + ".." +
                     std::to_string(c.maximum));
        RecordingOwner owner;
        // The arguments are function, channel offset, minimum and maximum, so coarse lands on
        // offset 3 and fine on 4.
        const CChannelFunction coarse(4, 3, c.minimum, c.maximum);
        const CChannelFunction fine(5, 4, c.minimum, c.maximum);
        owner.WriteRange(coarse, c.fraction);
        EXPECT_EQ(owner.channels[3], c.coarse);
        owner.WriteRangePair(coarse, fine, c.fraction);
        EXPECT_EQ(owner.channels[3], c.coarse);
        EXPECT_EQ(owner.channels[4], c.fine);
    }
}

TEST(UnitOwnerTest, UndefinedRangesWriteNothing)
{
    RecordingOwner owner;
    owner.WriteRange(CChannelFunction(4), 0.5f);
    // The two halves are checked separately: an undefined coarse range doesn't hold back the
    // defined fine one, which makes the single write.
    owner.WriteRangePair(CChannelFunction(4), CChannelFunction(5, 9, 0, 255), 1.0f);
    EXPECT_EQ(owner.writes, 1);
    EXPECT_EQ(owner.channels[9], 255);
}

TEST(DmxConversionTest, SplitCoarseFine)
{
    struct Case
    {
        float fraction;
        uint8_t coarse;
        uint8_t fine;
    };
    // Unlike WriteRange, this split holds a negative fraction to 0 instead of using its size.
    const Case cases[] = {{0.0f, 0, 0},     {1.0f, 255, 255}, {0.5f, 127, 255}, {-0.2f, 0, 0},
                          {2.0f, 255, 255}, {0.25f, 63, 255}, {0.75f, 191, 255}};
    for (const Case& c : cases) {
        // Starting from 1, a value no case expects, shows that zeros are really written.
        uint8_t coarse = 1;
        uint8_t fine = 1;
        SplitCoarseFine(c.fraction, coarse, fine);
        EXPECT_EQ(coarse, c.coarse) << c.fraction;
        EXPECT_EQ(fine, c.fine) << c.fraction;
    }
}

// A unit of one Float attribute on one range.
class TestUnit : public CUnit
{
public:
    static constexpr int32_t kAttribute = 8;

    TestUnit(CUnitOwner* owner, CChannelFunction range) : CUnit(owner), m_range(range) {}

    bool Supports(int32_t attribute) const override { return attribute == kAttribute && m_range.IsDefined(); }
    void FillValue(int32_t attribute, CArgument& value) override
    {
        // Other attributes leave the argument untouched, which is why GetValue reports them as
        // Unknown.
        if (attribute == kAttribute)
            value.SetFloat(m_level);
    }
    void SetValue(int32_t attribute, const CArgument& value) override
    {
        // An equal value ends here, before any write or notification.
        if (attribute != kAttribute || value.GetFloat() == m_level)
            return;
        // Stored before Output, which reads the member, and notified last, when the new level has
        // been written.
        m_level = value.GetFloat();
        Output();
        m_owner->NotifyAttribute(500 + kAttribute);
    }
    // Highlight replaces the level on the way out and leaves the stored one alone, so switching it
    // off can bring that level back.
    void Output() override { m_owner->WriteRange(m_range, m_highlight ? 1.0f : m_level); }

private:
    CChannelFunction m_range;
    float m_level = 0.0f;
};

TEST(UnitTest, TheContractOfEveryUnit)
{
    RecordingOwner owner;
    TestUnit unit(&owner, CChannelFunction(4, 2, 0, 255));
    EXPECT_EQ(unit.GetValue(TestUnit::kAttribute).GetKind(), ArgumentKind::Float);
    EXPECT_EQ(unit.GetValue(3).GetKind(), ArgumentKind::Unknown);

    unit.SetValue(TestUnit::kAttribute, CArgument::CArgumentOfFloat(0.5f));
    EXPECT_EQ(owner.channels[2], 127);
    EXPECT_EQ(owner.notified, (std::vector<uint32_t>{508}));
    unit.SetValue(TestUnit::kAttribute, CArgument::CArgumentOfFloat(0.5f));
    // The count stays at 1, which the channel value alone couldn't show, since a second write
    // would leave 127 as well.
    EXPECT_EQ(owner.writes, 1);
    EXPECT_EQ(owner.notified.size(), 1u);

    // Highlight: the same flag does nothing; on shows the highlight, off the stored value.
    unit.SetHighlight(false);
    EXPECT_EQ(owner.writes, 1);
    unit.SetHighlight(true);
    EXPECT_EQ(owner.channels[2], 255);
    unit.SetHighlight(false);
    EXPECT_EQ(owner.channels[2], 127);

    // Without a defined range the unit plays nothing but still stores.
    RecordingOwner silent;
    TestUnit empty(&silent, CChannelFunction(4));
    EXPECT_FALSE(empty.Supports(TestUnit::kAttribute));
    // SetValue doesn't ask Supports first; it stores and calls Output, and WriteRange drops the
    // undefined range.
    empty.SetValue(TestUnit::kAttribute, CArgument::CArgumentOfFloat(0.3f));
    EXPECT_EQ(silent.writes, 0);
    EXPECT_FLOAT_EQ(empty.GetValue(TestUnit::kAttribute).GetFloat(), 0.3f);
}

} // namespace
