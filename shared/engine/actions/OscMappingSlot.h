#pragma once
#include "engine/PartSlot.h"

class CEngine;

// The built-in OSC mapping as the engine holds it: its lists built once
// every dashboard exists (before the dashboards', the action manager's and
// the OSC manager's initialisation), ticked after the tempo clock, and
// emptied at shut-down after the action manager has let go of it.
CPartSlot MakeOscMappingSlot(CEngine& engine);
