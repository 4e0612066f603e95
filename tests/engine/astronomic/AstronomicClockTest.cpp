// The astronomic clock in the engine, run by the test at a chosen local date
// and time, with a recording action manager.
#include "../dashboards/DashboardRig.h"
#include "engine/astronomic/AstronomicClock.h"
#include "engine/options/Options.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/time/Clock.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <chrono>
#include <ctime>
#include <memory>

using dashboardtest::DashboardRig;
using dashboardtest::Event;

namespace {

// "HH:MM" of a time.
inline std::string HhMm(const CTime& time)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", time.GetHours(), time.GetMinutes());
    return text;
}

constexpr int32_t kType = EObjectType::AstronomicClock;

// The instant of a local date and time in the process's zone.
std::chrono::system_clock::time_point Local(int year, int month, int day, int hour, int minute, int second)
{
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&parts));
}

class AstronomicInTheEngine : public ::testing::Test
{
protected:
    explicit AstronomicInTheEngine(bool actionManager = true)
    {
        clock.SetSource([this] { return now; });
        clock.Update();
        rig = std::make_unique<DashboardRig>(dashboardtest::RigOptions{
            .actionManager = actionManager, .options = true, .programParts = {EPartSlot::AstronomicClock}},
            &clock);
        rig->TakeSent();
        rig->TakeEvents();
    }

    CAstronomicClock& Astro()
    {
        return *static_cast<CAstronomicClock*>(rig->Engine().GetSlotPart(EPartSlot::AstronomicClock));
    }

    // One engine tick at the chosen clock's present time (the engine's pacer
    // sets the process clock; here the test does).
    void Step()
    {
        clock.Update();
        rig->Tick();
    }

    // Ticks the engine for that many seconds of the chosen clock.
    void Run(double seconds)
    {
        const int ticks = static_cast<int>(seconds * 40 + 0.5);
        for (int i = 0; i < ticks; ++i) {
            now += std::chrono::milliseconds(25);
            Step();
        }
    }

    std::vector<uint32_t> Notifications() { return DashboardRig::Notifications(rig->TakeSent(), kType); }

    std::vector<int32_t> Types()
    {
        std::vector<int32_t> types;
        for (const Event& event : rig->TakeEvents()) {
            EXPECT_EQ(event.source, 4);
            EXPECT_EQ(event.value.GetFloat(), 0.0f);
            types.push_back(event.type);
        }
        return types;
    }

    std::chrono::system_clock::time_point now = Local(2024, 6, 21, 5, 20, 50);
    CClock clock;
    std::unique_ptr<DashboardRig> rig;
};

TEST_F(AstronomicInTheEngine, TheDefaultPlaceAndTodaysTimes)
{
    EXPECT_FLOAT_EQ(Astro().GetLatitude(), 52.22f);
    EXPECT_FLOAT_EQ(Astro().GetLongitude(), 4.53f);
    EXPECT_EQ(Astro().GetUtcOffset(), 2);
    EXPECT_EQ(HhMm(Astro().GetSunrise()), "05:21");
    EXPECT_EQ(HhMm(Astro().GetSunset()), "22:07");
}

TEST_F(AstronomicInTheEngine, SunriseFiresOnceAlsoAcrossAStall)
{
    Run(9.0); // to 05:20:59
    EXPECT_TRUE(Types().empty());
    Run(5.0);
    EXPECT_EQ(Types(), (std::vector<int32_t>{4}));
    Run(70.0);
    EXPECT_TRUE(Types().empty()) << "never twice";

    // Next day: the engine stalls for three seconds across the sunrise.
    now = Local(2024, 6, 22, 5, 20, 58);
    Run(1.0);
    EXPECT_EQ(Astro().GetComputedDate().GetDay(), 22u);
    const std::string rise = HhMm(Astro().GetSunrise());
    EXPECT_EQ(rise, "05:21");
    Types();
    now += std::chrono::seconds(3);
    Step();
    Run(1.0);
    EXPECT_EQ(Types(), (std::vector<int32_t>{4})) << "fired late rather than not at all";
    // Setting the clock back over the time again fires nothing more today.
    now = Local(2024, 6, 22, 5, 20, 50);
    Run(20.0);
    EXPECT_TRUE(Types().empty());
}

TEST_F(AstronomicInTheEngine, SettingsRecomputeAndReportOnlyChanges)
{
    CMacro set(kType, 548);
    set.SetValue(CArgument::CArgumentOfFloat(52.22f));
    rig->Post(set);
    Step();
    EXPECT_TRUE(Notifications().empty()) << "an equal value sends nothing";

    struct Case
    {
        float value;
        int32_t expected;
    };
    for (const Case& c : {Case{2.9f, 2}, Case{-1.5f, -1}, Case{1e30f, 14}, Case{2.0f, 2}}) {
        CMacro utc(kType, 552);
        utc.SetValue(CArgument::CArgumentOfFloat(c.value));
        rig->Post(utc);
        Step();
        EXPECT_EQ(Astro().GetUtcOffset(), c.expected) << c.value;
    }
    EXPECT_EQ(rig->Engine().GetOptionsPart()->GetUtcOffset(), 2);
    Notifications();

    // The longitude moves both times by the same minutes.
    Astro().SetLongitude(4.53f + 2.5f);
    EXPECT_EQ(Notifications(), (std::vector<uint32_t>{201, 259, 260}));
    EXPECT_FLOAT_EQ(rig->Engine().GetOptionsPart()->GetLongitude(), 7.03f);

    CMacro ask(kType, 553);
    rig->Post(ask);
    Step();
    const std::vector<CMacro> sent = rig->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetCommand(), 553);
    EXPECT_EQ(HhMm(sent[0].GetValue().GetTime()), "05:11");
}

TEST_F(AstronomicInTheEngine, APolarDayShowsMidnightAndFiresNothing)
{
    Astro().SetLatitude(78.0f);
    EXPECT_EQ(HhMm(Astro().GetSunrise()), "00:00");
    EXPECT_FALSE(Astro().HasSunrise());
    now = Local(2024, 6, 21, 23, 59, 58);
    Run(4.0);
    EXPECT_TRUE(Types().empty());
    EXPECT_EQ(Astro().GetComputedDate().GetDay(), 22u);
}

// At 69.6 N, 21.0 W and one hour ahead of UTC the sunset of 3 May 2024 comes
// in the last half minute of the day. Its event fires in the day's last
// second, once, and not at the midnight that begins the day (a day early).
TEST_F(AstronomicInTheEngine, ASunsetInTheLastHalfMinuteFiresAtTheEndOfItsOwnDay)
{
    Astro().SetLatitude(69.6f);
    Astro().SetLongitude(-21.0f);
    Astro().SetUtcOffset(1);
    now = Local(2024, 5, 2, 23, 59, 58);
    Run(6.0);
    EXPECT_EQ(Astro().GetComputedDate().GetDay(), 3u);
    EXPECT_TRUE(Astro().HasSunset());
    EXPECT_EQ(Astro().GetSunset().GetHours(), 23);
    EXPECT_EQ(Astro().GetSunset().GetMinutes(), 59);
    EXPECT_EQ(Astro().GetSunset().GetSeconds(), 59);
    EXPECT_TRUE(Types().empty()) << "nothing at the midnight that begins the day";
    // The jump to the evening passes the sunrise, which fires late.
    now = Local(2024, 5, 3, 23, 59, 56);
    Run(1.0);
    EXPECT_EQ(Types(), (std::vector<int32_t>{4}));
    Run(1.5);
    EXPECT_EQ(Types(), (std::vector<int32_t>{}));
    Run(1.4);
    EXPECT_EQ(Types(), (std::vector<int32_t>{5}));
}

class AstronomicWithoutActions : public AstronomicInTheEngine
{
protected:
    AstronomicWithoutActions()
        : AstronomicInTheEngine(false)
    {
    }
};

TEST_F(AstronomicWithoutActions, NothingFiresButTheDateIsFollowed)
{
    Run(20.0);
    EXPECT_TRUE(rig->TakeEvents().empty());
    now = Local(2024, 12, 21, 12, 0, 0);
    Run(1.0);
    EXPECT_EQ(Astro().GetComputedDate().GetMonth(), 12u);
    // astral: 09:48:54.
    EXPECT_EQ(HhMm(Astro().GetSunrise()), "09:49");
}

} // namespace
