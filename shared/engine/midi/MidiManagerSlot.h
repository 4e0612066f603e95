#pragma once
#include "engine/PartSlot.h"

class CEngine;
class CMidiBackend;

// The MIDI manager as the engine holds it, over the computer's MIDI ports
// (libportmidi): initialised after the action manager, ticked before it,
// and emptied at shut-down.
CPartSlot MakeMidiManagerSlot(CEngine& engine);
// The same over another backend (the loopback layer), which outlives the
// engine.
CPartSlot MakeMidiManagerSlot(CEngine& engine, CMidiBackend& backend);
