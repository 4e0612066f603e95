#pragma once
#include "engine/dashboards/TempoClock.h"

#include <algorithm>
#include <array>
#include <cstdint>

class CBeatFollower;
class CDashboardTempo;

// The engine's one tempo source. A beat is divided into eight steps counted
// modulo 64; each step and each tempo change goes to the playbacks, and the
// tempo dashboard is refreshed after every change. The tempo comes from a
// BPM, from tapping, or from an incoming MIDI clock at 24 pulses a beat;
// a break holds the steps.
//
// The BPM is held to 1..999 (0 stops the clock: the period becomes
// infinite), a value that is not a number changes nothing, and one tick
// forwards at most 64 steps, so a huge tempo cannot stall the engine.
//
// Engine thread only. CTempoClock is its first and only base, so the
// address of the object is the address of its CTempoClock.
class CBeatSynthesiser final : public CTempoClock
{
public:
    static constexpr int32_t kMaxBpm = 999;
    static constexpr int kMaxStepsPerTick = 64;
    static constexpr double kTapTimeout = 3.0;
    static constexpr double kFlashTime = 0.1;
    static constexpr int kPulsesPerBeat = 24;

    CBeatSynthesiser();

    // The dashboard to refresh and the playbacks to feed; either may be null.
    void Init(CDashboardTempo* dashboard, CBeatFollower* playbacks);
    void Release();
    void Tick(double seconds);

    // Does nothing for the current period or a period that is not a
    // positive number; a finite period is held to 1..999 BPM.
    void SetPeriod(double period);
    void SetBpm(uint32_t bpm) override;
    // A BPM from a text or a level: not a number changes nothing, 0 stops.
    void SetBpmValue(double bpm);
    void Tap() override;
    // One MIDI clock pulse from any MIDI input.
    void MidiClockPulse();
    void SetMidiFollow(bool follow) override;
    void SetBreak(bool on) override;

    bool IsFlashing() const override { return m_flash > 0.0; }
    int32_t GetStep() const override { return m_step; }
    double GetPeriod() const override { return m_period; }
    int32_t GetBpm() const override { return m_bpm; }
    bool GetBreak() const override { return m_break; }
    bool GetMidiFollow() const override { return m_midiFollow; }
    bool IsTapping() const { return m_tapActive; }

    // The pulse counter all MIDI inputs share.
    static int GetPulseCount();
    static void ResetPulseCount();

private:
    void Refresh();
    void ForwardStep();
    void ForwardTempo();

    CDashboardTempo* m_dashboard = nullptr;
    CBeatFollower* m_playbacks = nullptr;
    double m_period = -1.0;
    double m_phase = 0.0;
    std::array<double, 4> m_taps{};
    double m_flash = 0.0;
    int32_t m_step = 0;
    int32_t m_bpm = 120;
    bool m_tapActive = false;
    bool m_midiFollow = false;
    bool m_break = false;
};
