#pragma once
#include "engine/PartSlot.h"

class CEngine;

// The personality library as the engine holds it: initialised with the
// colour and gobo libraries, loaded when the engine thread starts (after
// them), ticked last so that background loads hand over their models on the
// engine thread, finalised at shutdown.
CPartSlot MakePersManagerSlot(CEngine& engine);
