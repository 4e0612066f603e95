#pragma once
#include "engine/PartSlot.h"

class CEngine;

// The universe manager as the engine holds it: built empty, attached to the
// show-file section "universes" when the engine initialises, ticked once per
// engine tick, and deleted with its universes.
CPartSlot MakeUniverseManagerSlot(CEngine& engine);
