#pragma once
#include "engine/EnginePart.h"
#include "engine/dashboards/BaseDashboardTempo.h"
#include "engine/dashboards/PressTimer.h"

#include <array>
#include <cstdint>

class CEngine;
class CTempoClock;

// The tempo section of remote panels and of the desk's tempo widget
// (object type DashboardTempo). It mirrors the beat clock, which refreshes
// it on every change of its state, and drives it: a short press of Tap
// stops following MIDI clock and taps, holding Tap for a second switches
// following over, Break toggles the clock's break. Every change is reported
// to show control as a "Dashboard Tempo" event.
//
// Engine thread only.
class CDashboardTempo : public CEnginePart, public CBaseDashboardTempo
{
public:
    static constexpr int32_t kCommandFollow = 119;
    static constexpr int32_t kCommandLit = 488;
    static constexpr int32_t kCommandPressed = 489;
    static constexpr int32_t kCommandPress = 490;

    explicit CDashboardTempo(CEngine* engine);

    void Connect();
    void Disconnect();
    void Tick(double seconds);

    void OnMacro(const CMacro& macro) override;
    void SetPressed(int32_t element, bool state) override;
    // The beat clock's state changed; nothing without a beat clock.
    void Refresh();

    void SetLit(int32_t element, bool lit);
    void SetBpm(int32_t bpm);
    // Stores the clock's eighth-beat step; told (with the step) only when the
    // beat it falls on changes, once a beat, as that is all a screen shows.
    void SetStep(int32_t step);
    int32_t GetStep() const { return m_step; }
    // Stored before the beat clock follows, so the clock's refresh ends the round.
    void SetFollowMidi(bool follow);
    // Element 0 only; a level that is not a number is ignored.
    void SetLevel(int32_t element, float level);

private:
    CEngine* m_engine;
    CTempoClock* m_clock = nullptr;
    std::array<CPressTimer, kElementCount> m_timers{};
    int32_t m_step = 0;
};
