#pragma once
#include "engine/PartSlot.h"
#include "engine/files/ShowSection.h"

class CCueManager;
class CEngine;

// The calls of the show's "cuelists" section into the manager.
CShowSection MakeCuelistSection(CCueManager* manager);

// The cue manager as the engine holds it: linked to the patch and the
// fixture and cuelist selections at initialisation, the cuelist selection's
// list, owner of the "cuelists" section, finder of the cuelists, cues,
// targets, streams, changes and cue actions that macros address, marker of
// every cuelist as not yet run at the start of each tick, relay of fixtures
// patched, renamed and deleted, and emptied at shut-down, before the action
// manager whose links the cues' actions read.
CPartSlot MakeCueManagerSlot(CEngine& engine);
