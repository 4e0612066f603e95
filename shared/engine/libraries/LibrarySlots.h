#pragma once
#include "engine/PartSlot.h"

class CEngine;

// The colour libraries as the engine holds them: built with the engine
// (refreshing the factory folder), loaded when the engine thread starts,
// handed the macros of the colour object types.
CPartSlot MakeColourManagerSlot(CEngine& engine);

// The gobo libraries as the engine holds them: built empty, loaded when the
// engine thread starts, after the colour libraries. They take no macros.
// Both queue their start-up load on the engine's library load.
CPartSlot MakeGoboManagerSlot(CEngine& engine);
