#pragma once
#include "engine/PartSlot.h"

class CEngine;

// The DMX recorder in its engine slot: linked in the initialisation pass,
// ticked after the playback manager, answering the engine's RecordingPeriod.
CPartSlot MakeDumperSlot(CEngine& engine);
