/*
 * Converts timecodes to and from clock times and text, and steps, compares, adds and subtracts
 * them. The rate type decides how frames become hundredths in ToTime and where frames carry in
 * AddInPlace and SubtractInPlace, while building from a time and stepping work on 30 frames
 * whatever the rate. Wildcards sit in the same fields as ordinary numbers and get special
 * treatment only in the text functions; arithmetic and ordering see a plain 24 or 60.
 */
#include "utils/time/Timecode.h"

#include <array>
#include <cstdio>
#include <regex>

namespace {

// Hundredths of a second at which each frame starts, rounded to the nearest
// hundredth (halves up); entries past the last frame are 0.
constexpr std::array<std::uint8_t, 32> FrameStarts(int framesPerSecond)
{
    std::array<std::uint8_t, 32> table{};
    // Adding half the divisor before the integer division does the rounding: at 24 frames, frame 3
    // starts at 12.5 hundredths and gives (600 + 24) / 48 = 13.
    for (int f = 0; f < framesPerSecond; ++f)
        table[f] = static_cast<std::uint8_t>((f * 200 + framesPerSecond) / (2 * framesPerSecond));
    return table;
}

constexpr auto kHundredthsAt24 = FrameStarts(24);
constexpr auto kHundredthsAt30 = FrameStarts(30);

std::string Field(unsigned value, unsigned wildcard, const char* format)
{
    if (value == wildcard)
        return "XX:";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

int TimecodeFramesPerSecond(int rateType)
{
    return rateType == 0 ? 24 : (rateType == 1 ? 25 : 30);
}

CTimecode::CTimecode(const CTime& time)
    : m_hours(static_cast<std::uint8_t>(time.GetHours())),
      m_minutes(static_cast<std::uint8_t>(time.GetMinutes())),
      m_seconds(static_cast<std::uint8_t>(time.GetSeconds()))
{
    // The frame at 30 per second that the hundredths fall in, whatever the rate.
    const int hundredths = time.GetHundredths();
    // A time can hold more than 99 hundredths, so the cap keeps the frame at 29 or below. 50
    // hundredths give frame 15.
    m_frames = static_cast<std::uint8_t>((hundredths > 99 ? 99 : hundredths) * 30 / 100);
}

CTime CTimecode::ToTime() const
{
    int hundredths = 0;
    // 25 frames divide a second evenly, 4 hundredths apiece, so this rate needs no table.
    if (m_rateType == 1)
        hundredths = m_frames * 4;
    else
    {
        const auto& table = m_rateType == 0 ? kHundredthsAt24 : kHundredthsAt30;
        // The bound protects the 32-entry table, because m_frames is a byte and its type allows
        // larger values.
        hundredths = m_frames < table.size() ? table[m_frames] : 0;
    }
    CTime time(m_hours, m_minutes, m_seconds);
    time.SetHundredths(hundredths);
    return time;
}

void CTimecode::SetFrames(unsigned frames)
{
    const auto frames8 = static_cast<std::uint8_t>(frames);
    if (frames8 < 30)
        m_frames = frames8;
}

void CTimecode::IncrementHours()
{
    // Stepping stops at the end of the range and does not carry into another field. The wildcard
    // 24 is not below 23, so it stays.
    if (m_hours < 23)
        ++m_hours;
}

void CTimecode::IncrementMinutes()
{
    if (m_minutes < 59)
        ++m_minutes;
}

void CTimecode::IncrementSeconds()
{
    if (m_seconds < 59)
        ++m_seconds;
}

void CTimecode::IncrementFrames()
{
    if (m_frames < 29)
        ++m_frames;
}

void CTimecode::DecrementHours()
{
    // Stepping down from the wildcard 24 gives 23, an ordinary hour.
    if (m_hours > 0)
        --m_hours;
}

void CTimecode::DecrementMinutes()
{
    if (m_minutes > 0)
        --m_minutes;
}

void CTimecode::DecrementSeconds()
{
    if (m_seconds > 0)
        --m_seconds;
}

void CTimecode::DecrementFrames()
{
    if (m_frames > 0)
        --m_frames;
}

bool CTimecode::Equals(const CTimecode& other) const
{
    // The rate type counts here but not in IsLess, so two timecodes can differ with neither being
    // less.
    return m_hours == other.m_hours && m_minutes == other.m_minutes && m_seconds == other.m_seconds &&
           m_frames == other.m_frames && m_rateType == other.m_rateType;
}

bool CTimecode::IsLess(const CTimecode& other) const
{
    if (m_hours != other.m_hours)
        return m_hours < other.m_hours;
    if (m_minutes != other.m_minutes)
        return m_minutes < other.m_minutes;
    if (m_seconds != other.m_seconds)
        return m_seconds < other.m_seconds;
    return m_frames < other.m_frames;
}

void CTimecode::AddInPlace(const CTimecode& other)
{
    const int fps = TimecodeFramesPerSecond(m_rateType);
    m_frames = static_cast<std::uint8_t>(m_frames + other.m_frames);
    m_seconds = static_cast<std::uint8_t>(m_seconds + other.m_seconds);
    m_minutes = static_cast<std::uint8_t>(m_minutes + other.m_minutes);
    m_hours = static_cast<std::uint8_t>(m_hours + other.m_hours);
    // Carries run from frames up to hours, so a field is reduced only after it has received its
    // carry: at 30 frames, 23:59:59:29 plus one frame becomes 00:00:00:00. At 24 frames, 29 + 29
    // carries twice: 58, 34, 10.
    while (m_frames >= fps)
    {
        m_frames = static_cast<std::uint8_t>(m_frames - fps);
        m_seconds = static_cast<std::uint8_t>(m_seconds + 1);
    }
    if (m_seconds >= 60)
    {
        m_minutes = static_cast<std::uint8_t>(m_minutes + m_seconds / 60);
        m_seconds = static_cast<std::uint8_t>(m_seconds % 60);
    }
    if (m_minutes >= 60)
    {
        m_hours = static_cast<std::uint8_t>(m_hours + m_minutes / 60);
        m_minutes = static_cast<std::uint8_t>(m_minutes % 60);
    }
    if (m_hours >= 24)
        m_hours = static_cast<std::uint8_t>(m_hours % 24);
}

void CTimecode::SubtractInPlace(const CTimecode& other)
{
    const int fps = TimecodeFramesPerSecond(m_rateType);
    int borrow = 0;
    int frames = m_frames;
    if (frames < other.m_frames)
    {
        frames += fps;
        borrow = 1;
    }
    m_frames = static_cast<std::uint8_t>(frames - other.m_frames);

    // Adds the wrap when the field is too small for the subtrahend plus the pending borrow, then
    // leaves its own borrow for the next call. The calls must therefore run from seconds to hours.
    const auto step = [&borrow](std::uint8_t& field, int subtrahend, int wrap) {
        int value = field;
        int next = 0;
        if (value < subtrahend + borrow)
        {
            value += wrap;
            next = 1;
        }
        field = static_cast<std::uint8_t>(value - borrow - subtrahend);
        borrow = next;
    };
    step(m_seconds, other.m_seconds, 60);
    step(m_minutes, other.m_minutes, 60);
    // A borrow left after the hours is dropped, so the result wraps past midnight: zero minus one
    // frame at 30 gives 23:59:59:29.
    step(m_hours, other.m_hours, 24);
}

std::string CTimecode::ToText() const
{
    std::string text = Field(m_hours, kAnyHour, "%02u:");
    text += Field(m_minutes, kAnyMinute, "%02u:");
    text += Field(m_seconds, kAnySecond, "%02u:");
    char frames[8];
    std::snprintf(frames, sizeof frames, "%02u", static_cast<unsigned>(m_frames));
    return text + frames;
}

bool CTimecode::ParseText(const std::string& text)
{
    // "XX" (as written) stands for any hour, minute or second of a pattern.
    static const std::regex kForm(
        "(XX|xx|2[0-3]|[01]?[0-9])[:.\\-](XX|xx|[0-5]?[0-9])[:.\\-](XX|xx|[0-5]?[0-9])[:.\\-]([012]?[0-9])");
    // "23:59:59:29" is the longest timecode; longer texts need no matching.
    if (text.size() > 11)
        return false;
    std::smatch groups;
    // No field is written until the whole text has matched, which keeps the timecode unchanged on
    // failure and means std::stoi only sees digits. Separators may be mixed: "1.2-3:4" reads as
    // 01:02:03:04.
    if (!std::regex_match(text, groups, kForm))
        return false;
    // Every field is read from its own group, whichever separators stand between them.
    const auto field = [&groups](int index, unsigned any) {
        const std::string text = groups[index].str();
        return static_cast<std::uint8_t>(text == "XX" || text == "xx" ? any : std::stoi(text));
    };
    m_hours = field(1, kAnyHour);
    m_minutes = field(2, kAnyMinute);
    m_seconds = field(3, kAnySecond);
    m_frames = static_cast<std::uint8_t>(std::stoi(groups[4].str()));
    return true;
}
