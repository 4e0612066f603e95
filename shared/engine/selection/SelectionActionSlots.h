#pragma once
#include "engine/PartSlot.h"
#include "engine/selection/ShowControlSelections.h"

class CEngine;

// The selections of actionlists, actions and tasks as the engine holds
// them: built empty and linked to the action manager, the cue manager and
// the selection above them when the engine initialises its parts. They live
// as long as the engine and read their links only when a macro arrives.
CPartSlot MakeSelectionActionlistSlot(CEngine& engine);
CPartSlot MakeSelectionActionSlot(CEngine& engine);
CPartSlot MakeSelectionActionTaskSlot(CEngine& engine);

// The engine's three selections, as show control selects and deselects
// its objects through them; the selections are looked up at every call.
CShowControlSelections ShowControlSelectionsOf(const CEngine& engine);
