#pragma once
#include "engine/PartSlot.h"
#include "engine/files/ShowSection.h"

class CEngine;
class CUniverseManager;

// The calls of the show-file section "universes". The section is emptied by
// its own reader, which clears the list first; a new show gets two universes.
CShowSection MakeUniverseSection(CUniverseManager* manager);

// The universe manager as the engine holds it: built empty, attached to the
// show-file section "universes" when the engine initialises, ticked once per
// engine tick, and deleted with its universes.
CPartSlot MakeUniverseManagerSlot(CEngine& engine);
