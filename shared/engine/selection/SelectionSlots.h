#pragma once
#include "engine/PartSlot.h"

class CEngine;

// The selections of palettes, playbacks and cuelists as the engine holds
// them: built empty, their managers attach themselves when they initialise,
// and the palette and cuelist selections forget theirs when the engine
// shuts down.
CPartSlot MakeSelectionPaletteSlot(CEngine& engine);
// The group selection links to the groups when the engine initialises its
// parts and lets go of them when it shuts down.
CPartSlot MakeSelectionGroupSlot(CEngine& engine);
CPartSlot MakeSelectionPlaybackSlot(CEngine& engine);
CPartSlot MakeSelectionCuelistSlot(CEngine& engine);
// The cue selection is bound to the cue manager when the engine initialises
// its parts and unbound when it shuts down; a deleted cue leaves it.
CPartSlot MakeSelectionCueSlot(CEngine& engine);
