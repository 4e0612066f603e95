#pragma once
#include "engine/actions/ActionTask.h"

#include <cstdint>

// Task kind "MIDI": sends one message, whose key argument 1 holds, through
// the MIDI device the identifier names (0 or 1). Under Set the value is
// argument 2's number, under Control the event's value (a level 0..1 as
// 0..127, a "Float" of range -1..1 first brought to 0..1). Data values are
// held to 0..127, a value that is not a number counts as 0. The three
// controller-colour functions turn a colour, a state or a play state into
// the value that lights a pad of a grid controller in that colour.
class CActionTaskMidi : public CActionTask
{
public:
    static constexpr std::int32_t kKind = 2;
    static constexpr std::int32_t kFeatureSend = 64;
    static constexpr std::int32_t kControlLaunchpad = 6;
    static constexpr std::int32_t kControlApc40 = 7;
    static constexpr std::int32_t kControlOhmRgb = 8;

    CActionTaskMidi(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;

    // The data value the event's value stands for under Control.
    static std::uint8_t ControlValue(const CArgument& value);
    // Argument 2's number under Set, held to 0..127.
    static std::uint8_t SetValue(const CArgument& value);
    // The pad value of the colour functions (6, 7, 8) for the event's value.
    static std::uint8_t ColourValue(std::int32_t function, const CArgument& value);
};
