/*
 * Turns event values into levels and compares events.
 */
#include "utils/midi/MidiEvent.h"

std::uint8_t CMidiEvent::GetLevel8() const
{
    if (m_value == 127)
        return 255;
    // 64 gives 128; 200 wraps to 144.
    return static_cast<std::uint8_t>(m_value * 2);
}

bool CMidiEvent::Equals(const CMidiEvent& other) const
{
    return m_value == other.m_value && m_key.Equals(other.m_key);
}
