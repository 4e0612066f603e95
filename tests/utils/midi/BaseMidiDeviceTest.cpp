/*
 * Checks a record of three texts: input, output and map. It covers the empty default, the setters,
 * the exact comparison through Differs and Equals, and a derived class that overrides a setter.
 */
#include "utils/midi/BaseMidiDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(BaseMidiDevice, NewRecordHoldsThreeEmptyTexts)
{
    const CBaseMidiDevice device;
    EXPECT_EQ(device.GetInput(), "");
    EXPECT_EQ(device.GetOutput(), "");
    EXPECT_EQ(device.GetMap(), "");
}

TEST(BaseMidiDevice, SettersAssignTheirOwnText)
{
    CBaseMidiDevice device;
    device.SetInput("USB MIDI Interface");
    device.SetOutput("192.168.1.20");
    device.SetMap("Launch Control");
    EXPECT_EQ(device.GetInput(), "USB MIDI Interface");
    EXPECT_EQ(device.GetOutput(), "192.168.1.20");
    EXPECT_EQ(device.GetMap(), "Launch Control");
}

TEST(BaseMidiDevice, DiffersWhenAnyTextDiffers)
{
    const CBaseMidiDevice base("in", "out", "map");
    struct Case {
        CBaseMidiDevice other;
        bool differs;
    };
    // The row with "in" and "out" swapped holds the same texts in other places, so the comparison
    // has to go field by field.
    const std::vector<Case> cases = {
        {{"in", "out", "map"}, false},
        {{"IN", "out", "map"}, true},   // exact comparison, letter case included
        {{"in", "out ", "map"}, true},
        {{"in", "out", ""}, true},
        {{"", "", ""}, true},
        {{"out", "in", "map"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.other.GetInput() + "|" + c.other.GetOutput() + "|" + c.other.GetMap());
        EXPECT_EQ(base.Differs(c.other), c.differs);
        // Equals must be the exact opposite of Differs in each row.
        EXPECT_EQ(base.Equals(c.other), !c.differs);
    }
}

// The engine's device replaces the setters; a caller holding the base must reach them.
class CountingDevice : public CBaseMidiDevice {
public:
    void SetInput(const std::string& input) override
    {
        // Counts the call, then lets the base store the text, without which GetInput would stay
        // empty.
        ++calls;
        CBaseMidiDevice::SetInput(input);
    }
    int calls = 0;
};

TEST(BaseMidiDevice, SettersAreReachedThroughTheBase)
{
    CountingDevice device;
    CBaseMidiDevice& base = device;
    // Called through the base reference, so the count rises only if SetInput is virtual.
    base.SetInput("port");
    EXPECT_EQ(device.calls, 1);
    EXPECT_EQ(device.GetInput(), "port");
    // A copy of the record keeps the texts.
    const CBaseMidiDevice record = device;
    // The copy takes just the base part of the device, and the comparison looks at nothing else.
    EXPECT_TRUE(record.Equals(device));
}

} // namespace
