/*
 * Runs one output pass over ranges that compete for channels and compares what reaches the owner.
 * The pass remembers the channels it has written and refuses them later, so the order of calls
 * decides the result.
 */
#include "engine/units/OutputPass.h"
#include "engine/units/UnitOwner.h"

#include "utils/fixtures/ChannelFunction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every write as "offset=value", in order.
class RecordingOwner : public CUnitOwner
{
public:
    void SetChannel(int32_t offset, uint8_t value) override
    {
        writes.push_back(std::to_string(offset) + "=" + std::to_string(value));
    }
    void NotifyAttribute(uint32_t) override {}
    void ReportAttribute(int32_t, const CArgument&) override {}
    std::vector<std::string> writes;
};

// A shutter channel 0 with closed 0..9, open 10..19 and a strobe 20..99, a
// second channel 1 with an idle span only, and a fine channel 2.
TEST(OutputPassTest, TheFirstRangeOfAChannelWinsAndIdleSpansRestTheOthers)
{
    RecordingOwner owner;
    COutputPass pass(owner);
    // 0.5 is 39 whole steps of the 79 from 20 to 99, so 59 is written.
    EXPECT_TRUE(pass.WriteRange(CChannelFunction(8, 0, 20, 99), 0.5f));
    EXPECT_FALSE(pass.WriteRange(CChannelFunction(0, 0, 0, 9), 0.0f));
    EXPECT_FALSE(pass.WriteRange(CChannelFunction(4), 0.0f));
    // Channel 0 is taken, channel 1 gets 200 from its first range, and the last range comes too
    // late.
    pass.WriteIdle({CChannelFunction(2, 0, 100, 255), CChannelFunction(2, 1, 200, 255), CChannelFunction(2, 1, 7, 9)});
    // Coarse channel 1 is taken but fine channel 2 is free, which is enough for true; the repeat
    // finds both taken.
    EXPECT_TRUE(pass.WriteRangePair(CChannelFunction(4, 1, 0, 255), CChannelFunction(5, 2, 0, 255), 1.0f));
    EXPECT_FALSE(pass.WriteRangePair(CChannelFunction(4, 1, 0, 255), CChannelFunction(5, 2, 0, 255), 1.0f));
    EXPECT_EQ(owner.writes, (std::vector<std::string>{"0=59", "1=200", "2=255"}));

    // An offset out of bounds is ignored, not remembered.
    pass.MarkWritten(600);
    EXPECT_FALSE(pass.IsWritten(600));
    EXPECT_FALSE(pass.IsWritten(-1));
}

} // namespace
