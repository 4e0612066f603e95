#pragma once
#include "engine/PartSlot.h"

class CEngine;

// The beat clock as the engine holds it: the slot's object is its
// CTempoClock side (the dashboards and the DMX recorder read it so), linked
// to the tempo dashboard and the playbacks at initialisation, ticked with
// the recorder's period while it records, and answering the break query.
CPartSlot MakeTempoClockSlot(CEngine& engine);
