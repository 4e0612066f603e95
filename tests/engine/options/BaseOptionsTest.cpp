/*
 * Checks the plain option store by itself, with no parent, file or macro involved: what a new
 * object holds, what Reset puts back, how the forward lists answer an index past their end, and
 * how numbers are held to their range. A derived class writes the fields directly, so the tests
 * can start from values that no setter has looked at. The clamp functions are static and are
 * called without an object.
 */
#include "engine/options/BaseOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Reaches the fields the way the options part and its mirror do.
class TestOptions : public CBaseOptions
{
public:
    // Each flag gets the opposite of what Reset gives it, and the source and type numbers all
    // differ (2 to 6), so a getter that reads the wrong field is caught.
    void Fill()
    {
        m_timecodeSource = 2;
        m_actionSource = 3;
        m_actionTaskType = 4;
        m_actionTouchScreenType = 5;
        m_patternType = 6;
        m_latitude = 10.5f;
        m_longitude = -20.25f;
        m_utc = -3;
        m_enableSounds = false;
        m_clock24Hours = false;
        m_trackCursor = false;
        m_forwardOsc = true;
        m_forwardUdp = true;
        m_checkUpdates = false;
        m_autoSave = false;
        CIpAddress address;
        // ASSERT_TRUE returns from Fill alone, not from the test that called it, and needs Fill to
        // return void.
        ASSERT_TRUE(address.Parse("10.0.0.1:9000"));
        // Two OSC entries against one UDP entry: index 1 is inside the first list and just past
        // the end of the second.
        m_oscForward = {address, address};
        m_udpForward = {address};
    }
};

} // namespace

// Sounds are the one flag checked here that construction leaves off and Reset turns on.
TEST(BaseOptions, ConstructionDiffersFromResetInTheSoundsFlag)
{
    TestOptions options;
    EXPECT_FALSE(options.GetEnableSounds());
    EXPECT_TRUE(options.GetClock24Hours());
    EXPECT_TRUE(options.GetTrackCursor());
    EXPECT_TRUE(options.GetCheckUpdates());
    EXPECT_TRUE(options.GetAutoSave());
    EXPECT_FALSE(options.GetForwardOsc());
    EXPECT_FALSE(options.GetForwardUdp());
    EXPECT_EQ(options.GetOscForwardCount(), 0u);
    EXPECT_EQ(options.GetLatitude(), 0.0f);

    options.Reset();
    EXPECT_TRUE(options.GetEnableSounds());
}

TEST(BaseOptions, ResetRestoresFlagsAndListsButKeepsNumbers)
{
    TestOptions options;
    options.Fill();
    options.Reset();

    EXPECT_TRUE(options.GetEnableSounds());
    EXPECT_TRUE(options.GetClock24Hours());
    EXPECT_TRUE(options.GetTrackCursor());
    EXPECT_TRUE(options.GetCheckUpdates());
    EXPECT_TRUE(options.GetAutoSave());
    EXPECT_FALSE(options.GetForwardOsc());
    EXPECT_FALSE(options.GetForwardUdp());
    EXPECT_EQ(options.GetOscForwardCount(), 0u);
    EXPECT_EQ(options.GetUdpForwardCount(), 0u);

    EXPECT_EQ(options.GetTimecodeSource(), 2u);
    EXPECT_EQ(options.GetActionSource(), 3u);
    EXPECT_EQ(options.GetActionTaskType(), 4u);
    EXPECT_EQ(options.GetActionTouchScreenType(), 5u);
    EXPECT_EQ(options.GetPatternType(), 6u);
    EXPECT_EQ(options.GetLatitude(), 10.5f);
    EXPECT_EQ(options.GetLongitude(), -20.25f);
    EXPECT_EQ(options.GetUtcOffset(), -3);
}

TEST(BaseOptions, AnEntryPastTheListIsTheEmptyAddress)
{
    TestOptions options;
    options.Fill();
    EXPECT_EQ(options.GetOscForwardAddress(1).GetHostOrder(), 0x0A000001u);
    EXPECT_EQ(options.GetOscForwardAddress(1).GetPort(), 9000);
    // With two entries, 2 is the first index past the end. The largest index would wrap to 0 if
    // the bounds check added one to it.
    for (uint32_t index : {2u, 100u, std::numeric_limits<uint32_t>::max()}) {
        EXPECT_EQ(options.GetOscForwardAddress(index).GetHostOrder(), 0u) << index;
        EXPECT_EQ(options.GetOscForwardAddress(index).GetPort(), 0) << index;
    }
    EXPECT_EQ(options.GetUdpForwardAddress(1).GetHostOrder(), 0u);
}

TEST(BaseOptions, LocationIsHeldToTheGlobe)
{
    // Each input goes through both clamps: 91 is cut to 90 as a latitude but stays 91 as a
    // longitude. An infinite input is refused and left unchanged, not cut to the limit.
    struct Case {
        float in;
        bool latitudeFits;
        float latitude;
        bool longitudeFits;
        float longitude;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases = {
        {52.22f, true, 52.22f, true, 52.22f},   {-90.0f, true, -90.0f, true, -90.0f},
        {91.0f, true, 90.0f, true, 91.0f},      {-200.0f, true, -90.0f, true, -180.0f},
        {180.5f, true, 90.0f, true, 180.0f},    {inf, false, inf, false, inf},
        {-inf, false, -inf, false, -inf},
    };
    for (const Case& c : cases) {
        float latitude = c.in;
        float longitude = c.in;
        EXPECT_EQ(CBaseOptions::ClampLatitude(latitude), c.latitudeFits) << c.in;
        EXPECT_EQ(CBaseOptions::ClampLongitude(longitude), c.longitudeFits) << c.in;
        EXPECT_EQ(latitude, c.latitude) << c.in;
        EXPECT_EQ(longitude, c.longitude) << c.in;
    }
    // NaN never compares equal to itself, so it cannot stand in the table; here the refusal is all
    // that is checked.
    float notANumber = std::nanf("");
    EXPECT_FALSE(CBaseOptions::ClampLatitude(notANumber));
    EXPECT_FALSE(CBaseOptions::ClampLongitude(notANumber));
}

TEST(BaseOptions, UtcOffsetIsHeldToRealOffsets)
{
    EXPECT_EQ(CBaseOptions::ClampUtcOffset(2), 2);
    EXPECT_EQ(CBaseOptions::ClampUtcOffset(-12), -12);
    EXPECT_EQ(CBaseOptions::ClampUtcOffset(14), 14);
    EXPECT_EQ(CBaseOptions::ClampUtcOffset(15), 14);
    EXPECT_EQ(CBaseOptions::ClampUtcOffset(-13), -12);
    // Cut to 32 bits before the comparison, these two would become -1 and 0 and pass as real
    // offsets.
    EXPECT_EQ(CBaseOptions::ClampUtcOffset(std::numeric_limits<int64_t>::max()), 14);
    EXPECT_EQ(CBaseOptions::ClampUtcOffset(std::numeric_limits<int64_t>::min()), -12);
}
