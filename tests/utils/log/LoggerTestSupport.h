#pragma once
#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

// Dating the files the log finds in its folder, for the log tests.

// Gives the file a modification time of noon UTC on the given day, so that its
// date does not depend on the machine's time zone.
inline void SetFileDate(const std::filesystem::path& path, int year, int month, int day)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    const time_t when = timegm(&tm);
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// A small file last changed on the given day.
inline void MakeFile(const std::filesystem::path& path, int year, int month, int day)
{
    std::ofstream(path) << "x\n";
    SetFileDate(path, year, month, day);
}
