#pragma once
#include "engine/PartSlot.h"
#include "engine/files/ShowSection.h"

class CEngine;
class CPlaybackManager;

// The calls of the show's "playbacks" section into the manager: emptied to
// one bank of each kind when a load begins, every playback bound again
// after the load's last section, and the background playbacks started
// after the program's first load.
CShowSection MakePlaybackSection(CPlaybackManager* manager);

// The playback manager as the engine holds it: the playback selection's
// source, owner of the "playbacks" section, finder of its banks and
// playbacks for macros, ticked after the cue manager marked the cuelists as
// not yet run (with the beat clock's break flag), relay of the cuelists'
// changes and deletions to the playbacks, and emptied at shut-down.
CPartSlot MakePlaybackManagerSlot(CEngine& engine);
