#pragma once
#include "engine/actions/ActionTask.h"

#include <cstdint>

// Task kind "Palette", on the palette whose position (from 0) the
// identifier holds: sets one attribute in every stream of the palette that
// has it (Intensity the dimmer, Position, Colour RGB, Colour CMY, Colour
// Wheel 1) to the event's value under Control or argument 1 otherwise;
// makes the palette's fixtures the fixture selection (Select); or does that
// and loads the palette into the programmer (Activate).
class CActionTaskPalette : public CActionTask
{
public:
    static constexpr std::int32_t kKind = 16;
    static constexpr std::int32_t kIntensity = 92;
    static constexpr std::int32_t kPosition = 93;
    static constexpr std::int32_t kColourRgb = 98;
    static constexpr std::int32_t kColourCmy = 99;
    static constexpr std::int32_t kColourWheel = 100;
    static constexpr std::int32_t kActivate = 97;
    static constexpr std::int32_t kSelect = 103;

    CActionTaskPalette(CAction* action, std::int32_t objectType);

    void Run(const CArgument& value, std::int32_t depth) override;
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override;

    // The attribute a feature sets (3 dimmer, 0 position, 14 colour RGB, 16
    // colour CMY, 17 colour wheel 1); -1 for the others.
    static std::int32_t AttributeOf(std::int32_t feature);
};
