// Sunrise and sunset against python3-astral's NOAA times for every day of a
// year at four places, one in each quarter of the globe but the south-west.
#include "support/RunCommand.h"
#include "utils/time/SunriseSunset.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <cmath>
#include <sstream>
#include <string>

namespace {

// "HH:MM" of a time.
inline std::string HhMm(const CTime& time)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", time.GetHours(), time.GetMinutes());
    return text;
}

std::string Model(const std::string& arguments)
{
    std::string output;
    EXPECT_TRUE(RunCommand(std::string("/usr/bin/python3 '") + STAGORIN_SOURCE_DIR +
                               "/tests/utils/time/SunTimesModel.py' " + arguments,
                           &output));
    return output;
}

int Minutes(const CTime& time)
{
    return time.GetHours() * 60 + time.GetMinutes();
}

TEST(SunriseSunset, MidsummerAtTheDefaultPlace)
{
    const CSunTimes times = ComputeSunriseSunset(CDate(2024, 6, 21), 2, 52.22, 4.53);
    ASSERT_TRUE(times.hasSunrise);
    ASSERT_TRUE(times.hasSunset);
    EXPECT_EQ(HhMm(times.sunrise), "05:21");
    EXPECT_EQ(HhMm(times.sunset), "22:07");
    EXPECT_EQ(times.sunrise.GetSeconds(), 0);
    // astral: 05:20:25 and 22:06:57.
    EXPECT_EQ(Model("52.22 4.53 2 2024 6 21"), "2024-06-21 19225.0 79617.0\n");
}

TEST(SunriseSunset, EveryDayOf2024WithinThreeMinutesOfAstral)
{
    struct Place
    {
        const char* name;
        double latitude;
        double longitude;
        int utc;
    };
    const Place places[] = {
        {"52.22 N 4.53 E", 52.22, 4.53, 2},
        {"33.9 S 18.4 E", -33.9, 18.4, 2},
        {"40.7 N 74.0 W", 40.7, -74.0, -5},
        {"60 N 25 E", 60.0, 25.0, 2},
    };
    for (const Place& place : places) {
        std::ostringstream arguments;
        arguments << place.latitude << " " << place.longitude << " " << place.utc << " 2024";
        std::istringstream lines(Model(arguments.str()));
        int days = 0;
        double worst = 0;
        for (std::string line; std::getline(lines, line); ++days) {
            std::istringstream fields(line);
            std::string date, rise, set;
            fields >> date >> rise >> set;
            ASSERT_NE(rise, "-") << place.name << " " << date;
            ASSERT_NE(set, "-") << place.name << " " << date;
            const CDate day(std::stoi(date.substr(0, 4)), std::stoul(date.substr(5, 2)), std::stoul(date.substr(8, 2)));
            const CSunTimes times = ComputeSunriseSunset(day, place.utc, place.latitude, place.longitude);
            ASSERT_TRUE(times.hasSunrise && times.hasSunset) << place.name << " " << date;
            const double riseError = std::fabs(Minutes(times.sunrise) * 60.0 - std::stod(rise)) / 60.0;
            const double setError = std::fabs(Minutes(times.sunset) * 60.0 - std::stod(set)) / 60.0;
            EXPECT_LE(riseError, 3.0) << place.name << " " << date << " sunrise " << HhMm(times.sunrise);
            EXPECT_LE(setError, 3.0) << place.name << " " << date << " sunset " << HhMm(times.sunset);
            worst = std::fmax(worst, std::fmax(riseError, setError));
        }
        EXPECT_EQ(days, 366) << place.name;
        RecordProperty(std::string("worst minutes ") + place.name, std::to_string(worst));
    }
}

TEST(SunriseSunset, PolarDaysHaveNeitherEvent)
{
    for (const CDate& day : {CDate(2024, 6, 21), CDate(2024, 12, 21)}) {
        const CSunTimes times = ComputeSunriseSunset(day, 2, 78.0, 15.0);
        EXPECT_FALSE(times.hasSunrise) << day.ToText();
        EXPECT_FALSE(times.hasSunset) << day.ToText();
        EXPECT_EQ(Minutes(times.sunrise), 0);
        EXPECT_EQ(Minutes(times.sunset), 0);
    }
    EXPECT_EQ(Model("78 15 2 2024 6 21"), "2024-06-21 - -\n");
    EXPECT_EQ(Model("78 15 2 2024 12 21"), "2024-12-21 - -\n");
    // A place that is not a number computes nothing.
    EXPECT_FALSE(ComputeSunriseSunset(CDate(2024, 6, 21), 2, std::nan(""), 4.0).hasSunrise);
}

} // namespace

namespace {

// A sweep of places at 69.6 N, the latitude of the far north's towns, over
// May to August: every event found is a time of its own day.
int EventsInTheLastMinute(int month)
{
    int found = 0;
    for (int offset = 0; offset <= 3; ++offset)
        for (int tenth = -600; tenth <= 600; tenth += 5)
            for (std::uint32_t day = 1; day <= 31; ++day) {
                const CDate date(2024, static_cast<std::uint32_t>(month), day);
                if (date.GetDay() != day)
                    continue;
                const CSunTimes times = ComputeSunriseSunset(date, offset, 69.6, tenth / 10.0);
                for (const auto& [has, time] : {std::pair{times.hasSunrise, times.sunrise}, {times.hasSunset, times.sunset}})
                    if (has && time.GetHours() == 23 && time.GetMinutes() == 59)
                        ++found;
            }
    return found;
}

} // namespace

// A sunset in the last half minute before midnight rounds to the next day's
// midnight. It stays on its own day at 23:59:59, after everything else of the
// day, instead of 00:00 of that day, when its action would run about a day
// early. In June the sun does not set at 69.6 N at all.
TEST(SunriseSunset, ASunsetInTheLastHalfMinuteStaysAtTheEndOfItsDay)
{
    struct Row
    {
        const char* what;
        CDate date;
        int utc;
        double longitude;
        const char* model;  // python3-astral: "date sunrise sunset", seconds after local midnight
    };
    const Row rows[] = {
        // astral puts this sunset at 23:54:12: the evening of the same day.
        {"3 May, 21.0 W", CDate(2024, 5, 3), 1, -21.0, "2024-05-03 17253.0 86052.0\n"},
        // astral puts it 12 minutes past midnight: not the midnight that began the day either.
        {"4 August, 14.0 W", CDate(2024, 8, 4), 1, -14.0, "2024-08-04 14306.0 751.0\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const CSunTimes times = ComputeSunriseSunset(row.date, row.utc, 69.6, row.longitude);
        ASSERT_TRUE(times.hasSunset);
        EXPECT_EQ(times.sunset.GetHours(), 23);
        EXPECT_EQ(times.sunset.GetMinutes(), 59);
        EXPECT_EQ(times.sunset.GetSeconds(), 59);
        ASSERT_TRUE(times.hasSunrise);
        EXPECT_LT(Minutes(times.sunrise), Minutes(times.sunset));
        std::ostringstream arguments;
        arguments << "69.6 " << row.longitude << " " << row.utc << " 2024 " << row.date.GetMonth() << " "
                  << row.date.GetDay();
        EXPECT_EQ(Model(arguments.str()), row.model);
    }
    for (const std::uint32_t day : {1u, 21u, 30u}) {
        const CSunTimes june = ComputeSunriseSunset(CDate(2024, 6, day), 2, 69.6, 18.9);
        EXPECT_FALSE(june.hasSunrise) << day;
        EXPECT_FALSE(june.hasSunset) << day;
        EXPECT_EQ(Model("69.6 18.9 2 2024 6 " + std::to_string(day)),
                  "2024-06-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + " - -\n");
    }
    // The sweep finds such events in May, July and August, none in June.
    EXPECT_EQ(EventsInTheLastMinute(6), 0);
    for (const int month : {5, 7, 8})
        EXPECT_GT(EventsInTheLastMinute(month), 0) << month;
}
