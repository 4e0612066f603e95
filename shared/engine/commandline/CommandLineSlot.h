#pragma once
#include "engine/PartSlot.h"

#include <memory>

class CEngine;
class CFixtureLookup;

// The command line as the engine holds it: built with the banner, linked to
// the selection, the programmer, the patch and the groups when the engine
// initialises, the show-file manager's printer while both exist, its trigger
// raised through the action manager and "quit" ending the program.
CPartSlot MakeCommandLineSlot(CEngine& engine, std::shared_ptr<CFixtureLookup> fixtures);
