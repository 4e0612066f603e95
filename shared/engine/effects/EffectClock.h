#pragma once

// What an effect asks of the beat clock before it advances: while the clock
// is in break every effect holds where it stands. The engine answers it
// through its tempo-clock slot.
class CEffectClock
{
public:
    virtual ~CEffectClock() = default;
    virtual bool IsOnBreak() const = 0;
};
