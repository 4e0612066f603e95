#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The tempo section as the engine part and its mirror share it: Tap (0) and
// Break (1) with their lamps (0 the beat lamp, 1 break) and held flags, one
// level, and the beat clock's tempo in whole beats per minute, the beat of
// the bar its eighth-beat step falls on (the lamp the screen lights) and
// whether it follows incoming MIDI clock.
class CBaseDashboardTempo
{
public:
    static constexpr int32_t kElementCount = 2;

    virtual ~CBaseDashboardTempo() = default;

    // Stores the held flag; the engine part and the mirror add what pressing does.
    virtual void SetPressed(int32_t element, bool state)
    {
        if (IsElement(element))
            m_pressed[static_cast<size_t>(element)] = state;
    }

    // False above element 1.
    bool IsLit(int32_t element) const { return IsElement(element) && m_lit[static_cast<size_t>(element)]; }
    bool IsPressed(int32_t element) const { return IsElement(element) && m_pressed[static_cast<size_t>(element)]; }
    // 0 for any element but 0.
    float GetLevel(int32_t element) const { return element == 0 ? m_level : 0.0f; }
    int32_t GetBpm() const { return m_bpm; }
    // 0..3: the beat within the bar of the clock's step.
    int32_t GetBeat() const { return m_beat; }
    bool IsFollowingMidi() const { return m_followMidi; }

    static bool IsElement(int32_t element) { return element >= 0 && element < kElementCount; }
    // The beat within the bar of an eighth-beat step: eight steps a beat, four beats a bar.
    static int32_t BeatOfStep(uint32_t step) { return static_cast<int32_t>(step / 8 % 4); }

protected:
    std::array<bool, kElementCount> m_lit{};
    std::array<bool, kElementCount> m_pressed{};
    float m_level = 1.0f;
    int32_t m_bpm = 0;
    int32_t m_beat = 0;
    bool m_followMidi = false;
};
