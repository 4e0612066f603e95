/*
 * Gathers MIDI messages byte by byte in Feed, which calls the sink as soon as one is whole. A
 * status byte sets how many data bytes to wait for; when data arrives without one, the running
 * status supplies it. FeedWord unpacks a word and drives Feed, so both work on the same state.
 */
#include "utils/midi/MidiByteParser.h"

int CMidiByteParser::DataLength(uint8_t status)
{
    if (status < 0x80)
        return 0;
    if (status < 0xF0) {
        const uint8_t type = status & 0xF0;
        return type == 0xC0 || type == 0xD0 ? 1 : 2;
    }
    switch (status) {
    case 0xF0:
        return -1;
    case 0xF1:
    case 0xF3:
        return 1;
    case 0xF2:
        return 2;
    default:
        return 0;
    }
}

void CMidiByteParser::Reset()
{
    m_running = 0;
    m_current = 0;
    m_count = 0;
    m_needed = 0;
    m_sysex = false;
}

void CMidiByteParser::Feed(uint8_t byte, const Sink& sink)
{
    if (byte >= 0xF8) {
        sink(CMidiMessage{byte, 0, 0});
        return;
    }
    if (m_sysex) {
        if (byte < 0x80)
            return;
        // A status byte other than 0xF7 ends system exclusive and still starts its own message
        // below.
        m_sysex = false;
        if (byte == 0xF7)
            return;
    }
    if (byte >= 0x80) {
        m_current = 0;
        m_count = 0;
        if (byte == 0xF0) {
            m_sysex = true;
            m_running = 0;
            return;
        }
        if (byte == 0xF7)
            return;
        if (byte < 0xF0)
            m_running = byte;
        else if (byte != 0xF1)
            m_running = 0; // system common ends running status; quarter frames ride along
        const int needed = DataLength(byte);
        if (needed == 0) {
            sink(CMidiMessage{byte, 0, 0});
            return;
        }
        m_current = byte;
        m_needed = needed;
        return;
    }
    // After 90 3C 40, the bytes 3E 40 alone give a second message with status 90.
    if (m_current == 0) {
        if (m_running < 0x80)
            return; // a data byte with no status in force
        m_current = m_running;
        m_needed = DataLength(m_running);
        m_count = 0;
    }
    m_data[m_count++] = byte;
    if (m_count < m_needed)
        return;
    const CMidiMessage message{m_current, m_data[0], m_needed > 1 ? m_data[1] : uint8_t{0}};
    // Cleared before the sink is called, so a sink that feeds this parser finds it between
    // messages.
    m_current = 0;
    m_count = 0;
    sink(message);
}

void CMidiByteParser::FeedWord(uint32_t word, const Sink& sink)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                              static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
    if (m_sysex || bytes[0] == 0xF0) {
        // System exclusive comes four bytes a word until its end.
        for (uint8_t byte : bytes) {
            const bool end = byte == 0xF7;
            Feed(byte, sink);
            if (end || !m_sysex)
                break;
        }
        return;
    }
    // Whatever an earlier word left unfinished does not join this one.
    m_current = 0;
    m_count = 0;
    int length = 3;
    // 0x00403C90 unpacks to 90 3C 40, length 3; a program change C0 05 has length 2, so its
    // padding is not fed.
    if (bytes[0] >= 0x80)
        length = 1 + DataLength(bytes[0]);
    bool done = false;
    // With running status C0, the word 05 00 00 is whole after one byte; the flag keeps the
    // padding from starting another message.
    const Sink once = [&](const CMidiMessage& message) {
        done = true;
        sink(message);
    };
    for (int i = 0; i < length && !done; ++i)
        Feed(bytes[i], once);
    m_current = 0;
    m_count = 0;
}
