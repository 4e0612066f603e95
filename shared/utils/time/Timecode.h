#pragma once
#include "utils/time/Time.h"

#include <cstdint>
#include <string>

// Frames per second of a rate type: 24 for 0, 25 for 1, 30 for any other.
int TimecodeFramesPerSecond(int rateType);

// Hours, minutes, seconds and frames with a frame-rate type. An hour of 24, a
// minute of 60 or a second of 60 stands for any value in a pattern.
class CTimecode
{
public:
    static constexpr unsigned kAnyHour = 24;
    static constexpr unsigned kAnyMinute = 60;
    static constexpr unsigned kAnySecond = 60;

    CTimecode() = default;
    // Rate type 3; the frame is the one the time's hundredths fall in.
    explicit CTimecode(const CTime& time);
    CTime ToTime() const;
    void Assign(const CTimecode& other) { *this = other; }

    unsigned GetHours() const { return m_hours; }
    unsigned GetMinutes() const { return m_minutes; }
    unsigned GetSeconds() const { return m_seconds; }
    unsigned GetFrames() const { return m_frames; }
    int GetRateType() const { return m_rateType; }
    void SetHours(unsigned hours) { m_hours = static_cast<std::uint8_t>(hours); }
    void SetMinutes(unsigned minutes) { m_minutes = static_cast<std::uint8_t>(minutes); }
    void SetSeconds(unsigned seconds) { m_seconds = static_cast<std::uint8_t>(seconds); }
    // Frames of 30 or more are refused.
    void SetFrames(unsigned frames);
    void SetRateType(int rateType) { m_rateType = rateType; }

    void IncrementHours();
    void IncrementMinutes();
    void IncrementSeconds();
    void IncrementFrames();
    void DecrementHours();
    void DecrementMinutes();
    void DecrementSeconds();
    void DecrementFrames();

    bool Equals(const CTimecode& other) const;
    bool Differs(const CTimecode& other) const { return !Equals(other); }
    // Hours, minutes, seconds, frames in turn; the rate type is ignored.
    bool IsLess(const CTimecode& other) const;
    bool IsGreaterOrEqual(const CTimecode& other) const { return !IsLess(other); }

    // Carries at this timecode's frame rate, 60 seconds, 60 minutes and 24 hours.
    void AddInPlace(const CTimecode& other);
    void SubtractInPlace(const CTimecode& other);

    // "01:02:03:04"; wildcards as "XX".
    std::string ToText() const;
    // Reads "HH:MM:SS:FF" (":", "." or "-" between the fields; hours 0..23,
    // minutes and seconds 0..59 or "XX" for any, frames 0..29). Returns false, with the
    // timecode unchanged, for any other text. The rate type is kept.
    bool ParseText(const std::string& text);

private:
    std::uint8_t m_hours = 0;
    std::uint8_t m_minutes = 0;
    std::uint8_t m_seconds = 0;
    std::uint8_t m_frames = 0;
    std::int32_t m_rateType = 3;
};
