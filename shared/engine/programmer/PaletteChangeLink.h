#pragma once
#include "utils/argument/Argument.h"

#include <cstdint>

// A change of a palette as a programmer change follows it: the attribute,
// the palette's current value and the position of its palette. A palette's
// change record implements it; while it is deleted it asks the programmer
// to let it go (CProgrammer::ForgetPaletteChange). One that tells the
// programmer of every new value (CProgrammer::PaletteChangeMoved) is read
// only then; any other is read at every programmer tick.
class CPaletteChangeLink
{
public:
    virtual uint32_t GetAttribute() const = 0;
    virtual CArgument GetValue() const = 0;
    // The value where the change keeps it, for a reader that takes it in
    // place of a copy; null when the change keeps none to point at.
    virtual const CArgument* GetHeldValue() const { return nullptr; }
    // Whether every new value is told to the programmer as it is set.
    virtual bool TellsOfNewValues() const { return false; }
    // The position of the palette that holds it, -1 when none.
    virtual int32_t GetPaletteIndex() const = 0;

protected:
    ~CPaletteChangeLink() = default;
};
