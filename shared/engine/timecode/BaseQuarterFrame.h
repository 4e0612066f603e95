#pragma once
#include <cstdint>

// Assembles MIDI time code quarter frames (0xF1 and one data byte each)
// into a time code. A code is taken only from the eight pieces 0 to 7 in
// order: a jump, a lost byte or a reversed sequence starts over at the next
// piece 0, so no code mixed from two times is ever emitted. Because the
// eight pieces describe the moment the sequence began, the code handed on
// is two frames later, at the rate the sequence names.
class CBaseQuarterFrame
{
public:
    CBaseQuarterFrame() = default;
    virtual ~CBaseQuarterFrame() = default;

    // One byte of MIDI input: 0xF1, or the data byte that follows it.
    void Feed(uint8_t byte);

    // The piece expected next, 0..7.
    int GetExpectedPiece() const { return m_expected; }

protected:
    // A whole sequence arrived: hours, minutes, seconds and frames hold the
    // code two frames after its start; the rate code is 0 = 24, 1 = 25,
    // 2 = 29.97 drop-frame, 3 = 30 frames a second.
    virtual void OnTimecode(int rateCode) = 0;

    bool m_expectingData = false;
    uint8_t m_hours = 0;
    uint8_t m_minutes = 0;
    uint8_t m_seconds = 0;
    uint8_t m_frames = 0;

private:
    int m_expected = 0;
};
