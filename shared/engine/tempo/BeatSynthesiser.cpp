/*
 * Gathers elapsed time in Tick and spends it in steps of an eighth of the beat period, forwarding
 * each to the playbacks. BPM values, taps and MIDI pulses all end in SetPeriod, which limits the
 * period and spreads the change.
 */
#include "engine/tempo/BeatSynthesiser.h"

#include "engine/dashboards/DashboardTempo.h"
#include "engine/tempo/BeatFollower.h"
#include "utils/log/LogMessage.h"

#include <cmath>
#include <limits>

namespace {

const char* const kLogSource = "BeatSynthesiser";

// Shared by every MIDI input; all of them run on the engine thread.
int g_pulses = 0;

} // namespace

CBeatSynthesiser::CBeatSynthesiser()
{
    // The period starts at -1, so 0.5 s is taken as a change; it rounds to the initial 120 BPM, so
    // no tempo is forwarded.
    SetPeriod(0.5);
}

void CBeatSynthesiser::Init(CDashboardTempo* dashboard, CBeatFollower* playbacks)
{
    m_dashboard = dashboard;
    m_playbacks = playbacks;
}

void CBeatSynthesiser::Release()
{
    m_dashboard = nullptr;
    m_playbacks = nullptr;
}

void CBeatSynthesiser::Tick(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0.0)
        return;
    // Tap time runs before the break check, so a tempo can be tapped during a break.
    if (m_tapActive) {
        m_taps[0] += seconds;
        if (m_taps[0] > kTapTimeout)
            m_tapActive = false;
    }
    if (m_break)
        return;
    m_phase += seconds;
    if (m_flash > 0.0)
        m_flash -= seconds;
    const double eighth = m_period * 0.125;
    if (!(eighth > 0.0) || !std::isfinite(eighth)) {
        // Stopped: nothing gathers towards a step that never comes.
        m_phase = 0.0;
        return;
    }
    int forwarded = 0;
    // At 120 BPM a step lasts 0.0625 s: a tick of 0.2 s from phase 0 makes three steps and keeps
    // 0.0125 s for the next.
    while (m_phase >= eighth) {
        if (forwarded == kMaxStepsPerTick) {
            // Whole steps beyond the limit are dropped, but the position within the current step
            // is kept.
            m_phase = std::fmod(m_phase, eighth);
            break;
        }
        m_phase -= eighth;
        m_flash = kFlashTime;
        m_step = (m_step + 1) % 64;
        ++forwarded;
        Refresh();
        ForwardStep();
    }
}

void CBeatSynthesiser::SetPeriod(double period)
{
    if (std::isnan(period) || period <= 0.0)
        return;
    // Infinity skips the clamp because it means stopped, and yields 0 BPM below.
    if (std::isfinite(period))
        period = std::clamp(period, 60.0 / kMaxBpm, 60.0);
    if (period == m_period)
        return;
    m_period = period;
    Refresh();
    const int32_t bpm = std::isfinite(period) ? static_cast<int32_t>(60.0 / period + 0.5) : 0;
    // The tempo is forwarded only when the rounded BPM changes: going from 0.5 s to 0.501 s stays
    // at 120. BeatStep still carries the exact period.
    if (bpm != m_bpm) {
        m_bpm = bpm;
        ForwardTempo();
    }
}

void CBeatSynthesiser::SetBpm(uint32_t bpm)
{
    if (bpm == 0) {
        SetPeriod(std::numeric_limits<double>::infinity());
        return;
    }
    SetPeriod(60.0 / std::min<uint32_t>(bpm, kMaxBpm));
}

void CBeatSynthesiser::SetBpmValue(double bpm)
{
    if (std::isnan(bpm))
        return;
    if (bpm <= 0.0) {
        SetBpm(0);
        return;
    }
    SetPeriod(60.0 / std::min(bpm, static_cast<double>(kMaxBpm)));
}

void CBeatSynthesiser::Tap()
{
    if (!m_tapActive) {
        m_tapActive = true;
        // The next step forwarded after a first tap is 16.
        m_step = 15;
        m_taps = {};
        Refresh();
        return;
    }
    double sum = 0.0;
    int count = 0;
    // The first place holds the time since the last tap, followed by up to three older intervals;
    // zero marks an unfilled place. Intervals of 0.5 s and 0.6 s average 0.55 s, or 109 BPM.
    for (double interval : m_taps) {
        if (interval == 0.0)
            break;
        sum += interval;
        ++count;
    }
    if (count > 0)
        SetPeriod(sum / count);
    m_taps[3] = m_taps[2];
    m_taps[2] = m_taps[1];
    m_taps[1] = m_taps[0];
    m_taps[0] = 0.0;
}

void CBeatSynthesiser::MidiClockPulse()
{
    if (++g_pulses < kPulsesPerBeat)
        return;
    // Pulses are counted even when MIDI is not followed; only the tap is withheld.
    g_pulses = 0;
    if (m_midiFollow)
        Tap();
}

void CBeatSynthesiser::SetMidiFollow(bool follow)
{
    if (follow == m_midiFollow)
        return;
    m_midiFollow = follow;
    Refresh();
}

void CBeatSynthesiser::SetBreak(bool on)
{
    if (on == m_break)
        return;
    m_break = on;
    Refresh();
    LogMessage(kLogSource, "Set Break", 1);
}

int CBeatSynthesiser::GetPulseCount()
{
    return g_pulses;
}

void CBeatSynthesiser::ResetPulseCount()
{
    g_pulses = 0;
}

void CBeatSynthesiser::Refresh()
{
    if (m_dashboard)
        m_dashboard->Refresh();
}

void CBeatSynthesiser::ForwardStep()
{
    if (m_playbacks)
        m_playbacks->BeatStep(static_cast<uint32_t>(m_step), static_cast<float>(m_period * 0.125));
}

void CBeatSynthesiser::ForwardTempo()
{
    Refresh();
    if (m_playbacks)
        m_playbacks->SetStepPeriod(static_cast<float>(m_period * 0.125));
}
