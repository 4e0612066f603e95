/*
 * Converts times and signed durations between clock fields, seconds, milliseconds and texts.
 * Arithmetic turns both operands into signed seconds and comes back through SetFromSeconds, which
 * splits, rounds and carries into the fields. ParseText reads the stored form field by field;
 * ParseUserText first tells unit forms such as "1h30m" from clock forms such as "1:30" by their
 * shape. Both change the fields only once the whole text is accepted, so a refused text leaves the
 * time as it was. Neither the constructor from fields nor the clock forms carry, so a field may
 * hold 75 minutes until the time passes through arithmetic.
 */
#include "utils/time/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>

namespace {

// The number reader refuses anything larger, so its results fit the 32-bit fields without loss.
constexpr std::int64_t kMaxField = std::numeric_limits<std::int32_t>::max();

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text)
{
    // The result is a view into the caller's characters and must not outlive them.
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A run of decimal digits and nothing else, at most the largest 32-bit signed
// number. Leading zeros never make it octal.
bool ReadNumber(std::string_view digits, std::int64_t& out)
{
    if (digits.empty())
        return false;
    std::int64_t value = 0;
    for (char c : digits)
    {
        if (!IsDigit(c))
            return false;
        value = value * 10 + (c - '0');
        // Tested after each digit, so the value never grows past ten times the limit and even a
        // very long run cannot overflow 64 bits.
        if (value > kMaxField)
            return false;
    }
    out = value;
    return true;
}

// Digits after a decimal point as milliseconds: "5" is 500, "05" is 50,
// "123" is 123; digits past the third are below a millisecond and dropped.
bool ReadFraction(std::string_view digits, int& milliseconds)
{
    if (digits.empty())
        return false;
    int value = 0;
    int scale = 100;
    for (char c : digits)
    {
        if (!IsDigit(c))
            return false;
        // The weight falls 100, 10, 1 and then 0: "1239" gives 100 + 20 + 3 + 0 = 123.
        value += (c - '0') * scale;
        scale /= 10;
    }
    milliseconds = value;
    return true;
}

std::string Format(const char* format, unsigned value)
{
    char buffer[32];
    // The format must take exactly one unsigned value, since nothing checks it here.
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// A clock field as two digits, or "XX" when it holds its wildcard.
std::string Field(std::int32_t value, std::int32_t wildcard)
{
    return value == wildcard ? "XX" : Format("%02u", static_cast<unsigned>(value));
}

// "HH:MM:SS.hh" without the sign, the hours, seconds and hundredths as asked.
std::string ClockText(const CTime& time, bool showHours, bool showSeconds, bool showHundredths)
{
    std::string text;
    if (showHours)
        text.append(Field(time.GetHours(), CTime::kAnyHour)).append(1, ':');
    text += Field(time.GetMinutes(), CTime::kAnyMinute);
    if (showSeconds)
    {
        text.append(1, ':').append(Field(time.GetSeconds(), CTime::kAnySecond));
        // Hundredths appear only behind seconds; asked for without them, they are left out.
        if (showHundredths)
            text += Format(".%02u", static_cast<unsigned>(time.GetHundredths()));
    }
    return text;
}

} // namespace

// The fields are kept as given, with no range check or carry: 0, 75, 0 stays 75 minutes and counts
// as 4500 seconds.
CTime::CTime(int hours, int minutes, int seconds)
    : m_hours(hours), m_minutes(minutes), m_seconds(seconds)
{
}

CTime::CTime(double seconds)
{
    SetFromSeconds(seconds);
}

CTime::CTime(const std::string& text)
{
    // The result is not looked at: a text that cannot be read leaves the default time.
    ParseUserText(text);
}

void CTime::SetFromTimeOfDay(std::chrono::microseconds sinceMidnight)
{
    std::int64_t us = sinceMidnight.count();
    // The magnitude counts, so -1.5 seconds is stored as a positive 1.5 seconds. Hours are not
    // wrapped at 24.
    if (us < 0)
        us = -us;
    const std::int64_t ms = us / 1000;
    m_hours = static_cast<std::int32_t>(ms / 3600000);
    m_minutes = static_cast<std::int32_t>(ms / 60000 % 60);
    m_seconds = static_cast<std::int32_t>(ms / 1000 % 60);
    m_milliseconds = static_cast<std::uint16_t>(ms % 1000);
    m_positive = true;
}

bool CTime::SetFromFileTime(const std::string& path)
{
    std::error_code error;
    // This overload reports a missing or unreadable file through the error code instead of
    // throwing.
    const auto written = std::filesystem::last_write_time(path, error);
    if (error)
        return false;
    const auto system = std::chrono::file_clock::to_sys(written);
    // Flooring first settles which second a fractional stamp belongs to, also before 1970, rather
    // than leaving it to the conversion.
    const std::time_t stamp =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(system));
    std::tm local{};
    // Fills the caller's own structure, so other threads converting times do not disturb the
    // result.
    if (!localtime_r(&stamp, &local))
        return false;
    m_hours = local.tm_hour;
    m_minutes = local.tm_min;
    m_seconds = local.tm_sec;
    m_milliseconds = 0;
    m_positive = true;
    return true;
}

double CTime::GetTotalSeconds() const
{
    // The fields become double before they are multiplied, so large hour counts cannot overflow 32
    // bits.
    const double total = static_cast<double>(m_hours) * 3600.0 + static_cast<double>(m_minutes) * 60.0 +
                         static_cast<double>(m_seconds) + m_milliseconds / 1000.0;
    return m_positive ? total : -total;
}

std::int64_t CTime::GetTotalMilliseconds() const
{
    // The sign takes no part, unlike in GetTotalSeconds: a time of minus one second gives 1000.
    return std::int64_t{m_hours} * 3600000 + std::int64_t{m_minutes} * 60000 + std::int64_t{m_seconds} * 1000 +
           m_milliseconds;
}

std::int64_t CTime::GetSecondOfDay() const
{
    // Also without the sign, and the milliseconds are dropped rather than rounded.
    return std::int64_t{m_hours} * 3600 + std::int64_t{m_minutes} * 60 + m_seconds;
}

std::int64_t CTime::MillisecondsOfSeconds(double seconds)
{
    if (std::isnan(seconds))
        return 0;
    constexpr double kLargest = static_cast<double>(kMaxField) * 3600.0 + 3599.0;
    // The limit comes before the casts because a double too large for the integer type, infinity
    // included, has no defined conversion.
    const double magnitude = std::min(std::fabs(seconds), kLargest);
    // Subtracting the whole seconds is exact, as it is field by field.
    const double whole = std::floor(magnitude);
    // Whole seconds are scaled as integers and only the fraction is rounded: 1.2346 gives 1000 +
    // 235 = 1235. The sign is put back last, so halves round away from zero on both sides.
    std::int64_t total = static_cast<std::int64_t>(whole) * 1000 +
                         static_cast<std::int64_t>((magnitude - whole) * 1000.0 + 0.5);
    constexpr std::int64_t kLargestMilliseconds = kMaxField * 3600000 + 3599999;
    if (total > kLargestMilliseconds)
        total = kLargestMilliseconds;
    return seconds >= 0 ? total : -total;
}

double CTime::SecondsOfMilliseconds(std::int64_t milliseconds)
{
    const std::int64_t magnitude = milliseconds < 0 ? -milliseconds : milliseconds;
    // Whole seconds and remainder are split as integers first: -1500 becomes 1 + 0.5 and is then
    // negated to -1.5.
    const double total = static_cast<double>(magnitude / 1000) + static_cast<double>(magnitude % 1000) / 1000.0;
    return milliseconds < 0 ? -total : total;
}

void CTime::SetFromSeconds(double seconds)
{
    // Not a number fails every comparison, so the limit below would let it through to the integer
    // casts.
    if (std::isnan(seconds))
    {
        *this = CTime();
        return;
    }
    // Negative zero also compares as not below zero and so gets the positive sign.
    m_positive = seconds >= 0;
    // Beyond the largest hour count the fields could hold, stay at the largest time.
    constexpr double kLargest = static_cast<double>(kMaxField) * 3600.0 + 3599.0;
    double magnitude = std::fabs(seconds);
    if (magnitude > kLargest)
        magnitude = kLargest;

    // 3725.5 gives 1 hour with 125.5 left, then 2 minutes with 5.5 left, then 5 seconds and 500
    // milliseconds.
    const double hours = std::floor(magnitude / 3600.0);
    double rest = magnitude - hours * 3600.0;
    const double minutes = std::floor(rest / 60.0);
    rest -= minutes * 60.0;
    const double whole = std::floor(rest);
    std::int64_t h = static_cast<std::int64_t>(hours);
    int m = static_cast<int>(minutes);
    int s = static_cast<int>(whole);
    int ms = static_cast<int>((rest - whole) * 1000.0 + 0.5);
    // Rounding can reach a full second (59.9996 s); carry it so that no text
    // ever shows 100 hundredths.
    if (ms >= 1000)
    {
        ms -= 1000;
        ++s;
    }
    // The carry has to run from the smallest unit up. 3599.9996 starts as 59 minutes, 59 seconds
    // and 1000 ms; the seconds reach 60, then the minutes reach 60, and the result is 01:00:00.
    if (s >= 60)
    {
        s -= 60;
        ++m;
    }
    if (m >= 60)
    {
        m -= 60;
        ++h;
    }
    if (h > kMaxField)
    {
        h = kMaxField;
        m = 59;
        s = 59;
        ms = 999;
    }
    m_hours = static_cast<std::int32_t>(h);
    m_minutes = m;
    m_seconds = s;
    m_milliseconds = static_cast<std::uint16_t>(ms);
}

void CTime::AddInPlace(const CTime& other)
{
    SetFromSeconds(GetTotalSeconds() + other.GetTotalSeconds());
}

void CTime::SubtractInPlace(const CTime& other)
{
    // The operands count with their signs and the result may be negative: 10 seconds less 15 gives
    // minus 5 seconds.
    SetFromSeconds(GetTotalSeconds() - other.GetTotalSeconds());
}

void CTime::MultiplyInPlace(double factor)
{
    SetFromSeconds(GetTotalSeconds() * factor);
}

CTime CTime::Sum(const CTime& other) const
{
    return CTime(GetTotalSeconds() + other.GetTotalSeconds());
}

CTime CTime::Difference(const CTime& other) const
{
    return CTime(GetTotalSeconds() - other.GetTotalSeconds());
}

CTime CTime::Product(const CTime& other) const
{
    // Both factors count as plain seconds: 00:00:10 times 00:00:06 is 60, stored as 00:01:00.
    return CTime(GetTotalSeconds() * other.GetTotalSeconds());
}

double CTime::SecondsBetween(const CTime& other) const
{
    // Stays a double, so it is not rounded to milliseconds as the fields of Difference are.
    return GetTotalSeconds() - other.GetTotalSeconds();
}

bool CTime::Equals(const CTime& other) const
{
    // Compares fields, not durations: 75 minutes and 1 hour 15 minutes are unequal here, though
    // neither is less than the other.
    return m_hours == other.m_hours && m_minutes == other.m_minutes && m_seconds == other.m_seconds &&
           m_milliseconds == other.m_milliseconds && m_positive == other.m_positive;
}

bool CTime::EqualsHms(const CTime& other) const
{
    // Leaves out milliseconds and sign, so minus five seconds equals plus five seconds here.
    return m_hours == other.m_hours && m_minutes == other.m_minutes && m_seconds == other.m_seconds;
}

bool CTime::IsLess(const CTime& other) const
{
    // The ordering tests all compare signed seconds, so a longer negative time comes before a
    // shorter one.
    return GetTotalSeconds() < other.GetTotalSeconds();
}

bool CTime::IsGreater(const CTime& other) const
{
    return GetTotalSeconds() > other.GetTotalSeconds();
}

bool CTime::IsLessOrEqual(const CTime& other) const
{
    return GetTotalSeconds() <= other.GetTotalSeconds();
}

bool CTime::IsGreaterOrEqual(const CTime& other) const
{
    return GetTotalSeconds() >= other.GetTotalSeconds();
}

bool CTime::IsLessThanSeconds(double seconds) const
{
    // The bound becomes a time first and is rounded to milliseconds: 1.0004 turns into 1.000, and
    // a time of exactly one second is not less than that.
    return IsLess(CTime(seconds));
}

bool CTime::MatchesPattern(const CTime& pattern, const CTime& time)
{
    // Wildcards work from the pattern's side only: one held by the time is met by nothing but the
    // same wildcard in the pattern. Milliseconds and sign are not compared.
    return (pattern.m_hours == kAnyHour || pattern.m_hours == time.m_hours) &&
           (pattern.m_minutes == kAnyMinute || pattern.m_minutes == time.m_minutes) &&
           (pattern.m_seconds == kAnySecond || pattern.m_seconds == time.m_seconds);
}

std::string CTime::ToStorageText() const
{
    std::string text = m_positive ? "" : "-";
    // Gives for example "14-30-05-25", or "14-XX-05-25" with any minute, both of which ParseText
    // reads back.
    text += Field(m_hours, kAnyHour) + "-" + Field(m_minutes, kAnyMinute) + "-" + Field(m_seconds, kAnySecond) + "-";
    text += Format("%02u", static_cast<unsigned>(GetHundredths()));
    return text;
}

std::string CTime::ToText(bool showHours, bool showSeconds, bool showHundredths) const
{
    // The sign is added here because ClockText leaves it out; FormatInto uses ClockText alone and
    // so writes none.
    std::string text = m_positive ? "" : "-";
    text += ClockText(*this, showHours, showSeconds, showHundredths);
    return text;
}

std::string CTime::ToDurationText() const
{
    char buffer[64];
    // The largest unit in use picks the form: 1:02:03 gives "1h2m" without its seconds, 0:02:03
    // gives "2m3s", and 3.25 seconds gives "3.25s". The sign is not written.
    if (m_hours != 0)
        std::snprintf(buffer, sizeof buffer, "%ih%im", m_hours, m_minutes);
    else if (m_minutes != 0)
        std::snprintf(buffer, sizeof buffer, "%im%is", m_minutes, m_seconds);
    else if (m_seconds != 0)
    {
        if (m_milliseconds != 0)
            std::snprintf(buffer, sizeof buffer, "%.2fs", m_seconds + m_milliseconds / 1000.0);
        else
            std::snprintf(buffer, sizeof buffer, "%is", m_seconds);
    }
    else if (m_milliseconds != 0)
        std::snprintf(buffer, sizeof buffer, "%.2fs", m_milliseconds / 1000.0);
    else
        return "0s";
    return buffer;
}

char* CTime::FormatInto(char* buffer, std::size_t size, bool withHundredths) const
{
    // With no room even for the terminator nothing is written.
    if (buffer == nullptr || size == 0)
        return buffer;
    const std::string text = ClockText(*this, true, true, withHundredths);
    // One place is kept for the terminator: a size of 6 turns "14:30:05" into "14:30". The
    // returned pointer stands on the terminator, so more text can be appended there.
    const std::size_t length = text.size() < size ? text.size() : size - 1;
    text.copy(buffer, length);
    buffer[length] = '\0';
    return buffer + length;
}

bool CTime::ParseText(const std::string& input)
{
    std::string_view text = Trim(input);
    // The sign must go first, because "-" is also a separator and would otherwise open with an
    // empty hours field.
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);

    // Fields are digits, "XX" or empty (both wildcards); the separators are
    // "-" or ":", and the last may also be ".". Hours and minutes are needed;
    // a text that stops there leaves the seconds and hundredths as they are.
    std::int64_t values[4] = {kAnyHour, kAnyMinute, kAnySecond, 0};
    int fields = 0;
    std::size_t pos = 0;
    while (true)
    {
        std::size_t end = pos;
        while (end < text.size() && text[end] != '-' && text[end] != ':' && text[end] != '.')
            ++end;
        const std::string_view field = text.substr(pos, end - pos);
        // An empty or "XX" field keeps the value preset in the array: the wildcard, or 0 for the
        // hundredths.
        if (!field.empty() && field != "XX" && field != "xx")
        {
            std::int64_t value = 0;
            if (!ReadNumber(field, value))
                return false;
            values[fields] = value;
        }
        ++fields;
        if (end == text.size())
            break;
        const char separator = text[end];
        // Refuses a separator after the fourth field, which also keeps the index within the array,
        // and a "." anywhere but before the hundredths: "01-02-03.25" passes, "01:02.5" does not.
        if (fields == 4 || (separator == '.' && fields != 3))
            return false;
        // A separator at the very end leads to one more, empty field, so "01-02-" asks for any
        // second.
        pos = end + 1;
    }
    if (fields < 2)
        return false;
    // Milliseconds are held in 16 bits, so at most 6553 hundredths fit. This is tested before the
    // first field is changed.
    if (fields == 4 && values[3] * 10 > std::numeric_limits<std::uint16_t>::max())
        return false;

    m_positive = !negative;
    m_hours = static_cast<std::int32_t>(values[0]);
    m_minutes = static_cast<std::int32_t>(values[1]);
    if (fields >= 3)
        m_seconds = static_cast<std::int32_t>(values[2]);
    if (fields == 4)
        m_milliseconds = static_cast<std::uint16_t>(values[3] * 10);
    return true;
}

namespace {

// Collects what a user text names. Parts it does not name stay 0, and nothing reaches the time
// itself until the reading has succeeded.
struct Hms
{
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;
    int milliseconds = 0;
};

// "[0-9]*h[0-9]*m?" and "[0-9]*h[0-9]*m?[0-9]*s": the caller has checked the shape.
bool ReadHourForm(std::string_view text, bool withSeconds, Hms& out)
{
    const std::size_t h = text.find('h');
    const std::size_t m = text.find('m');
    if (!ReadNumber(text.substr(0, h), out.hours))
        return false;
    // For "1h30m10s" the rest is "30m10" once the closing letter is off. The minutes are "30", and
    // skipping them and their "m" leaves "10" for the seconds.
    std::string_view rest = text.substr(h + 1);
    if (withSeconds)
        rest.remove_suffix(1); // the closing "s"
    std::string_view minutes;
    std::string_view seconds;
    if (m != std::string_view::npos)
    {
        minutes = text.substr(h + 1, m - h - 1);
        seconds = rest.substr(minutes.size() + 1);
        if (!ReadNumber(minutes, out.minutes))
            return false;
    }
    else if (withSeconds)
        seconds = rest; // "1h30s": hours and seconds
    else if (!rest.empty() && !ReadNumber(rest, out.minutes))
        return false; // "1h30" is read like "1h30m"
    // The shape allows empty runs, so "1hs" gets this far and is refused here.
    if (withSeconds && !ReadNumber(seconds, out.seconds))
        return false;
    return true;
}

// Matches "<pattern>" where '#' is a run of digits or "XX" (spaces may stand
// before it, as a scanned number allows) and '*' is a run of fraction digits;
// all other characters must be there as they are. The runs found are returned
// in order.
bool MatchForm(std::string_view text, std::string_view pattern, std::string_view runs[4])
{
    // The runs are views into the text, and a pattern may hold at most four run marks, the size of
    // the array.
    std::size_t pos = 0;
    int run = 0;
    for (char p : pattern)
    {
        if (p == '#' || p == '*')
        {
            if (p == '#')
                while (pos < text.size() && text[pos] == ' ')
                    ++pos;
            const std::size_t start = pos;
            // Only a "#" takes the wildcard; fraction digits must be digits.
            if (p == '#' && text.substr(pos, 2) == "XX")
                pos += 2;
            else
                while (pos < text.size() && IsDigit(text[pos]))
                    ++pos;
            // A run may not be empty, so ":30" does not pass as "#:#".
            if (pos == start)
                return false;
            runs[run++] = text.substr(start, pos - start);
        }
        else
        {
            if (pos >= text.size() || text[pos] != p)
                return false;
            ++pos;
        }
    }
    // Characters left over fail the match, which keeps "1:2:3" from passing as "#:#".
    return pos == text.size();
}

// A clock field: its number, or "XX" for the wildcard, which is how patterns
// of date-and-time and weekday-and-time values are written.
bool ReadField(std::string_view run, std::int64_t wildcard, std::int64_t& out)
{
    if (run == "XX")
    {
        out = wildcard;
        return true;
    }
    return ReadNumber(run, out);
}

bool ReadClockForm(std::string_view text, Hms& out)
{
    constexpr std::int64_t kH = CTime::kAnyHour;
    constexpr std::int64_t kM = CTime::kAnyMinute;
    constexpr std::int64_t kS = CTime::kAnySecond;
    // A failed match may leave some runs filled, so they are read only after a match has
    // succeeded.
    std::string_view r[4];
    // A text fits at most one of these forms, as their separators differ and the whole text must
    // match.
    if (MatchForm(text, "#-#-#-#", r))
    {
        std::int64_t hundredths = 0;
        if (!ReadField(r[0], kH, out.hours) || !ReadField(r[1], kM, out.minutes) ||
            !ReadField(r[2], kS, out.seconds) || !ReadNumber(r[3], hundredths) ||
            hundredths * 10 > std::numeric_limits<std::uint16_t>::max())
            return false;
        out.milliseconds = static_cast<int>(hundredths * 10);
        return true;
    }
    if (MatchForm(text, "#:#:#.*", r))
        return ReadField(r[0], kH, out.hours) && ReadField(r[1], kM, out.minutes) &&
               ReadField(r[2], kS, out.seconds) && ReadFraction(r[3], out.milliseconds);
    if (MatchForm(text, "#:#:#", r))
        return ReadField(r[0], kH, out.hours) && ReadField(r[1], kM, out.minutes) && ReadField(r[2], kS, out.seconds);
    // With a fraction, two fields are minutes and seconds: "2:03.5" is 2 minutes 3.5 seconds,
    // while "2:03" further down is 2 hours 3 minutes.
    if (MatchForm(text, "#:#.*", r))
        return ReadField(r[0], kM, out.minutes) && ReadField(r[1], kS, out.seconds) &&
               ReadFraction(r[2], out.milliseconds);
    if (MatchForm(text, "#.*", r))
        return ReadNumber(r[0], out.seconds) && ReadFraction(r[1], out.milliseconds);
    if (MatchForm(text, "#:#", r))
        return ReadField(r[0], kH, out.hours) && ReadField(r[1], kM, out.minutes);
    // A bare number is seconds and is not carried: "90" stays 90 in the seconds field. A lone "XX"
    // is refused.
    if (MatchForm(text, "#", r))
        return ReadNumber(r[0], out.seconds);
    if (MatchForm(text, ".*", r))
        return ReadFraction(r[0], out.milliseconds);
    return false;
}

// The whole text has the shape of a unit form: "#" is a run of digits that
// may be empty, a letter must be there unless a "?" follows it.
bool IsShape(std::string_view text, std::string_view shape)
{
    // One pass without stepping back is enough, since a digit run can never swallow a letter.
    // "#h#m?" accepts "1h", "1h30" and "1h30m", and also a bare "h", which the number reader then
    // refuses.
    std::size_t pos = 0;
    for (std::size_t i = 0; i < shape.size(); ++i)
    {
        const char item = shape[i];
        const bool optional = i + 1 < shape.size() && shape[i + 1] == '?';
        if (optional)
            ++i;
        if (item == '#')
        {
            while (pos < text.size() && IsDigit(text[pos]))
                ++pos;
        }
        else if (pos < text.size() && text[pos] == item)
            ++pos;
        else if (!optional)
            return false;
    }
    return pos == text.size();
}

} // namespace

bool CTime::ParseUserText(const std::string& input)
{
    const std::string_view text = Trim(input);
    if (text.empty())
        return false;
    Hms read;

    // The first shape that fits decides, and a number refused there is not tried as another form.
    // The minutes-only form must come before "#m#s?", which also fits "5m" but needs seconds. No
    // form takes a sign.
    if (IsShape(text, "#s"))
    {
        std::int64_t n = 0;
        if (!ReadNumber(text.substr(0, text.size() - 1), n))
            return false;
        // "3725s" becomes 1 hour, 2 minutes and 5 seconds.
        read.hours = n / 3600;
        read.minutes = n / 60 % 60;
        read.seconds = n % 60;
    }
    else if (IsShape(text, "#m"))
    {
        std::int64_t n = 0;
        // Three characters leave room for two digits: "90m" is read as 1 hour 30 minutes, "100m"
        // is refused.
        if (text.size() > 3 || !ReadNumber(text.substr(0, text.size() - 1), n))
            return false;
        read.hours = n / 60;
        read.minutes = n % 60;
    }
    else if (IsShape(text, "#h#m?"))
    {
        // Long enough for "12h34m". Minutes above 59 are kept as written.
        if (text.size() > 6 || !ReadHourForm(text, false, read))
            return false;
    }
    else if (IsShape(text, "#m#s?"))
    {
        const std::size_t m = text.find('m');
        std::string_view secondsText = text.substr(m + 1);
        // The closing "s" is optional, so "5m30" and "5m30s" read the same.
        if (!secondsText.empty() && secondsText.back() == 's')
            secondsText.remove_suffix(1);
        std::int64_t minutes = 0;
        std::int64_t seconds = 0;
        if (!ReadNumber(text.substr(0, m), minutes) || !ReadNumber(secondsText, seconds))
            return false;
        // Full minutes among the seconds are carried first: "90m75s" makes 91 minutes, so 1 hour,
        // 31 minutes and 15 seconds.
        read.hours = (seconds / 60 + minutes) / 60;
        read.minutes = (seconds / 60 + minutes) % 60;
        read.seconds = seconds % 60;
    }
    else if (IsShape(text, "#h#m?#s"))
    {
        // Long enough for "12h34m56s".
        if (text.size() > 9 || !ReadHourForm(text, true, read))
            return false;
    }
    else
    {
        std::string copy(text);
        // A comma serves as the decimal point, so "1,5" is read as 1.5 seconds.
        for (char& c : copy)
            if (c == ',')
                c = '.';
        if (!ReadClockForm(copy, read))
            return false;
    }

    // Every reader has succeeded by now and kept its numbers within the width of the fields. Parts
    // the text did not name are set to 0.
    m_hours = static_cast<std::int32_t>(read.hours);
    m_minutes = static_cast<std::int32_t>(read.minutes);
    m_seconds = static_cast<std::int32_t>(read.seconds);
    m_milliseconds = static_cast<std::uint16_t>(read.milliseconds);
    return true;
}

bool CTime::ParseCString(const char* text)
{
    // Must come before the call, which builds a std::string from the pointer and may not be given
    // null.
    if (text == nullptr)
        return false;
    return ParseUserText(text);
}
