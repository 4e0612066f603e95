/*
 * Compares two device selections text by text, stopping at the first difference.
 */
#include "utils/midi/BaseMidiDevice.h"

bool CBaseMidiDevice::Equals(const CBaseMidiDevice& other) const
{
    return m_input == other.m_input && m_output == other.m_output && m_map == other.m_map;
}
