/*
 * Assembles MIDI timecode from quarter-frame messages, fed one byte at a time. Each 0xF1 is
 * followed by a data byte holding a piece number and four bits of the time; pieces 0 to 7 must
 * arrive in order. The last piece completes the hours and rate, and a valid time is moved forward
 * and reported through OnTimecode.
 */
#include "engine/timecode/BaseQuarterFrame.h"

#include "utils/time/Timecode.h"
#include "utils/time/TimecodeFrames.h"

namespace {

uint8_t Low(uint8_t field, uint8_t nibble)
{
    return static_cast<uint8_t>((field & 0xF0) | nibble);
}

uint8_t High(uint8_t field, uint8_t nibble)
{
    return static_cast<uint8_t>((nibble << 4) | (field & 0x0F));
}

// The pieces take two frames to arrive.
constexpr int64_t kSequenceFrames = 2;

} // namespace

void CBaseQuarterFrame::Feed(uint8_t byte)
{
    if (byte == 0xF1) {
        m_expectingData = true;
        return;
    }
    const bool expected = m_expectingData;
    // The flag covers a single byte, so data that does not directly follow 0xF1 is ignored.
    m_expectingData = false;
    if (byte >= 0x80 || !expected)
        return;
    const int piece = byte >> 4;
    const auto nibble = static_cast<uint8_t>(byte & 0x0F);
    if (piece != m_expected) {
        // Out of order: wait for the start of the next sequence, which may
        // be this very piece.
        m_expected = 0;
        if (piece != 0)
            return;
    }
    switch (piece) {
    case 0:
        m_frames = Low(m_frames, nibble);
        break;
    case 1:
        m_frames = High(m_frames, nibble);
        break;
    case 2:
        m_seconds = Low(m_seconds, nibble);
        break;
    case 3:
        m_seconds = High(m_seconds, nibble);
        break;
    case 4:
        m_minutes = Low(m_minutes, nibble);
        break;
    case 5:
        m_minutes = High(m_minutes, nibble);
        break;
    case 6:
        m_hours = Low(m_hours, nibble);
        break;
    default:
        break;
    }
    if (piece < 7) {
        m_expected = piece + 1;
        return;
    }
    // Reset before the range check, so a rejected time does not hold up the next sequence.
    m_expected = 0;
    // Bit 0 is the hours' top bit and the next two are the rate: with low hours 4, nibble 3 gives
    // hour 20 and rate code 1.
    m_hours = static_cast<uint8_t>((m_hours & 0x0F) | ((nibble & 1) << 4));
    const int rateCode = (nibble >> 1) & 3;
    if (m_hours > 23 || m_minutes > 59 || m_seconds > 59 || m_frames >= TimecodeFramesPerSecond(rateCode))
        return;
    CTimecode start;
    start.SetHours(m_hours);
    start.SetMinutes(m_minutes);
    start.SetSeconds(m_seconds);
    start.SetFrames(m_frames);
    // Adding through a frame count carries into seconds, minutes and hours, so the last frame of a
    // minute advances correctly.
    const CTimecode now = TimecodeFromFrameCount(TimecodeToFrameCount(start, rateCode) + kSequenceFrames, rateCode);
    m_hours = static_cast<uint8_t>(now.GetHours());
    m_minutes = static_cast<uint8_t>(now.GetMinutes());
    m_seconds = static_cast<uint8_t>(now.GetSeconds());
    m_frames = static_cast<uint8_t>(now.GetFrames());
    OnTimecode(rateCode);
}
