#pragma once
#include "utils/midi/MidiKey.h"
#include "utils/time/Time.h"

#include <cstdint>

// One MIDI message as received or sent: the second data byte (the value), the
// key of the control and the time of day it was received or sent. The payload
// of "MIDI Message" values and the entries of the MIDI monitor logs: a plain record.
class CMidiEvent {
public:
    CMidiEvent() = default;   // value 0, default key, 00:00:00.000
    explicit CMidiEvent(const CTime& time) : m_time(time) {}
    CMidiEvent(std::uint8_t value, const CMidiKey& key, const CTime& time)
        : m_value(value), m_key(key), m_time(time) {}

    void Clear() { *this = CMidiEvent(); }

    std::uint8_t GetValue() const { return m_value; }
    void SetValue(std::uint8_t value) { m_value = value; }
    const CMidiKey& GetKey() const { return m_key; }
    void SetKey(const CMidiKey& key) { m_key = key; }
    const CTime& GetTime() const { return m_time; }
    void SetTime(const CTime& time) { m_time = time; }

    // The value as an 8-bit level: 127 gives 255 so that a full MIDI value
    // reaches full level; any other value is doubled (modulo 256).
    std::uint8_t GetLevel8() const;

    // Values and keys equal; the time stamps are not compared.
    bool Equals(const CMidiEvent& other) const;
    bool Differs(const CMidiEvent& other) const { return !Equals(other); }

private:
    std::uint8_t m_value = 0;
    CMidiKey m_key;
    CTime m_time;
};
