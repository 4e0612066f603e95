#pragma once
#include "engine/patterns/BasePatternParameter.h"

#include <cstdint>
#include <vector>

// The seconds of one cycle of a pattern type before the layer's speed acts.
float PatternDurationOfType(std::int32_t type);
// The parameters a pattern of the type is made with, in order, with their
// defaults; none for a number that is no generator.
std::vector<CBasePatternParameter> PatternParametersOfType(std::int32_t type);
