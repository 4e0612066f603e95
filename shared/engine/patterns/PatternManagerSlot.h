#pragma once
#include "engine/PartSlot.h"

class CEngine;

// The pattern library as the engine holds it: attached to the section
// "patterns" when the engine initialises, finding pages, patterns and
// parameters for the engine, deleted with its pages. Its pages take the
// engine's audio input, when there is one.
CPartSlot MakePatternManagerSlot(CEngine& engine);
