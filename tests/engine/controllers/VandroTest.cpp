// The Vandro and Keltor drivers: LED levels against python3's floats, the
// production test per edition, the defaults and their other macros.
#include "engine/controllers/Vandro.h"

#include "engine/controllers/Keltor.h"
#include "engine/controllers/PythonBytes.h"
#include "engine/controllers/QueuedRequests.h"
#include "engine/controllers/VessaTestOwner.h"
#include "engine/vocabulary/Command.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace vessaqueue;

// Runs both drivers against a test owner and compares the requests they leave queued. A test
// builds the driver, calls ClearRequests so that only the action under test counts, and then lets
// Take hand over the queue as command, index and payload. The comparison covers the whole queue in
// order, so an extra or misplaced request fails as well.
TEST(VandroTest, LedLevelsAreHeldToOneAndZero)
{
    CVessaTestOwner owner;
    CVandro vandro(&owner, DriverAddress());
    vandro.ClearRequests();
    vandro.SetLedLevel(0, 1.7f);
    vandro.SetLedLevel(4, -0.2f);
    vandro.SetLedLevel(1, 0.25f);
    // NaN compares false with every number, so a clamp made of comparisons can let it through. The
    // level expected is 0, the same bytes as for -0.2.
    vandro.SetLedLevel(2, std::nanf(""));
    const std::vector<Bytes> floats = vessatestbytes::Python(
        {"struct.pack('<f', 1.0)", "struct.pack('<f', 0.0)", "struct.pack('<f', 0.25)"});
    EXPECT_EQ(Take(vandro), (std::vector<SQueued>{{168, 0, floats[0]},
                                                 {168, 4, floats[1]},
                                                 {168, 1, floats[2]},
                                                 {168, 2, floats[1]}}));
}

TEST(VandroTest, DmxInputIsDroppedAndOutputsToggle)
{
    CVessaTestOwner owner;
    CKeltor keltor(&owner, DriverAddress());
    keltor.ClearRequests();
    CVessaMessage dmx(220);
    std::vector<std::uint8_t> levels(512, 200);
    // Only a pointer is passed, without a length, so the vector itself has to hold the full 512
    // levels.
    dmx.SetDmxData(levels.data());
    keltor.HandleReply(dmx);
    EXPECT_TRUE(owner.m_raised.empty());

    CMacro toggle(EObjectType::Vessa, ECommand::ccToggleOutput);
    toggle.SetIndex1(3);
    keltor.HandleMacro(toggle);
    EXPECT_EQ(Take(keltor), (std::vector<SQueued>{{170, 3, {}}}));
}

TEST(VandroTest, DefaultsAreOneFactoryDefaults)
{
    CVessaTestOwner owner;
    CVandro vandro(&owner, DriverAddress());
    vandro.ClearRequests();
    vandro.HandleMacro(CMacro(EObjectType::Vessa, ECommand::ccApplyDefaults));
    EXPECT_EQ(Take(vandro), (std::vector<SQueued>{{21, 0, {}}}));
}

struct SProductionCase
{
    std::int32_t model;
    std::int32_t edition;
    std::vector<SQueued> queued;
};

class VandroProductionTest : public testing::TestWithParam<SProductionCase>
{
};

TEST_P(VandroProductionTest, QueuesTheEditionsRequests)
{
    CVessaTestOwner owner;
    // Set before the driver is built, so the edition holds whether it is read at construction or
    // at the macro.
    owner.Host().edition = GetParam().edition;
    // One pointer serves both drivers because CKeltor derives from CVandro.
    std::unique_ptr<CVandro> driver;
    if (GetParam().model == 2)
        driver = std::make_unique<CVandro>(&owner, DriverAddress());
    else
        driver = std::make_unique<CKeltor>(&owner, DriverAddress());
    EXPECT_EQ(driver->GetModel(), GetParam().model);
    driver->ClearRequests();
    driver->HandleMacro(CMacro(EObjectType::Vessa, ECommand::ccPrepareProductionTest));
    EXPECT_EQ(Take(*driver), GetParam().queued);
}

const SQueued kTemplate{73, 0, TextBytes("Production Test")};

// The variant is the first of four payload bytes. Editions 9, 10 and 11 expect 0, 1 and 2.
SQueued Oem(std::uint8_t variant)
{
    return {8, 0, {variant, 0, 0, 0}};
}

SQueued Label(const char* label)
{
    return {18, 0, TextBytes(label)};
}

// Editions 10 and 11 share a label and differ only in the variant. Editions 0 and 14 lie outside 9
// to 11 and expect the template alone.
INSTANTIATE_TEST_SUITE_P(
    Editions, VandroProductionTest,
    testing::Values(SProductionCase{2, 9, {Oem(0), Label("MyVandro"), kTemplate}},
                    SProductionCase{2, 10, {Oem(1), Label("MyBrevo"), kTemplate}},
                    SProductionCase{2, 11, {Oem(2), Label("MyBrevo"), kTemplate}},
                    SProductionCase{2, 0, {kTemplate}},
                    SProductionCase{3, 9, {Oem(0), Label("MyKeltor"), kTemplate}},
                    SProductionCase{3, 10, {Oem(1), Label("MyTambrel"), kTemplate}},
                    SProductionCase{3, 11, {Oem(2), Label("MyTambrel"), kTemplate}},
                    SProductionCase{3, 14, {kTemplate}}));

} // namespace
