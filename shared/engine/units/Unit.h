#pragma once
#include "utils/argument/Argument.h"
#include "utils/memory/TickArena.h"

#include <cstdint>

class CUnitOwner;

// An attribute unit: turns the attribute values of one sub-fixture into DMX
// values on that sub-fixture's channels. A sub-fixture owns at most one unit
// of each kind and hands each merged value to the unit that serves the
// attribute; the unit stores it, runs its effects and writes DMX through
// its owner only.
//
// Every unit follows the same contract:
// - SetValue converts the value, clamps it where the unit says, and when it
//   differs from the stored one stores it, outputs and reports the change to
//   the owner; an unchanged value does nothing, an attribute the unit does not
//   handle is ignored.
// - FillValue writes the stored value of an attribute the unit holds into
//   the argument with the setter of the right kind, and leaves it alone for
//   any other attribute.
// - Output writes all the unit's channels from its stored values, its effect,
//   the highlight and its links; it may be called at any time.
//
// Engine thread only.
class CUnit : public CTickArenaObject
{
public:
    explicit CUnit(CUnitOwner* owner) : m_owner(owner) {}
    CUnit(const CUnit&) = delete;
    CUnit& operator=(const CUnit&) = delete;
    virtual ~CUnit() = default;

    // A default value filled by FillValue.
    virtual CArgument GetValue(int32_t attribute);
    // Every engine tick with the tick period, for the units that run effects.
    virtual void Tick(float seconds) {}
    // Whether a tick would change nothing now: no effect moves, no countdown
    // runs. The owner leaves a unit that rests out of its ticks until one of
    // its values is set again.
    virtual bool Rests() const { return false; }
    virtual void FillValue(int32_t attribute, CArgument& value) {}
    // The value as it plays right now, effects included; units without
    // effects play their stored value.
    virtual void FillLiveValue(int32_t attribute, CArgument& value) { FillValue(attribute, value); }
    virtual void SetValue(int32_t attribute, const CArgument& value) {}
    // Whether the unit, with the channel functions it holds, plays the attribute.
    virtual bool Supports(int32_t attribute) const = 0;
    // Stores a changed flag and outputs.
    virtual void SetHighlight(bool highlight);
    // The position unit's mirrored pan and tilt; every other unit keeps the value.
    virtual CCoordinate Flip(const CCoordinate& position) const { return position; }
    // The position unit's wiggle; nothing for every other unit.
    virtual void SetWiggle(bool) {}
    virtual void Output() {}

    bool GetHighlight() const { return m_highlight; }
    CUnitOwner* GetOwner() const { return m_owner; }

protected:
    CUnitOwner* m_owner;
    bool m_highlight = false;
};
