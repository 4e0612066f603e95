#pragma once
#include <cstdint>

// The beat clock as the tempo dashboard drives and reads it. The beat clock
// in the engine's tempo-clock slot implements it and calls the tempo
// dashboard's Refresh on every change of its state (a step, a tempo change,
// a tap, break, follow).
class CTempoClock
{
public:
    virtual ~CTempoClock() = default;
    // The period becomes 60 / bpm.
    virtual void SetBpm(uint32_t bpm) = 0;
    // One tap of tap tempo.
    virtual void Tap() = 0;
    virtual void SetBreak(bool on) = 0;
    virtual bool GetBreak() const = 0;
    // Whether the clock follows incoming MIDI clock.
    virtual void SetMidiFollow(bool follow) = 0;
    virtual bool GetMidiFollow() const = 0;
    // The short flash after each eighth-beat step is running.
    virtual bool IsFlashing() const = 0;
    // The eighth-beat step 0..63.
    virtual int32_t GetStep() const = 0;
    // Whole beats per minute.
    virtual int32_t GetBpm() const = 0;
    // Seconds per beat (the DMX recorder times its frames by it); infinite
    // while the clock is stopped.
    virtual double GetPeriod() const = 0;
};

class CEngine;

// The beat clock of the engine's tempo-clock slot, whose object is the beat
// clock as its CTempoClock; null while the slot is empty or the engine closes.
CTempoClock* TempoClockOf(const CEngine& engine);
