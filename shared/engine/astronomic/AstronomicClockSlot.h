#pragma once
#include "engine/PartSlot.h"

class CEngine;

// The astronomic clock as the engine holds it: it reads the process clock,
// takes its place from the options at initialisation, is ticked first and
// lets go of the options at shut-down.
CPartSlot MakeAstronomicClockSlot(CEngine& engine);
