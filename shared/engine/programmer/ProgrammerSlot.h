#pragma once
#include "engine/PartSlot.h"

#include <memory>

class CEngine;
class CFixtureLookup;

// The programmer as the engine holds it: built after the fixture selection,
// ticked after the groups, emptied before a new show clears anything, told
// of fixtures that go, and closed at teardown. The lookup answers for the
// patch (may be null); the slot keeps it while the part lives.
CPartSlot MakeProgrammerSlot(CEngine& engine, std::shared_ptr<CFixtureLookup> fixtures);
