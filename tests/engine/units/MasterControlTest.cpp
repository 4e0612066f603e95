/*
 * Checks how the master level and blackout act on a caller's level and closed flag, both changed
 * in place.
 */
#include "engine/units/MasterControl.h"

#include <gtest/gtest.h>

namespace {

// Answers from public fields, so a row can set both states directly.
class TestMaster : public CMasterControl
{
public:
    float GetMasterLevel() const override { return level; }
    bool IsBlackout() const override { return blackout; }
    float level = 1.0f;
    bool blackout = false;
};

TEST(MasterControlTest, MasterScalesAndBlackoutCloses)
{
    struct Case
    {
        float master;
        bool blackout;
        float level;
        float expected;
        bool closedAfter;
    };
    // A master of 1.5 counts as 1 and leaves 0.8 alone. A master of 0 gives level 0 but does not
    // close.
    const Case cases[] = {
        {1.0f, false, 0.8f, 0.8f, false},
        {0.5f, false, 0.8f, 0.4f, false},
        {0.0f, false, 0.8f, 0.0f, false},
        {1.5f, false, 0.8f, 0.8f, false},
        {0.5f, true, 0.8f, 0.0f, true},
    };
    for (const Case& c : cases) {
        TestMaster master;
        master.level = c.master;
        master.blackout = c.blackout;
        float level = c.level;
        master.ApplyMaster(level);
        EXPECT_FLOAT_EQ(level, c.expected);
        bool closed = false;
        master.ApplyBlackout(closed);
        EXPECT_EQ(closed, c.closedAfter);
        // A flag that is already closed stays closed, with or without blackout.
        closed = true;
        master.ApplyBlackout(closed);
        EXPECT_TRUE(closed);
    }
}

} // namespace
