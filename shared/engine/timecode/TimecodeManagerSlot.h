#pragma once
#include "engine/PartSlot.h"

class CEngine;

// The timecode manager as the engine holds it: initialised with the options
// (its source), ticked with the engine period, and the entry of time code
// from the network and controller parts: the source's rate type first, then
// the code.
CPartSlot MakeTimecodeManagerSlot(CEngine& engine);
