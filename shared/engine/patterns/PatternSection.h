#pragma once
#include "engine/files/ShowSection.h"

class CPatternManager;

// The calls of the show-file section "patterns": read (the reader empties the
// library itself), written, and reset to the default page for a new show.
CShowSection MakePatternSection(CPatternManager* manager);
