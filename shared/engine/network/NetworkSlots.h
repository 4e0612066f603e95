#pragma once
#include "engine/PartSlot.h"

class CEngine;

// The Art-Net part as the engine holds it: built with the edition's name and
// the machine's addresses, initialised with the bind address of the options
// and the universe snapshot, which starts its server, ticked once per engine
// tick, and deleted (which stops its thread).
CPartSlot MakeArtNetSlot(CEngine& engine);

// The sACN part: built with the edition's name as source name, initialised
// with the universe snapshot, which starts its server; its tick does nothing.
CPartSlot MakesAcnSlot(CEngine& engine);
