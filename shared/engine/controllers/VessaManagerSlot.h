#pragma once
#include "engine/PartSlot.h"

class CEngine;

// The engine's slot of the controller manager: object types 93 and 94, its
// tick, and a clear step that ends discovery and every driver's worker.
CPartSlot MakeVessaManagerSlot(CEngine& engine);
