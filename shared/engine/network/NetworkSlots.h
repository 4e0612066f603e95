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

// The OSC part: built with the machine's addresses, initialised with the
// port and bind address of the options, which starts its server, ticked
// once per engine tick, released when the engine shuts down.
CPartSlot MakeOscSlot(CEngine& engine);

// The plain-UDP part, built and run as the OSC part is.
CPartSlot MakeUdpSlot(CEngine& engine);

// The KiNet and CITP parts: built and initialised with the universe manager
// and the bind address, never started, never ticked.
CPartSlot MakeKiNetSlot(CEngine& engine);
CPartSlot MakeCITPSlot(CEngine& engine);

// The touch-panel part: built with the edition, version and operating
// system it tells the panels, initialised with the action manager, which
// starts its server, ticked before the action manager.
CPartSlot MakeTouchSlot(CEngine& engine);
