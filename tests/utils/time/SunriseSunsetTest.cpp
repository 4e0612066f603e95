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
