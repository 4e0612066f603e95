#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

// A time of day or a duration: hours, minutes, seconds, milliseconds and a sign.
// The fields are kept as they are set (90 minutes stays 90 minutes); the texts
// print them unchanged. In a time used as a pattern an hour of 24, a minute of
// 60 or a second of 60 stands for any value.
class CTime
{
public:
    static constexpr int kAnyHour = 24;
    static constexpr int kAnyMinute = 60;
    static constexpr int kAnySecond = 60;

    CTime() = default;
    CTime(int hours, int minutes, int seconds);
    explicit CTime(double seconds);
    // Reads what an operator typed; a text that is no time gives 00:00:00.
    explicit CTime(const std::string& text);

    void Assign(const CTime& other) { *this = other; }

    // A wall-clock time of day, counted from midnight.
    void SetFromTimeOfDay(std::chrono::microseconds sinceMidnight);
    // The local time of day of the file's last change (whole seconds). Returns
    // false, with the time unchanged, when the file or its date cannot be read.
    bool SetFromFileTime(const std::string& path);

    int GetHours() const { return m_hours; }
    int GetMinutes() const { return m_minutes; }
    int GetSeconds() const { return m_seconds; }
    int GetHundredths() const { return m_milliseconds / 10; }
    bool IsPositive() const { return m_positive; }
    void SetHours(int hours) { m_hours = hours; }
    void SetMinutes(int minutes) { m_minutes = minutes; }
    void SetSeconds(int seconds) { m_seconds = seconds; }
    void SetHundredths(int hundredths) { m_milliseconds = static_cast<std::uint16_t>(hundredths * 10); }

    double GetTotalSeconds() const;
    // Without the sign.
    std::int64_t GetTotalMilliseconds() const;
    // With the sign.
    std::int64_t GetSignedMilliseconds() const { return m_positive ? GetTotalMilliseconds() : -GetTotalMilliseconds(); }
    std::int64_t GetSecondOfDay() const;

    // Whole-millisecond arithmetic for hot loops, equal to going through
    // times: the signed milliseconds CTime(seconds) holds, and the total
    // seconds a time of that many milliseconds gives.
    static std::int64_t MillisecondsOfSeconds(double seconds);
    static double SecondsOfMilliseconds(std::int64_t milliseconds);

    // Arithmetic goes through total seconds, so results come back normalised.
    void SetFromSeconds(double seconds);
    void AddInPlace(const CTime& other);
    void SubtractInPlace(const CTime& other);
    void MultiplyInPlace(double factor);
    CTime Sum(const CTime& other) const;
    CTime Difference(const CTime& other) const;
    CTime Product(const CTime& other) const;
    double SecondsBetween(const CTime& other) const;

    bool Equals(const CTime& other) const;
    bool Differs(const CTime& other) const { return !Equals(other); }
    bool EqualsHms(const CTime& other) const;
    bool IsLess(const CTime& other) const;
    bool IsGreater(const CTime& other) const;
    bool IsLessOrEqual(const CTime& other) const;
    bool IsGreaterOrEqual(const CTime& other) const;
    bool IsLessThanSeconds(double seconds) const;
    // Hours, minutes and seconds of the pattern each equal or a wildcard.
    static bool MatchesPattern(const CTime& pattern, const CTime& time);

    // "[-]HH-MM-SS-hh" with "XX" for wildcards.
    std::string ToStorageText() const;
    std::string ToText(bool showHours, bool showSeconds, bool showHundredths) const;
    // Short unsigned duration such as "1h2m", "2m0s", "1.50s", "0s".
    std::string ToDurationText() const;
    // "HH:MM:SS[.hh]" without sign into a caller's buffer of the given size;
    // returns the position of the closing NUL (the text is cut to fit).
    char* FormatInto(char* buffer, std::size_t size, bool withHundredths) const;

    // Reads the storage text (and the colon form "H:M[:S[.h]]"). Returns false,
    // with the time unchanged, for a text that is not a time.
    bool ParseText(const std::string& text);
    // Reads what an operator typed ("90s", "1h30m", "1m30", "1:02:03.45", "2,5",
    // ...). Returns false, with the time unchanged, for a text that is not a time.
    bool ParseUserText(const std::string& text);
    bool ParseCString(const char* text);

private:
    std::int32_t m_hours = 0;
    std::int32_t m_minutes = 0;
    std::int32_t m_seconds = 0;
    std::uint16_t m_milliseconds = 0;
    bool m_positive = true;
};
