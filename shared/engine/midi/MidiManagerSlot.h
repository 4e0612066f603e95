#pragma once
#include "engine/PartSlot.h"

#include <memory>

class CEngine;
class CMidiBackend;

// The MIDI manager as the engine holds it, over the computer's MIDI ports
// (libportmidi): initialised after the action manager, ticked before it,
// and emptied at shut-down.
CPartSlot MakeMidiManagerSlot(CEngine& engine);
// The same over another backend (the loopback layer), which outlives the
// engine.
CPartSlot MakeMidiManagerSlot(CEngine& engine, CMidiBackend& backend);

// The MIDI layer the engine's own MIDI manager reads in place of the
// computer's ports: set before the engine is built, read by every manager
// built afterwards and kept alive by them. Null (as until it is set) means
// the computer's ports. Only code of the program's own process sets it, as
// a desk run under test does with the loopback layer. Any thread.
void SetMidiBackend(std::shared_ptr<CMidiBackend> backend);
