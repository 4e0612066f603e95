#pragma once
#include "engine/PartSlot.h"

#include "engine/files/ShowSection.h"

class CActionManager;
class CEngine;

// The calls of the show's "actions" section into the manager.
CShowSection MakeActionSection(CActionManager* manager);

// The action manager as the engine holds it: the single entry of
// show-control events, built after the MIDI manager, linked to the
// programmer, the fixture selection, the patch, the groups and the universes
// at initialisation, ticked after the MIDI manager, owner of the show's
// "actions" section, raiser of the clock events every half second, of
// "Startup" after the first show load and of "Shutdown" as the engine thread
// ends, and emptied at shut-down.
CPartSlot MakeActionManagerSlot(CEngine& engine);
