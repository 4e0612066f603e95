#pragma once
#include "engine/PartSlot.h"

class CEngine;

// The options part as the engine holds it: built with the application's
// services from the engine's host, loaded when the engine initialises, asked
// for the screen size and automatic saving, saved at the engine thread's save
// points and deleted last.
CPartSlot MakeOptionsSlot(CEngine& engine);
