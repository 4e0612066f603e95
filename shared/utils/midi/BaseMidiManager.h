#pragma once
#include "utils/midi/MidiEvent.h"

#include <cstdint>
#include <deque>

// What the MIDI manager and its mirror share: whether MIDI input arrives
// now, and the newest 20 received and 20 sent events, newest first.
class CBaseMidiManager
{
public:
    static constexpr size_t kLogSize = 20;

    CBaseMidiManager() = default;
    CBaseMidiManager(const CBaseMidiManager&) = delete;
    CBaseMidiManager& operator=(const CBaseMidiManager&) = delete;
    virtual ~CBaseMidiManager() = default;

    uint32_t GetInputLogCount() const { return static_cast<uint32_t>(m_inputLog.size()); }
    uint32_t GetOutputLogCount() const { return static_cast<uint32_t>(m_outputLog.size()); }
    // Entry i (0 the newest); a cleared event past the end.
    CMidiEvent GetInputLogEvent(uint32_t i) const { return i < m_inputLog.size() ? m_inputLog[i] : CMidiEvent(); }
    CMidiEvent GetOutputLogEvent(uint32_t i) const { return i < m_outputLog.size() ? m_outputLog[i] : CMidiEvent(); }
    bool IsReceiving() const { return m_receiving; }

protected:
    bool m_receiving = false;
    std::deque<CMidiEvent> m_inputLog;
    std::deque<CMidiEvent> m_outputLog;
};
