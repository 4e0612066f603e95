#pragma once
#include "engine/PartSlot.h"

class CEngine;

// The audio input as the engine holds it: built and initialised last, with
// the options, and its spectrum recomputed on every tick.
CPartSlot MakeAudioInManagerSlot(CEngine& engine);
