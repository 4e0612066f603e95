// What the programmer's tick hands on: the changes following a palette
// change that tells of its new values wait for it to tell, those following
// one that does not are read at every tick, however many come and go.
#include "engine/programmer/HeldValueQueue.h"

#include "TestRig.h"
#include "engine/programmer/PaletteChangeLink.h"
#include "engine/programmer/Programmer.h"
#include "engine/programmer/ProgrammerChange.h"
#include "engine/programmer/ProgrammerStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace enginetest;

namespace {

constexpr int32_t kDimmer = 3;

CArgument Level(float value)
{
    return CArgument::CArgumentOfFloat(value);
}

// A palette change of the test; `tells` says whether it tells the programmer
// of new values (SetValue then does).
class TestPaletteValue : public CPaletteChangeLink
{
public:
    TestPaletteValue(bool tells, CArgument value) : tells(tells), value(std::move(value)) {}
    uint32_t GetAttribute() const override { return kDimmer; }
    CArgument GetValue() const override { return value; }
    bool TellsOfNewValues() const override { return tells; }
    int32_t GetPaletteIndex() const override { return 0; }
    void SetValue(CProgrammer& programmer, CArgument next)
    {
        value = std::move(next);
        if (tells)
            programmer.PaletteChangeMoved(this);
    }
    bool tells;
    CArgument value;
};

class HeldValueQueueTest : public ::testing::Test
{
protected:
    HeldValueQueueTest() : patch(&engine), programmer(&engine, &patch, &selection)
    {
        for (int i = 0; i < 6; ++i)
            patch.AddFixture("Spot " + std::to_string(i + 1), {kDimmer});
    }
    ~HeldValueQueueTest() override { programmer.Close(); }

    // Every fixture's stream follows the palette change.
    void FollowAll(CPaletteChangeLink* palette)
    {
        for (int i = 0; i < 6; ++i)
            programmer.FindOrAddStream(patch.Fixture(i))->ReferencePaletteChange(palette);
    }
    float Slot(int fixture) const { return patch.Fixture(fixture)->ProgrammerSlot(kDimmer).GetFloat(); }

    RecordingParent engine;
    RigPatch patch;
    RigSelection selection;
    CProgrammer programmer;
};

TEST_F(HeldValueQueueTest, ChangesFollowingASilentPaletteChangeReadItAtEveryTickWhileOthersCome)
{
    TestPaletteValue silent(false, Level(0.2f));
    FollowAll(&silent);
    programmer.Tick();
    // Most of them go: those left still follow it.
    for (int i = 0; i < 5; ++i)
        programmer.RemoveStream(programmer.FindStream(patch.Fixture(i)));
    silent.value = Level(0.4f);
    programmer.Tick();
    EXPECT_FLOAT_EQ(Slot(5), 0.4f);
    FollowAll(&silent);
    silent.value = Level(0.6f);
    programmer.Tick();
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(Slot(i), 0.6f) << "fixture " << i;
    EXPECT_EQ(programmer.HeldValues().GetQueuedCount(), 0u);
}

TEST_F(HeldValueQueueTest, ChangesFollowingATellingPaletteChangeWaitForItToTell)
{
    TestPaletteValue silent(false, Level(0.2f));
    TestPaletteValue telling(true, Level(0.3f));
    FollowAll(&silent);
    programmer.Tick();
    // They now follow the one that tells: the silent one is no longer read.
    FollowAll(&telling);
    programmer.Tick();
    silent.value = Level(0.9f);
    programmer.Tick();
    EXPECT_FLOAT_EQ(Slot(0), 0.3f);

    telling.SetValue(programmer, Level(0.5f));
    EXPECT_EQ(programmer.HeldValues().GetQueuedCount(), 6u);
    programmer.Tick();
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(Slot(i), 0.5f) << "fixture " << i;

    // A change that lets it go keeps its last value and is no longer told.
    programmer.FindStream(patch.Fixture(0))->FindChange(kDimmer)->SetValue(Level(0.1f));
    programmer.Tick();
    telling.SetValue(programmer, Level(0.7f));
    EXPECT_EQ(programmer.HeldValues().GetQueuedCount(), 5u);
    programmer.ForgetPaletteChange(&telling);
    programmer.Tick();
    EXPECT_FLOAT_EQ(Slot(0), 0.1f);
    EXPECT_FLOAT_EQ(Slot(1), 0.7f);
    EXPECT_TRUE(programmer.HeldValues().GetFollowers(&telling).empty());
}

} // namespace
