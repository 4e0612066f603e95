#pragma once
#include "engine/PartSlot.h"

class CEngine;
class CFixtureLookup;

// The programmer as the engine holds it: built after the fixture selection,
// ticked after the groups, emptied before a new show clears anything, told
// of fixtures that go, and closed at teardown. The lookup answers for the
// patch (may be null).
CPartSlot MakeProgrammerSlot(CEngine& engine, CFixtureLookup* fixtures);
