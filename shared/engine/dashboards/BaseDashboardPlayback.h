#pragma once
#include "utils/colour/ColourRgba.h"
#include "utils/cues/CueNumber.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// One playback of a bank as the engine's playback dashboard and its mirror
// share it: four buttons, four levels (-1..1), the playback's label, the
// play state of its cuelist, the cue count and the current cue.
class CBaseDashboardPlayback
{
public:
    static constexpr int32_t kButtonCount = 4;
    static constexpr int32_t kLevelCount = 4;
    // The play states; "Unknown" also for a playback without cuelist.
    static constexpr int32_t kPlaying = 0;
    static constexpr int32_t kPaused = 1;
    static constexpr int32_t kReleasing = 2;
    static constexpr int32_t kStopped = 3;
    static constexpr int32_t kUnknown = 4;

    // Kind 0 mirrors a fader playback, 1 a button playback.
    explicit CBaseDashboardPlayback(int32_t kind) : m_kind(kind) {}
    virtual ~CBaseDashboardPlayback() = default;

    // Stores the held flag; the engine part adds what pressing does.
    virtual void SetPressed(int32_t button, bool state)
    {
        if (IsButton(button))
            m_pressed[static_cast<size_t>(button)] = state;
    }

    static bool IsButton(int32_t button) { return button >= 0 && button < kButtonCount; }
    static bool IsLevel(int32_t level) { return level >= 0 && level < kLevelCount; }

    // False above button 3.
    bool IsLit(int32_t button) const { return IsButton(button) && m_lit[static_cast<size_t>(button)]; }
    bool IsPressed(int32_t button) const { return IsButton(button) && m_pressed[static_cast<size_t>(button)]; }
    // 0 above level 3.
    float GetLevel(int32_t level) const { return IsLevel(level) ? m_levels[static_cast<size_t>(level)] : 0.0f; }
    const std::string& GetLabel() const { return m_label; }
    int32_t GetKind() const { return m_kind; }
    int32_t GetState() const { return m_state; }
    int32_t GetCueCount() const { return m_cueCount; }
    int32_t GetCueIndex() const { return m_cueIndex; }
    CCueNumber GetCueNumber() const { return m_cueNumber; }
    CColourRgba GetStateColour() const { return StateColour(m_state); }

    // Green, yellow, orange and red for playing, paused, releasing and
    // stopped; grey for any other state.
    static CColourRgba StateColour(int32_t state);
    // Playing or paused.
    static bool IsStateRunning(int32_t state) { return state == kPlaying || state == kPaused; }

protected:
    std::array<bool, kButtonCount> m_lit{};
    std::array<bool, kButtonCount> m_pressed{};
    std::array<float, kLevelCount> m_levels{};
    std::string m_label;
    int32_t m_kind;
    int32_t m_state = kUnknown;
    CCueNumber m_cueNumber;
    int32_t m_cueIndex = 0;
    int32_t m_cueCount = 0;
};
